/*
 * Resolves one named entry from a module loaded at run time.
 */
#include "platform/modules.h"

#include <QLibrary>

namespace plat {

void* moduleEntry(const QString& path, const char* entry, const char* withoutIt) {
    QLibrary lib(path);
    // Keeps the module loaded after lib is destroyed, so the pointer stays usable.
    lib.setLoadHints(QLibrary::PreventUnloadHint);
    void* found = reinterpret_cast<void*>(lib.resolve(entry));
    if (!found) qWarning("%s: %s", withoutIt, qPrintable(lib.errorString()));
    return found;
}

} // namespace plat
