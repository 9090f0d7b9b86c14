#pragma once
// Schedule entries and the files that keep them, and today's schedule list gathered from
// them.
//
// An entry line is the time "hh:mm" ("99:99" without a time), the heading padded with the
// full-width blank to 20 characters, then the details with each line break stored as "|".
// Day files ("sr2001年 3月15日.txt") hold the entries of one calendar day and end with an
// empty line; weekday files ("金曜日.txt") hold the entries that recur every week and have
// no end line. Both live in the schedule folder and are code page 932 with CR LF.

#include "schedule/KeptLines.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Characters of a line up to the end of its heading, and the longest details the editors
// store (line breaks count as two characters, as the boxes count them).
constexpr int ScheduleLineHeadLength = 25;
constexpr int ScheduleDetailsMaxLength = 1000;

// The line of an entry from an editor's hour box, minute box, heading box and details box.
QString BuildScheduleEntryLine(const QString& hourText, const QString& minuteText, const QString& heading,
                               const QString& details);

// The four texts an editor shows for a line: hour, minute, heading (its padding kept) and
// the details with their line breaks back.
struct ScheduleEntryParts {
    QString hour;
    QString minute;
    QString heading;
    QString details;
};
ScheduleEntryParts SplitScheduleEntryLine(const QString& line);

// The folder that holds every schedule file.
QString ScheduleFolder();
// "日曜日" … "土曜日".
QString WeekdayName(const QDate& date);
// "sr2001年 3月15日.txt": the month with a blank in front, no leading zeros.
QString DayFileName(int year, int month, int day);
// The name pattern of one month's day files: "sr2001年 3月*.txt".
QString DayFilePattern(int year, int month);
// The day a day file's name ends with; 0 when the name has no day number there.
int DayOfDayFileName(const QString& name);
// The days of a month that have a day file, from the folder listing.
QList<int> DaysWithDayFiles(int year, int month);

// A day's entries in file order. A missing or unreadable file has none; only a final empty
// line (the one the writer ends the file with) is left out. A line ends at CR LF, LF or CR.
// *raw gets the bytes of the lines that would not encode back to them, for the writer.
QStringList ReadScheduleDayFile(const QString& name, RawLineBytes* raw = nullptr);
// Replaces the day's file with the lines and an empty end line, in one step; no lines
// remove the file. A line found in raw is written with its bytes as they were read. False,
// with the reason, when the file could not be written or removed.
bool WriteScheduleDayFile(const QString& name, const QStringList& lines, const RawLineBytes& raw = {},
                          QString* error = nullptr);
// A weekday's entries to the end of its file; a missing or unreadable file has none.
QStringList ReadHabitScheduleFile(const QString& weekdayName, RawLineBytes* raw = nullptr);
// Replaces the weekday's file with one line per entry (no lines leave it empty).
bool WriteHabitScheduleFile(const QString& weekdayName, const QStringList& lines, const RawLineBytes& raw = {},
                            QString* error = nullptr);

// The confirmed mark in front of an item of today's list.
QString ConfirmedMark();

// The lines of today's list, in order: today's weekday file, then today's day file. Entries
// without a time come marked as confirmed; timed entries of hours already past are left out.
QStringList BuildTodayEntries();

// Empties today's schedule window's list and fills it with BuildTodayEntries(). Entries the
// user confirmed in today's list keep their mark as long as they are still there.
void RebuildTodayScheduleList();
