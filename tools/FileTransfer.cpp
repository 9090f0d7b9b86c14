#include "tools/FileTransfer.h"
#include "runtime/text/errortext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace transfer {

namespace {

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

void setError(QString* error, const QString& what, int err) {
    if (error) *error = what + QStringLiteral(": ") + rt::SystemErrorText(err);
}

// A rename that keeps an existing target unless replace is on. File systems without the
// no-replace rename fall back to a check and a plain rename.
int renameInto(const QByteArray& from, const QByteArray& to, bool replace) {
    if (replace) return ::rename(from.constData(), to.constData());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

// Whether the source's folder lets us remove the file (write access, and the sticky bit's
// owner rule).
bool removable(const QString& source, const struct stat& file) {
    const QByteArray dir = native(QFileInfo(source).absolutePath());
    if (::access(dir.constData(), W_OK | X_OK) != 0) return false;
    struct stat d;
    if (::stat(dir.constData(), &d) != 0) return false;
    if (!(d.st_mode & S_ISVTX)) return true;
    const uid_t me = ::geteuid();
    return me == 0 || file.st_uid == me || d.st_uid == me;
}

// The same file, unchanged: same identity, size and modification time.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           nanoseconds(a.st_mtim) == nanoseconds(b.st_mtim);
}

bool copyAll(const char*, int in, int out) {
    // A buffer of its own per copy: kept as thread storage it would be a copy for every
    // thread the process starts, each filled with zeros whether it copies or not.
    constexpr size_t kChunk = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    char* const buffer = chunk.get();
    for (;;) {
        const ssize_t n = ::read(in, buffer, kChunk);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

} // namespace

int (*removeSource)(const char* path) = ::unlink;
bool (*copyContents)(const char* sourcePath, int in, int out) = copyAll;

QString withCopyMarker(const QString& name, const QString& counter) {
    if (name.isEmpty()) return QStringLiteral("_copy") + counter;
    qsizetype i = name.indexOf(u'.');
    if (i < 0) i = name.size() - 1;
    return name.left(i) + QStringLiteral("_copy") + counter + name.mid(i);
}

QString nextCounter(const QString& counter) {
    const int n = (counter.toInt() + 1) % 10000;
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

bool nameTaken(const QString& folder, const QString& name) {
    struct stat st;
    return ::lstat(native(QDir(folder).filePath(name)).constData(), &st) == 0;
}

FreeName freeTargetName(const QString& folder, const QString& s, bool renameOnClash) {
    FreeName out;
    out.name = s;
    if (!renameOnClash) return out;
    // Every turn lengthens the name, so the chain cannot come back to a name already
    // tried; the bound only stops a folder that somehow holds every candidate.
    for (int turn = 0; turn < 10000; ++turn) {
        if (!nameTaken(folder, out.name)) return out;
        out.name = withCopyMarker(out.name, out.counter);
        out.counter = nextCounter(out.counter);
    }
    out.found = false;
    return out;
}

bool sameFolder(const QString& a, const QString& b) {
    if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
    // One folder is one device and inode, whatever links and spellings lead to it (two
    // looks, asked at every tick, cheaper than resolving both paths).
    struct stat sa, sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileStamp stampOf(const QString& path) {
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, qint64(st.st_size), nanoseconds(st.st_mtim), quint64(st.st_dev), quint64(st.st_ino)};
}

FolderStamp folderStampOf(const QString& folder) {
    struct stat st;
    FolderStamp out;
    if (::stat(native(folder).constData(), &st) != 0) return out;
    out.valid = true;
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.mtimeNs = nanoseconds(st.st_mtim);
    out.ctimeNs = nanoseconds(st.st_ctim);
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    out.recent = nowNs - std::max(out.mtimeNs, out.ctimeNs) < qint64(2000) * 1000000;
    return out;
}

MoveResult moveFile(const QString& source, const QString& target, bool replace, QString* error) {
    const QByteArray src = native(source), dst = native(target);
    struct stat before;
    if (::lstat(src.constData(), &before) != 0 || !(S_ISREG(before.st_mode) || S_ISLNK(before.st_mode))) {
        setError(error, source, errno ? errno : EINVAL);
        return MoveResult::NotMoved;
    }
    if (renameInto(src, dst, replace) == 0) return MoveResult::Moved;
    if (errno != EXDEV) {
        const int err = errno;
        setError(error, source, err);
        return removable(source, before) ? MoveResult::NotMoved : MoveResult::SourceStuck;
    }

    // Across file systems. A link is moved only within one (a copy would take what it
    // points to). A source that could not be removed afterwards would be copied again at
    // every tick, so it is not copied at all.
    if (S_ISLNK(before.st_mode)) {
        setError(error, source, EXDEV);
        return MoveResult::NotMoved;
    }
    if (!removable(source, before)) {
        setError(error, source, EACCES);
        return MoveResult::SourceStuck;
    }
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray tmp;
    int out = -1;
    for (int n = 0; n < 100 && out < 0; ++n) {
        tmp = native(QDir(folder).filePath(
            QStringLiteral(".%1.%2-%3.part").arg(QFileInfo(target).fileName()).arg(::getpid()).arg(n)));
        out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        setError(error, target, errno);
        return MoveResult::NotMoved;
    }
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0 && copyContents(src.constData(), in, out) && ::fsync(out) == 0;
    int err = errno;
    struct stat copied, after;
    ok = ok && ::fstat(out, &copied) == 0 && ::fstat(in, &after) == 0;
    if (ok) ::fchmod(out, before.st_mode & 07777);
    if (in >= 0) ::close(in);
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    bool changed = false;
    // The whole file, and the file as it was when we started: one that changed meanwhile
    // waits for a later tick.
    if (ok && (copied.st_size != before.st_size || !sameFile(after, before))) {
        ok = false;
        changed = true;
        err = EAGAIN;
    }
    // The file the copy replaces is kept under a second name until the source is gone, so
    // that it can come back when the source stays.
    QByteArray kept;
    struct stat existing;
    if (ok && replace && ::lstat(dst.constData(), &existing) == 0) {
        for (int n = 0; n < 100 && kept.isEmpty(); ++n) {
            const QByteArray name = native(QDir(folder).filePath(
                QStringLiteral(".%1.%2-%3.kept").arg(QFileInfo(target).fileName()).arg(::getpid()).arg(n)));
            if (::link(dst.constData(), name.constData()) == 0) {
                kept = name;
            } else if (errno != EEXIST) {
                ok = false;
                err = errno;
                break;
            }
        }
        if (ok && kept.isEmpty()) {
            ok = false;
            err = EEXIST;
        }
    }
    if (ok && renameInto(tmp, dst, replace) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.constData());
        if (!kept.isEmpty()) ::unlink(kept.constData());
        setError(error, target, err);
        return changed ? MoveResult::Changed : MoveResult::NotMoved;
    }
    // Takes the copy back: the file it replaced returns, or the name is free again.
    auto takeBack = [&] {
        if (!kept.isEmpty())
            ::rename(kept.constData(), dst.constData());
        else
            ::unlink(dst.constData());
    };
    // Looked at once more right before it goes: a writer that came back, or a new file
    // put under the name, keeps the source where it is.
    struct stat now;
    if (::lstat(src.constData(), &now) != 0 || !sameFile(now, before)) {
        takeBack();
        setError(error, source, EAGAIN);
        return MoveResult::Changed;
    }
    if (removeSource(src.constData()) != 0) {
        err = errno;
        // Without a removed source the file would be in two places.
        takeBack();
        setError(error, source, err);
        return MoveResult::SourceStuck;
    }
    if (!kept.isEmpty()) ::unlink(kept.constData());
    return MoveResult::Moved;
}

} // namespace transfer
