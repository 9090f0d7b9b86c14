#pragma once
// A serial line to a modem: port n (1 to 16) is the device /dev/ttyS(n−1), unless the
// environment variable MERROWIN_COM<n> names another one (a USB modem such as
// /dev/ttyACM0, or a pseudo-terminal in tests). The port itself comes from the serial module
// in the installation folder, loaded when a line is first opened.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace plat {

class SerialPort;

QString SerialDeviceFor(int port);

class SerialLine : public QObject {
    Q_OBJECT
public:
    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;

    // Opens port `port` with settings such as "9600,N,8,1" (speed, parity N/E/O/M/S, data
    // bits, stop bits). False, with the reason, when the device is missing, in use or refuses
    // the settings; the line is then closed.
    bool open(int port, const QString& settings, QString* error = nullptr);
    bool isOpen() const;
    void close();

    // Drops whatever arrived and was not read.
    void clearInput();
    qint64 bytesAvailable() const;
    QByteArray readAll();
    // Sends the bytes and waits until they have left (briefly): a hang-up right before
    // the port is closed must still reach the modem.
    bool send(const QByteArray& bytes);

signals:
    // Something arrived to read.
    void dataArrived();
    // The device went away or failed while open.
    void failed(const QString& reason);

private:
    std::unique_ptr<SerialPort> port_;
};

} // namespace plat
