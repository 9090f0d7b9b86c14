#pragma once
// Window timers. Every timer runs on one scheduler: Qt's event loop in the program,
// virtual time in tests, where advance(ms) fires the due ticks in time order and the
// test clock follows the same virtual time.

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace rt {

class Timer;

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Milliseconds on the scheduler's own monotonic time line.
    virtual qint64 nowMs() const = 0;
    virtual void arm(Timer* t, int periodMs) = 0;
    virtual void disarm(Timer* t) = 0;
    // Arms a timer whose first tick comes after firstMs (0 allowed) and then every periodMs.
    // A scheduler that cannot shorten a first period starts a whole one.
    virtual void armFirst(Timer* t, int periodMs, int firstMs) {
        (void)firstMs;
        arm(t, periodMs);
    }
    // Whether idle timers may leave this scheduler until woken (see Timer::idle).
    virtual bool letsTimersRest() const { return true; }
};

// The scheduler in force (the real one unless a test installed a virtual one).
Scheduler& scheduler();
void installScheduler(Scheduler* s); // nullptr puts the real one back

class VirtualScheduler : public Scheduler {
public:
    VirtualScheduler();
    ~VirtualScheduler() override;
    qint64 nowMs() const override { return now_; }
    void arm(Timer* t, int periodMs) override;
    void disarm(Timer* t) override;
    void armFirst(Timer* t, int periodMs, int firstMs) override;
    // On by default, as in the program: idle timers leave the scheduler until woken. A test
    // that changes a window's state behind its back between ticks (where the program would
    // have woken the timer) turns it off, and says why.
    bool letsTimersRest() const override { return rests_; }
    void setTimersRest(bool on) { rests_ = on; }
    bool isArmed(const Timer* t) const { return entries_.count(const_cast<Timer*>(t)) > 0; }
    // Moves virtual time forward by ms, firing every tick that falls due on the way,
    // earliest first (ties in the order the timers were armed).
    void advance(qint64 ms);
    // Runs ticks until the predicate holds or the limit passes; returns whether it held.
    bool advanceUntil(const std::function<bool()>& done, qint64 limitMs, qint64 stepMs = 10);
    int armedCount() const { return int(entries_.size()); }

private:
    struct Entry {
        qint64 due;
        quint64 seq;
        int period;
    };
    std::map<Timer*, Entry> entries_;
    qint64 now_ = 0;
    quint64 seq_ = 0;
    bool rests_ = true;
};

// Retires every timer that lives inside [begin, begin + size): the member timers of a window.
void retireTimersWithin(const void* begin, std::size_t size);

// A window timer: Interval in ms (0 = stopped), Enabled; the handler runs on each tick.
class Timer {
public:
    explicit Timer(int designIntervalMs = 0, bool designEnabled = true);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    // Setting the interval restarts the period, even to the same value.
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool running() const { return enabled_ && interval_ > 0; }
    // Lets the system move each tick by up to a twentieth of the interval so that it falls
    // on a round time (a whole 100 ms for a 100 ms timer): timers of one interval then fall
    // due at the very same moment and wake the program once between them, where two started
    // a millisecond apart would each wake it. For timers whose exact phase does not matter.
    // Takes effect when the timer is next started (setting the interval starts it).
    void SetCoarse(bool on) { coarse_ = on; }
    bool Coarse() const { return coarse_; }

    std::function<void()> onTimer;
    void fire(); // called by the scheduler

    // Resting. When set, `idle` is asked after each tick whether the handler has nothing to
    // do until something else gives it work; if so the timer leaves the scheduler (Enabled
    // and Interval stay as they are) and the program is not woken for it. Whatever gives it
    // work calls wake(): the next tick then falls on the beat it would have kept had it
    // never stopped, so nothing moves in time. Setting the interval or enabling wakes it too.
    std::function<bool()> idle;
    // Resting for a known while. When set (and `idle` did not send the timer to rest), it is
    // asked after each tick how many ms from now the handler is sure to find nothing to do;
    // the timer then skips the beats inside that while and ticks again on the first beat at
    // or after its end, the very beat it would have ticked on anyway. wake() ends the rest
    // early, on the next beat.
    std::function<qint64()> quietFor;
    void wake();
    bool resting() const { return resting_; }

    // Stops the timer for good: its window was unloaded, and a tick in the moment before the
    // window is deleted must neither run its handler nor bring the window back.
    void retire();

    // The period actually used: intervals under 10 ms run at 10 ms.
    static int effectivePeriod(int ms) { return ms < 10 ? 10 : ms; }

private:
    void rearm();
    qint64 nextBeatAtOrAfter(qint64 at) const; // the first beat after the last tick, at or after `at`
    int interval_;
    bool enabled_;
    bool retired_ = false;
    bool resting_ = false;
    bool coarse_ = false;
    qint64 beatMs_ = 0;   // the scheduler time of the last tick (or of arming)
    int beatPeriod_ = 0;  // the period that beat runs at
    Scheduler* armedOn_ = nullptr; // the scheduler holding this timer, if armed
    friend class RealScheduler;
    friend class VirtualScheduler;
    std::unique_ptr<QTimer> qt_;
};

} // namespace rt
