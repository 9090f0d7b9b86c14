#pragma once
// The serial port behind SerialLine, built as a module of its own (serial/port.cpp) so that
// the serial-port libraries are mapped only once a line is opened. Everything here is inline,
// so that the module implements it without linking the platform library.

#include <QByteArray>
#include <QString>

#include <functional>

namespace plat {

// What the port tells the line, and how it words the system's error texts.
struct SerialPortEvents {
    std::function<void()> dataArrived;
    std::function<void(const QString& reason)> failed;
    std::function<QString(const QString& systemText)> errorText;
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // Opens the device with settings such as "9600,N,8,1"; false with the reason otherwise,
    // and the port is closed.
    virtual bool open(const QString& device, const QString& settings, QString* error) = 0;
    virtual bool isOpen() const = 0;
    // Safe from inside one of the port's own events.
    virtual void close() = 0;
    virtual void clearInput() = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    virtual bool send(const QByteArray& bytes) = 0;
};

// The entry point of the serial module.
using MakeSerialPortFn = SerialPort* (*)(const SerialPortEvents& events);
#define MERROWIN_SERIAL_PORT_ENTRY "merrowin_make_serial_port"

} // namespace plat
