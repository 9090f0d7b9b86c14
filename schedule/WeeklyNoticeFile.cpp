/*
 * Reads and writes the weekly notices file and builds and checks its lines. Reading keeps both the
 * decoded lines and the raw bytes of lines kept as they were on disk, and writing hands both back
 * to JoinKeptLines so those lines return to disk unchanged. A missing file reads as an empty list;
 * a file that cannot be opened or read sets readFailed and the reason, with no lines.
 */
#include "schedule/WeeklyNoticeFile.h"
#include "runtime/text/errortext.h"

#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"

#include <QDir>
#include <QFile>

namespace {

const QString Marks = QStringLiteral("月火水木金土日");
const QChar FullWidthBlank(0x3000);

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TimedNoticeFileContent ReadTimedNoticeFile(const QString& path) {
    TimedNoticeFileContent content;
    QFile f(path);
    if (!f.exists()) return content;
    if (!f.open(QIODevice::ReadOnly)) {
        content.readFailed = true;
        content.error = rt::FileErrorText(f);
        return content;
    }
    const QByteArray bytes = f.readAll();
    // readAll can stop short after a successful open, so the device's error is checked after
    // reading too.
    if (f.error() != QFileDevice::NoError) {
        content.readFailed = true;
        content.error = rt::FileErrorText(f);
        return content;
    }
    KeptLines kept = SplitKeptLines(bytes);
    content.lines = std::move(kept.lines);
    content.rawLines = std::move(kept.raw);
    return content;
}

bool WriteTimedNoticeFile(const QString& path, const QStringList& lines, const RawLineBytes& rawLines,
                          QString* error) {
    QByteArray bytes;
    QString bad;
    if (!JoinKeptLines(lines, rawLines, &bytes, &bad)) {
        if (error) *error = QStringLiteral("保存できない文字があります: %1").arg(bad);
        return false;
    }
    return rt::writeBytesAtomic(path, bytes, error);
}

bool IsTimedNoticeLine(const QString& item) {
    if (item.size() < 13 || item[2] != QLatin1Char(':') || item[12] != QLatin1Char('>')) return false;
    for (int i : {0, 1, 3, 4})
        if (!isDigit(item[i])) return false;
    // Both fields are two digits, so they run 0 to 99 here; "24:00" or "12:60" are refused by the
    // next check.
    const int hour = item.left(2).toInt(), minute = item.mid(3, 2).toInt();
    if (hour > 23 || minute > 59) return false;
    for (int d = 0; d < 7; ++d)
        if (item[5 + d] != Marks[d] && item[5 + d] != FullWidthBlank) return false;
    // A line holding the replacement character U+FFFD never counts as a notice.
    return !item.contains(QChar(0xFFFD));
}

QString MakeTimedNoticeLine(const QString& hour, const QString& minute, const bool (&days)[7],
                            const QString& comment) {
    // Hour and minute go in as given, with no padding: with "7" the colon lands at index 1 and
    // IsTimedNoticeLine refuses the line.
    QString line = hour + QLatin1Char(':') + minute;
    for (int d = 0; d < 7; ++d)
        line += days[d] ? Marks[d] : FullWidthBlank;
    return line + QLatin1Char('>') + comment;
}
