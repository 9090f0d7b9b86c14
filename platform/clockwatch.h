#pragma once
// Notices when the wall clock is set (by the user, or by a time service stepping it), as
// opposed to merely ticking on. The program uses the real watcher; tests install their own
// and fire it.

#include <QObject>
#include <memory>

namespace plat {

class ClockChangeWatcher : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    // The wall clock now reads differently from what its steady ticking would have given.
    void clockChanged();
};

// The watcher in force: the installed one, else a real one made on first use and kept until
// the process ends. Whoever listens connects at its own start, so a test installs its watcher
// before it starts the assistant.
ClockChangeWatcher& clockChangeWatcher();
void installClockChangeWatcher(ClockChangeWatcher* watcher); // nullptr: the real one again

// Linux: a real-time timer file descriptor that the kernel cancels when the clock is set,
// watched from the event loop. Where that is not available, a two-second comparison of the
// wall clock with the boot clock.
std::unique_ptr<ClockChangeWatcher> makeRealClockChangeWatcher();

} // namespace plat
