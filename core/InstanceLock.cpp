#include "core/InstanceLock.h"

#include "platform/services.h"

#include <QDir>
#include <QLockFile>
#include <memory>

namespace {

std::unique_ptr<QLockFile> held;

} // namespace

QString InstanceLockFileName() { return QStringLiteral("merrowin.lock"); }

InstanceLockResult TakeInstanceLock(const QString& appFolder) {
    held.reset();
    auto lock = std::make_unique<QLockFile>(QDir(appFolder).filePath(InstanceLockFileName()));
    // She runs for days: a lock is stale only when the program that made it is gone, never
    // because of its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return InstanceLockResult::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? InstanceLockResult::HeldByAnother
                                                       : InstanceLockResult::Unavailable;
}

void ReleaseInstanceLock() { held.reset(); }

bool StartAsTheOnlyAssistant(const QString& appFolder) {
    if (TakeInstanceLock(appFolder) != InstanceLockResult::HeldByAnother) return true;
    plat::services().messageBoxes->show(
        QStringLiteral("Merrowin はもう起動していますよ♪\n"
                       "同じフォルダーからは、ひとりだけ起動できます。"),
        plat::mb::Information);
    return false;
}
