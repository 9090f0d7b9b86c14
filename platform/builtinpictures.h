#pragma once
// The pictures compiled into the program: a table of named pictures kept in a section of
// the program file that is never mapped into memory. A picture is read from the file when
// it is asked for, so the ones never shown cost nothing while she rests.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace builtin {

// The picture file's bytes ("balloon.png"); empty when there is no such picture.
QByteArray PictureBytes(const QString& name);
// The picture decoded; null when there is no such picture.
QImage Picture(const QString& name);
// The picture's size from its header, without decoding it; invalid when missing.
QSize PictureSize(const QString& name);

// Where a named section lies in an ELF file (offset and size in the file); false when the
// file is not a 64-bit ELF file or has no such section.
bool FindSection(QIODevice& file, const QByteArray& name, quint64* offset, quint64* size);

} // namespace builtin
