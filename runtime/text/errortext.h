#pragma once
// What the system says went wrong (a file that is missing, a folder opened as a file, a
// full disk), in the words of the program: Japanese. Every error text the user can see
// goes through here.

#include <QString>

class QFileDevice;
class QProcess;

namespace rt {

// The reason of an errno value.
QString SystemErrorText(int err);
// A system or Qt error text (the C library's English words, or Qt's own) said in
// Japanese; a text this table does not know, or one already in Japanese, is kept.
QString JapaneseErrorText(const QString& text);
// The reason of a file's or process's last error.
QString FileErrorText(const QFileDevice& f);
QString ProcessErrorText(const QProcess& p);

} // namespace rt
