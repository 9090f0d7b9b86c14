#pragma once
// Parts of the platform that pull in large libraries (sound, printing, the serial line) live
// in modules beside the program and are loaded the first time they are needed.

#include <QString>

namespace plat {

// Loads the module at `path` and looks up its entry `entry`; null, with a warning that
// starts with `withoutIt`, when the module is missing or will not load. A loaded module
// stays for good: what it makes lives as long as the objects holding it.
void* moduleEntry(const QString& path, const char* entry, const char* withoutIt);

} // namespace plat
