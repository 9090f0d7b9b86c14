// The address record and its files, without windows: splitting and joining hostile records,
// tags, the master file byte for byte, safe saving, and the import of the older address file.

#include "address/AddressRecord.h"
#include "address/RecordList.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace address;

namespace {

QString commas(int n) { return QString(n, u','); }

// A record text of 40 fields with the given ones set.
QString record(std::initializer_list<std::pair<int, QString>> set) {
    // Starts from SlotCount empty slots; JoinRecordText leaves out the last slot, the tag, so the
    // result has 39 commas, as joinsAreTheThreeTextForms checks.
    QStringList f;
    for (int i = 0; i < SlotCount; ++i) f << QString();
    // Each index must be below SlotCount; when an index is given twice, the later value wins.
    for (const auto& [i, v] : set) f[i] = v;
    return JoinRecordText(f);
}

// Encodes to the code page 932 bytes that the master file holds, so expected bytes can be written
// as text.
QByteArray cp932(const QString& s) { return rt::encodeCp932(s); }

// A file line of literal bytes: 41 fields (the last empty), the given ones set.
QByteArray line(std::initializer_list<std::pair<int, QByteArray>> set) {
    // The values are raw bytes, not encoded text, so a test can place byte pairs that are no
    // character; joining SlotCount slots gives 40 commas, the file form.
    QList<QByteArray> f(SlotCount);
    for (const auto& [i, v] : set) f[i] = v;
    return f.join(',');
}

} // namespace

// Each test function gets a fresh temporary folder as the application folder, so no file from one
// test reaches the next.
class TestAddress : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

  private slots:
    // Runs before every test function.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The master and legacy file paths are resolved under the application folder, so this
        // points them into the temporary folder.
        rt::setAppFolder(dir->path());
        // QFile does not create missing folders, so the address folder must exist before
        // writeBytes puts a master file in it.
        QDir(dir->path()).mkpath(QStringLiteral("ｱﾄﾞﾚｽ"));
    }
    // Removing the temporary folder deletes every file that the test left.
    void cleanup() { dir.reset(); }

    // Each row gives a text, one slot with its expected value, and the value expected in the tag
    // slot.
    void splitGivesFortyOneSlots_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("lastSlot");
        QTest::newRow("empty text") << "" << 0 << "" << "";
        QTest::newRow("no comma") << "Del" << 0 << "Del" << "";
        QTest::newRow("short line") << "ｶﾅ,名前,123" << 2 << "123" << "";
        QTest::newRow("record text, 39 commas") << commas(39) << 39 << "" << "";
        // With 40 commas, the text after the last comma is the 41st field, the tag slot.
        QTest::newRow("extraction item: tag in f40") << commas(40) + "No0012" << 39 << "" << "No0012";
        QTest::newRow("file line ends with comma") << "a" + commas(40) << 0 << "a" << "";
        // Fields after the 41st are dropped: "tag" lands in the tag slot and "rest,more" is lost.
        QTest::newRow("41 commas: text after dropped") << commas(40) + "tag,rest,more" << 39 << "" << "tag";
        QTest::newRow("42 commas") << commas(42) << 39 << "" << "";
        QTest::newRow("bar in a field stays") << "ｶﾅ,A｜B" << 1 << "A｜B" << "";
        // Splitting does not encode, so characters that code page 932 lacks come back unchanged.
        QTest::newRow("non-CP932 text kept") << "한,𠮷野" << 1 << "𠮷野" << "";
    }
    // Whatever the comma count, the split is padded or cut to SlotCount slots.
    void splitGivesFortyOneSlots() {
        QFETCH(QString, text);
        QFETCH(int, slot);
        QFETCH(QString, value);
        QFETCH(QString, lastSlot);
        const QStringList f = SplitAddressRecord(text);
        QCOMPARE(f.size(), SlotCount);
        QCOMPARE(f.at(slot), value);
        QCOMPARE(f.at(TagSlot), lastSlot);
    }

    // Record text leaves out the tag and JoinAllSlots keeps it, so splitting and rejoining without
    // the tag gives the original back.
    void joinsAreTheThreeTextForms() {
        const QString rec = record({{0, "ｶﾅ"}, {1, "名前"}, {39, "z"}});
        QCOMPARE(rec.count(u','), 39);
        QVERIFY(rec.endsWith(",z"));
        QStringList f = SplitAddressRecord(rec);
        f[TagSlot] = MakeListIndexTag(5);
        QCOMPARE(JoinAllSlots(f), rec + ",No0005");
        QCOMPARE(JoinRecordText(SplitAddressRecord(JoinAllSlots(f))), rec);
        QCOMPARE(NameOfRecord(rec), QStringLiteral("名前"));
        QCOMPARE(NameOfRecord(DeletionMark), QString());
    }

    void theRecordClassReadsItsFields() {
        // The appended ",No0042" fills the tag slot, which tagPosition reads back as 42.
        AddressRecord r = AddressRecord::fromText(record({{1, "山田"}, {18, "花子"}, {24, " 1"}, {26, "職場"}}) + ",No0042");
        QCOMPARE(r.name(), QStringLiteral("山田"));
        // Four joint names, the first from field 18; unset ones come back empty.
        QCOMPARE(r.jointNames(), (QStringList{"花子", "", "", ""}));
        // A " 1" in field 24 marks a new year card, and "職場" in field 26 a work address.
        QVERIFY(r.newYearCard() && r.writesToWork());
        QCOMPARE(r.tagPosition(), 42);
        // An extraction item is the record text with the position's tag appended.
        QCOMPARE(r.extractionItem(7), r.recordText() + ",No0007");
        QVERIFY(!AddressRecord::fromText(record({{24, " 0"}, {26, ""}})).newYearCard());
        QVERIFY(!AddressRecord().writesToWork());
        // A record with no tag reports -1.
        QCOMPARE(AddressRecord().tagPosition(), -1);
        // The file line turns the remarks' CR LF into a bar, and reading the line back restores
        // it.
        r.setField(25, "一\r\n二");
        QCOMPARE(AddressRecord::fromFileLine(r.fileLine()).remarks(), QStringLiteral("一\r\n二"));
    }

    // Tags hold four digits: the position wraps at 10000, so 12345 becomes "No2345" and reads back
    // as 2345.
    void tags_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("readBack");
        QTest::newRow("0") << qint64(0) << "No0000" << 0;
        QTest::newRow("7") << qint64(7) << "No0007" << 7;
        QTest::newRow("123") << qint64(123) << "No0123" << 123;
        QTest::newRow("9999") << qint64(9999) << "No9999" << 9999;
        QTest::newRow("10000 repeats") << qint64(10000) << "No0000" << 0;
        QTest::newRow("12345") << qint64(12345) << "No2345" << 2345;
    }
    void tags() {
        QFETCH(qint64, position);
        QFETCH(QString, tag);
        QFETCH(int, readBack);
        QCOMPARE(MakeListIndexTag(position), tag);
        QCOMPARE(TagPosition(tag), readBack);
    }

    // Each row gives a record text, the file line it must become, and the record text read back
    // from that line.
    void fileLineAndRecordText_data() {
        QTest::addColumn<QString>("recordText");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("backAgain");
        const QString three = record({{1, "名"}, {25, "一\r\n二\r\n三"}});
        // In the remarks, each CR LF becomes a bar, and the file line gains a trailing "," for the
        // empty 41st field.
        QTest::newRow("three lines of remarks") << three << record({{1, "名"}, {25, "一｜二｜三"}}) + "," << three;
        QTest::newRow("lone LF is a line break")
            << record({{25, "a\nb"}}) << record({{25, "a｜b"}}) + "," << record({{25, "a\r\nb"}});
        // A CR left in the line would end it for the reader.
        QTest::newRow("lone CR is a line break too")
            << record({{25, "a\rb"}}) << record({{25, "a｜b"}}) + "," << record({{25, "a\r\nb"}});
        // In a one-line field, each break (CR LF, LF or CR) becomes one blank, and the blank stays
        // a blank when read back.
        QTest::newRow("breaks in a one-line field become blanks")
            << record({{1, "Line\r\nBreak"}, {3, "a\nb\rc"}}) << record({{1, "Line Break"}, {3, "a b c"}}) + ","
            << record({{1, "Line Break"}, {3, "a b c"}});
        // Only the remarks turn bars back into line breaks; a bar in the address stays a bar.
        QTest::newRow("bar elsewhere stays") << record({{3, "東京｜1"}}) << record({{3, "東京｜1"}}) + ","
                                             << record({{3, "東京｜1"}});
        // The extraction tag is not written, so the file line's last field is empty.
        QTest::newRow("extraction tag never written")
            << record({{1, "x"}}) + ",No0003" << record({{1, "x"}}) + "," << record({{1, "x"}});
    }
    void fileLineAndRecordText() {
        QFETCH(QString, recordText);
        QFETCH(QString, fileLine);
        QFETCH(QString, backAgain);
        QCOMPARE(FileLineFromRecordText(recordText), fileLine);
        // Every file line has exactly 41 fields.
        QCOMPARE(fileLine.count(u','), 40);
        QCOMPARE(RecordTextFromFileLine(fileLine), backAgain);
    }

    // Each row gives the typed text, whether it goes into the remarks, and the stored form.
    void storedValuesKeepTheirFields_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("remarks");
        QTest::addColumn<QString>("stored");
        // An ASCII comma becomes a full-width comma, so it cannot split the field in the file.
        QTest::newRow("comma") << "1,2,3" << false << "1，2，3";
        // In the remarks, a lone LF becomes CR LF, and commas are replaced there too.
        QTest::newRow("comma in remarks") << "a,b\nc" << true << "a，b\r\nc";
        QTest::newRow("CR LF kept") << "a\r\nb" << true << "a\r\nb";
        // The wave dash becomes the full-width tilde; the stored form then has no unstorable
        // character, which the comparison below checks for every row.
        QTest::newRow("wave dash") << "9時〜5時" << false << "9時～5時";
    }
    void storedValuesKeepTheirFields() {
        QFETCH(QString, typed);
        QFETCH(bool, remarks);
        QFETCH(QString, stored);
        const QString n = NormalizeForCp932(typed);
        QCOMPARE(remarks ? StorableRemarks(n) : StorableField(n), stored);
        QCOMPARE(UnstorableCharacters(stored), QString());
    }

    // Each unstorable character is named once, in order and without separators; the blank is
    // storable, so "김 한국" gives "김한국", and a surrogate pair counts as one character.
    void unstorableCharactersAreNamed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("hangul") << "김 한국" << "김한국";
        QTest::newRow("surrogate pair") << "𠮷野家" << "𠮷";
        QTest::newRow("each once") << "€1 €2" << "€";
        QTest::newRow("NEC and IBM characters are fine") << "①髙﨑" << "";
    }
    void unstorableCharactersAreNamed() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QCOMPARE(UnstorableCharacters(text), named);
    }

    // One あいうえお order whatever kind or width of kana a reading was typed in: the base
    // letters first (small kana as large, voiced as unvoiced, ー as the vowel before it), then
    // plain before small before voiced before semi-voiced and a written vowel before ー, then the
    // exact text (hiragana, katakana, half-width). The list's sort and the sorted reading of the
    // master file take this order; so do two records whose keys differ only far into the record.
    void readingsSortInOneKanaOrder() {
        // The list is built in the expected ascending order; every adjacent pair is checked below.
        QStringList expected;
        for (const char* reading :
             {"ABC", "abc", "ＡＢＣ", "ａｂｃ", "あ", "ア", "ｱ", "ぁ", "ァ", "ｧ", "アアアアアアアアアアアアアアアアアアアアあ",
              "ああああああああああああああああああああい", "あい", "アイ", "ｱｲ", "うい", "ヴィ", "ｳﾞｨ", "かあ", "かぁ",
              "かー", "カー", "ｶｰ", "かい", "がい", "ガイ", "ｶﾞｲ", "かう", "きやく", "きゃく", "キャク", "ｷｬｸ",
              "きやす", "はは", "はば", "ばば", "ババ", "ﾊﾞﾊﾞ", "ぱぱ", "パパ", "ﾊﾟﾊﾟ", "はひ", "やまだ", "ヤマダ", "ﾔﾏﾀﾞ"})
            expected << record({{0, QString::fromUtf8(reading)}, {1, "名"}});
        // These two differ only in reading width and in field 11, yet ﾔﾏﾀﾞ comes first, the
        // reverse of how ﾔﾏﾀﾞ and やまだ stand above, so their order is decided later in the record.
        expected << record({{0, "ﾔﾏﾀﾞ"}, {1, "山田　太郎"}, {11, "a@example.jp"}})
                 << record({{0, "やまだ"}, {1, "山田　太郎"}, {11, "b@example.jp"}});
        for (const char* reading : {"やまもと", "らあめん", "らーめん", "ラーメン", "ﾗｰﾒﾝ", "らいす", "わ", "を", "ヲ", "ｦ",
                                    "ん", "ﾝ", "亜"})
            expected << record({{0, QString::fromUtf8(reading)}, {1, "名"}});
        // Checking both directions catches a comparison that returns the same sign for a pair
        // either way round; the message shows the start of each record.
        for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
            const QString& a = expected.at(i);
            const QString& b = expected.at(i + 1);
            QVERIFY2(CompareRecords(a, b) < 0 && CompareRecords(b, a) > 0, qPrintable(a.left(24) + " / " + b.left(24)));
        }
        // The input is reversed, so every item has to move.
        QStringList reversed(expected.rbegin(), expected.rend());
        QStringList listed;
        // The list box's own ordering must give the same sequence as CompareRecords.
        for (const auto& item : RecordListBox::ItemsInOrder(reversed, true, {})) listed << item.text;
        QCOMPARE(listed, expected);
        QByteArray file;
        // The file is written in reversed order, one file line per record with CR LF, so the
        // sorted load has to do the sorting itself.
        for (const QString& r : reversed) file += cp932(FileLineFromRecordText(r)) + "\r\n";
        writeBytes(MasterFilePath(), file);
        QStringList read;
        // Only the callback's first argument, the record text, is collected.
        LoadMasterRecordsSorted(MasterFilePath(), [&](QString&& record, QString&&, qsizetype) { read << record; });
        QCOMPARE(read, expected);
    }

    void masterFileRoundTripIsByteExact() {
        // Already in list order, with NEC characters, a wave dash, remarks over lines and a
        // value with a double quote (no quoting anywhere).
        const QStringList lines = {
            record({{0, "ｱｵｷ"}, {1, "青木①"}, {2, "100-0001"}, {24, " 1"}, {25, "一｜二"}, {26, "自宅"}}) + ",",
            record({{0, "ｲﾉｳｴ"}, {1, "井上 \"ｻﾌﾞ\""}, {3, "髙﨑～"}, {24, " 0"}, {26, "職場"}, {30, "予備"}}) + ",",
            commas(40),
        };
        // Every line, the last one included, ends in CR LF, the form that a save writes.
        const QByteArray bytes = cp932(lines.join("\r\n") + "\r\n");
        writeBytes(MasterFilePath(), bytes);
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        // A clean file: no error, the file was found, and every byte decoded.
        QVERIFY(r.error.isEmpty() && !r.missing && !r.invalidBytes);
        QCOMPARE(r.records.size(), 3);
        // The bar in the remarks is read as a line break.
        QCOMPARE(SplitAddressRecord(r.records[0]).at(25), QStringLiteral("一\r\n二"));
        // The all-empty third line still counts as a record, and the bytes rebuilt from the
        // records match the file.
        QCOMPARE(MasterFileBytes(r.records), bytes);
        QString error;
        // The file is saved over itself, then read back and compared.
        QVERIFY(SaveMasterRecords(MasterFilePath(), r.records, &error));
        QCOMPARE(readBytes(MasterFilePath()), bytes);
    }

    void everyLineEndEndsARecord_data() {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    void everyLineEndEndsARecord() {
        QFETCH(QByteArray, end);
        // 17 records, "ﾀﾅｶ<n>,田中<n>" and the other 39 fields empty.
        QByteArray file, expected;
        // The existing comment above names the text of these 17 lines; each is written with the
        // row's line end, and CR LF is expected back.
        for (int n = 1; n <= 17; ++n) {
            const QByteArray line = "\xC0\xC5\xB6" + QByteArray::number(n) + ",\x93\x63\x92\x86" + QByteArray::number(n) +
                                    QByteArray(39, ',');
            file += line + end;
            expected += line + "\r\n";
        }
        writeBytes(MasterFilePath(), file);
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        // value(16) gives an empty string if fewer lines were read, so the test fails here without
        // a crash.
        QCOMPARE(NameOfRecord(r.records.value(16)), QStringLiteral("田中17"));
        QString error;
        // The loaded originals are passed so that unedited lines are written as loaded; only the
        // line ends become CR LF.
        QVERIFY(SaveMasterRecords(MasterFilePath(), r.records, &error, r.originals));
        QCOMPARE(readBytes(MasterFilePath()), expected);
    }

    void recordsNotEditedKeepTheirBytes() {
        // 髙 stored as EE E0 (code page 932 also holds it as FB FC), a byte pair that is no
        // character (82 2E), a lone lead byte before a ",", remarks over two lines, a short line:
        // each comes back as it was, laid out in 41 fields. The last line holds 髙 as FB FC with
        // the same text as the first: both keep their own form.
        const QByteArray takano = line({{0, "\xC0\xB6\xC9"}, {1, "\xEE\xE0\x96\xEC"}, {25, "\x88\xEA\x81\x62\x93\xF1"}});
        const QByteArray broken = line({{0, "\xCA\xDE\xC2"}, {1, "\x82\x2E\x96\xBC"}, {2, "\x81"}});
        const QByteArray takano2 = line({{0, "\xC0\xB6\xC9"}, {1, "\xFB\xFC\x96\xEC"}, {25, "\x88\xEA\x81\x62\x93\xF1"}});
        // The third line is short and has no trailing fields; the expected output pads it to 41
        // fields.
        const QByteArray file = takano + "\r\n" + broken + "\r\n\xB1,\x90\xC2\x96\xD8\r\n" + takano2 + "\r\n";
        const QByteArray written = takano + "\r\n" + broken + "\r\n" + line({{0, "\xB1"}, {1, "\x90\xC2\x96\xD8"}}) + "\r\n" +
                                   takano2 + "\r\n";
        writeBytes(MasterFilePath(), file);
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        // The broken byte pair sets the load's invalid-bytes flag without stopping the load.
        QVERIFY(r.invalidBytes);
        QCOMPARE(SplitAddressRecord(r.records.value(0)).at(25), QStringLiteral("一\r\n二"));
        // Given the originals, each record is written with its own loaded bytes, including the
        // first and last lines, which have the same text.
        QCOMPARE(MasterFileBytes(r.records, r.originals), written);
        // Sorted in the list, each record still finds its own bytes.
        QStringList sorted = r.records;
        // The records are sorted as the list sorts them, then written again from the originals.
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return CompareRecords(a, b) < 0; });
        const QList<QByteArray> lines = MasterFileBytes(sorted, r.originals).split('\n');
        // Splitting on LF leaves each line's CR and a trailing empty piece on both sides, so a
        // plain contains test matches lines whatever their order.
        for (const QByteArray& l : written.split('\n')) QVERIFY2(lines.contains(l), l.toHex().constData());
    }

    void anEditedRecordKeepsTheBytesOfFieldsItLeft_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("telephone changed")
            << 4 << "03-1" << line({{0, "\xC0\xB6\xC9"}, {1, "\xEE\xE0\x96\xEC"}, {3, "\x82\x2E"}, {4, "03-1"}});
        QTest::newRow("the name changed: written as it reads now")
            << 1 << "\u9AD9\u91CE\u592A" << line({{0, "\xC0\xB6\xC9"}, {1, "\xFB\xFC\x96\xEC\x91\xBE"}, {3, "\x82\x2E"}});
        QTest::newRow("the unreadable field changed")
            << 3 << "?." << line({{0, "\xC0\xB6\xC9"}, {1, "\xEE\xE0\x96\xEC"}, {3, "?."}});
    }
    void anEditedRecordKeepsTheBytesOfFieldsItLeft() {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        // A short line of four fields: field 3 holds bytes that are no character, and fields after
        // 3 are missing.
        writeBytes(MasterFilePath(), QByteArray("\xC0\xB6\xC9,\xEE\xE0\x96\xEC,,\x82\x2E\r\n"));
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        const QString was = r.records.value(0);
        QStringList f = SplitAddressRecord(was);
        f[field] = value;
        // The original bytes are looked up by the loaded record text, and the first entry is used;
        // only the changed field is written from the new text, and the line is padded to 41
        // fields.
        QCOMPARE(EditedLineBytes(was, r.originals.value(was).value(0), JoinRecordText(f)), written);
    }

    void loadRepairsLinesWhenWrittenBack_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty file") << "" << "";
        // Empty lines give no records, and a record line is padded to 41 fields.
        QTest::newRow("empty lines skipped") << "\r\n\r\nA,B\r\n\r\n" << "A,B" + commas(39) + "\r\n";
        QTest::newRow("last line without line end") << "A,B" << "A,B" + commas(39) + "\r\n";
        // Text after the 41st field is lost.
        QTest::newRow("too many fields") << commas(40) + "f40,lost" << commas(40) + "\r\n";
        // A "Del" read from the file is an ordinary record and is written padded.
        QTest::newRow("deletion mark never written") << "Del\r\n" << "Del" + commas(40) + "\r\n";
    }
    void loadRepairsLinesWhenWrittenBack() {
        QFETCH(QString, file);
        QFETCH(QString, written);
        writeBytes(MasterFilePath(), cp932(file));
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        QCOMPARE(MasterFileBytes(r.records), cp932(written));
        // A "Del" list item (not a file line) is never written.
        QCOMPARE(MasterFileBytes({DeletionMark}), QByteArray());
    }

    void missingOrBrokenFilesNeverCrash() {
        // Nothing has been written yet, so the master file is reported missing.
        QVERIFY(LoadMasterRecords(MasterFilePath()).missing);
        // The first field ends in a lone lead byte and the second holds bytes that are no text;
        // the load must still give records.
        writeBytes(MasterFilePath(), QByteArray("\x82,\xff\xfe,\r\n", 8));
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        QVERIFY(r.invalidBytes);
        QVERIFY(!r.records.isEmpty());
        // What was already broken is written as "?"; the rest of the record stays.
        QCOMPARE(MasterFileBytes({QString(QChar(0xFFFD)) + "あ" + commas(39)}), cp932("?あ" + commas(40) + "\r\n"));
    }

    void aFailedSaveLeavesTheOldFile() {
        // The master file's place is taken by a folder: the rename cannot replace it.
        QDir(dir->path()).mkpath(QStringLiteral("ｱﾄﾞﾚｽ/mst_data.csv/keep"));
        QString error;
        QVERIFY(!SaveMasterRecords(MasterFilePath(), {record({{1, "x"}})}, &error));
        // The error message names the file.
        QVERIFY(error.contains(QStringLiteral("mst_data.csv")));
        QVERIFY(QFileInfo(MasterFilePath() + "/keep").isDir());
        // No temporary file is left behind.
        QCOMPARE(QDir(dir->path() + "/ｱﾄﾞﾚｽ").entryList(QDir::Files), QStringList());
    }

    void legacyItemsBecomeRecords_data() {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QStringList>("lines");
        // Builds an expected record: the name in field 1, the telephone in field 4, the remarks in
        // field 25 and "自宅" in field 26, with 41 slots.
        const auto line = [](const QString& name, const QString& tel, const QString& remarks) {
            QStringList f;
            for (int i = 0; i < SlotCount; ++i) f << QString();
            f[1] = name;
            f[4] = tel;
            f[25] = remarks;
            f[26] = "自宅";
            return JoinAllSlots(f);
        };
        QTest::newRow("empty file") << "" << QStringList{};
        QTest::newRow("two records, remarks each their own")
            << "0,山田,03-1,090-2,,,,,,,メモ,0\r\n0,佐藤,06-1,,,,,,,,,0\r\n"
            << QStringList{line("山田", "03-1", "メモ：　ＴＥＬ２：090-2"), line("佐藤", "06-1", "：　ＴＥＬ２：")};
        // Items are counted across line ends, so the breaks between lines do not decide where a
        // record ends.
        QTest::newRow("24 items over odd lines")
            << "0,山田\r\n03-1,090-2,,,,,,,メモ,0,0,佐藤\r\n06-1,,,,,,,,,0"
            << QStringList{line("山田", "03-1", "メモ：　ＴＥＬ２：090-2"), line("佐藤", "06-1", "：　ＴＥＬ２：")};
        QTest::newRow("a record cut off by the file's end is not imported")
            << "0,山田,03-1,,,,,,,,,0\r\n0,佐藤" << QStringList{line("山田", "03-1", "：　ＴＥＬ２：")};
        // The quoted comma stays in its item and is stored as a full-width comma.
        QTest::newRow("quoted comma is kept in its field")
            << "0,\"山田,太郎\",03-1,,,,,,,,,0\r\n" << QStringList{line("山田，太郎", "03-1", "：　ＴＥＬ２：")};
    }
    void legacyItemsBecomeRecords() {
        QFETCH(QString, legacy);
        QFETCH(QStringList, lines);
        const QStringList got = LegacyRecordLines(legacy);
        QCOMPARE(got, lines);
        // Every imported line has 41 fields.
        for (const QString& l : got) QCOMPARE(l.count(u','), 40);
    }

    void importAppendsOnceThenDeletes() {
        // The master file's last line has no line end.
        const QByteArray old = cp932("ｱ,既存" + commas(39)); // no line end at the end
        writeBytes(MasterFilePath(), old);
        writeBytes(LegacyFilePath(), cp932("0,山田,03-1,,,,,〒,住所,,,0\r\n"));
        QString error;
        QVERIFY2(ImportLegacyAddressFile(&error), qPrintable(error));
        // A successful import deletes the older file.
        QVERIFY(!QFile::exists(LegacyFilePath()));
        const QByteArray now = readBytes(MasterFilePath());
        // A CR LF is added after the old last line before the import is appended; the imported
        // line starts with an empty field 0.
        QVERIFY(now.startsWith(old + "\r\n,"));
        // The imported line ends with "自宅" in field 26 and empty fields 27 to 40, hence 14 commas.
        QVERIFY(now.endsWith(cp932("自宅" + commas(14) + "\r\n")));
        // Nothing left to import: the second opening changes nothing.
        QVERIFY(ImportLegacyAddressFile(&error));
        QCOMPARE(readBytes(MasterFilePath()), now);
    }

    // A master file a spreadsheet saved in UTF-8 takes the older file's records in UTF-8: the book
    // reads the whole file as UTF-8, and no line of it is in another encoding.
    void importIntoAUtf8BookKeepsItUtf8_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("with the byte-order mark") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("without") << QByteArray();
    }
    void importIntoAUtf8BookKeepsItUtf8() {
        QFETCH(QByteArray, mark);
        // A master file in UTF-8, with or without a byte-order mark.
        const QByteArray old = mark + ("ｱ,既存" + commas(39) + "\r\n").toUtf8();
        writeBytes(MasterFilePath(), old);
        writeBytes(LegacyFilePath(), cp932("0,山田,03-1,,,,,〒,住所,,,0\r\n"));
        QString error;
        QVERIFY2(ImportLegacyAddressFile(&error), qPrintable(error));
        const QByteArray now = readBytes(MasterFilePath());
        // The old bytes are kept as they were, the mark too.
        QVERIFY(now.startsWith(old));
        QVERIFY(rt::readUtf8(now).valid);
        const LoadResult r = LoadMasterRecords(MasterFilePath());
        // The load sees UTF-8 and reads both records, the imported name included.
        QVERIFY(r.utf8);
        QCOMPARE(r.records.size(), 2);
        QCOMPARE(NameOfRecord(r.records.at(1)), QStringLiteral("山田"));
    }

    void recordsWithoutTheOlderShapeStayInTheOlderFile_data() {
        QTest::addColumn<QByteArray>("legacy");
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("left");
        const QByteArray remarks = "\x81\x46\x81\x40\x82\x73\x82\x64\x82\x6B\x82\x51\x81\x46"; // "：　ＴＥＬ２："
        const QByteArray home = "\x8E\xA9\x91\xEE";                                           // "自宅"
        // The master line expected after importing Yamada's record.
        const QByteArray yamada = line({{1, "\x8E\x52\x93\x63"}, {4, "03-1111"}, {25, remarks}, {26, home}}) + "\r\n";
        const QByteArray yamadaIn = "0,\x8E\x52\x93\x63,03-1111,,,,,,,,,0\r\n";
        const QByteArray sato = "0,\x8D\xB2\x93\xA1,06-2222,,,,,,,,,0\r\n";
        const QByteArray suzuki = "0,\x97\xE9\x96\xD8,045-3333,,,,,,,,,0\r\n";
        // Yamada's line lost a ",": his record takes Sato's first item, and Sato's would have
        // his telephone number as the name.
        // (His eleventh item, the remarks, is the "0" meant for the twelfth.)
        QTest::newRow("a lost separator")
            << "0,\x8E\x52\x93\x63,03-1111,,,,,,,,0\r\n" + sato + suzuki
            << line({{1, "\x8E\x52\x93\x63"}, {4, "03-1111"}, {25, "0" + remarks}, {26, home}}) + "\r\n" << QByteArray("\x8D\xB2\x93\xA1,06-2222,,,,,,,,,0\r\n") + suzuki << 1 << 2;
        // Only Yamada's record is imported; the 1 MB line and Suzuki's record stay in the older
        // file.
        QTest::newRow("a 1 MB line") << yamadaIn + QByteArray(1 << 20, 'x') + "\r\n" + suzuki << yamada
                                     << QByteArray(1 << 20, 'x') + "\r\n" + suzuki << 1 << 2;
        // The second record has bytes that are no text, so it stays in the older file as it was.
        QTest::newRow("bytes that are no text")
            << yamadaIn + "0,\x8D\xB2\x82\x2E,06-2222,,,,,,,,,0\r\n" << yamada
            << QByteArray("0,\x8D\xB2\x82\x2E,06-2222,,,,,,,,,0\r\n") << 1 << 1;
        // Nothing fits: the older file stays as it was and the master file is not touched.
        QTest::newRow("an extra separator in the first record")
            << "0,\x8E\x52,\x93\x63,03-1111,,,,,,,,,0\r\n" + sato << QByteArray()
            << "0,\x8E\x52,\x93\x63,03-1111,,,,,,,,,0\r\n" + sato << 0 << 3;
    }
    void recordsWithoutTheOlderShapeStayInTheOlderFile() {
        QFETCH(QByteArray, legacy);
        QFETCH(QByteArray, master);
        QFETCH(QByteArray, kept);
        QFETCH(int, imported);
        QFETCH(int, left);
        writeBytes(LegacyFilePath(), legacy);
        QString error;
        // Starting at -1 shows that the import sets both counts.
        int in = -1, out = -1;
        QVERIFY2(ImportLegacyAddressFile(&error, &in, &out), qPrintable(error));
        // When nothing is imported, no master file exists, and readBytes returns empty for a
        // missing file.
        QCOMPARE(readBytes(MasterFilePath()), master);
        QCOMPARE(readBytes(LegacyFilePath()), kept);
        QCOMPARE(in, imported);
        QCOMPARE(out, left);
        // The next opening imports nothing twice.
        QVERIFY(ImportLegacyAddressFile(&error));
        QCOMPARE(readBytes(MasterFilePath()), master);
    }

    void aFailedImportKeepsTheOlderFile() {
        // A folder at the master file's path makes the import's save fail.
        QDir(dir->path()).mkpath(QStringLiteral("ｱﾄﾞﾚｽ/mst_data.csv"));
        writeBytes(LegacyFilePath(), cp932("0,山田,,,,,,,,,,0\r\n"));
        QString error;
        QVERIFY(!ImportLegacyAddressFile(&error));
        QVERIFY(!error.isEmpty());
        // After the failed import, the older file is still there.
        QVERIFY(QFile::exists(LegacyFilePath()));
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestAddress)
#include "test_address.moc"
