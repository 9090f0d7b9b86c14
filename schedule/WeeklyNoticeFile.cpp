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
    if (f.error() != QFileDevice::NoError) {
        content.readFailed = true;
        content.error = rt::FileErrorText(f);
        return content;
    }
    // A line ends at CR LF, a lone LF or a lone CR; the break after the last line is not
    // another line.
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray raw = bytes.mid(pos, end - pos);
        bool ok = true;
        const QString line = rt::decodeCp932(raw, &ok);
        if (!ok) content.rawLines.insert(line, raw);
        content.lines << line;
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r') {
            ++pos;
            if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        } else if (pos < bytes.size()) {
            ++pos; // a lone LF
        }
    }
    return content;
}

bool WriteTimedNoticeFile(const QString& path, const QStringList& lines,
                          const QHash<QString, QByteArray>& rawLines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines) {
        if (auto it = rawLines.constFind(line); it != rawLines.constEnd()) {
            bytes += it.value();
        } else {
            bool ok = true;
            QString bad;
            bytes += rt::encodeCp932(line, &ok, &bad);
            if (!ok) {
                if (error) *error = QStringLiteral("保存できない文字があります: %1").arg(bad);
                return false;
            }
        }
        bytes += "\r\n";
    }
    return rt::writeBytesAtomic(path, bytes, error);
}

bool IsTimedNoticeLine(const QString& item) {
    if (item.size() < 13 || item[2] != QLatin1Char(':') || item[12] != QLatin1Char('>')) return false;
    for (int i : {0, 1, 3, 4})
        if (!isDigit(item[i])) return false;
    const int hour = item.left(2).toInt(), minute = item.mid(3, 2).toInt();
    if (hour > 23 || minute > 59) return false;
    for (int d = 0; d < 7; ++d)
        if (item[5 + d] != Marks[d] && item[5 + d] != FullWidthBlank) return false;
    return !item.contains(QChar(0xFFFD));
}

QString MakeTimedNoticeLine(const QString& hour, const QString& minute, const bool (&days)[7],
                            const QString& comment) {
    QString line = hour + QLatin1Char(':') + minute;
    for (int d = 0; d < 7; ++d)
        line += days[d] ? Marks[d] : FullWidthBlank;
    return line + QLatin1Char('>') + comment;
}

QString ForCodePage932(const QString& text) {
    static const QHash<QChar, QChar> map{
        {QChar(0x301C), QChar(0xFF5E)}, // 〜 → ～
        {QChar(0x2212), QChar(0xFF0D)}, // − → －
        {QChar(0x2014), QChar(0x2015)}, // — → ―
        {QChar(0x2016), QChar(0x2225)}, // ‖ → ∥
        {QChar(0x00A2), QChar(0xFFE0)}, // ¢ → ￠
        {QChar(0x00A3), QChar(0xFFE1)}, // £ → ￡
        {QChar(0x00AC), QChar(0xFFE2)}, // ¬ → ￢
    };
    QString out = text;
    for (QChar& c : out)
        c = map.value(c, c);
    return out;
}
