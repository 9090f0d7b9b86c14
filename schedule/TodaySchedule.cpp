#include "schedule/TodaySchedule.h"

#include "platform/services.h"
#include "runtime/form.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"
#include "schedule/TodayScheduleWindow.h"

#include <QFile>

namespace {

// The lines of a file and whether each was followed by more of the file: a line that the
// reading ends on is "at the end of the file".
struct FileLine {
    QString text;
    bool last;
};

QList<FileLine> readLines(const QString& path) {
    QList<FileLine> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return lines;
    const QString text = rt::decodeCp932(f.readAll());
    // A line ends at a carriage return, with or without its line feed.
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), pos);
        const qsizetype end = cr < 0 ? n : cr;
        const QString line = text.mid(pos, end - pos);
        pos = end;
        if (pos < n) ++pos;
        if (pos < n && text[pos] == QLatin1Char('\n')) ++pos;
        lines.append({line, pos >= n});
    }
    return lines;
}

QString scheduleFile(const QString& name) {
    return rt::appPath(QStringLiteral("\\ｽｹｼﾞｭｰﾙ\\") + name);
}

QString weekdayName(const QDate& d) {
    static const char16_t days[] = u"月火水木金土日"; // Qt counts Monday as 1
    return QString(QChar(days[d.dayOfWeek() - 1])) + QStringLiteral("曜日");
}

QString dayFileName(const QDate& d) {
    return QStringLiteral("sr%1年 %2月%3日.txt").arg(d.year()).arg(d.month()).arg(d.day());
}

} // namespace

QStringList BuildTodayEntries() {
    const QDateTime now = plat::services().clock->now();
    QStringList lines;
    // The weekday's file is read to its end; the day file's writer ends it with an empty
    // line, and the line the reading ends on is never an entry.
    for (const FileLine& l : readLines(scheduleFile(weekdayName(now.date()) + QStringLiteral(".txt"))))
        lines << l.text;
    for (const FileLine& l : readLines(scheduleFile(dayFileName(now.date()))))
        if (!l.last) lines << l.text;

    QStringList today;
    const int hour = now.time().hour();
    for (const QString& line : lines) {
        if (line.left(5) == QLatin1String("99:99"))
            today << QStringLiteral("確認済：") + line;
        else if (rt::Val(line.left(2)) >= hour)
            today << line;
    }
    return today;
}

void RebuildTodayScheduleList() {
    rt::ListBox* list = rt::form<Form9>().List1;
    list->Clear();
    for (const QString& line : BuildTodayEntries())
        list->AddItem(line);
}
