#pragma once
// One assistant per installation folder: a second one would stand right over the first and
// both would write the same files. The lock is a file in the folder naming the running
// program; a lock left by a program that is gone (killed, crashed, a restarted machine) is
// taken over.

#include <QString>

enum class InstanceLockResult {
    Taken,          // this program is the only one
    HeldByAnother,  // another running program holds the folder
    Unavailable,    // no lock can be made (a read-only folder): she runs without one
};

// The lock file's name in the installation folder.
QString InstanceLockFileName();
// Takes the folder's lock for the rest of the run (or until ReleaseInstanceLock).
InstanceLockResult TakeInstanceLock(const QString& appFolder);
void ReleaseInstanceLock();
// Takes the lock, or tells the user that she is already running and gives false: the start
// must then end without touching anything.
bool StartAsTheOnlyAssistant(const QString& appFolder);
