#include "address/MasterFileLines.h"

#include <algorithm>
#include <map>
#include <vector>

namespace address {

LineReading ReadBookLine(QByteArrayView bytes, bool eitherAsUtf8, rt::Cp932Decoder& decoder, QString& text) {
    LineReading r;
    // A mark is UTF-8's alone: a spreadsheet writes it at the file's start, and a book saved by an
    // earlier build may hold it on any line, after sorting.
    const bool mark = rt::hasUtf8Bom(bytes);
    r.body = mark ? bytes.sliced(3) : bytes;
    const rt::Utf8Reading u = rt::readUtf8(r.body);
    if (!u.valid) {
        r.encoding = LineEncoding::Cp932;
    } else if (mark) {
        r.encoding = LineEncoding::Utf8;
    } else if (u.ascii) {
        r.encoding = LineEncoding::Ascii;
    } else {
        // Text in both is no rarity: a name such as 續山 in code page 932 is valid UTF-8 holding
        // a kanji (E3 94 8E 52, "㔎R"), and so are many half-width readings; and about half of
        // the names written as UTF-8 decode as code page 932 too. Such a line is read as the
        // book's lines that are text in one encoding only are.
        r.ok = decoder.decode(r.body, text, &r.twice);
        r.encoding = r.ok ? LineEncoding::Either : LineEncoding::Utf8;
        r.japanese = r.ok && u.japanese;
        if (r.ok && !eitherAsUtf8) return r;
    }
    r.asUtf8 = r.encoding == LineEncoding::Utf8 || r.encoding == LineEncoding::Either;
    if (r.asUtf8) {
        text = QString::fromUtf8(r.body);
        // A mark inside the line (a mark at a line's start seen through another program) is no
        // character of any field, and code page 932 could not hold it.
        text.remove(QChar(0xFEFF));
        r.ok = true;
        r.twice = false;
    } else {
        r.ok = decoder.decode(r.body, text, &r.twice);
    }
    return r;
}

namespace {

// Calls f(line number, line bytes) for every line of s that is not empty; lines are counted from
// 1, empty ones too, and CR LF, LF and CR each end one.
template <class F> void forEachLineNumbered(QByteArrayView s, F f) {
    int number = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != '\r' && s[i] != '\n') continue;
        if (i > start) f(number, s.sliced(start, i - start));
        if (i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n') ++i;
        ++number;
        start = i + 1;
    }
}

// A line read with a spreadsheet's quotes in mind ("," and '"' never stand inside a character of
// either encoding). The book never quotes: a field it wrote begins with '"' only when the user
// typed one, and never holds a ",".
struct Quotes {
    bool commaInside = false; // a "," within quotes closed on the line: the reader splits there
    bool closes = false;      // the quoted field the line began within ends on it
    bool endsInside = false;  // a quoted field runs on past the line's end
    qsizetype commas = 0;     // the separators outside quotes
};

Quotes scanQuotes(QByteArrayView s, bool inside) {
    Quotes q;
    bool fieldStart = !inside;
    const bool begunInside = inside;
    // A quote the user typed at a field's start and never closed is no spreadsheet's quoting:
    // its commas count only when the quote closes.
    bool commaInQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inside) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                ++i; // a quote doubled within quotes
            } else if (c == '"') {
                if (begunInside && !q.closes)
                    q.closes = true;
                else if (commaInQuotes)
                    q.commaInside = true;
                inside = false;
                commaInQuotes = false;
            } else if (c == ',') {
                commaInQuotes = true;
            }
            continue;
        }
        if (fieldStart && c == '"') {
            inside = true;
            fieldStart = false;
            continue;
        }
        fieldStart = c == ',';
        if (fieldStart) ++q.commas;
    }
    q.endsInside = inside;
    return q;
}

// The most lines one record can have come apart into: a remarks field of a few lines.
constexpr int MostPieces = 4;

} // namespace

void FindLinesToShow(const QByteArray& bytes, bool eitherAsUtf8, LoadResult& r) {
    struct Line {
        int number;
        qsizetype commas;
        QByteArrayView body;
        Quotes quotes;
    };
    std::vector<Line> lines;
    rt::Cp932Decoder decoder;
    QString text;
    forEachLineNumbered(bytes, [&](int n, QByteArrayView line) {
        const LineReading read = ReadBookLine(line, eitherAsUtf8, decoder, text);
        if (!read.ok) r.unreadableLines.append(n);
        if (read.encoding == LineEncoding::Utf8 || (read.encoding == LineEncoding::Either && eitherAsUtf8))
            r.utf8Lines.append(n);
        else if (read.encoding != LineEncoding::Ascii)
            r.cp932Lines.append(n);
        // Of the lines in both, those whose reading is in doubt: UTF-8 text holding kana or kanji
        // read as UTF-8 is what it seems, as it always was.
        if (read.encoding == LineEncoding::Either && !(read.japanese && eitherAsUtf8)) r.eitherLines.append(n);
        lines.push_back({n, qsizetype(std::count(read.body.begin(), read.body.end(), ',')), read.body,
                         scanQuotes(read.body, false)});
    });
    r.eitherAsUtf8 = eitherAsUtf8;

    // The widest a record can be: its 41 fields, or the number most lines have when that is
    // more (a spreadsheet's own columns after the record's). A line of fewer fields is a whole
    // record all the same, as a spreadsheet writes it when it leaves out a line's empty last
    // fields; two short neighbours whose fields add up to a record's are most often just that.
    std::map<qsizetype, int> howMany;
    for (const Line& l : lines)
        ++howMany[l.commas];
    qsizetype mostCommon = SlotCount - 1;
    int most = howMany.count(mostCommon) ? howMany.at(mostCommon) : 0;
    for (const auto& [commas, n] : howMany) {
        if (n > most) {
            mostCommon = commas;
            most = n;
        }
    }
    const qsizetype bookCommas = std::max<qsizetype>(SlotCount - 1, mostCommon);

    std::vector<char> named(lines.size(), 0);
    const auto name = [&](size_t from, size_t to) {
        for (size_t k = from; k <= to; ++k)
            named[k] = 1;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // More fields than a record of the book, or a quoted "," the reader splits at.
        if (l.commas > bookCommas || l.quotes.commaInside) named[i] = 1;
        // A quoted field with a line break: its quote closed on one of the next lines, the
        // pieces' fields together no more than a record's.
        if (!l.quotes.endsInside) continue;
        qsizetype commas = l.quotes.commas;
        for (size_t j = i + 1; j < lines.size() && j < i + MostPieces; ++j) {
            const Quotes q = scanQuotes(lines[j].body, true);
            commas += q.commas;
            if (!q.closes) continue;
            if (commas <= bookCommas) name(i, j);
            break;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (named[i]) r.otherShapeLines.append(lines[i].number);
}

namespace {

// What UTF-8 text shows when read as code page 932: half-width kana against full-width characters
// ("繝､繝槭ム" for ヤマダ), or characters of the user-defined area. Names as people write them
// hardly ever do (83 of the 950,000 names and readings of a name dictionary).
bool looksLikeUtf8ReadAsCp932(const QString& t) {
    const auto halfKana = [](QChar c) { return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F; };
    const auto fullWidth = [&](QChar c) { return c.unicode() >= 0x3000 && !halfKana(c); };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) return true;
        if (i + 1 < t.size() && ((halfKana(c) && fullWidth(t.at(i + 1))) || (fullWidth(c) && halfKana(t.at(i + 1)))))
            return true;
    }
    return false;
}

} // namespace

bool LinesInBothLookUtf8(QByteArrayView bytes) {
    rt::Cp932Decoder decoder;
    QString text;
    bool garbled = false, storable = true;
    forEachLineNumbered(bytes, [&](int, QByteArrayView line) {
        if (!storable) return;
        const LineReading read = ReadBookLine(line, false, decoder, text);
        if (read.encoding != LineEncoding::Either) return;
        garbled = garbled || looksLikeUtf8ReadAsCp932(text);
        QString bad;
        rt::encodeCp932(QString::fromUtf8(read.body), nullptr, &bad);
        storable = bad.isEmpty();
    });
    return garbled && storable;
}

bool IsUtf8Book(QByteArrayView bytes) {
    rt::Cp932Decoder decoder;
    QString text;
    qsizetype utf8 = 0, cp932 = 0, either = 0;
    forEachLineNumbered(bytes, [&](int, QByteArrayView line) {
        const LineReading read = ReadBookLine(line, false, decoder, text);
        if (read.encoding == LineEncoding::Utf8) ++utf8;
        if (read.encoding == LineEncoding::Cp932) ++cp932;
        if (read.encoding == LineEncoding::Either) ++either;
    });
    return utf8 > cp932 || (utf8 == cp932 && either > 0 && LinesInBothLookUtf8(bytes));
}

namespace {

// "3、7～9、12 行目": every line, runs of neighbours as one range. The box the notice is shown in
// scrolls, so none is left out: the user must be able to find each line named.
QString lineNumbersText(const QList<int>& lines) {
    QStringList numbers;
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype j = i;
        while (j + 1 < lines.size() && lines.at(j + 1) == lines.at(j) + 1)
            ++j;
        numbers << (j == i ? QString::number(lines.at(i)) : QStringLiteral("%1～%2").arg(lines.at(i)).arg(lines.at(j)));
        i = j + 1;
    }
    return numbers.join(QStringLiteral("、")) + QStringLiteral(" 行目");
}

// "1～4999、5001～10000 行目": the lines of one encoding run in long stretches, which only a
// line of the other list breaks (ASCII and empty lines read the same in both).
QString lineRangesText(const QList<int>& lines, const QList<int>& others) {
    QStringList ranges;
    qsizetype o = 0;
    for (qsizetype i = 0; i < lines.size();) {
        const int first = lines.at(i);
        while (o < others.size() && others.at(o) < first)
            ++o;
        qsizetype j = i;
        // The stretch goes on up to the next line of the other list.
        const int limit = o < others.size() ? others.at(o) : INT_MAX;
        while (j + 1 < lines.size() && lines.at(j + 1) < limit)
            ++j;
        ranges << (lines.at(j) == first ? QString::number(first)
                                        : QStringLiteral("%1～%2").arg(first).arg(lines.at(j)));
        i = j + 1;
    }
    return ranges.join(QStringLiteral("、")) + QStringLiteral(" 行目");
}

} // namespace

QString MasterFileNotice(const LoadResult& r, bool* keepFile) {
    *keepFile = false;
    QStringList parts;
    if (r.utf8) {
        QString t;
        if (r.cp932Lines.isEmpty()) {
            t = QStringLiteral("アドレス帳のファイル（mst_data.csv）は UTF-8 で保存されています"
                               "（表計算ソフトの「CSV UTF-8」の形式など）。UTF-8 として読み込みました。");
        } else {
            t = QStringLiteral(
                    "アドレス帳のファイル（mst_data.csv）には、UTF-8 で書かれた行とシフトJIS で書かれた行が"
                    "混じっています（UTF-8 のファイルを、以前の版がその一部だけ書き直して保存したときなど）。"
                    "それぞれの行を、その形式で読み込みました。\r\n"
                    "UTF-8 の行（%1 行）：%2\r\nシフトJIS の行（%3 行）：%4\r\n"
                    "英数字だけの行は、どちらでも同じです。")
                    .arg(r.utf8Lines.size())
                    .arg(lineRangesText(r.utf8Lines, r.cp932Lines))
                    .arg(r.cp932Lines.size())
                    .arg(lineRangesText(r.cp932Lines, r.utf8Lines));
        }
        if (!r.eitherLines.isEmpty())
            t += QStringLiteral("\r\n次の行は UTF-8 としてもシフトJIS "
                                "としても読めるため、ほかの多くの行に合わせて %1 として"
                                "読みました。内容を確かめてください：%2")
                     .arg(r.eitherAsUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("シフトJIS"))
                     .arg(lineNumbersText(r.eitherLines));
        QStringList why;
        if (!r.unstorable.isEmpty())
            why << QStringLiteral("アドレス帳の形式（シフトJIS）では書けない文字「%1」があります。")
                       .arg(r.unstorable);
        if (!r.unreadableLines.isEmpty())
            why << QStringLiteral("UTF-8 としてもシフトJIS としても読めない行があります：%1")
                       .arg(lineNumbersText(r.unreadableLines));
        if (why.isEmpty()) {
            t += QStringLiteral(
                "\r\n保存するときは、ファイル全体をアドレス帳の形式（シフトJIS）で書き直します。");
        } else {
            *keepFile = true;
            t += QStringLiteral("\r\n") + why.join(QStringLiteral("\r\n")) +
                 QStringLiteral("\r\nこのため、このファイルには保存せず、そのまま残します。表計算ソフトで"
                                "「CSV（コンマ区切り）」の形式で保存し直してから、開き直してください。");
        }
        parts << t;
    } else if (!r.unreadableLines.isEmpty()) {
        parts << QStringLiteral("アドレス帳のファイル（mst_data."
                                "csv）の次の行に、文字として読めないところがあります：%1\r\n"
                                "読めないところは「\uFFFD」と表示しています。これらの行は、書き換えなければ、"
                                "保存しても元のまま残ります。")
                     .arg(lineNumbersText(r.unreadableLines));
    }
    if (!r.otherShapeLines.isEmpty())
        parts << QStringLiteral(
                     "アドレス帳のファイル（mst_data."
                     "csv）の次の行は、一件分のデータが途中で分かれたもののようです"
                     "（項目（「,」で区切られた欄）の数や「\"」の位置から）：%1\r\n"
                     "表計算ソフトで保存したときに、「,」や改行を含む項目が分かれたのかもしれません。"
                     "読み込みはそのまま行いましたので、これらの行の内容を確かめてください。")
                     .arg(lineNumbersText(r.otherShapeLines));
    return parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace address
