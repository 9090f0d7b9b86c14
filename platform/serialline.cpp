#include "platform/serialline.h"
#include "runtime/text/errortext.h"

#include <QSerialPort>
#include <QStringList>

namespace plat {

QString SerialDeviceFor(int port) {
    const QString chosen = qEnvironmentVariable(qPrintable(QStringLiteral("MERROWIN_COM%1").arg(port)));
    if (!chosen.isEmpty()) return chosen;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

namespace {

bool applySettings(QSerialPort& p, const QString& settings, QString* error) {
    const QStringList f = settings.split(QLatin1Char(','));
    bool ok = f.size() == 4;
    const int speed = ok ? f[0].trimmed().toInt(&ok) : 0;
    const QString parity = ok ? f[1].trimmed().toUpper() : QString();
    const int data = ok ? f[2].trimmed().toInt(&ok) : 0;
    const QString stop = ok ? f[3].trimmed() : QString();
    QSerialPort::Parity par = QSerialPort::NoParity;
    if (parity == QLatin1String("E")) par = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O")) par = QSerialPort::OddParity;
    else if (parity == QLatin1String("M")) par = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S")) par = QSerialPort::SpaceParity;
    else if (parity != QLatin1String("N")) ok = false;
    if (!ok || data < 5 || data > 8 || (stop != QLatin1String("1") && stop != QLatin1String("2"))) {
        if (error) *error = QStringLiteral("settings \"%1\" are not understood").arg(settings);
        return false;
    }
    const bool done = p.setBaudRate(speed) && p.setParity(par) &&
                      p.setDataBits(QSerialPort::DataBits(data)) &&
                      p.setStopBits(stop == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                      p.setFlowControl(QSerialPort::NoFlowControl);
    if (!done && error) *error = rt::JapaneseErrorText(p.errorString());
    return done;
}

} // namespace

SerialLine::SerialLine(QObject* parent) : QObject(parent) {}

SerialLine::~SerialLine() { close(); }

bool SerialLine::open(int port, const QString& settings, QString* error) {
    close();
    port_ = std::make_unique<QSerialPort>(SerialDeviceFor(port));
    if (!port_->open(QIODevice::ReadWrite)) {
        if (error) *error = QStringLiteral("%1: %2").arg(port_->portName(), rt::JapaneseErrorText(port_->errorString()));
        port_.reset();
        return false;
    }
    if (!applySettings(*port_, settings, error)) {
        close();
        return false;
    }
    connect(port_.get(), &QSerialPort::readyRead, this, &SerialLine::dataArrived);
    connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError)
            emit failed(port_ ? rt::JapaneseErrorText(port_->errorString()) : QString());
    });
    return true;
}

bool SerialLine::isOpen() const { return port_ && port_->isOpen(); }

void SerialLine::close() {
    if (!port_) return;
    port_->disconnect(this);
    if (port_->isOpen()) port_->close();
    // Deleted later: close() may be called from inside one of the port's own signals.
    port_.release()->deleteLater();
}

void SerialLine::clearInput() {
    if (!isOpen()) return;
    port_->clear(QSerialPort::Input);
    port_->readAll();
}

qint64 SerialLine::bytesAvailable() const { return isOpen() ? port_->bytesAvailable() : 0; }

QByteArray SerialLine::readAll() { return isOpen() ? port_->readAll() : QByteArray(); }

bool SerialLine::send(const QByteArray& bytes) {
    if (!isOpen()) return false;
    if (port_->write(bytes) != bytes.size()) return false;
    return port_->waitForBytesWritten(2000) || port_->bytesToWrite() == 0;
}

} // namespace plat
