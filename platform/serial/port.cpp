// A serial line through Qt's serial port, the module's side of plat::SerialPort.

#include "platform/serialport.h"

#include <QSerialPort>
#include <QStringList>

#include <memory>

namespace {

using plat::SerialPortEvents;

// Reads "speed,parity,data,stop" and sets the port. For example, "9600, e ,7,2" gives 9600 baud,
// even parity, 7 data bits and two stop bits. Text that cannot be parsed gets its own message,
// while a setting the port refuses is worded by ev.errorText.
bool applySettings(QSerialPort& p, const QString& settings, const SerialPortEvents& ev, QString* error) {
    const QStringList f = settings.split(QLatin1Char(','));
    // Once ok is false, the later fields are not read and stay 0 or empty, so the checks below
    // reject the text.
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
    // Only 5 to 8 data bits and 1 or 2 stop bits pass; the speed goes to the port as parsed.
    if (!ok || data < 5 || data > 8 || (stop != QLatin1String("1") && stop != QLatin1String("2"))) {
        if (error) *error = QStringLiteral("settings \"%1\" are not understood").arg(settings);
        return false;
    }
    // The && chain stops at the first refused setting. Flow control is always switched off.
    const bool done = p.setBaudRate(speed) && p.setParity(par) &&
                      p.setDataBits(QSerialPort::DataBits(data)) &&
                      p.setStopBits(stop == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                      p.setFlowControl(QSerialPort::NoFlowControl);
    if (!done && error) *error = ev.errorText(p.errorString());
    return done;
}

class QtSerialPort : public plat::SerialPort {
  public:
    explicit QtSerialPort(const SerialPortEvents& events) : ev_(events) {}
    ~QtSerialPort() override { close(); }

    bool open(const QString& device, const QString& settings, QString* error) override {
        // Reopening first closes and drops any device already open.
        close();
        port_ = std::make_unique<QSerialPort>(device);
        if (!port_->open(QIODevice::ReadWrite)) {
            if (error) *error = QStringLiteral("%1: %2").arg(port_->portName(), ev_.errorText(port_->errorString()));
            // The port never opened, so it is dropped directly instead of going through close().
            port_.reset();
            return false;
        }
        if (!applySettings(*port_, settings, ev_, error)) {
            close();
            return false;
        }
        // The events_ object is the receiver, so close() can cut exactly these connections with
        // one disconnect.
        QObject::connect(port_.get(), &QSerialPort::readyRead, &events_, [this] { ev_.dataArrived(); });
        QObject::connect(port_.get(), &QSerialPort::errorOccurred, &events_, [this](QSerialPort::SerialPortError e) {
            // Only resource, read and write errors end the line; other errors are not reported to
            // ev_.
            if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError)
                ev_.failed(port_ ? ev_.errorText(port_->errorString()) : QString());
        });
        return true;
    }

    bool isOpen() const override { return port_ && port_->isOpen(); }

    void close() override {
        if (!port_) return;
        // Cut first, so that nothing from this port reaches ev_ once closing has begun.
        port_->disconnect(&events_);
        if (port_->isOpen()) port_->close();
        // Deleted later: close() may be called from inside one of the port's own signals.
        port_.release()->deleteLater();
    }

    void clearInput() override {
        if (!isOpen()) return;
        // clear() drops the device's input buffer, and readAll() empties what Qt has already
        // buffered.
        port_->clear(QSerialPort::Input);
        port_->readAll();
    }

    qint64 bytesAvailable() const override { return isOpen() ? port_->bytesAvailable() : 0; }

    QByteArray readAll() override { return isOpen() ? port_->readAll() : QByteArray(); }

    bool send(const QByteArray& bytes) override {
        if (!isOpen()) return false;
        if (port_->write(bytes) != bytes.size()) return false;
        // Waits at most 2000 ms. It still succeeds if the wait fails but nothing is left to write.
        return port_->waitForBytesWritten(2000) || port_->bytesToWrite() == 0;
    }

  private:
    SerialPortEvents ev_;
    QObject events_; // the receiver of the port's signals, cut off when the port closes
    std::unique_ptr<QSerialPort> port_;
};

} // namespace

// Entry looked up by the line. The caller owns the returned port.
extern "C" Q_DECL_EXPORT plat::SerialPort* merrowin_make_serial_port(const plat::SerialPortEvents& events) {
    return new QtSerialPort(events);
}
