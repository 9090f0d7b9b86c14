/*
 * Builds the list export in memory as two code page 932 byte buffers, a table page and a CSV file,
 * and then writes them into the list folder. columnsOf turns the ticked boxes into one ordered
 * column list that both outputs share, so a page row and a CSV line carry the same cells in the
 * same order. BuildAddressList walks the extraction once and writes each record's cells into both
 * buffers. Characters the code page lacks in the title or headings make it return false, but both
 * buffers are still filled.
 */
#include "address/AddressExport.h"

#include "address/AddressRecord.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>

namespace address {

namespace {

// Every page line ends with CR LF, and CSV lines are joined by it.
const QByteArray CrLf("\r\n");
// The size written into the table and every cell; the title line gets this plus one.
const QByteArray ListFontSize("1");

// A value or heading as page text: markup characters cannot end the cell or start a tag. Works on
// code page 932 bytes: none of these four is ever the second byte of a character.
QByteArray html(const QByteArray& s) {
    QByteArray out;
    // Escaping only lengthens the text, so reserve the input size plus a little.
    out.reserve(s.size() + 8);
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A CSV cell that a spreadsheet reads back whole: quoted when it holds a comma, a quote or a line end.
QByteArray csv(const QByteArray& s) {
    // Plain cells pass through unchanged; otherwise inner quotes are doubled and the cell is
    // wrapped, so ab"c becomes "ab""c".
    if (!s.contains(',') && !s.contains('"') && !s.contains('\r') && !s.contains('\n')) return s;
    return '"' + QByteArray(s).replace("\"", "\"\"") + '"';
}

struct Column {
    QString heading;
    int field;   // the slot shown, or -1 (New Year's mark) / -2 (address kind)
    bool centred;
};

// The name column always comes first, then the ticked boxes in a fixed order. Boxes 1 and 7 add
// two columns each and box 11 adds four. The address kind column comes once when either postcode
// box is ticked. Custom boxes 14 to 19 show slots 12 to 17, and a missing caption gives an empty
// heading. Ticking only 1 and 10 gives five columns: 氏名, 〒, 住所, 年賀状, 宛先種別.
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

void cell(QByteArray& page, const QByteArray& value, bool centred) {
    page += centred ? "<td nowrap><center><font size=" : "<td nowrap><font size=";
    page += ListFontSize + '>' + html(value) + "</font>";
    page += centred ? "</center></td>" : "</td>";
}

// The user's own text (title, headings); characters the code page lacks are collected.
QByteArray userText(const QString& s, QString* bad) {
    QString missing;
    const QByteArray b = rt::encodeCp932(s, nullptr, &missing);
    *bad += missing;
    return b;
}

} // namespace

bool BuildAddressList(const ListExportInput& in, ListExportText* out, QString* error) {
    const std::vector<Column> cols = columnsOf(in);
    QString bad;
    *out = {};
    QByteArray& page = out->page;
    QByteArray& file = out->csv;
    if (in.headings)
        page += "<br><font size=" + rt::Str(ListFontSize.toInt() + 1).toLatin1() + '>' + html(userText(in.title, &bad)) +
                "</font><br>" + CrLf;
    page += "<table border=1><font size=" + ListFontSize + "><tr>" + CrLf;
    QByteArray headingLine;
    // Each heading is encoded once and used twice. The page always gets a header row with every
    // cell centred, but the CSV gets its heading line only with headings set.
    for (size_t c = 0; c < cols.size(); ++c) {
        const QByteArray h = userText(cols[c].heading, &bad);
        if (c) headingLine += ',';
        headingLine += csv(h);
        cell(page, h, true);
    }
    page += "</tr>" + CrLf;
    if (in.headings) file += headingLine;
    const QByteArray home = rt::encodeCp932(QStringLiteral("自宅")), work = rt::encodeCp932(QStringLiteral("職場"));
    const QByteArray yes = rt::encodeCp932(QStringLiteral("有り")), no = rt::encodeCp932(QStringLiteral("無し"));
    // A line end goes before every record except the first line of the file, so the CSV never ends
    // with CR LF. After a heading line, the first record also starts with one.
    bool firstLine = !in.headings;
    for (const QString& item : in.items) {
        // Records hold only characters of the code page; a "," byte is always a separator.
        QList<QByteArray> f = EncodeStoredText(item).split(',');
        // Trimmed or padded to exactly SlotCount entries: extra commas are dropped, and a short
        // record reads its missing slots as empty.
        f = f.mid(0, SlotCount);
        while (f.size() < SlotCount) f.append(QByteArray());
        // Within the first RecordFields slots, an empty value, a single space, or a value starting
        // with two spaces shows as "-". Slots past these stay as stored.
        for (int i = 0; i < RecordFields; ++i) {
            const QByteArray& v = f.at(i);
            if (v.isEmpty() || v == " " || v.startsWith("  ")) f[i] = "-";
        }
        if (!firstLine) file += CrLf;
        firstLine = false;
        page += "<tr>";
        for (size_t c = 0; c < cols.size(); ++c) {
            const Column& col = cols[c];
            // Column -1 shows yes only when slot 24 reads as the number 1. Column -2 shows work
            // only when slot 26 equals those bytes, and any other value, empty included, shows
            // home.
            const QByteArray& v = col.field == -1   ? (rt::Val(QString::fromLatin1(f.at(24))) == 1 ? yes : no)
                                  : col.field == -2 ? (f.at(26) == work ? work : home)
                                                    : f.at(col.field);
            if (c) file += ',';
            file += csv(v);
            cell(page, v, col.centred);
        }
        page += "</tr>" + CrLf;
    }
    page += "</font></table>" + CrLf;
    // The check comes after both buffers are complete, so a false result still leaves the full
    // text in out.
    if (!bad.isEmpty()) {
        if (error) *error = QStringLiteral("リストに書き出せない文字があります: %1").arg(bad);
        return false;
    }
    return true;
}

QString ListFolderPath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list")); }
QString ListPagePath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list\\リスト.html")); }
QString ListCsvPath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list\\リスト.csv")); }

bool WriteAddressListFiles(const ListExportText& text, QString* error) {
    // The page is written first, and the CSV is tried only when the page succeeded.
    QDir().mkpath(ListFolderPath());
    return WriteBytesAtomic(ListPagePath(), text.page, error) && WriteBytesAtomic(ListCsvPath(), text.csv, error);
}

} // namespace address
