/*
 * Opens serial lines for the program through a port object made by a separately loaded serial
 * module. SerialDeviceFor turns a port number into a device path, and serialModule looks up the
 * module's entry once per process. SerialLine makes its port on the first open that finds the
 * module and keeps that object for every later open. It wires the port's callbacks to its own
 * signals and to Japanese error wording. Every other method forwards to the port and answers
 * false, zero or empty while there is none.
 */
#include "platform/serialline.h"
#include "platform/modules.h"
#include "platform/serialport.h"
#include "runtime/text/apppath.h"
#include "runtime/text/errortext.h"

namespace plat {

// A non-empty MERROWIN_COM<n> wins; otherwise port 3 gives /dev/ttyS2. The number is not
// range-checked here.
QString SerialDeviceFor(int port) {
    const QString chosen = qEnvironmentVariable(qPrintable(QStringLiteral("MERROWIN_COM%1").arg(port)));
    if (!chosen.isEmpty()) return chosen;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

namespace {

// The serial module's entry, looked up once; null when the module is missing or will not load.
MakeSerialPortFn serialModule() {
    // Set before the lookup, so a module that fails to load is not tried again on later opens.
    static bool tried = false;
    static MakeSerialPortFn make = nullptr;
    if (!tried) {
        tried = true;
        make = reinterpret_cast<MakeSerialPortFn>(moduleEntry(rt::appFolder() + QStringLiteral("/merrowin_serial"),
                                                              MERROWIN_SERIAL_PORT_ENTRY, "no serial line can be opened"));
    }
    return make;
}

} // namespace

SerialLine::SerialLine(QObject* parent) : QObject(parent) {}

SerialLine::~SerialLine() { close(); }

bool SerialLine::open(int port, const QString& settings, QString* error) {
    close();
    // Made once and reused: close() only closes the device and keeps the port object.
    if (!port_) {
        if (MakeSerialPortFn make = serialModule())
            port_.reset(make({[this] { emit dataArrived(); }, [this](const QString& reason) { emit failed(reason); },
                              [](const QString& text) { return rt::JapaneseErrorText(text); }}));
        if (!port_) {
            // Only reached when the module is missing or its entry gave no port; the line stays
            // without a port, so a later open tries the entry again.
            if (error) *error = QStringLiteral("シリアル通信の部品（merrowin_serial）を読み込めません。");
            return false;
        }
    }
    return port_->open(SerialDeviceFor(port), settings, error);
}

bool SerialLine::isOpen() const { return port_ && port_->isOpen(); }

void SerialLine::close() {
    // Leaves port_ in place so the next open reuses it.
    if (port_) port_->close();
}

void SerialLine::clearInput() {
    if (port_) port_->clearInput();
}

qint64 SerialLine::bytesAvailable() const { return port_ ? port_->bytesAvailable() : 0; }

QByteArray SerialLine::readAll() { return port_ ? port_->readAll() : QByteArray(); }

bool SerialLine::send(const QByteArray& bytes) { return port_ && port_->send(bytes); }

} // namespace plat
