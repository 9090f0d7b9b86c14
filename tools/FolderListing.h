#pragma once
// The names in one watched folder as the kernel reports their coming and going, so that
// a unit need not read a large folder again at every tick. A notice that overflowed, or
// a folder that was removed, renamed or replaced, asks for one full reading instead.

#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class FolderListing {
  public:
    FolderListing() = default;
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Follows this folder from now on; the next take() asks for a full reading.
    void follow(const QString& folder);

    struct Changes {
        bool full = false;      // read the folder whole (and ignore the names below)
        bool following = false; // false when the kernel cannot report on this folder
        // In the order they happened: true for a name that came, false for one that went.
        QList<std::pair<bool, QString>> names;
    };
    // What happened since the last call; never waits.
    Changes take();

    // Called from the event loop when a notice has come in, so that whoever rests while
    // the folder stays the same can be woken. Said once until the next take() has read
    // the notices (an overflow and a folder that went away come as notices too).
    void onNotice(std::function<void()> f) { onNotice_ = std::move(f); }

  private:
    void stop();
    bool start();

    QString folder_;
    int fd_ = -1;
    int wd_ = -1;
    bool fresh_ = true;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onNotice_;
};
