// The message table and its maps, the queued-message form, and the character image store.

#include "core/CharacterImageStore.h"
#include "panel/OptionsDialog.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QImage>
#include <QtTest>

namespace {

// Line ends become CRLF before the text is encoded as CP932, so every map the tests write has the
// same bytes on disk whatever line ends the literal uses.
QByteArray cp932(const QString& s) { return rt::encodeCp932(QString(s).replace("\n", "\r\n")); }

void writeMap(AssistantFixture& fx, const QString& name, const QString& text) {
    fx.writeFile("dat/" + name, cp932(text));
}

// The picture has a two-pixel border in a fill colour different from the test colours, with the
// given colour inside it; for 20x40 the colour spans x 2..17 and y 2..37, so the pixel probes
// later in this file all land inside the coloured area.
void writePicture(AssistantFixture& fx, const QString& name, QColor colour, QSize size = {20, 40}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    for (int y = 2; y < size.height() - 2; ++y)
        for (int x = 2; x < size.width() - 2; ++x) img.setPixel(x, y, colour.rgb());
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    fx.writeFile("dat/" + name, bytes);
}

// Writes the A, B and C pictures of one character with the same colour at 20x40, 10x20 and 12x16;
// for example own "s" and stem "02" gives sA02.chr, sB02.chr and sC02.chr.
void writeCharacter(AssistantFixture& fx, const QString& own, const QString& stem, QColor colour) {
    writePicture(fx, own + "A" + stem + ".chr", colour, {20, 40});
    writePicture(fx, own + "B" + stem + ".chr", colour, {10, 20});
    writePicture(fx, own + "C" + stem + ".chr", colour, {12, 16});
}

} // namespace

// Each test slot runs on a fresh AssistantFixture made in init and dropped in cleanup, so files
// written under dat/ and loaded forms do not carry over from one test to the next.
class TestMessages : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    // The shipped extra character (sA01) would be counted too.
    void removeShippedExtra() {
        // The three prefixed files are deleted from the fixture's dat folder so that the counts
        // and indices checked below cover only the characters each test writes.
        for (const char* n : {"sA01.chr", "sB01.chr", "sC01.chr"}) QFile::remove(fx->env.path(QString("dat/") + n));
    }

private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    void readMessageMapCountsGroupsAndFields_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        // In group 1, row 1 holds a record of ten fields: the leading "-" marks it as a row, "a"
        // is column 0, and the tenth field "s1" is column 8.
        const QString twoHeaders = "#1,h,,,,,,,,-\n-,a,b,,,,,,,s1\n#2,h2,,,,,,,,-\n-,x,,,,,,,,-\n";
        QTest::newRow("first row") << twoHeaders << 1 << 1 << 0 << "a";
        QTest::newRow("header is row 0") << twoHeaders << 2 << 0 << 0 << "h2";
        QTest::newRow("sound also column 8") << twoHeaders << 1 << 1 << 8 << "s1";
        QTest::newRow("column 9 emptied") << twoHeaders << 1 << 1 << 9 << "";
        QTest::newRow("records before the first header")
            << "-,g0r0,,,,,,,,-\n-,g0r1,,,,,,,,-\n#1,h,,,,,,,,-\n-,one,,,,,,,,-\n" << 0 << 1 << 0 << "g0r1";
        QTest::newRow("... and the first header is still group 1")
            << "-,g0r0,,,,,,,,-\n#1,h,,,,,,,,-\n-,one,,,,,,,,-\n" << 1 << 1 << 0 << "one";
        // A record whose first field is empty opens a group as "#1" does, so ",h2" here makes
        // group 2.
        QTest::newRow("empty first field starts a group")
            << "#1,h,,,,,,,,-\n,h2,,,,,,,,-\n-,two,,,,,,,,-\n" << 2 << 1 << 0 << "two";
        QTest::newRow("-- and -x are rows")
            << "#1,h,,,,,,,,-\n--,a,,,,,,,,-\n-x,b,,,,,,,,-\n" << 1 << 2 << 0 << "b";
        QTest::newRow("header after header keeps numbering")
            << "#1,h,,,,,,,,-\n#2,h,,,,,,,,-\n#3,h,,,,,,,,-\n-,three,,,,,,,,-\n" << 3 << 1 << 0 << "three";
        // A record runs until it has ten fields, even across a line break: "-,a,b" gives three and
        // ",,,,,,snd" gives seven more, so "snd" becomes column 8 of row 1 and "next" is row 2.
        QTest::newRow("fields counted, not lines")
            << "#1,h,,,,,,,,-\n-,a,b\n,,,,,,snd\n-,next,,,,,,,,-\n" << 1 << 2 << 0 << "next";
        QTest::newRow("... the carried fields land in place")
            << "#1,h,,,,,,,,-\n-,a,b\n,,,,,,snd\n-,next,,,,,,,,-\n" << 1 << 1 << 8 << "snd";
        QTest::newRow("quoted commas") << "#1,h,,,,,,,,-\n-,\"a, b\",,,,,,,,-\n" << 1 << 1 << 0 << "a, b";
    }
    void readMessageMapCountsGroupsAndFields() {
        QFETCH(QString, map);
        QFETCH(int, group);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, expected);
        writeMap(*fx, "m.dat", map);
        QVERIFY(ReadMessageMap(fx->env.path("dat/m.dat")));
        QCOMPARE(MessageText(group, row, column), expected);
        // Column 10 is past the nine columns a record keeps, so it reads as an empty string
        // whatever the map holds.
        QCOMPARE(MessageText(group, row, 10), QString());
    }

    void soundTable() {
        writeMap(*fx, "m.dat", "#1,h,,,,,,,,-\n-,a,,,,,,,,snd\\chime.wav\n-,b,,,,,,,,\n");
        QVERIFY(ReadMessageMap(fx->env.path("dat/m.dat")));
        QCOMPARE(MessageSound(1, 1), QString("snd\\chime.wav"));
        QCOMPARE(MessageSound(1, 2), QString());
        // Row 0 is the group's header record, so its last field "-" is returned as its sound.
        QCOMPARE(MessageSound(1, 0), QString("-"));
    }

    // Writes 22 groups, then a trailing row after group 22, and a second map with 70 rows in one
    // group; the checks read group 20 and row 60, and a file that does not exist makes
    // ReadMessageMap return false.
    void mapsBeyondTheLimitsAreIgnored() {
        QString map;
        for (int g = 1; g <= 22; ++g) map += QString("#%1,h%1,,,,,,,,-\n-,g%1,,,,,,,,-\n").arg(g);
        map += "-,more,,,,,,,,-\n";
        QString rows = "#1,h,,,,,,,,-\n";
        for (int r = 1; r <= 70; ++r) rows += QString("-,r%1,,,,,,,,-\n").arg(r);
        writeMap(*fx, "groups.dat", map);
        writeMap(*fx, "rows.dat", rows);
        QVERIFY(ReadMessageMap(fx->env.path("dat/groups.dat")));
        QCOMPARE(MessageText(20, 1, 0), QString("g20"));
        QVERIFY(ReadMessageMap(fx->env.path("dat/rows.dat")));
        QCOMPARE(MessageText(1, 60, 0), QString("r60"));
        QVERIFY(!ReadMessageMap(fx->env.path("dat/missing.dat")));
    }

    // The second map is read over the first: group 1 gets only a new header, so row 1 and its
    // sound s1 remain; group 2 rows 1 to 3 are replaced, and row 4 "e" remains because char.dat
    // has no row 4.
    void characterMapOverwritesOnlyItsRecords() {
        writeMap(*fx, "base.dat", "#1,h1,,,,,,,,-\n-,a,,,,,,,,s1\n#2,h2,,,,,,,,-\n-,b,,,,,,,,-\n-,c,,,,,,,,-\n"
                                  "-,d,,,,,,,,-\n-,e,,,,,,,,s5\n");
        writeMap(*fx, "char.dat", "#1,H1,,,,,,,,-\n#2,H2,,,,,,,,-\n-,B,,,,,,,,-\n-,,,,,,,,,-\n-,D,,,,,,,,x\n");
        QVERIFY(ReadMessageMap(fx->env.path("dat/base.dat")));
        QVERIFY(ReadMessageMap(fx->env.path("dat/char.dat")));
        QCOMPARE(MessageText(1, 0, 0), QString("H1"));
        QCOMPARE(MessageText(1, 1, 0), QString("a"));
        QCOMPARE(MessageSound(1, 1), QString("s1"));
        QCOMPARE(MessageText(2, 1, 0), QString("B"));
        QCOMPARE(MessageText(2, 2, 0), QString()); // empty fields overwrite too
        QCOMPARE(MessageText(2, 3, 0), QString("D"));
        QCOMPARE(MessageSound(2, 3), QString("x"));
        QCOMPARE(MessageText(2, 4, 0), QString("e"));
    }

    void queuedMessageForms() {
        QString map;
        // Every group 1 to 16 gets the same row 1 with pieces P0 to P4|, so each id below shows
        // how that group's form places its values among the pieces.
        for (int g = 1; g <= 16; ++g) map += QString("#%1,h,,,,,,,,-\n-,P0,P1,P2,P3,P4|,,,,-\n").arg(g);
        writeMap(*fx, "m.dat", map);
        QVERIFY(ReadMessageMap(fx->env.path("dat/m.dat")));
        // The greeting at 23:59 on 31 December.
        QCOMPARE(ComposeMessage("1401", {12, 31, 23, 59}), QString("1401P0 12P1 31P2 23P3 59P4|"));
        // Without values only piece 0 is used.
        QCOMPARE(ComposeMessage("0701"), QString("0701P0"));
        // The weekday message and the launch message put their value first.
        QCOMPARE(ComposeMessage("1301", {"水曜日"}), QString("1301水曜日P0"));
        QCOMPARE(ComposeMessage("1601", {"メモ帳"}), QString("1601メモ帳P0"));
        // Text values go between the pieces as they are, with no blank in front.
        QCOMPARE(ComposeMessage("1001", {"a.txt", "b"}), QString("1001P0a.txtP1bP2"));
    }

    void numbersGoInWithTheirBlank() {
        writeMap(*fx, "m.dat", "#1,h,,,,,,,,-\n-,起動まで,秒|,,,,,,,-\n");
        QVERIFY(ReadMessageMap(fx->env.path("dat/m.dat")));
        // Numbers are written with a leading blank in place of a sign, so 2.345 becomes " 2.345"
        // and 9 becomes " 9", while -3 keeps its minus and no blank; text gets no blank at all.
        QCOMPARE(ComposeMessage("0101", {2.345}), QString("0101起動まで 2.345秒|"));
        QCOMPARE(ComposeMessage("0101", {9}), QString("0101起動まで 9秒|"));
        QCOMPARE(ComposeMessage("0101", {-3}), QString("0101起動まで-3秒|"));
        QCOMPARE(ComposeMessage("0101", {"text"}), QString("0101起動までtext秒|"));
    }

    void queuedWordsStayWhenAnotherMapIsRead() {
        fx->start();
        fx->quiet();
        // The other map has two headers, so "別の言葉|" is row 1 of group 2, the record that id 0201
        // names.
        writeMap(*fx, "other.dat", "#1,h,,,,,,,,-\n#2,h,,,,,,,,-\n-,別の言葉|,,,,,,,,-\n");
        QueueMessage("0201");
        // The text that is already queued is stored composed, so reading another map must not
        // change it; only the message queued afterwards uses the new row.
        const QString before = fx->queue().value(0);
        QVERIFY(ReadMessageMap(fx->env.path("dat/other.dat")));
        QCOMPARE(fx->queue().value(0), before);
        QueueMessage("0201");
        QCOMPARE(fx->queue().value(1), QString("0201別の言葉|"));
    }

    void storeWithoutExtras() {
        removeShippedExtra();
        Data_Form_main& store = rt::form<Data_Form_main>();
        // With the prefixed files removed, Text7 reads "3" and slot 3 holds no picture.
        QCOMPARE(rt::form<Form6>().Text7->Text(), QString("3"));
        QVERIFY(!store.Image1(0)->Picture().isNull());
        QVERIFY(!store.Image2(2)->Picture().isNull());
        QVERIFY(store.Image1(3)->Picture().isNull());
    }

    void storeLoadsExtrasInNameOrder() {
        // The shipped extra character is in the folder too (sA01): remove it for a clean count.
        removeShippedExtra();
        // An unprefixed and an "s" prefixed character both load, in name order: A01 takes slot 3
        // and sA02 slot 4.
        writeCharacter(*fx, "", "01", Qt::red);
        writeCharacter(*fx, "s", "02", Qt::blue);
        Data_Form_main& store = rt::form<Data_Form_main>();
        QCOMPARE(rt::form<Form6>().Text7->Text(), QString("5"));
        QCOMPARE(store.Image1(3)->Picture().pixel(10, 10), QColor(Qt::red).rgb());
        QCOMPARE(store.Image3(4)->Picture().pixel(6, 8), QColor(Qt::blue).rgb());
        // Slot 3, an unprefixed file, has no message map of its own, while slot 4, from sA02,
        // names msg_map02.dat in the install folder.
        QCOMPARE(CharacterMessageMapFile(3), QString());
        QCOMPARE(CharacterMessageMapFile(4), fx->env.installFolder() + "/dat/msg_map02.dat");
    }

    void storeCapsAtEightExtras() {
        // Ten characters Ax0 to Ax9 are written, and the shipped files are left in place.
        for (int i = 0; i < 10; ++i) writeCharacter(*fx, "", QString("x%1").arg(i), QColor(10 * i, 20, 30));
        Data_Form_main& store = rt::form<Data_Form_main>();
        QCOMPARE(rt::form<Form6>().Text7->Text(), QString("10"));
        QVERIFY(!store.Image1(10)->Picture().isNull());
        // The first eight in name order: sA01 sorts after the A files and is left out.
        QCOMPARE(store.FullFigureFile(10), QString("Ax7.chr"));
    }

    // A02 has only its A picture and A04's A file is not a picture, so both are left out; 01 and
    // 03 fill slots 3 and 4, and slot 5 stays empty.
    void storePairsByNameAndSkipsWhatCannotBeRead() {
        removeShippedExtra();
        writeCharacter(*fx, "", "01", Qt::red);
        writePicture(*fx, "A02.chr", Qt::green); // no mini figure and no preview
        writeCharacter(*fx, "", "03", Qt::blue);
        writeCharacter(*fx, "", "04", Qt::yellow);
        fx->writeFile("dat/A04.chr", "not a picture");
        Data_Form_main& store = rt::form<Data_Form_main>();
        QCOMPARE(rt::form<Form6>().Text7->Text(), QString("5"));
        QCOMPARE(store.Image2(4)->Picture().pixel(5, 5), QColor(Qt::blue).rgb()); // 03 is the second extra
        QCOMPARE(store.FullFigureFile(4), QString("A03.chr"));
        QVERIFY(store.Image1(5)->Picture().isNull());
    }

    // Extra characters are decoded when first shown: one whose full figure is cut short after
    // its header is counted, and shows the first character's figure rather than nothing.
    void characterDamagedPastItsHeaderShowsTheFirst() {
        removeShippedExtra();
        writeCharacter(*fx, "", "01", Qt::red);
        QFile f(fx->env.path("dat/A01.chr"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Only the last 20 bytes are removed, so the PNG header can still be read and the
        // character is counted, but its full figure cannot be decoded.
        QVERIFY(f.resize(f.size() - 20)); // the picture's data cut short
        f.close();
        rt::form<Data_Form_main>();
        QCOMPARE(rt::form<Form6>().Text7->Text(), QString("4"));
        // The full figure falls back to slot 0's picture, while the mini figure, from the
        // undamaged B file, still shows red.
        QCOMPARE(CharacterFullFigure(3), CharacterFullFigure(0));
        QCOMPARE(CharacterMiniFigure(3).pixel(5, 5), QColor(Qt::red).rgb());
    }

    void characterWithoutPictureFallsBackToTheFirst() {
        rt::form<Data_Form_main>();
        const QImage first = CharacterFullFigure(0);
        QVERIFY(!first.isNull());
        // Slots outside the loaded range, here 9 and -1, return slot 0's pictures.
        QCOMPARE(CharacterFullFigure(9), first);
        QCOMPARE(CharacterMiniFigure(-1), CharacterMiniFigure(0));
    }

    void shippedExtraCharacterSpeaksHerOwnWords() {
        // Character 3 is chosen in the settings before start, so the program starts with her
        // messages loaded.
        fx->writeSettings([](SettingsFile& s) { s.setCharacterNumber(3); });
        fx->start();
        QVERIFY(!MessageText(14, 2, 0).isEmpty());
        // After clearing, the base map is read alone, then msg_map01.dat is read over it; the
        // group 14 row 2 text must differ between the two.
        ClearMessageTables();
        QVERIFY(ReadMessageMap(fx->env.path("dat/msg_map.dat")));
        const QString secretary = MessageText(14, 2, 0);
        QVERIFY(ReadMessageMap(fx->env.path("dat/msg_map01.dat")));
        QVERIFY(MessageText(14, 2, 0) != secretary);
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
