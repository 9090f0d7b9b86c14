#include "platform/clockwatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace plat {

namespace {

qint64 nanoseconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The wall clock minus the boot clock. It stays put while the clock only ticks, also across
// a suspend (the boot clock counts the sleep), and moves when someone sets the clock.
qint64 wallOffset() {
#ifdef CLOCK_BOOTTIME
    return nanoseconds(CLOCK_REALTIME) - nanoseconds(CLOCK_BOOTTIME);
#else
    return nanoseconds(CLOCK_REALTIME) - nanoseconds(CLOCK_MONOTONIC);
#endif
}

// Anything smaller is a time service trimming the clock, not a change worth a word.
constexpr qint64 SetThreshold = 500000000LL;

class RealClockChangeWatcher : public ClockChangeWatcher {
  public:
    RealClockChangeWatcher() : offset_(wallOffset()) {
#ifdef Q_OS_LINUX
        fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ >= 0 && arm()) {
            notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { readable(); });
            return;
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
#endif
        auto* poll = new QTimer(this);
        poll->setInterval(2000);
        connect(poll, &QTimer::timeout, this, [this] { compare(); });
        poll->start();
    }

    ~RealClockChangeWatcher() override {
        delete notifier_;
#ifdef Q_OS_LINUX
        if (fd_ >= 0) ::close(fd_);
#endif
    }

  private:
#ifdef Q_OS_LINUX
    // A timer that never runs out: it is there only to be cancelled by the kernel when the
    // clock is set.
    bool arm() {
        itimerspec expiry{};
        expiry.it_value.tv_sec = time_t(nanoseconds(CLOCK_REALTIME) / 1000000000LL) + 10 * 366 * 86400;
        return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0;
    }

    void readable() {
        std::uint64_t expirations = 0;
        const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
        if (n < 0 && errno == EAGAIN) return;
        // Cancelled (ECANCELED) or, with the clock set ten years ahead, run out: either way
        // the clock moved; a fresh timer listens for the next time.
        arm();
        compare();
    }
#endif

    void compare() {
        const qint64 now = wallOffset();
        const qint64 moved = now - offset_;
        offset_ = now;
        if (std::llabs(moved) >= SetThreshold) emit clockChanged();
    }

    qint64 offset_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

ClockChangeWatcher* installed = nullptr;

} // namespace

ClockChangeWatcher& clockChangeWatcher() {
    if (installed) return *installed;
    static ClockChangeWatcher* real = makeRealClockChangeWatcher().release();
    return *real;
}

void installClockChangeWatcher(ClockChangeWatcher* watcher) {
    installed = watcher;
}

std::unique_ptr<ClockChangeWatcher> makeRealClockChangeWatcher() {
    return std::make_unique<RealClockChangeWatcher>();
}

} // namespace plat
