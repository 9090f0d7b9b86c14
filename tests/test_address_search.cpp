// Finding and handing out records, without windows: the search key table, the records sharing a
// name, and the list page and CSV file byte for byte.

#include "address/AddressExport.h"
#include "address/AddressRecord.h"
#include "address/AddressSearch.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace address;

namespace {

// Builds a record text from (slot, value) pairs. All SlotCount slots start empty and go through
// JoinRecordText, so rec({}) is a record of empty fields, and a later pair for the same slot
// overwrites an earlier one.
QString rec(std::initializer_list<std::pair<int, QString>> set) {
    QStringList f;
    for (int i = 0; i < SlotCount; ++i) f << QString();
    for (const auto& [i, v] : set) f[i] = v;
    return JoinRecordText(f);
}

// These captions serve both the matcher and the export. The third equals the fixed key 住所, which
// the shadowing row relies on, and the first, 趣味, becomes the custom column in the export
// headings.
const QStringList customNames = {"趣味", "登録先２", "住所", "登録先４", "登録先５", "会員"};

// A small CSV reader (RFC 4180) to read the export back as a spreadsheet would.
QList<QStringList> readCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // quoted is true between an opening and a closing quote. any records that a character was
    // read, so empty text gives no rows and text without a final CR LF still yields its last row.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        any = true;
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and both characters are
            // consumed.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                // A closing quote only ends quoting. Any text after it, up to the next comma,
                // still joins the same cell.
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    // Flushes the last cell and row. For "a,b" this gives one row {"a", "b"}.
    if (any) {
        row << cell;
        rows << row;
    }
    return rows;
}

} // namespace

class TestAddressSearch : public QObject {
    Q_OBJECT

  private slots:
    void keyTable_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hit");
        // 釣り in slot 12 and 町内会 in slot 14 are what the custom-field rows look for, and " 1" in
        // slot 24 is a ticked new-year box with a leading space.
        const QString yamada = rec({{0, "ﾔﾏﾀﾞ"}, {1, "山田太郎"}, {2, "100-0001"}, {3, "東京都千代田区"}, {4, "03-1111"},
                                    {5, "03-2222"}, {6, "S50.1.1"}, {7, "ABC商事"}, {9, "530-0001"}, {10, "大阪市"},
                                    {11, "t@example.jp"}, {12, "釣り"}, {14, "町内会"}, {19, "花子"}, {22, "http://x.jp"},
                                    {23, "090-3333"}, {24, " 1"}});
        const QString empty = rec({});
        // 《選択したデータ》 depends only on the selected flag, not on the record: an empty record hits and
        // a full one misses.
        QTest::newRow("selected data") << "《選択したデータ》" << empty << 0 << true << true;
        QTest::newRow("selected data, not selected") << "《選択したデータ》" << yamada << 0 << false << false;
        QTest::newRow("all data") << "《すべてのデータ》" << empty << 0 << false << true;
        QTest::newRow("kana") << "カナ：ﾔﾏ" << yamada << 0 << false << true;
        // A second full-width colon gives no hit, though ﾔﾏﾀﾞ alone would.
        QTest::newRow("kana with colon in value") << "カナ：ﾔﾏﾀﾞ：ﾀﾛｳ" << yamada << 0 << false << false;
        QTest::newRow("name") << "氏名：太郎" << yamada << 0 << false << true;
        QTest::newRow("name finds joint name") << "氏名：花子" << rec({{19, "花子"}}) << 0 << false << true;
        QTest::newRow("joint names skip f1") << "氏名（連名）：太郎" << yamada << 0 << false << false;
        QTest::newRow("joint names") << "氏名（連名）：花" << yamada << 0 << false << true;
        // An empty value after a key means "this field is not empty": yamada hits and the empty
        // record does not.
        QTest::newRow("address, empty value: not empty") << "住所：" << yamada << 0 << false << true;
        QTest::newRow("address, empty value: empty field") << "住所：" << empty << 0 << false << false;
        // The question marks are matched as literal text, not as a pattern.
        QTest::newRow("address placeholder is literal") << "住所：？？？？？" << yamada << 0 << false << false;
        QTest::newRow("postcode") << "郵便番号：100" << yamada << 0 << false << true;
        QTest::newRow("work address") << "住所（職場）：大阪" << yamada << 0 << false << true;
        QTest::newRow("work postcode") << "郵便番号（職場）：530" << yamada << 0 << false << true;
        QTest::newRow("telephone") << "ＴＥＬ：1111" << yamada << 0 << false << true;
        QTest::newRow("fax") << "ＦＡＸ：2222" << yamada << 0 << false << true;
        QTest::newRow("mobile") << "携帯：090" << yamada << 0 << false << true;
        QTest::newRow("company exact") << "会社名：ABC" << yamada << 0 << false << true;
        // Company names compare exactly, with no folding of width or case.
        QTest::newRow("company full-width differs") << "会社名：ＡＢＣ" << yamada << 0 << false << false;
        QTest::newRow("company case differs") << "会社名：abc" << yamada << 0 << false << false;
        QTest::newRow("e-mail") << "Ｅ－ｍａｉｌ：@example" << yamada << 0 << false << true;
        QTest::newRow("url") << "ＵＲＬ：x.jp" << yamada << 0 << false << true;
        QTest::newRow("birthday") << "生年月日：S50" << yamada << 0 << false << true;
        QTest::newRow("custom field 1") << "趣味：釣り" << yamada << 0 << false << true;
        QTest::newRow("custom field 6 empty value") << "会員：" << yamada << 0 << false << false;
        QTest::newRow("custom named like a fixed key is shadowed") << "住所：町内会" << yamada << 0 << false << false;
        QTest::newRow("new year ticked") << "《年賀状》" << yamada << 0 << false << true;
        // Both " 1" and bare "1" count as ticked, while " 0" and an empty field do not.
        QTest::newRow("new year bare 1") << "《年賀状》" << rec({{24, "1"}}) << 0 << false << true;
        QTest::newRow("new year 0") << "《年賀状》" << rec({{24, " 0"}}) << 0 << false << false;
        QTest::newRow("new year empty") << "《年賀状》" << empty << 0 << false << false;
        QTest::newRow("whole text") << "大阪" << yamada << 0 << false << true;
        // A half-width colon is no key separator, so "ﾔﾏﾀﾞ:" is searched as whole text and the
        // joined line has no colon after ﾔﾏﾀﾞ.
        QTest::newRow("whole text, half-width colon") << "ﾔﾏﾀﾞ:" << yamada << 0 << false << false;
        // Whole-text search runs over the joined line, so it can span the comma between slots 4
        // and 5.
        QTest::newRow("whole text across fields") << "03-1111,03-2222" << yamada << 0 << false << true;
        // The list tag is part of the searched line: position 99 gives a tag that contains No00,
        // and position 100 one that does not.
        QTest::newRow("whole text sees the tag") << "No00" << empty << 99 << false << true;
        QTest::newRow("whole text tag of 100") << "No00" << empty << 100 << false << false;
        QTest::newRow("empty search") << "" << empty << 0 << false << true;
        // The bare text Del, once split, lands in the first slot, so a kana search for De still
        // hits it.
        QTest::newRow("deletion mark by kana") << "カナ：De" << QString("Del") << 3 << false << true;
    }
    void keyTable() {
        QFETCH(QString, search);
        QFETCH(QString, record);
        QFETCH(int, position);
        QFETCH(bool, selected);
        QFETCH(bool, hit);
        const SearchMatcher m(search, customNames);
        QStringList f = SplitAddressRecord(record);
        f[TagSlot] = MakeListIndexTag(position);
        const QString line = JoinAllSlots(f);
        // The line built from the split fields must equal RecordLine, so the matcher is fed the
        // same line the program builds.
        QCOMPARE(line, RecordLine(record, position));
        QCOMPARE(m.hit(f, line, selected), hit);
    }

    void duplicates_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("positions");
        // Each name group lists its repeats in order and then its first occurrence, and groups
        // follow their first occurrence. So 山田 at 0, 2, 5 gives 2, 5, 0, and 佐藤 at 1, 4 gives 4,
        // 1.
        QTest::newRow("three and two") << QStringList{"山田太郎", "佐藤花子", "山田太郎", "一人", "佐藤花子", "山田太郎"}
                                       << QList<int>{2, 5, 0, 4, 1};
        // Names are compared as they stand: empty names, blanks of other widths, half-width
        // against full-width kana, and deletion marks are never grouped.
        QTest::newRow("empty names never") << QStringList{"", "", "x"} << QList<int>{};
        QTest::newRow("width and blanks differ") << QStringList{"山田 太郎", "山田　太郎", "ﾔﾏﾀﾞ", "ヤマダ"} << QList<int>{};
        QTest::newRow("deletion mark never") << QStringList{"<Del>", "<Del>"} << QList<int>{};
    }
    void duplicates() {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, positions);
        QStringList items;
        for (const QString& n : names) items << (n == "<Del>" ? DeletionMark : rec({{1, n}}));
        const std::vector<int> got = DuplicatePositions(items);
        QCOMPARE(QList<int>(got.begin(), got.end()), positions);
    }

    void duplicatesInABigBook() {
        QStringList items;
        for (int i = 0; i < 2000; ++i) items << rec({{1, QStringLiteral("名前%1").arg(i)}});
        // Slots 1000 to 1004 take the names of 0, 7, 14, 21 and 28. That makes five pairs, ten
        // positions in all, with 1000 before 0 in the first pair.
        for (int k = 0; k < 5; ++k) items[1000 + k] = rec({{1, QStringLiteral("名前%1").arg(k * 7)}});
        const std::vector<int> got = DuplicatePositions(items);
        QCOMPARE(got.size(), size_t(10));
        QCOMPARE(got[0], 1000);
        QCOMPARE(got[1], 0);
    }

    void exportColumns_data() {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("headingLine");
        QTest::newRow("no box") << QList<int>{} << "氏名";
        // Ticking box 1 brings 〒, 住所 and the kind column 宛先種別. 氏名 always comes first, even with no
        // box ticked.
        QTest::newRow("address") << QList<int>{1} << "氏名,〒,住所,宛先種別";
        // With both addresses ticked, the kind column appears once, after 備考 (box 13). Box 14 adds
        // the first custom caption.
        QTest::newRow("both addresses, one kind column after remarks")
            << QList<int>{1, 7, 13, 14} << "氏名,〒,住所,〒（職場）,住所（職場）,備考,宛先種別,趣味";
        QTest::newRow("every fixed box") << QList<int>{0, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}
                                         << "氏名,カナ,ＴＥＬ,ＦＡＸ,生年月日,社名,役職,Ｅ－ｍａｉｌ,ＵＲＬ,年賀状,連名１,連名２,連名３,連名４,携帯";
    }
    void exportColumns() {
        QFETCH(QList<int>, boxes);
        QFETCH(QString, headingLine);
        ListExportInput in;
        for (int b : boxes) in.ticked[b] = true;
        in.customCaptions = customNames;
        in.headings = true;
        in.items << rec({{1, "山田"}}) + ",No0000";
        ListExportText t;
        QVERIFY(BuildAddressList(in, &t));
        const QStringList lines = rt::decodeCp932(t.csv).split("\r\n");
        QCOMPARE(lines.first(), headingLine);
        // The data line has as many commas as the heading line, so every heading gets a cell.
        QCOMPARE(lines.value(1).count(u','), headingLine.count(u','));
    }

    void exportIsByteExact() {
        ListExportInput in;
        in.ticked[1] = in.ticked[10] = in.ticked[13] = true;
        in.customCaptions = customNames;
        in.title = "A&B <一覧>";
        in.headings = true;
        // The first record carries quotes, HTML characters and a CR LF in the remarks. The second
        // has a leading space kept, blank fields that print as "-", " 0" that prints as 無し, and an
        // empty kind that prints as 自宅.
        in.items << rec({{1, "山田 \"ﾔﾏ\""}, {2, "  100"}, {3, "東京<b>&"}, {24, " 1"}, {25, "一\"二\r\n三"}, {26, "職場"}}) + ",No0001"
                 << rec({{1, " 佐藤"}, {2, " "}, {24, " 0"}}) + ",No0002";
        ListExportText t;
        QVERIFY(BuildAddressList(in, &t));
        const QString page =
            "<br><font size= 2>A&amp;B &lt;一覧&gt;</font><br>\r\n"
            "<table border=1><font size=1><tr>\r\n"
            "<td nowrap><center><font size=1>氏名</font></center></td>"
            "<td nowrap><center><font size=1>〒</font></center></td>"
            "<td nowrap><center><font size=1>住所</font></center></td>"
            "<td nowrap><center><font size=1>年賀状</font></center></td>"
            "<td nowrap><center><font size=1>備考</font></center></td>"
            "<td nowrap><center><font size=1>宛先種別</font></center></td></tr>\r\n"
            "<tr><td nowrap><font size=1>山田 &quot;ﾔﾏ&quot;</font></td>"
            "<td nowrap><font size=1>-</font></td>"
            "<td nowrap><font size=1>東京&lt;b&gt;&amp;</font></td>"
            "<td nowrap><center><font size=1>有り</font></center></td>"
            "<td nowrap><center><font size=1>一&quot;二\r\n三</font></center></td>"
            "<td nowrap><center><font size=1>職場</font></center></td></tr>\r\n"
            "<tr><td nowrap><font size=1> 佐藤</font></td>"
            "<td nowrap><font size=1>-</font></td>"
            "<td nowrap><font size=1>-</font></td>"
            "<td nowrap><center><font size=1>無し</font></center></td>"
            "<td nowrap><center><font size=1>-</font></center></td>"
            "<td nowrap><center><font size=1>自宅</font></center></td></tr>\r\n"
            "</font></table>\r\n";
        // Comparing the decoded lines first makes a failure point at the differing line; the byte
        // comparison after it checks the encoding.
        QCOMPARE(rt::decodeCp932(t.page).split("\r\n"), page.split("\r\n"));
        QCOMPARE(t.page, rt::encodeCp932(page));
        // Only fields holding a quote or a CR LF are quoted, with inner quotes doubled. Fields
        // with < and & stay as they are, and the last row has no trailing CR LF.
        const QString csv = "氏名,〒,住所,年賀状,備考,宛先種別\r\n"
                            "\"山田 \"\"ﾔﾏ\"\"\",-,東京<b>&,有り,\"一\"\"二\r\n三\",職場\r\n"
                            " 佐藤,-,-,無し,-,自宅";
        QCOMPARE(t.csv, rt::encodeCp932(csv));
        // Reading the CSV back as a spreadsheet would gives the heading plus two rows, and the
        // remarks come back as one cell with their line break intact.
        const QList<QStringList> cells = readCsv(rt::decodeCp932(t.csv));
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells[1], (QStringList{"山田 \"ﾔﾏ\"", "-", "東京<b>&", "有り", "一\"二\r\n三", "職場"}));

        QTemporaryDir dir;
        // Pointing the app folder at the temporary directory makes ListPagePath and ListCsvPath
        // resolve inside it.
        rt::setAppFolder(dir.path());
        QString error;
        QVERIFY2(WriteAddressListFiles(t, &error), qPrintable(error)); // the folder is made
        QCOMPARE(readBytes(ListPagePath()), rt::encodeCp932(page));
        QCOMPARE(readBytes(ListCsvPath()), rt::encodeCp932(csv));
    }

    void exportWithoutHeadingsOrRecords() {
        ListExportInput in;
        in.title = "題";
        ListExportText t;
        QVERIFY(BuildAddressList(in, &t));
        // The title is set, yet with no headings and no records the page holds only the 氏名 heading
        // row, and the CSV is empty.
        QCOMPARE(t.page, rt::encodeCp932("<table border=1><font size=1><tr>\r\n"
                                          "<td nowrap><center><font size=1>氏名</font></center></td></tr>\r\n"
                                          "</font></table>\r\n"));
        QCOMPARE(t.csv, QByteArray());
    }

    void exportRefusesATitleTheCodePageLacks() {
        ListExportInput in;
        // Hangul cannot be encoded in code page 932, so BuildAddressList returns false and the
        // error names the offending text.
        in.title = "한국";
        in.headings = true;
        ListExportText t;
        QString error;
        QVERIFY(!BuildAddressList(in, &t, &error));
        QVERIFY(error.contains("한국"));
    }
};

QTEST_MAIN(TestAddressSearch)
#include "test_address_search.moc"
