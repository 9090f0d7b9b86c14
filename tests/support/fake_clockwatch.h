#pragma once
// A clock-change watcher that changes only when the test says so. Make it before the
// assistant starts: her window listens to the watcher in force when it connects.

#include "platform/clockwatch.h"

namespace fake {

class ClockChangeWatcher : public plat::ClockChangeWatcher {
  public:
    ClockChangeWatcher() { plat::installClockChangeWatcher(this); }
    ~ClockChangeWatcher() override { plat::installClockChangeWatcher(nullptr); }
    // As if someone had just set the wall clock.
    void fire() { emit clockChanged(); }
};

} // namespace fake
