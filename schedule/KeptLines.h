#pragma once
// The lines of the schedule's own code page 932 text files (schedule files, memo2.ini), read
// so that a line the encoder would not give back byte for byte is written back as it was
// while its text is unchanged: bytes that are not code page 932 (they read as U+FFFD, which no
// encoder can turn back into them), and characters the code page holds under two codes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The original bytes of the lines that would not encode back to them, by the text they read as. Two damaged
// lines may read as the same text: each keeps its own bytes, in file order.
using RawLineBytes = QHash<QString, QList<QByteArray>>;

struct KeptLines {
    QStringList lines;
    RawLineBytes raw;
};

// A line ends at CR LF, a lone LF or a lone CR; the break after the last line is not another
// line.
KeptLines SplitKeptLines(const QByteArray& bytes);

// The lines, each followed by CR LF, in code page 932. A line found in raw is written with
// its original bytes. False, with the characters that have no code in *unencodable, when
// another line cannot be encoded.
bool JoinKeptLines(const QStringList& lines, const RawLineBytes& raw, QByteArray* bytes, QString* unencodable);
