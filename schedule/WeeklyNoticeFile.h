#pragma once
// The weekly notices' file "memo2.ini": one notice a line, "hh:mm", seven weekday marks
// (Monday first, the weekday's character or a full-width blank), ">" and the comment.
// Read line by line, so a comment may hold commas and double quotes.

#include "schedule/KeptLines.h"

#include <QString>
#include <QStringList>

struct TimedNoticeFileContent {
    QStringList lines;
    // Lines whose bytes are not valid code page 932, as they were on disk: they read as
    // something else and are written back unchanged.
    RawLineBytes rawLines;
    // The file is there but could not be read (a missing file is simply an empty list).
    bool readFailed = false;
    QString error;
};

TimedNoticeFileContent ReadTimedNoticeFile(const QString& path);
// Replaces the file with the lines, each ended by CR LF, in one step. False with the reason
// when a character has no code page 932 code or the write fails; the old file then stays.
bool WriteTimedNoticeFile(const QString& path, const QStringList& lines,
                          const RawLineBytes& rawLines, QString* error = nullptr);

// Whether a list item has the notice form the notice timer can read: "hh:mm" of a real time,
// seven marks and ">". Anything else stays in the list and the file but never pops up.
bool IsTimedNoticeLine(const QString& item);

// The line of a new notice: days[0] is Monday.
QString MakeTimedNoticeLine(const QString& hour, const QString& minute, const bool (&days)[7],
                            const QString& comment);
