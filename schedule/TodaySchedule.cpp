/*
 * Builds and parses schedule entry lines, names and finds the day and weekday files in the
 * schedule folder, reads and writes those files, and gathers today's list. Reading splits a file
 * into lines plus the raw bytes of any line that would not encode back. Writing hands those bytes
 * to JoinKeptLines, so such lines return unchanged, and then replaces the file through
 * rt::writeBytesAtomic. BuildTodayEntries reads the weekday file, then the day file, for the
 * clock's date and filters the lines by the current hour. RebuildTodayScheduleList refills Form9's
 * list from it and carries the confirmed marks over while listDay is still today.
 */
#include "schedule/TodaySchedule.h"
#include "runtime/text/errortext.h"

#include "platform/services.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"
#include "schedule/KeptLines.h"
#include "schedule/TodayScheduleWindow.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cmath>

namespace {

// The heading's padding character: a heading is padded with it and then cut, so the details always
// start at the same column.
const QChar FullWidthBlank(0x3000);
const QString CrLf = QStringLiteral("\r\n");

// The lines of a file and the bytes of those that would not encode back to them. A missing or unreadable
// file has none.
KeptLines readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return SplitKeptLines(f.readAll());
}

// Encoding comes first. A line that has bytes in raw is written with those bytes. If any line
// cannot be encoded, the call fails with the offending characters named, and the file is never
// touched.
bool writeLines(const QString& path, const QString& name, const QStringList& lines, const RawLineBytes& raw,
                bool endLine, QString* error) {
    QByteArray bytes;
    QString bad;
    if (!JoinKeptLines(lines, raw, &bytes, &bad)) {
        if (error) *error = QStringLiteral("ファイル「%1」に保存できない文字があります: %2").arg(name, bad);
        return false;
    }
    // Day files pass true and weekday files pass false, which gives only day files their trailing
    // empty line.
    if (endLine) bytes += "\r\n";
    return rt::writeBytesAtomic(path, bytes, error);
}

QString scheduleFile(const QString& name) {
    return ScheduleFolder() + QLatin1Char('/') + name;
}

// The two digits of an hour or minute box: the whole number without its sign, "0"-filled.
QString twoDigits(const QString& box) {
    // Val gives the box's number, and trunc and fabs drop its fraction and sign. fmod keeps the
    // last two digits, so "-7.9" gives 7 and then "07", and "123" gives "23". The result is always
    // two characters, so the time part is always five characters wide.
    const double v = std::fabs(std::trunc(rt::Val(box)));
    const QString digits = QString::number(qint64(std::fmod(v, 100.0)));
    return (QStringLiteral("00") + digits).right(2);
}

} // namespace

QString BuildScheduleEntryLine(const QString& hourText, const QString& minuteText, const QString& heading,
                               const QString& details) {
    QString stored;
    // The cut counts input characters, with CR LF as two, before breaks fold to "|". A stored
    // field with breaks is therefore shorter than the limit.
    const qsizetype n = std::min<qsizetype>(details.size(), ScheduleDetailsMaxLength);
    for (qsizetype i = 0; i < n; ++i) {
        // A line break whose carriage return is the last character kept still counts whole.
        if (details[i] == QLatin1Char('\r') && i + 1 < details.size() && details[i + 1] == QLatin1Char('\n')) {
            stored += QLatin1Char('|');
            ++i;
        } else if (details[i] == QLatin1Char('\r') || details[i] == QLatin1Char('\n')) {
            // A lone one would end the line in the file and cut the entry in two on reading.
            stored += QLatin1Char('|');
        } else {
            stored += details[i];
        }
    }
    // Padding and then cutting makes the heading exactly 20 characters. A 2-character heading
    // gains 18 blanks, and a 25-character heading loses its last 5.
    const QString head = (heading + QString(20, FullWidthBlank)).left(20);
    // Five time characters plus a 20-character heading give the 25-character head that
    // ScheduleLineHeadLength and SplitScheduleEntryLine rely on. Hour "9" and minute "5" give
    // "09:05".
    return twoDigits(hourText) + QLatin1Char(':') + twoDigits(minuteText) + head + stored;
}

ScheduleEntryParts SplitScheduleEntryLine(const QString& line) {
    ScheduleEntryParts p;
    // These are fixed columns: hour 0–1, minute 3–4 and heading 5–24, with the padding kept. A
    // short line gives shorter or empty parts rather than failing.
    p.hour = line.mid(0, 2);
    p.minute = line.mid(3, 2);
    p.heading = line.mid(5, 20);
    const QString field = line.size() > ScheduleLineHeadLength ? line.mid(ScheduleLineHeadLength) : QString();
    // Every stored "|" turns back into CR LF, including a "|" the user typed in the details, since
    // BuildScheduleEntryLine keeps that one as it is.
    for (const QChar c : field.left(ScheduleDetailsMaxLength))
        p.details += c == QLatin1Char('|') ? CrLf : QString(c);
    return p;
}

QString ScheduleFolder() {
    return rt::appPath(QStringLiteral("\\ｽｹｼﾞｭｰﾙ"));
}

QString WeekdayName(const QDate& date) {
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so the index runs from 0 to 6 across the seven
    // characters.
    static const char16_t days[] = u"月火水木金土日"; // Qt counts Monday as 1
    return QString(QChar(days[date.dayOfWeek() - 1])) + QStringLiteral("曜日");
}

QString DayFileName(int year, int month, int day) {
    // Only the year is zero-padded; month and day are written plain. The blank before the month is
    // part of the pattern.
    return QStringLiteral("sr%1年 %2月%3日.txt")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month)
        .arg(day);
}

QString DayFilePattern(int year, int month) {
    return QStringLiteral("sr%1年 %2月*.txt").arg(year, 4, 10, QLatin1Char('0')).arg(month);
}

int DayOfDayFileName(const QString& name) {
    // The day stands right before the closing "日.txt": two digits, or one after "月".
    const QString tail = QStringLiteral("日.txt");
    // This guard keeps at least one character before the tail, so end is at least 1 and name[end -
    // 1] below is in range.
    if (!name.endsWith(tail, Qt::CaseInsensitive) || name.size() < tail.size() + 1) return 0;
    const qsizetype end = name.size() - tail.size();
    // This takes up to two characters before the tail; trimmed drops a blank, so " 5" reads as 5.
    QString digits = name.mid(std::max<qsizetype>(0, end - 2), std::min<qsizetype>(2, end)).trimmed();
    int day = 0;
    // Digits are read from the left and stop at the first non-digit. "15" gives 15. A month
    // character followed by "5" gives 0 here and falls through to the one-digit case below.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        day = day * 10 + (c.unicode() - '0');
    }
    if (day == 0) {
        const QChar c = name[end - 1];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) day = c.unicode() - '0';
    }
    return day;
}

QList<int> DaysWithDayFiles(int year, int month) {
    QList<int> days;
    const QString pattern = DayFilePattern(year, month);
    // Hidden files count as well. The pattern selects the month, and each name then gives its day.
    // Days outside 1–31 are dropped, and so are repeats, such as "05" and "5" both reading as 5.
    // The result is sorted in ascending order.
    for (const QString& name : QDir(ScheduleFolder()).entryList(QDir::Files | QDir::Hidden)) {
        if (!rt::matchesPattern(name, pattern)) continue;
        const int day = DayOfDayFileName(name);
        if (day >= 1 && day <= 31 && !days.contains(day)) days << day;
    }
    std::sort(days.begin(), days.end());
    return days;
}

QStringList ReadScheduleDayFile(const QString& name, RawLineBytes* raw) {
    KeptLines f = readLines(scheduleFile(name));
    // The writer ends the file with an empty line; a file from elsewhere that lacks it
    // keeps its last entry.
    if (!f.lines.isEmpty() && f.lines.last().isEmpty()) f.lines.removeLast();
    // raw is moved out only when asked for. A caller that passes it back to WriteScheduleDayFile
    // keeps its undecodable lines byte for byte.
    if (raw) *raw = std::move(f.raw);
    return f.lines;
}

bool WriteScheduleDayFile(const QString& name, const QStringList& lines, const RawLineBytes& raw,
                          QString* error) {
    const QString path = scheduleFile(name);
    // An empty list deletes the file instead of writing a file that holds only the end line. A
    // file that is already absent counts as success.
    if (lines.isEmpty()) {
        QFile f(path);
        if (!f.exists() || f.remove()) return true;
        if (error)
            *error = QStringLiteral("ファイル「%1」を削除できません: %2").arg(name, rt::FileErrorText(f));
        return false;
    }
    return writeLines(path, name, lines, raw, true, error);
}

QStringList ReadHabitScheduleFile(const QString& weekdayName, RawLineBytes* raw) {
    // A trailing empty line is kept here. BuildTodayEntries skips empty lines anyway.
    KeptLines f = readLines(scheduleFile(weekdayName + QStringLiteral(".txt")));
    if (raw) *raw = std::move(f.raw);
    return f.lines;
}

bool WriteHabitScheduleFile(const QString& weekdayName, const QStringList& lines, const RawLineBytes& raw,
                            QString* error) {
    const QString name = weekdayName + QStringLiteral(".txt");
    return writeLines(scheduleFile(name), name, lines, raw, false, error);
}

QString ConfirmedMark() {
    return QStringLiteral("確認済：");
}

QStringList BuildTodayEntries() {
    const QDateTime now = plat::services().clock->now();
    const QDate d = now.date();
    QStringList lines = ReadHabitScheduleFile(WeekdayName(d));
    lines += ReadScheduleDayFile(DayFileName(d.year(), d.month(), d.day()));

    QStringList today;
    const int hour = now.time().hour();
    // Only the hour is compared, so an entry at 10:05 stays listed until 11:00. A "99:99" line is
    // caught before the hour test and gets the mark instead.
    for (const QString& line : lines) {
        if (line.isEmpty()) continue; // a stray empty line of a file is no entry
        if (line.left(5) == QLatin1String("99:99"))
            today << ConfirmedMark() + line;
        else if (rt::Val(line.left(2)) >= hour)
            today << line;
    }
    return today;
}

namespace {
// The day today's list was last gathered for: marks are carried over within that day only.
QDate listDay;
} // namespace

void RebuildTodayScheduleList() {
    rt::ListBox* list = rt::form<Form9>().List1;
    const QDate today = plat::services().clock->now().date();
    // This counts, per bare line, how many items carried the mark. Duplicate entries keep as many
    // marks as they had: of two identical lines with one marked, one stays marked.
    QHash<QString, int> confirmed;
    if (listDay == today) {
        for (int i = 0; i < list->ListCount(); ++i) {
            const QString item = list->List(i);
            if (item.startsWith(ConfirmedMark())) ++confirmed[item.mid(ConfirmedMark().size())];
        }
    }
    // listDay is set only after the marks are read, so the first rebuild after midnight starts
    // with no marks from the previous day.
    listDay = today;
    list->Clear();
    for (const QString& line : BuildTodayEntries()) {
        int& marks = confirmed[line];
        // A line that already carries the mark (an untimed entry) is added as it is and does not
        // use up a count.
        if (marks > 0 && !line.startsWith(ConfirmedMark())) {
            --marks;
            list->AddItem(ConfirmedMark() + line);
        } else {
            list->AddItem(line);
        }
    }
}
