#pragma once

#include <QString>

namespace rt {

// The installation folder that holds every data file. Until set it is the program's own folder.
void setAppFolder(const QString& dir);
QString appFolder();

// A file of the installation folder, named Windows-style from the folder: "\\dat\\msg_map.dat" is
// appFolder() + "/dat/msg_map.dat". Names stay as they are (UTF-8 on disk).
QString appPath(const QString& rel);

} // namespace rt
