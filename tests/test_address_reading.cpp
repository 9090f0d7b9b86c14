// Master file lines of every length read into record texts: short lines are padded with empty
// fields, the slots after the fortieth are not part of the record, the remarks' bars are
// line breaks and bars elsewhere stay. A master file read and written again without an edit
// gives its own bytes back, whatever characters and broken bytes its lines hold.

#include "address/AddressRecord.h"
#include "address/Pieces.h"
#include "address/TextBlock.h"
#include "runtime/text/cp932.h"
#include "support/book_pieces.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace address;

namespace {

constexpr int BookPieces = 4;

} // namespace

class TestAddressReading : public QObject {
    Q_OBJECT

  private slots:
    void fileLinesOfAnyLength_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("record");
        const QString c38(38, u',');
        QTest::newRow("two fields") << "ｱｵｷ,青木" << "ｱｵｷ,青木" + c38;
        QTest::newRow("ends in a comma") << "ｱｵｷ," << "ｱｵｷ," + c38;
        QTest::newRow("one field") << "ｱｵｷ" << "ｱｵｷ," + c38;
        QTest::newRow("remarks of two lines, a bar in the address")
            << QString(3, u',') + "東京｜1" + QString(22, u',') + "一｜二" + QString(15, u',') + ","
            << QString(3, u',') + "東京｜1" + QString(22, u',') + "一\r\n二" + QString(14, u',');
        QTest::newRow("more slots than the record's")
            << QString(39, u',') + "f39,f40,f41,f42" << QString(39, u',') + "f39";
    }
    void fileLinesOfAnyLength() {
        QFETCH(QString, line);
        QFETCH(QString, record);
        QCOMPARE(RecordTextFromFileLine(line), record);
    }

    // Texts handed out from shared blocks are texts of their own: each keeps its characters
    // after the blocks' maker is gone, whatever is done to the others, ends in a NUL as every
    // text does, and a text larger than the block gets a block of its own.
    void textsOfOneBlockAreTextsOfTheirOwn() {
        QStringList texts, expected;
        {
            TextBlocks blocks(64);
            for (int i = 0; i < 300; ++i) {
                const QString t = QString(i % 7 == 3 ? 5000 : i % 11, QChar(u'あ' + i % 80)) + QString::number(i);
                texts << blocks.add(t);
                expected << t;
            }
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(texts.at(i), expected.at(i));
            QCOMPARE(texts.at(i).utf16()[texts.at(i).size()], u'\0');
        }
        // Changed, grown, emptied and dropped in turn; the neighbours stay as they were.
        for (qsizetype i = 0; i < texts.size(); i += 3) {
            texts[i] += QStringLiteral("（変更）");
            expected[i] += QStringLiteral("（変更）");
        }
        for (qsizetype i = 1; i < texts.size(); i += 3) texts[i].replace(0, 1, QStringLiteral("ア"));
        for (qsizetype i = 1; i < expected.size(); i += 3) expected[i].replace(0, 1, QStringLiteral("ア"));
        for (qsizetype i = texts.size() - 1; i >= 0; i -= 2) {
            texts.removeAt(i);
            expected.removeAt(i);
        }
        QCOMPARE(texts, expected);
        // The last of a block's texts, grown where its neighbours were.
        QString last;
        {
            TextBlocks blocks(64);
            blocks.add(QStringLiteral("前"));
            last = blocks.add(QStringLiteral("残る"));
            blocks.add(QStringLiteral("後ろの文字"));
        }
        last.append(QStringLiteral("テキスト"));
        QCOMPARE(last, QStringLiteral("残るテキスト"));
    }

    // Each file line (name and kana, the other fields empty) as the file holds it. Ordinary kanji
    // whose second byte has the value of a first byte that needs its bytes kept, characters the
    // code page holds twice, bytes of no character, and a lead byte cut off by the line end.
    void unchangedBooksAreWrittenByteForByte_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("broken");
        QTest::newRow("second bytes 87 ED EE FA FC 80 A0") << QByteArray("\x90\x87\x90\xED\x90\xEE\x90\xFA\x90\xFC\x8A\x80\x8A\xA0") << false;
        QTest::newRow("NEC row: \u2235 as 87 9A, after a half-width kana") << QByteArray("\xB1\x87\x9A\x88\x9F") << false;
        QTest::newRow("IBM extension both ways") << QByteArray("\xEE\xEF\xFA\x40\xED\x40\xFB\x40") << false;
        QTest::newRow("no character: 80, A0, FD, a pair") << QByteArray("\x80\xA0\xFD\x82\x2E\x88\x9F") << true;
        QTest::newRow("a lead byte at the line's end") << QByteArray("\x88\x9F\x81") << true;
    }
    void unchangedBooksAreWrittenByteForByte() {
        QFETCH(QByteArray, name);
        QFETCH(bool, broken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        // The row's line between two ordinary ones, in the file's 41-field layout.
        const QByteArray rest(39, ',');
        const QByteArray file = "\xB1," + QByteArray("\x88\x9F") + rest + "\r\n" + "\xB2," + name + rest + "\r\n" +
                                "\xB3,\x90\xC2\x96\xD8" + rest + "\r\n";
        writeBytes(path, file);
        const LoadResult r = LoadMasterRecords(path);
        QCOMPARE(r.invalidBytes, broken);
        QCOMPARE(r.records.size(), 3);
        QCOMPARE(NameOfRecord(r.records.at(2)), QStringLiteral("青木"));
        QCOMPARE(MasterFileBytes(r.records, r.originals), file);
    }

    // A spreadsheet's "CSV UTF-8" (byte-order mark, CR LF), or UTF-8 without the mark whose
    // katakana also decode as code page 932, is read as UTF-8 whole: written back, it is code page
    // 932 throughout. One with a character the code page cannot hold is to be kept as it is. A
    // book in code page 932 is none of these.
    void aUtf8BookIsReadWholeAsUtf8_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("unstorable");
        QTest::addColumn<QByteArray>("saved"); // what a save writes, in code page 932
        const QByteArray rest(39, ',');
        // ｱｵｷ,青木 and ｲﾄｳ,伊藤; アオキ,アオキ and イトウ,イトウ, in code page 932.
        const QByteArray aoki = "\xB1\xB5\xB7,\x90\xC2\x96\xD8" + rest + "\r\n";
        const QByteArray ito = "\xB2\xC4\xB3,\x88\xC9\x93\xA1" + rest + "\r\n";
        const QByteArray aokiKata = "\x83\x41\x83\x49\x83\x4C,\x83\x41\x83\x49\x83\x4C" + rest + "\r\n";
        const QByteArray itoKata = "\x83\x43\x83\x67\x83\x45,\x83\x43\x83\x67\x83\x45" + rest + "\r\n";
        QTest::newRow("CSV UTF-8: the mark, kanji, CR LF")
            << "\xEF\xBB\xBF" + ("ｱｵｷ,青木" + rest + "\r\n" + "ｲﾄｳ,伊藤" + rest + "\r\n") << true << QString()
            << aoki + ito;
        QTest::newRow("UTF-8 katakana that decode as cp932 too")
            << ("アオキ,アオキ" + rest + "\r\n" + "イトウ,イトウ" + rest + "\r\n") << true << QString()
            << aokiKata + itoKata;
        QTest::newRow("CSV UTF-8 with a character cp932 lacks")
            << "\xEF\xBB\xBF" + ("ｱｵｷ,青木😀" + rest + "\r\n") << true << QStringLiteral("😀") << QByteArray();
        QTest::newRow("cp932") << aoki << false << QString() << aoki;
        QTest::newRow("ASCII") << ("aoki,Aoki" + rest + "\r\n") << false << QString()
                               << ("aoki,Aoki" + rest + "\r\n");
    }
    void aUtf8BookIsReadWholeAsUtf8() {
        QFETCH(QByteArray, file);
        QFETCH(bool, utf8);
        QFETCH(QString, unstorable);
        QFETCH(QByteArray, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);
        QString text = utf8 ? QString::fromUtf8(file) : rt::decodeCp932(file);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        QStringList expected = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString& line : expected) line = RecordTextFromFileLine(line);

        const LoadResult r = LoadMasterRecords(path);
        QCOMPARE(r.utf8, utf8);
        QCOMPARE(r.records, expected);
        QCOMPARE(r.unstorable, unstorable);
        QVERIFY(!r.invalidBytes);
        bool keep = true;
        const QString notice = MasterFileNotice(r, &keep);
        QCOMPARE(keep, !unstorable.isEmpty());
        QCOMPARE(notice.contains(QStringLiteral("UTF-8")), utf8);
        if (unstorable.isEmpty()) QCOMPARE(MasterFileBytes(r.records, r.originals), saved);
        // The sorted reading, as the book opens, says the same.
        const LoadResult s = LoadMasterRecordsSorted(path, [](QString&&, QString&&, qsizetype) {});
        QCOMPARE(s.utf8, utf8);
        QVERIFY(s.originals.isEmpty() || !utf8);
    }

    // The lines the user should look at, counted as a text editor counts them: those with bytes
    // that are no text, and those that cannot be one record of the book, as a spreadsheet leaves
    // a quoted field with a "," or a line break in it, or a line of more fields than a record. A
    // spreadsheet that left out the empty last columns gives lines of fewer fields, each a whole
    // record, also where two neighbours' fields add up to one record's: a line is named only
    // where it cannot be one record, never on a guess.
    void linesToLookAtAreNamed_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("unreadable");
        QTest::addColumn<QList<int>>("otherShape");
        QTest::addColumn<bool>("asWritten");
        const QByteArray rest(39, ',');
        const QByteArray ok = "\xB1,\x90\xC2\x96\xD8" + rest; // ｱ,青木
        QTest::newRow("bytes of no text on two lines, an empty line between")
            << ok + "\r\n" + "\xB2,\x82\x2E" + rest + "\r\n\r\n" + ok + "\r\n" + "\xB3,\x80" + rest + "\r\n"
            << QList<int>{2, 5} << QList<int>{} << false;
        QTest::newRow("bytes of no text, CR LF") << ok + "\r\n" + "\xB2,\x82\x2E" + rest + "\r\n" + ok + "\r\n"
                                                  << QList<int>{2} << QList<int>{} << true;
        QTest::newRow("LF and CR end a line each") << ok + "\n" + ok + "\r" + "\xB2,\x82\x2E" + rest + "\n"
                                                    << QList<int>{3} << QList<int>{} << false;
        QTest::newRow("a quoted field with a comma") << ok + "\r\n" + "\xB2,\"a,b\"" + rest + "\r\n" + ok + "\r\n"
                                                      << QList<int>{} << QList<int>{2} << false;
        QTest::newRow("a quoted field with a line break")
            << ok + "\r\n" + "\xB2,\"one\r\ntwo\"" + rest + "\r\n" + ok + "\r\n" + ok + "\r\n"
            << QList<int>{} << QList<int>{2, 3} << false;
        const QByteArray trimmed = "\xB1,\x90\xC2\x96\xD8" + QByteArray(25, ','); // 27 fields
        QTest::newRow("a spreadsheet's fewer columns") << trimmed + "\r\n" + trimmed + "\r\n"
                                                        << QList<int>{} << QList<int>{} << false;
        QTest::newRow("a spreadsheet's fewer columns, one line split")
            << trimmed + "\r\n" + trimmed + "\r\n" + "\xB2,\"a,b\"" + QByteArray(25, ',') + "\r\n" + trimmed + "\r\n"
            << QList<int>{} << QList<int>{3} << false;
        QTest::newRow("a book as written") << ok + "\r\n" + ok + "\r\n" << QList<int>{} << QList<int>{} << true;
        // A line whose last fields were empty and left out: commas fields then "x".
        const auto cut = [](int commas) { return "\xB1,\x90\xC2\x96\xD8" + QByteArray(commas - 1, ',') + "x\r\n"; };
        QTest::newRow("a spreadsheet that left out each line's empty last fields")
            << cut(26) + cut(26) + cut(30) + cut(26) + cut(39) + cut(27) + cut(26) << QList<int>{} << QList<int>{}
            << false;
        // The remarks (f25) "one", a line break, "two", and the fields after them up to f39: two
        // lines that could as well be two records whose last fields were left out.
        const QByteArray splitAt25 = "\xB2,\x88\xC9" + QByteArray(24, ',') + "one\r\n" + "two" + QByteArray(14, ',') + "x\r\n";
        QTest::newRow("the same with a record split by an unquoted line break: not certain")
            << cut(26) + cut(39) + splitAt25 + cut(27) << QList<int>{} << QList<int>{} << false;
        QTest::newRow("a book as written with a record split by an unquoted line break: not certain")
            << ok + "\r\n" + "\xB2,one\r\ntwo" + rest + "\r\n" + ok + "\r\n" << QList<int>{} << QList<int>{} << false;
        // A sheet of 12 columns whose empty last columns were left out line by line (4, 5, 6, 10
        // and 11 commas, neighbours adding up to the widest line), two whole records of 21
        // fields among them, and one line of more fields than a record can hold.
        QByteArray sheet;
        const int sheetCommas[] = {4, 5, 6, 10, 11, 5, 6, 11, 4, 6, 10, 20, 4, 11, 20, 5, 6};
        for (int commas : sheetCommas) sheet += cut(commas);
        QTest::newRow("a 12-column sheet's short lines and two 21-field records")
            << sheet << QList<int>{} << QList<int>{} << false;
        QTest::newRow("the same with a line of 45 fields")
            << sheet + cut(44) + cut(6) << QList<int>{} << QList<int>{18} << false;
        QTest::newRow("a quote the user typed, never closed")
            << ok + "\r\n" + "\xB2,\"one" + rest + "\r\n" + ok + "\r\n" << QList<int>{} << QList<int>{} << true;
    }
    void linesToLookAtAreNamed() {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, unreadable);
        QFETCH(QList<int>, otherShape);
        QFETCH(bool, asWritten);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);
        const LoadResult r = LoadMasterRecords(path);
        QCOMPARE(r.unreadableLines, unreadable);
        QCOMPARE(r.otherShapeLines, otherShape);
        bool keep = true;
        const QString notice = MasterFileNotice(r, &keep);
        QVERIFY(!keep);
        QCOMPARE(notice.isEmpty(), unreadable.isEmpty() && otherShape.isEmpty());
        // A book of its own lines, not edited, is written back as it was, its broken bytes too.
        if (asWritten) QCOMPARE(MasterFileBytes(r.records, r.originals), file);
    }

    // A book large enough to be read in stretches side by side gives what one reading gives: every
    // record once, in file order, the kept bytes of each twice-held character in file order, and,
    // sorted, the all-records order with equal records in file order and each record's name.
    // Lines of every kind meet the stretches' ends: CR LF, LF, CR, empty lines, broken bytes.
    void aLargeBookReadInStretchesIsOneReading_data() {
        QTest::addColumn<bool>("crLfOnly");
        QTest::addColumn<bool>("longLines");
        QTest::newRow("CR LF lines") << true << false;
        QTest::newRow("CR LF, LF and CR lines, empty lines") << false << false;
        // The file is read a slice at a time: lines longer than a slice.
        QTest::newRow("some lines longer than a reading slice") << false << true;
    }
    void aLargeBookReadInStretchesIsOneReading() {
        QFETCH(bool, crLfOnly);
        QFETCH(bool, longLines);
        struct Row {
            QByteArray kana, name;
            QString kanaText, nameText;
        };
        const Row rows[] = {
            {"\xB1\xB5\xB7", "\x90\xC2\x96\xD8", QStringLiteral("ｱｵｷ"), QStringLiteral("青木")},
            {"\xB2\xC4\xB3", "\xEE\xEF", QStringLiteral("ｲﾄｳ"), QStringLiteral("ⅰ")},
            {"\xB2\xC4\xB3", "\xFA\x40", QStringLiteral("ｲﾄｳ"), QStringLiteral("ⅰ")},
            {"\xB1\xB5\xB7", "\x87\x9A", QStringLiteral("ｱｵｷ"), QStringLiteral("∵")},
            {"\xB1\xB5\xB7", "\x81\xE6", QStringLiteral("ｱｵｷ"), QStringLiteral("∵")},
            {"\xB4", "\x80\x88\x9F", QStringLiteral("ｴ"), QStringLiteral("\uFFFD亜")},
        };
        const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n\r"};
        const int endsLines[] = {1, 1, 1, 2, 3};
        QByteArray file;
        QStringList expected;
        QList<int> brokenLines;
        int line = 1;
        for (int i = 0; i < 6007; ++i) {
            if (i % 6 == 5) brokenLines << line;
            line += crLfOnly ? 1 : endsLines[(i * 7) % 5];
            const QByteArray filler((longLines && i % 601 == 7 ? 150000 + i : 150) + i % 97, 'x'); // lines of many lengths
            const Row& row = rows[i % 6];
            // Three records in a row share a number: the same text from other bytes meets itself.
            const QByteArray number = QByteArray::number(5000 - i / 3).rightJustified(5, '0');
            file += row.kana + "," + row.name + "," + number + "," + filler + QByteArray(37, ',');
            file += crLfOnly ? "\r\n" : ends[(i * 7) % 5];
            expected << row.kanaText + "," + row.nameText + "," + QString::fromLatin1(number) + "," +
                            QString::fromLatin1(filler) + QString(36, u',');
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);

        const PiecesChosen chosen(BookPieces);
        LastPieceCount = 0;
        const LoadResult r = LoadMasterRecords(path);
        QCOMPARE(LastPieceCount.load(), BookPieces);
        QVERIFY(r.invalidBytes);
        QCOMPARE(r.records, expected);
        QCOMPARE(r.unreadableLines, brokenLines);
        QCOMPARE(r.otherShapeLines, QList<int>{});
        if (crLfOnly) QCOMPARE(MasterFileBytes(r.records, r.originals), file);

        QStringList sorted = expected;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return CompareRecords(a, b) < 0; });
        QStringList records, names;
        LastPieceCount = 0;
        const LoadResult s = LoadMasterRecordsSorted(path, [&](QString&& record, QString&& name, qsizetype) {
            records << record;
            names << name;
        });
        QCOMPARE(LastPieceCount.load(), BookPieces);
        QVERIFY(s.invalidBytes);
        QCOMPARE(records, sorted);
        for (qsizetype i = 0; i < records.size(); ++i) QCOMPARE(names.at(i), NameOfRecord(records.at(i)));
        // Equal texts from different bytes: written back in the sorted order, each takes the bytes
        // read first, as after one reading.
        if (crLfOnly) QCOMPARE(MasterFileBytes(records, s.originals), MasterFileBytes(sorted, r.originals));
    }

    // A large book sorted in stretches takes the all-records order whatever case its first
    // characters are in (Latin, full-width, Greek, Cyrillic letters, Roman numerals), and texts
    // that differ only after their first few characters.
    void aLargeBookSortsAsTheAllRecordsOrder() {
        const QStringList starts = {"a",   "A",    "Ａ",    "ａ",     "Σ",     "σ",  "Ж", "ж", "Ё", "ё", "Ⅰ", "ⅰ",
                                    "ｱ",   "ｲ",    "あ",    "ア",     "ｱｲｳ",   "ｱｲｳｴ", "ｱｲｳｴｵ", "ｱｲｳｴｶ", "",  "0",
                                    "aA",  "Aa",   "ａＢ",  "ＡｂC",   "ΣσΣσ", "σΣσΣ"};
        QByteArray file;
        QStringList expected;
        quint32 seed = 7;
        for (int i = 0; i < 6000; ++i) {
            seed = seed * 1103515245u + 12345u;
            const QString kana = starts.at(int((seed >> 8) % quint32(starts.size()))) +
                                 starts.at(int((seed >> 20) % quint32(starts.size())));
            const QString line = kana + ",名" + QString::number(i % 13) + "," + QString(180, u'x');
            bool ok = true;
            file += rt::encodeCp932(line, &ok) + "\r\n";
            QVERIFY2(ok, qPrintable(line.left(8)));
            expected << RecordTextFromFileLine(line);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return CompareRecords(a, b) < 0; });
        QStringList records;
        const PiecesChosen chosen(BookPieces);
        LastPieceCount = 0;
        LoadMasterRecordsSorted(path, [&](QString&& record, QString&&, qsizetype) { records << record; });
        QCOMPARE(LastPieceCount.load(), BookPieces);
        QCOMPARE(records, expected);
    }
};

QTEST_MAIN(TestAddressReading)
#include "test_address_reading.moc"
