#include "address/AddressExport.h"

#include "address/AddressRecord.h"
#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>

namespace address {

namespace {

const QLatin1String CrLf("\r\n");
const QString ListFontSize = QStringLiteral("1");

// A value or heading as page text: markup characters cannot end the cell or start a tag.
QString html(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// A CSV cell that a spreadsheet reads back whole: quoted when it holds a comma, a quote or a line end.
QString csv(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\r') && !s.contains(u'\n')) return s;
    return u'"' + QString(s).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

struct Column {
    QString heading;
    int field;   // the slot shown, or -1 (New Year's mark) / -2 (address kind)
    bool centred;
};

std::vector<Column> columnsOf(const ListExportInput& in) {
    std::vector<Column> cols{{QStringLiteral("氏名"), 1, false}};
    auto add = [&cols](const char* h, int field, bool centred) { cols.push_back({QString::fromUtf8(h), field, centred}); };
    const bool* t = in.ticked;
    if (t[0]) add("カナ", 0, false);
    if (t[1]) add("〒", 2, false), add("住所", 3, false);
    if (t[2]) add("ＴＥＬ", 4, false);
    if (t[3]) add("ＦＡＸ", 5, false);
    if (t[4]) add("生年月日", 6, false);
    if (t[5]) add("社名", 7, false);
    if (t[6]) add("役職", 8, false);
    if (t[7]) add("〒（職場）", 9, false), add("住所（職場）", 10, false);
    if (t[8]) add("Ｅ－ｍａｉｌ", 11, false);
    if (t[9]) add("ＵＲＬ", 22, true);
    if (t[10]) add("年賀状", -1, true);
    if (t[11]) add("連名１", 18, true), add("連名２", 19, true), add("連名３", 20, true), add("連名４", 21, true);
    if (t[12]) add("携帯", 23, true);
    if (t[13]) add("備考", 25, true);
    if (t[1] || t[7]) add("宛先種別", -2, true);
    for (int i = 0; i < 6; ++i)
        if (t[14 + i]) cols.push_back({in.customCaptions.value(i), 12 + i, false});
    return cols;
}

QString cell(const QString& value, bool centred) {
    const QString font = QStringLiteral("<font size=") + ListFontSize + u'>' + html(value) + QStringLiteral("</font>");
    return centred ? QStringLiteral("<td nowrap><center>") + font + QStringLiteral("</center></td>")
                   : QStringLiteral("<td nowrap>") + font + QStringLiteral("</td>");
}

} // namespace

ListExportText BuildAddressList(const ListExportInput& in) {
    const std::vector<Column> cols = columnsOf(in);
    ListExportText out;
    QStringList csvLines;
    if (in.headings)
        out.page += QStringLiteral("<br><font size=") + rt::Str(ListFontSize.toInt() + 1) + u'>' + html(in.title) +
                    QStringLiteral("</font><br>") + CrLf;
    out.page += QStringLiteral("<table border=1><font size=") + ListFontSize + QStringLiteral("><tr>") + CrLf;
    QStringList headings;
    QString row;
    for (const Column& c : cols) {
        headings << csv(c.heading);
        row += cell(c.heading, true);
    }
    if (in.headings) csvLines << headings.join(u',');
    out.page += row + QStringLiteral("</tr>") + CrLf;
    for (const QString& item : in.items) {
        QStringList f = SplitAddressRecord(item);
        for (int i = 0; i < RecordFields; ++i) {
            const QString& v = f.at(i);
            if (v.isEmpty() || v == QLatin1String(" ") || v.startsWith(QLatin1String("  "))) f[i] = QStringLiteral("-");
        }
        QStringList values;
        QString page = QStringLiteral("<tr>");
        for (const Column& c : cols) {
            const QString v = c.field == -1   ? (rt::Val(f.at(24)) == 1 ? QStringLiteral("有り") : QStringLiteral("無し"))
                              : c.field == -2 ? (f.at(26) == QStringLiteral("職場") ? QStringLiteral("職場") : QStringLiteral("自宅"))
                                              : f.at(c.field);
            values << csv(v);
            page += cell(v, c.centred);
        }
        csvLines << values.join(u',');
        out.page += page + QStringLiteral("</tr>") + CrLf;
    }
    out.page += QStringLiteral("</font></table>") + CrLf;
    out.csv = csvLines.join(CrLf);
    return out;
}

QString ListFolderPath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list")); }
QString ListPagePath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list\\リスト.html")); }
QString ListCsvPath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list\\リスト.csv")); }

bool WriteAddressListFiles(const ListExportText& text, QString* error) {
    QDir().mkpath(ListFolderPath());
    return rt::writeTextFileAtomic(ListPagePath(), text.page, error) &&
           rt::writeTextFileAtomic(ListCsvPath(), text.csv, error);
}

} // namespace address
