#include "runtime/timer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <set>

namespace rt {

class RealScheduler : public Scheduler {
public:
    RealScheduler() { clock_.start(); }
    qint64 nowMs() const override { return clock_.elapsed(); }
    void arm(Timer* t, int periodMs) override;
    void disarm(Timer* t) override;
    void armFirst(Timer* t, int periodMs, int firstMs) override;

private:
    QElapsedTimer clock_;
};

namespace {

RealScheduler& realScheduler() {
    static RealScheduler s;
    return s;
}

Scheduler* current = nullptr;

} // namespace

void RealScheduler::arm(Timer* t, int periodMs) { armFirst(t, periodMs, periodMs); }

void RealScheduler::armFirst(Timer* t, int periodMs, int firstMs) {
    // The full period comes in at the first tick, from the timer's beat: the period asked for.
    Q_ASSERT(periodMs == t->beatPeriod_);
    if (!t->qt_) {
        t->qt_ = std::make_unique<QTimer>();
        QObject::connect(t->qt_.get(), &QTimer::timeout, [t] {
            // A shortened first period (a wake back onto the beat) gives way to the full one.
            if (t->qt_->interval() != t->beatPeriod_) t->qt_->setInterval(t->beatPeriod_);
            t->fire();
        });
    }
    t->qt_->setTimerType(t->coarse_ ? Qt::CoarseTimer : Qt::PreciseTimer);
    t->qt_->start(firstMs);
}

void RealScheduler::disarm(Timer* t) {
    if (t->qt_) t->qt_->stop();
}

Scheduler& scheduler() { return current ? *current : realScheduler(); }
void installScheduler(Scheduler* s) { current = s; }

VirtualScheduler::VirtualScheduler() = default;
VirtualScheduler::~VirtualScheduler() {
    if (current == this) current = nullptr;
    // A timer that outlives the test's time (one of a process let go of) stops for good.
    for (auto& [t, entry] : entries_) t->armedOn_ = nullptr;
}

void VirtualScheduler::arm(Timer* t, int periodMs) { entries_[t] = Entry{now_ + periodMs, seq_++, periodMs}; }

void VirtualScheduler::armFirst(Timer* t, int periodMs, int firstMs) {
    entries_[t] = Entry{now_ + firstMs, seq_++, periodMs};
}

void VirtualScheduler::disarm(Timer* t) { entries_.erase(t); }

void VirtualScheduler::advance(qint64 ms) {
    const qint64 target = now_ + ms;
    for (;;) {
        auto next = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (next == entries_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.seq < next->second.seq))
                next = it;
        }
        if (next == entries_.end() || next->second.due > target) break;
        Timer* t = next->first;
        now_ = next->second.due;
        // The next period is counted from this tick; a handler that sets the interval
        // or disables the timer replaces or removes this entry.
        next->second.due = now_ + next->second.period;
        next->second.seq = seq_++;
        t->fire();
    }
    now_ = target;
}

bool VirtualScheduler::advanceUntil(const std::function<bool()>& done, qint64 limitMs, qint64 stepMs) {
    for (qint64 spent = 0; spent <= limitMs; spent += stepMs) {
        if (done()) return true;
        advance(stepMs);
    }
    return done();
}

namespace {

std::set<Timer*>& liveTimers() {
    static std::set<Timer*> s;
    return s;
}

} // namespace

Timer::Timer(int designIntervalMs, bool designEnabled) : interval_(designIntervalMs), enabled_(designEnabled) {
    liveTimers().insert(this);
    rearm();
}

Timer::~Timer() {
    liveTimers().erase(this);
    if (armedOn_) armedOn_->disarm(this);
}

void retireTimersWithin(const void* begin, std::size_t size) {
    const auto* b = static_cast<const char*>(begin);
    for (Timer* t : liveTimers()) {
        const auto* p = reinterpret_cast<const char*>(t);
        if (p >= b && p < b + size) t->retire();
    }
}

void Timer::retire() {
    retired_ = true;
    rearm();
}

void Timer::SetInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    rearm();
}

void Timer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    rearm();
}

void Timer::rearm() {
    resting_ = false;
    if (armedOn_) {
        armedOn_->disarm(this);
        armedOn_ = nullptr;
    }
    if (running() && !retired_) {
        armedOn_ = &scheduler();
        beatPeriod_ = effectivePeriod(interval_);
        beatMs_ = armedOn_->nowMs();
        armedOn_->arm(this, beatPeriod_);
    }
}

void Timer::fire() {
    if (!running() || retired_) return;
    resting_ = false; // a quiet rest ends with this tick
    if (armedOn_) beatMs_ = armedOn_->nowMs();
    if (onTimer) onTimer();
    // The handler may have stopped, re-timed or retired the timer; only a timer still on
    // its beat rests.
    if (!armedOn_ || resting_ || !running() || retired_ || !armedOn_->letsTimersRest()) return;
    if (idle && idle()) {
        armedOn_->disarm(this);
        armedOn_ = nullptr;
        resting_ = true;
        return;
    }
    if (quietFor) {
        const qint64 quiet = quietFor();
        // The next beat starts after the quiet while has passed: skip the beats before it.
        if (quiet > beatPeriod_) {
            const qint64 now = armedOn_->nowMs();
            const qint64 next = nextBeatAtOrAfter(now + quiet);
            armedOn_->disarm(this);
            armedOn_->armFirst(this, beatPeriod_, int(next - now));
            resting_ = true;
        }
    }
}

qint64 Timer::nextBeatAtOrAfter(qint64 at) const {
    const qint64 behind = at - beatMs_;
    const qint64 beats = std::max<qint64>(1, (behind + beatPeriod_ - 1) / beatPeriod_);
    return beatMs_ + beats * beatPeriod_;
}

void Timer::wake() {
    if (!resting_) return;
    resting_ = false;
    if (!running() || retired_) return;
    Scheduler& s = scheduler();
    const qint64 now = s.nowMs();
    // The first beat at or after now that has not ticked yet.
    const qint64 next = nextBeatAtOrAfter(now);
    if (armedOn_) armedOn_->disarm(this); // resting for a known while: armed for later
    armedOn_ = &s;
    armedOn_->armFirst(this, beatPeriod_, int(next - now));
}

} // namespace rt
