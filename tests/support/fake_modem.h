#pragma once
// A modem played by the test on the far end of a pseudo-terminal.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace support {

// The far end of a pseudo-terminal: what the program sends arrives in `received`; the
// test answers with `say`. The near end is held open too, so the line stays up between
// dials.
class FakeModem {
public:
    FakeModem() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        device = QString::fromLocal8Bit(ptsname(master_));
        near_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(near_, &t);
        cfmakeraw(&t);
        tcsetattr(near_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
            char buf[256];
            ssize_t n;
            while ((n = ::read(master_, buf, sizeof buf)) > 0) received.append(buf, n);
            if (onCommand && received.endsWith('\r')) onCommand(*this);
        });
    }
    ~FakeModem() {
        delete notifier_;
        if (near_ >= 0) ::close(near_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return near_ >= 0; }
    void say(const QByteArray& bytes) { (void)!::write(master_, bytes.constData(), size_t(bytes.size())); }

    QString device;
    QByteArray received;
    std::function<void(FakeModem&)> onCommand;

private:
    int master_ = -1, near_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace support
