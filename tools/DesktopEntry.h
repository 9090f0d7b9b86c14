#pragma once
// Reading the program out of a desktop entry (a "*.desktop" file, the shortcut of this
// desktop): its Exec= command without field codes, the program found on the path.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The words of an Exec= value as the desktop runs them: the string escapes undone, the
// quoted arguments unquoted, the field codes removed ("%%" stays as "%"). Empty when the
// value is malformed (an unclosed quote).
QStringList DesktopExecWords(const QString& execValue);

// The Exec= value of the entry's [Desktop Entry] group; empty when it has none.
QString DesktopEntryExec(const QByteArray& fileBytes);

// Looks a program up: absolute paths must be executable files; bare names are found on the
// search path (a colon-separated list like PATH; the environment's PATH when empty); any
// other relative path is not accepted. Empty when not found.
QString FindDesktopProgram(const QString& program, const QString& searchPath = QString());

// The command line the launcher bar starts for the entry: the program's full path, then its
// arguments, those with blanks in double quotes. Empty when the entry names no program that
// can be found.
QString DesktopEntryTarget(const QByteArray& fileBytes, const QString& searchPath = QString());
