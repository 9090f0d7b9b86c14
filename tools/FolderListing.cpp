#include "tools/FolderListing.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

FolderListing::~FolderListing() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void FolderListing::follow(const QString& folder) {
    if (folder == folder_ && wd_ >= 0) return;
    stop();
    folder_ = folder;
    fresh_ = true;
}

void FolderListing::stop() {
    if (fd_ >= 0 && wd_ >= 0) ::inotify_rm_watch(fd_, wd_);
    wd_ = -1;
}

bool FolderListing::start() {
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || folder_.isEmpty()) return false;
    if (!notifier_) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            // Quiet until the notices are read: left on, it would be said again and again.
            notifier_->setEnabled(false);
            if (onNotice_) onNotice_();
        });
    }
    wd_ = ::inotify_add_watch(fd_, QFile::encodeName(folder_).constData(),
                              IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ONLYDIR);
    return wd_ >= 0;
}

FolderListing::Changes FolderListing::take() {
    Changes c;
    if (wd_ < 0) {
        // Not followed yet, or lost: read whole, and follow from here.
        c.full = true;
        c.following = start();
        fresh_ = false;
        if (notifier_) notifier_->setEnabled(true);
        return c;
    }
    alignas(inotify_event) char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                c.full = true;
                continue;
            }
            if (e->wd != wd_) continue; // a folder followed before
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // The folder went away or another took its name.
                if (!(e->mask & IN_IGNORED)) ::inotify_rm_watch(fd_, wd_);
                wd_ = -1;
                c.full = true;
                break;
            }
            if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
            const QString name = QFile::decodeName(e->name);
            if (e->mask & (IN_CREATE | IN_MOVED_TO))
                c.names.append({true, name});
            else if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                c.names.append({false, name});
        }
        if (wd_ < 0) break;
    }
    if (wd_ < 0) {
        // Drop what is left of the old folder's notices and follow the one now there.
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
        start();
    }
    if (c.full) c.names.clear();
    c.following = wd_ >= 0;
    // Read to the end: the next notice is said again.
    if (notifier_) notifier_->setEnabled(true);
    return c;
}
