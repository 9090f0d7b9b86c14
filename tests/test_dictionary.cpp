// The keyword dictionary: the search window's scan on timer ticks, showing an entry, and the
// register window's save, edit and delete, checked on the bytes of the files they leave.

#include "core/AssistantWindow.h"
#include "panel/CommandPanel.h"
#include "schedule/DictionaryRegister.h"
#include "schedule/DictionarySearch.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "schedule/DictionaryFiles.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QDir>
#include <QtTest>

namespace {

using Entries = QList<QPair<QString, QString>>; // (entry number, key text) as listed

// Expected file contents are built through rt::encodeCp932, so the tests compare bytes rather than
// decoded text.
QByteArray cp932(const QString& s) {
    return rt::encodeCp932(s);
}

// Index lines in code page 932, each ended by CR LF.
QByteArray indexBytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += cp932(l) + "\r\n";
    return out;
}

// An entry number takes characters 1 to 8. A key after 31 あ therefore starts at character 40,
// while after 32 it starts at 41; the search finds the first and misses the second.
const QString A31 = QString(31, QChar(u'あ'));
const QString A32 = QString(32, QChar(u'あ'));

// Comments, short lines, a key at character 9 and at character 40, one past 40, lines
// whose first eight characters are no entry number, a key held twice.
const QStringList SampleIndex = {
    "* 00000001りんご: a comment names no entry",
    "00000001りんごの話",
    "00000002" + A31 + "りんご",
    "00000003" + A32 + "りんご",
    "../../xりんご",
    "0000004",
    "12345678",
    "abcdefghりんご",
    "00000004ＡＢＣの箱",
    "00000005abcの箱",
    "00000006りんごとりんご",
};

} // namespace

// Each test gets a fresh fixture. The dictionary lives under 辞書: the index 辞書.idx, the counter
// setup.sys, one <number>.dat per entry, and 辞書.bak, which edit and delete leave behind.
class TestDictionary : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    QString dictPath(const QString& name) const { return fx->env.path("辞書/" + name); }
    QByteArray dictFile(const QString& name) const { return readBytes(dictPath(name)); }
    void putDictFile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(fx->env.path("辞書"));
        writeBytes(dictPath(name), bytes);
    }
    // The whole folder goes first, so no file from another test survives. The default counter "
    // 6\r\n" matches SampleIndex's highest number. A null counter writes no setup.sys, while an
    // empty but non-null one would still write the file.
    void freshDictionary(const QStringList& index, const QByteArray& counter = " 6\r\n") {
        QDir(fx->env.path("辞書")).removeRecursively();
        putDictFile("辞書.idx", indexBytes(index));
        if (!counter.isNull()) putDictFile("setup.sys", counter);
    }

    Form2& openSearch(const QString& key) {
        // The key is set in Form1's Text1 before Form2 loads; searchLists checks that Form2's
        // SearchKey equals it.
        rt::form<Form1>().Text1->SetText(key);
        Form2& f = rt::form<Form2>();
        f.Show();
        return f;
    }
    Form2& searchToEnd(const QString& key) {
        Form2& f = openSearch(key);
        // Runs the fixture's scheduler until scanning() turns false, giving up after 10000.
        fx->env.scheduler().advanceUntil([&f] { return !f.scanning(); }, 10000);
        return f;
    }
    static Entries listed(const Form2& f) {
        Entries out;
        // Row i of List2 holds the number and row i of List1 the key, so the two lists are read in
        // parallel.
        for (int i = 0; i < f.List1->ListCount(); ++i) out.append({f.List2->List(i), f.List1->List(i)});
        return out;
    }
    void showRow(Form2& f, int row) {
        f.List1->SetListIndex(row);
        // Selecting first matters: the double-click handler shows whichever row is current.
        f.List1_DblClick();
    }
    // The register window as the panel's "登録" opens it.
    Form3& openRegister() {
        Form3& f = rt::form<Form3>();
        f.Show();
        return f;
    }
    // Register, save and delete all take two presses; the first turns the caption to
    // Form3::Confirm and the second acts.
    void pressTwice(rt::CommandButton* b) {
        b->Click();
        b->Click();
    }

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
        // Reset in both init and cleanup, so a test that sets 2 lines per tick cannot pass it on.
        // With 0, scanRunsOnTheTimer sees all six entries appear on a single tick.
        Form2::MaxLinesPerTick = 0;
    }
    void cleanup() {
        fx.reset();
        Form2::MaxLinesPerTick = 0;
    }

    // ---- the index lines themselves

    void indexLines_data() {
        // Only eight ASCII digits followed by at least one more character name an entry; a leading
        // '*', a blank, full-width digits or a bare number do not.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("names");
        QTest::newRow("entry") << "00000001りんご" << true;
        QTest::newRow("comment") << "*0000001りんご" << false;
        QTest::newRow("eight characters, no key") << "00000001" << false;
        QTest::newRow("path-like number") << "../../xりんご" << false;
        QTest::newRow("blank in the number") << " 0000001りんご" << false;
        QTest::newRow("full-width digits") << "０００００００１りんご" << false;
    }
    void indexLines() {
        QFETCH(QString, line);
        QFETCH(bool, names);
        QCOMPARE(dict::namesEntry(line), names);
    }

    // ---- the search window

    void searchLists_data() {
        // Matching is case sensitive, and full-width letters are distinct from ASCII ones. A line
        // holding the key twice is listed once, the key at character 41 is missed, and すべての情報
        // lists every entry in file order.
        QTest::addColumn<QString>("key");
        QTest::addColumn<Entries>("found");
        QTest::newRow("key at 9, at 40, twice in one line")
            << "りんご"
            << Entries{{"00000001", "りんごの話"}, {"00000002", A31 + "りんご"}, {"00000006", "りんごとりんご"}};
        QTest::newRow("same case only") << "abc" << Entries{{"00000005", "abcの箱"}};
        QTest::newRow("other case") << "ABC" << Entries{};
        QTest::newRow("full width is another character") << "ＡＢＣ" << Entries{{"00000004", "ＡＢＣの箱"}};
        QTest::newRow("every entry, in file order")
            << "すべての情報"
            << Entries{{"00000001", "りんごの話"},   {"00000002", A31 + "りんご"},   {"00000003", A32 + "りんご"},
                       {"00000004", "ＡＢＣの箱"}, {"00000005", "abcの箱"}, {"00000006", "りんごとりんご"}};
        QTest::newRow("nothing") << "みかん" << Entries{};
    }
    void searchLists() {
        QFETCH(QString, key);
        QFETCH(Entries, found);
        freshDictionary(SampleIndex);
        Form2& f = searchToEnd(key);
        QCOMPARE(f.SearchKey, key);
        QCOMPARE(listed(f), found);
        // One 1103 with its message text is queued when the scan ends, whether or not anything
        // matched.
        QCOMPARE(fx->queue(), QStringList{"1103" + MessageText(11, 3, 0)});
    }

    // A key typed with a character that code page 932 keeps under a neighbour's code (〜 is
    // stored as ～) is found again when the search key is typed the same way.
    void keyTypedWithFoldedCharactersIsFound_data() {
        // Each row pairs a typed character with the one the index holds after registering. A
        // search typed the same way must find it again, so the key goes through the same folding.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("wave dash") << "東京\u301C大阪" << "東京\uFF5E大阪";
        QTest::newRow("minus") << "\u22125度" << "\uFF0D5度";
        QTest::newRow("em dash") << "a\u2014b" << "a\u2015b";
        QTest::newRow("double bar") << "\u2016線" << "\u2225線";
        QTest::newRow("cent") << "10\u00A2" << "10\uFFE0";
        QTest::newRow("pound") << "\u00A35" << "\uFFE15";
        QTest::newRow("not sign") << "\u00ACA" << "\uFFE2A";
    }
    void keyTypedWithFoldedCharactersIsFound() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        freshDictionary(SampleIndex);
        Form3& r = openRegister();
        r.Text1->SetText(typed);
        r.Text2->SetText("本文");
        // The counter starts at 6, so the new entry is number 7 and its line ends the index.
        pressTwice(r.Command1);
        QVERIFY(dictFile("辞書.idx").endsWith(cp932("00000007" + stored + "\r\n")));
        Form2& f = searchToEnd(typed);
        QCOMPARE(listed(f), (Entries{{"00000007", stored}}));
    }

    void scanRunsOnTheTimer() {
        freshDictionary(SampleIndex);
        Form2& f = openSearch("すべての情報");
        QVERIFY(f.Visible());
        // Nothing is listed after advancing 9; one more step runs the scan's tick, which fills the
        // whole list, queues 1103 and stops Timer1.
        fx->env.advance(9);
        QCOMPARE(f.List1->ListCount(), 0);
        fx->env.advance(1);
        QCOMPARE(f.List1->ListCount(), 6);
        QCOMPARE(fx->queueCodes(), QStringList{"1103"});
        QVERIFY(!f.Timer1.running());
    }

    void aLongScanFillsTickByTickAndCanBeClosed() {
        freshDictionary(SampleIndex);
        putDictFile("00000001.dat", cp932("本文\r\n"));
        // With two lines per tick, the first tick reads the comment and entry 1, giving 1 row. The
        // second reads entries 2 and 3, giving 3 rows. The third reads ../../x and 0000004, which
        // name no entry, so the count stays 3.
        Form2::MaxLinesPerTick = 2;
        Form2& f = openSearch("すべての情報");
        fx->env.advance(10);
        QCOMPARE(f.List1->ListCount(), 1); // the comment and one entry
        fx->env.advance(10);
        QCOMPARE(f.List1->ListCount(), 3);
        // Shown while the scan goes on, and back to the growing list.
        showRow(f, 0);
        fx->env.advance(10);
        QVERIFY(f.Text1->Visible());
        QCOMPARE(f.List1->ListCount(), 3);
        // The empty queue shows the scan never reached its end, so no 1103 was queued.
        QVERIFY(fx->queue().isEmpty());
        f.Command1_Click();
        QVERIFY(!rt::isLoaded<Form2>());
        // After Command1 unloads the window, a long advance still queues nothing, so the scan
        // stopped with it.
        fx->env.advance(1000);
        QVERIFY(fx->queue().isEmpty());
    }

    void missingFilesAreAnEmptyDictionary_data() {
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("no index") << false;
        QTest::newRow("no folder") << true;
    }
    void missingFilesAreAnEmptyDictionary() {
        QFETCH(bool, folderToo);
        // An empty index and counter are written, then the index, or the whole folder, is removed.
        freshDictionary({});
        QFile::remove(dictPath("辞書.idx"));
        if (folderToo) QDir(fx->env.path("辞書")).removeRecursively();
        Form2& f = openSearch("すべての情報");
        fx->env.advance(10);
        QCOMPARE(f.List1->ListCount(), 0);
        // A missing index or folder still ends the scan normally with 1103 and an empty list.
        QCOMPARE(fx->queueCodes(), QStringList{"1103"});
        // With no row to select, the double-click leaves the text box hidden.
        f.List1_DblClick(); // nothing to show
        QVERIFY(!f.Text1->Visible());
    }

    void showsAnEntryAsWritten_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        // Each row is the .dat bytes and what Text1 shows. LF or CR alone is shown as CR LF, and
        // exactly one final line end is dropped, so a file ending in two line ends keeps one.
        QTest::newRow("two lines") << cp932("一行目\r\n二行目\r\n") << "一行目\r\n二行目";
        QTest::newRow("ends with an empty line") << cp932("本文\r\n\r\n") << "本文\r\n";
        QTest::newRow("no final line end") << cp932("本文") << "本文";
        QTest::newRow("LF line ends") << QByteArray("\x88\xea\x8d\x73\x96\xda\n\x93\xf1\x8d\x73\x96\xda\n")
                                      << "一行目\r\n二行目";
        QTest::newRow("CR line ends") << QByteArray("\x88\xea\x8d\x73\x96\xda\r\x93\xf1\x8d\x73\x96\xda\r")
                                      << "一行目\r\n二行目";
    }
    void showsAnEntryAsWritten() {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        freshDictionary({"00000001メモ"});
        putDictFile("00000001.dat", file);
        Form2& f = searchToEnd("メモ");
        // Two rounds prove that Command2 hides the view and clears Label2, and that the same row
        // can be shown again.
        for (int round = 0; round < 2; ++round) {
            showRow(f, 0);
            QCOMPARE(f.Text1->Text(), shown);
            QCOMPARE(f.Label2->Caption(), QString("メモ"));
            QVERIFY(f.Text1->Visible() && f.Command2->Visible() && f.Command3->Visible());
            f.Command2_Click();
            QVERIFY(!f.Text1->Visible() && !f.Command2->Visible() && !f.Command3->Visible());
            QCOMPARE(f.Label2->Caption(), QString());
        }
    }

    void aMissingEntryFileIsSaid() {
        freshDictionary({"00000001メモ"});
        Form2& f = searchToEnd("メモ");
        // A missing .dat shows a box naming the key and leaves Text1 empty.
        fx->env.fakes.boxes->expect(plat::mb::Ok, "メモ");
        showRow(f, 0);
        QCOMPARE(f.Text1->Text(), QString());
        QVERIFY(f.Command3->Visible()); // it can still be deleted
    }

    // ---- registering

    void registerTakesTheNextNumber_data() {
        // The next number is one past the larger of the counter and the index's highest number,
        // skipping an existing .dat. Counter 124 gives 125, and counter 3 with index entries up to
        // 6 gives 7. A null or garbled counter also gives 7, and an orphan 00000007.dat pushes the
        // number to 8 and is left untouched.
        QTest::addColumn<QByteArray>("counter");
        QTest::addColumn<bool>("orphan");
        QTest::addColumn<QString>("number");
        QTest::newRow("counter ahead") << QByteArray(" 124\r\n") << false << "00000125";
        QTest::newRow("counter behind the index") << QByteArray(" 3\r\n") << false << "00000007";
        QTest::newRow("lost counter") << QByteArray() << false << "00000007";
        QTest::newRow("garbled counter") << QByteArray("\x81\x40xyz\r\n") << false << "00000007";
        QTest::newRow("an unlisted entry file is kept") << QByteArray(" 3\r\n") << true << "00000008";
    }
    void registerTakesTheNextNumber() {
        QFETCH(QByteArray, counter);
        QFETCH(bool, orphan);
        QFETCH(QString, number);
        freshDictionary(SampleIndex, counter);
        if (orphan) putDictFile("00000007.dat", "someone's\r\n");
        const QByteArray before = dictFile("辞書.idx");
        Form3& f = openRegister();
        // A new register window offers no delete button.
        QVERIFY(!f.Command4->Visible());
        f.Text1->SetText("新しいキー");
        f.Text2->SetText("一行目\r\n二行目");
        f.Command1_Click();
        QCOMPARE(f.Command1->Caption(), Form3::Confirm);
        f.Command1_Click();
        QVERIFY(!rt::isLoaded<Form3>());
        // 1201 is queued on the first press and 1203 after the save.
        QCOMPARE(fx->queueCodes(), (QStringList{"1201", "1203"}));
        QCOMPARE(dictFile("辞書.idx"), before + cp932(number + "新しいキー\r\n"));
        QCOMPARE(dictFile(number + ".dat"), cp932("一行目\r\n二行目\r\n"));
        // The counter is written back as a space, the number without leading zeros, then CR LF,
        // and the entry text gains a final CR LF.
        QCOMPARE(dictFile("setup.sys"), " " + QByteArray::number(number.toInt()) + "\r\n");
        if (orphan) QCOMPARE(dictFile("00000007.dat"), QByteArray("someone's\r\n"));
    }

    void registerIntoAnEmptyFolder() {
        // With no folder at all, registering creates the folder, the index, the .dat and a counter
        // of 1.
        QDir(fx->env.path("辞書")).removeRecursively();
        Form3& f = openRegister();
        f.Text1->SetText("キー");
        f.Text2->SetText("本文");
        pressTwice(f.Command1);
        QCOMPARE(dictFile("辞書.idx"), cp932("00000001キー\r\n"));
        QCOMPARE(dictFile("00000001.dat"), cp932("本文\r\n"));
        QCOMPARE(dictFile("setup.sys"), QByteArray(" 1\r\n"));
    }

    void emptyFieldsAreRefused_data() {
        // Each press re-checks both fields. An empty field queues 1202 even after a first press
        // that got 1201, the caption goes back to 登録, the window stays open and nothing is
        // written.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyAfterFirst"); // what the key becomes after the first press
        QTest::addColumn<QString>("textAfterFirst");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("no key") << "" << "本文" << "" << "本文" << QStringList{"1202", "1202"};
        QTest::newRow("no text") << "キー" << "" << "キー" << "" << QStringList{"1202", "1202"};
        QTest::newRow("key emptied after the first press")
            << "キー" << "本文" << "" << "本文" << QStringList{"1201", "1202"};
        QTest::newRow("text emptied after the first press")
            << "キー" << "本文" << "キー" << "" << QStringList{"1201", "1202"};
    }
    void emptyFieldsAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, keyAfterFirst);
        QFETCH(QString, textAfterFirst);
        QFETCH(QStringList, codes);
        freshDictionary(SampleIndex);
        const QByteArray index = dictFile("辞書.idx");
        Form3& f = openRegister();
        f.Text1->SetText(key);
        f.Text2->SetText(text);
        f.Command1_Click();
        f.Text1->SetText(keyAfterFirst);
        f.Text2->SetText(textAfterFirst);
        f.Command1_Click();
        QCOMPARE(fx->queueCodes(), codes);
        QCOMPARE(f.Command1->Caption(), QString("登録"));
        QVERIFY(f.Visible());
        QCOMPARE(dictFile("辞書.idx"), index);
        QCOMPARE(dictFile("setup.sys"), QByteArray(" 6\r\n"));
        // Only 辞書.idx and setup.sys remain, so no .dat was created.
        QCOMPARE(QDir(fx->env.path("辞書")).entryList(QDir::Files).size(), 2);
    }

    void cancelWritesNothing() {
        freshDictionary(SampleIndex);
        const QByteArray index = dictFile("辞書.idx");
        Form3& f = openRegister();
        f.Text1->SetText("キー");
        f.Text2->SetText("本文");
        f.Command1_Click();
        // Cancel after the confirming first press queues 1204 and writes nothing.
        f.Command2_Click();
        QVERIFY(!rt::isLoaded<Form3>());
        QCOMPARE(fx->queueCodes(), (QStringList{"1201", "1204"}));
        QCOMPARE(dictFile("辞書.idx"), index);
        QCOMPARE(dictFile("setup.sys"), QByteArray(" 6\r\n"));
    }

    // ---- editing and deleting, from the search window

    void editMovesTheLineAndKeepsTheNumber() {
        // The comment and the line without an entry number come through byte for byte.
        QByteArray index = cp932("* メモ\r\n00000001りんご\r\n") + QByteArray("\x81\x99\x83\x41 odd line\n") +
                           cp932("00000002みかん\r\n00000003ぶどう\r\n");
        // The empty index written here is overwritten by the raw bytes on the next line.
        freshDictionary({});
        putDictFile("辞書.idx", index);
        putDictFile("00000002.dat", cp932("古い本文\r\n"));
        Form1& f1 = rt::form<Form1>();
        // With Form1 moved to (3000, 2000), Form3 opens 2500 further along each axis, at (5500,
        // 4500).
        f1.Move(3000, 2000);
        Form2& search = searchToEnd("みかん");
        fx->quiet();
        showRow(search, 0);
        search.Command3_Click();
        QVERIFY(!rt::isLoaded<Form2>());
        // Command3 unloads the search window and hands over the shown entry; 1101 and 1102 are
        // what this queues.
        QCOMPARE(fx->queueCodes(), (QStringList{"1101", "1102"}));
        Form3& f = rt::form<Form3>();
        QVERIFY(f.Visible() && f.Command4->Visible());
        QCOMPARE(f.Left(), 5500);
        QCOMPARE(f.Top(), 4500);
        QCOMPARE(f.Text1->Text(), QString("みかん"));
        QCOMPARE(f.Text2->Text(), QString("古い本文"));
        // Text3 carries the entry number, which the save keeps.
        QCOMPARE(f.Text3->Text(), QString("00000002"));
        f.Text1->SetText("温州みかん");
        f.Text2->SetText("新しい本文");
        pressTwice(f.Command1);
        const QByteArray rest = cp932("* メモ\r\n00000001りんご\r\n") + QByteArray("\x81\x99\x83\x41 odd line\n") +
                                cp932("00000003ぶどう\r\n");
        // The edited line moves to the end with its number kept, and every other line, including
        // the odd LF-ended one, is kept byte for byte. 辞書.bak holds the index without that line,
        // and the counter is unchanged.
        QCOMPARE(dictFile("辞書.idx"), rest + cp932("00000002温州みかん\r\n"));
        QCOMPARE(dictFile("辞書.bak"), rest);
        QCOMPARE(dictFile("00000002.dat"), cp932("新しい本文\r\n"));
        QCOMPARE(dictFile("setup.sys"), QByteArray(" 6\r\n"));
        QCOMPARE(fx->queueCodes(), (QStringList{"1101", "1102", "1201", "1203"}));
    }

    void showAndSaveLeavesTheEntryAsItWas() {
        freshDictionary({"00000001メモ"});
        // The entry holds an empty middle line; two show-and-save rounds must write back identical
        // bytes, blank line and final CR LF included.
        const QByteArray entry = cp932("一行目\r\n\r\n三行目\r\n");
        putDictFile("00000001.dat", entry);
        for (int round = 0; round < 2; ++round) {
            Form2& search = searchToEnd("メモ");
            showRow(search, 0);
            search.Command3_Click();
            pressTwice(rt::form<Form3>().Command1);
            QCOMPARE(dictFile("00000001.dat"), entry);
            QCOMPARE(dictFile("辞書.idx"), cp932("00000001メモ\r\n"));
        }
    }

    void deleteRemovesEveryLineOfTheNumber() {
        // Number 2 appears on two entry lines and inside a comment; the delete removes both entry
        // lines, keeps the comment, and deletes 00000002.dat.
        freshDictionary({"* 00000002 stays", "00000001りんご", "00000002みかん", "00000003ぶどう", "00000002みかん（古い）"});
        putDictFile("00000002.dat", cp932("本文\r\n"));
        Form2& search = searchToEnd("みかん");
        // Two rows match みかん; row 1 is the second 00000002 line.
        QCOMPARE(search.List1->ListCount(), 2);
        showRow(search, 1);
        search.Command3_Click();
        fx->quiet();
        Form3& f = rt::form<Form3>();
        f.Command4_Click();
        // The first press asks for confirmation and queues 1205; the second deletes, queues 1206
        // and unloads Form3.
        QCOMPARE(f.Command4->Caption(), Form3::Confirm);
        QCOMPARE(fx->queueCodes(), QStringList{"1205"});
        f.Command4_Click();
        QVERIFY(!rt::isLoaded<Form3>());
        QCOMPARE(fx->queueCodes(), (QStringList{"1205", "1206"}));
        const QByteArray rest = indexBytes({"* 00000002 stays", "00000001りんご", "00000003ぶどう"});
        QCOMPARE(dictFile("辞書.idx"), rest);
        // 辞書.bak matches the new index after a delete.
        QCOMPARE(dictFile("辞書.bak"), rest);
        QVERIFY(!QFile::exists(dictPath("00000002.dat")));
    }

    // An index whose lines end in LF or CR alone is searched line by line, and a delete
    // leaves its other lines byte for byte.
    void indexWithOtherLineEnds_data() {
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void indexWithOtherLineEnds() {
        QFETCH(QByteArray, eol);
        // "00000001りんご", "00000002みかん", "00000003ぶどう"
        const QByteArray l1 = "00000001\x82\xe8\x82\xf1\x82\xb2", l2 = "00000002\x82\xdd\x82\xa9\x82\xf1",
                         l3 = "00000003\x82\xd4\x82\xc7\x82\xa4";
        freshDictionary({});
        putDictFile("辞書.idx", l1 + eol + l2 + eol + l3 + eol);
        putDictFile("00000002.dat", cp932("本文\r\n"));
        Form2& search = searchToEnd("すべての情報");
        QCOMPARE(listed(search),
                 (Entries{{"00000001", "りんご"}, {"00000002", "みかん"}, {"00000003", "ぶどう"}}));
        showRow(search, 1);
        search.Command3_Click();
        Form3& f = rt::form<Form3>();
        pressTwice(f.Command4);
        // The remaining lines keep the file's own line end rather than gaining CR LF.
        QCOMPARE(dictFile("辞書.idx"), l1 + eol + l3 + eol);
    }

    // ---- nothing is lost when the files cannot be changed

    void failuresLeaveEverythingAsItWas_data() {
        // Each row breaks one thing: a directory at 辞書.bak, a directory at 辞書.idx, or a character
        // rt::encodeCp932 has no code for. The box names the file or the character, the window
        // stays, every file keeps its bytes, and neither 1203 nor 1206 is queued.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("said");
        QTest::newRow("edit, scratch file cannot be written") << "edit" << "bak" << "辞書.bak";
        QTest::newRow("delete, scratch file cannot be written") << "delete" << "bak" << "辞書.bak";
        QTest::newRow("edit, index cannot be read") << "edit" << "index" << "辞書.idx";
        QTest::newRow("register, index cannot be read") << "register" << "index" << "辞書.idx";
        QTest::newRow("register, a character without a code") << "register" << "char" << "😀";
        QTest::newRow("edit, a character without a code") << "edit" << "char" << "😀";
    }
    void failuresLeaveEverythingAsItWas() {
        QFETCH(QString, action);
        QFETCH(QString, breakage);
        QFETCH(QString, said);
        freshDictionary({"00000001りんご", "00000002みかん"});
        putDictFile("00000002.dat", cp932("本文\r\n"));
        Form2& search = searchToEnd("みかん");
        showRow(search, 0);
        search.Command3_Click();
        Form3& f = rt::form<Form3>();
        // Clearing Text3 drops the entry number, so the save takes the register path and would
        // have made entry 7.
        if (action == "register") f.Text3->SetText(QString());
        f.Text2->SetText(breakage == "char" ? "笑顔😀" : "新しい本文");
        if (breakage == "bak") QDir().mkpath(dictPath("辞書.bak/x"));
        QByteArray indexBefore = dictFile("辞書.idx");
        if (breakage == "index") {
            QFile::remove(dictPath("辞書.idx"));
            QDir().mkpath(dictPath("辞書.idx/x"));
            // The check below then expects dictFile to give empty bytes for the directory standing
            // at the index path.
            indexBefore.clear();
        }
        fx->env.fakes.boxes->expect(plat::mb::Ok, said);
        if (action == "delete")
            pressTwice(f.Command4);
        else
            pressTwice(f.Command1);
        QVERIFY(f.Visible());
        QCOMPARE(dictFile("辞書.idx"), indexBefore);
        QCOMPARE(dictFile("00000002.dat"), cp932("本文\r\n"));
        QCOMPARE(dictFile("setup.sys"), QByteArray(" 6\r\n"));
        QVERIFY(!QFile::exists(dictPath("00000007.dat")));
        QVERIFY(!fx->queueCodes().contains("1203") && !fx->queueCodes().contains("1206"));
    }

    // ---- the panel's dictionary button

    void theButtonComesBackWhenTheLastWindowCloses() {
        freshDictionary({"00000001メモ"});
        putDictFile("00000001.dat", cp932("本文\r\n"));
        CommandPanel& p = *ActiveCommandPanel();
        using S = CommandPanel::DictionaryState;
        // The first press runs with an empty Text1; the second, with メモ typed, opens the search
        // window and the state becomes Busy.
        p.Picture3_MouseUp();
        p.Text1->SetText("メモ");
        p.Picture3_MouseUp();
        QCOMPARE(p.dictionaryState(), S::Busy);
        Form2& search = rt::form<Form2>();
        fx->env.scheduler().advanceUntil([&search] { return !search.scanning(); }, 1000);
        showRow(search, 0);
        // Handing the entry over closes the search window while the register window shows.
        search.Command3_Click();
        // Busy while either the search or the register window is loaded, and Closed only once the
        // last one closes.
        QCOMPARE(p.dictionaryState(), S::Busy);
        rt::form<Form3>().Command2_Click();
        QCOMPARE(p.dictionaryState(), S::Closed);
        // Closed by its close box.
        p.Picture3_MouseUp();
        p.Picture3_MouseUp();
        QCOMPARE(p.dictionaryState(), S::Busy);
        // The second route closes the search window from its control menu instead of through the
        // register window.
        QVERIFY(rt::unload<Form2>(rt::FormControlMenu));
        QCOMPARE(p.dictionaryState(), S::Closed);
    }

    void theShippedDictionary() {
        // The installation folder as the build lays it out.
        Form2& f = searchToEnd("すべての情報");
        QVERIFY(f.List1->ListCount() >= 5);
        const QString counter = QString::fromLatin1(dictFile("setup.sys"));
        for (int i = 0; i < f.List1->ListCount(); ++i) {
            showRow(f, i);
            QVERIFY2(!f.Text1->Text().isEmpty(), qPrintable(f.List1->List(i)));
            // Every listed number is at most the counter, and every entry has text to show.
            QVERIFY(f.List2->List(i).toInt() <= counter.trimmed().toInt());
            f.Command2_Click();
        }
        // The counter keeps its leading space and CR LF, and the index opens with a '*' comment
        // line.
        QVERIFY(counter.startsWith(' ') && counter.endsWith("\r\n"));
        QVERIFY(dictFile("辞書.idx").startsWith('*'));
    }
};

QTEST_MAIN(TestDictionary)
#include "test_dictionary.moc"
