/*
 * Keeps the installation folder under a mutex, falling back to the program's own folder (or the
 * working folder when no application object exists), and joins Windows-style names onto it.
 */
#include "runtime/text/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace rt {

namespace {
QMutex folderMutex;
QString folder;
bool folderSet = false;
} // namespace

void setAppFolder(const QString& dir) {
    QMutexLocker lock(&folderMutex);
    folder = QDir::cleanPath(QDir::fromNativeSeparators(dir));
    folderSet = true;
}

QString appFolder() {
    {
        QMutexLocker lock(&folderMutex);
        if (folderSet) return folder;
    }
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString appPath(const QString& rel) {
    QString r = rel;
    r.replace(u'\\', u'/');
    QString base = appFolder();
    if (base.endsWith(u'/')) base.chop(1); // the root folder "/"
    if (r.isEmpty()) return base.isEmpty() ? QStringLiteral("/") : base;
    // Example: "dat\\x.dat" becomes "/dat/x.dat", so base "/opt/app" gives "/opt/app/dat/x.dat".
    if (!r.startsWith(u'/')) r.prepend(u'/');
    return base + r;
}

} // namespace rt
