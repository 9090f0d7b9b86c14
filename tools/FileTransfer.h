#pragma once
// What a transfer unit does to one file, without any window: the free name in the
// destination, the move itself, and the stamps that tell a settled file from one that is
// still being written and a changed folder from an unchanged one.

#include <QString>
#include <QtGlobal>

namespace transfer {

// The name with "_copy" and the counter put before its first dot, or before the last
// character of a name without a dot ("README" → "READM_copy0001E").
QString withCopyMarker(const QString& name, const QString& counter);
// "0001" → "0002"; past "9999" only the last four digits remain.
QString nextCounter(const QString& counter);

// Whether exactly this name is taken in the folder (letter case included; a dangling
// link counts as taken, since writing there would replace it).
bool nameTaken(const QString& folder, const QString& name);

struct FreeName {
    QString name;                             // the name to give the file
    QString counter = QStringLiteral("0001"); // "0001" when the name was kept
    bool found = true;                        // false when no free name was left
    bool renamed() const { return counter != QLatin1String("0001"); }
};
// The target name for source name s: s itself when renaming is off or s is free; otherwise
// the first free candidate of the copy-marker chain (photo_copy0001.jpg, then
// photo_copy0001_copy0002.jpg, …).
FreeName freeTargetName(const QString& folder, const QString& s, bool renameOnClash);

// Whether two folder paths name the same folder (links and spellings resolved).
bool sameFolder(const QString& a, const QString& b);

// The size, modification time and identity of a file: a file whose stamp has stayed the
// same for a quiet while has settled (a writer that only paused would change it again).
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 dev = 0, ino = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const QString& path);

// The stamp of a folder's list of names: it changes when a name is added, removed or
// renamed. A folder changed within the last two seconds counts as changing, so that two
// changes inside one tick of a coarse file-system clock are never missed.
struct FolderStamp {
    bool valid = false;
    quint64 dev = 0, ino = 0;
    qint64 mtimeNs = 0, ctimeNs = 0;
    bool recent = true;
    bool operator==(const FolderStamp& o) const {
        return valid && o.valid && !recent && !o.recent && dev == o.dev && ino == o.ino &&
               mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
};
FolderStamp folderStampOf(const QString& folder);

enum class MoveResult {
    Moved,       // the file is in the destination under the target name, the source is gone
    NotMoved,    // nothing changed (source missing, copy failed, target taken meanwhile)
    SourceStuck, // the source could not be removed; no copy was left behind
    Changed,     // the source changed while it was copied; the copy was taken back
};

// Moves one file. On one file system it is a rename; across file systems the file is
// copied to a temporary name in the destination, its size checked, renamed into place,
// the source looked at once more and only then removed. With replace off an existing
// target is never overwritten; with it on, the file replaced comes back whenever the
// source stays where it was.
MoveResult moveFile(const QString& source, const QString& target, bool replace, QString* error = nullptr);

// Removes the source after its copy (tests put a refusing one in its place: a test run as
// the superuser cannot make a file that resists removal).
extern int (*removeSource)(const char* path);
// Copies the contents across file systems, from the open source to the open copy (tests
// put one in its place that lets a writer at the source while the copy runs).
extern bool (*copyContents)(const char* sourcePath, int in, int out);

} // namespace transfer
