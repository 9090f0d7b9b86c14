/*
 * Checks how SettingsFile turns its fields into a fixed number of CR LF lines in code page 932 and
 * reads them back. When a line is damaged, only that line falls back to its first-start value, and
 * the read reports its number. custom() builds settings that differ from firstStart(), and
 * meaning() maps a line number to the field it carries, so a table can replace one line and check
 * that line and all the others. A write that cannot be done must fail with an error and leave the
 * files already there untouched.
 */
#include "core/SettingsFile.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/files.h"

#include <QtTest>

namespace {


// Q_ASSERT stops a debug build if the test text holds a character with no code page 932 code.
QByteArray sj(const QString& s) {
    bool ok = true;
    const QByteArray b = rt::encodeCp932(s, &ok);
    Q_ASSERT(ok);
    return b;
}

QStringList linesOf(const SettingsFile& s) {
    // Text ends in CR LF, so splitting leaves an empty last part, which is dropped to give one
    // entry per line.
    QStringList l = s.text().split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// A file that differs from the first-start file on every line, so that a line falling back shows.
SettingsFile custom() {
    SettingsFile s = SettingsFile::firstStart();
    s.form1Left = 1500;
    s.form1Top = -300;
    // The fractional values show that positions are not rounded; bytesOnDisk expects 0.5 on disk
    // as " .5".
    s.form5Left = 6646.154;
    s.form5Top = 0.5;
    s.miniMode = 1;
    s.clockLeft = 12000;
    s.restLine = QStringLiteral("6000");
    s.cpuLeft = 100;
    s.cpuTop = 200;
    s.memoryLeft = 300;
    s.memoryTop = 400;
    s.launcherLeft = 13440;
    s.launcherTop = 9000;
    s.quickMemoLeft = 2000;
    s.quickMemoTop = 3000;
    // Keys 12 and 13 are left out: on disk they hold the character number and the layout, set
    // below.
    for (int key : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19})
        s.setOption(key, !s.option(key));
    s.setCharacterNumber(10);
    s.setLayout(2, QStringLiteral("3"));
    s.setUiFontName(QStringLiteral("ＭＳ ゴシック"));
    s.messageSpeed = 7;
    return s;
}

// What a line means once read, so that one table can check every kind of line.
QString meaning(const SettingsFile& s, int line) {
    const double numbers[] = {
        s.form1Left,   s.form1Top, s.form5Left,  s.form5Top,  s.miniMode,     s.clockLeft,   0,
        s.cpuLeft,     s.cpuTop,   s.memoryLeft, s.memoryTop, s.launcherLeft, s.launcherTop, s.quickMemoLeft,
        s.quickMemoTop};
    if (line == 7) return s.restLine;
    // rt::Str puts a blank before a number that is not negative, as the rows " 1500" and "-300"
    // show.
    if (line <= 15) return rt::Str(numbers[line - 1]);
    if (line <= 26) return s.option(line - 15) ? "on" : "off";
    if (line == 27) return QString::number(s.characterNumber());
    if (line == 28) return QString::number(s.layoutNumber()) + '|' + s.skinField;
    if (line <= 34) return s.option(line - 15) ? "on" : "off";
    if (line == 35) return s.uiFontName();
    return rt::Str(s.messageSpeed);
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

  private slots:
    void roundTrip_data();
    void roundTrip();
    void bytesOnDisk();
    void lineReading_data();
    void lineReading();
    void damagedFiles_data();
    void damagedFiles();
    void failedWrite_data();
    void failedWrite();
    void shippedFile();
    void unsavableFontNameFallsBackOnItsLineOnly();
};

void TestSettingsFile::unsavableFontNameFallsBackOnItsLineOnly() {
    // A font installed under a name the code page cannot hold must not make the whole file
    // unwritable (the exit would lose every option).
    SettingsFile s = custom();
    s.setUiFontName(QStringLiteral("Noto Sans ạ 😀"));
    QTemporaryDir dir;
    const QString path = dir.filePath("sys.ini");
    QString error;
    // Only the font line falls back, to DefaultUiFontName; the write still succeeds and every
    // other line reads back as custom() wrote it.
    QVERIFY2(s.write(path, &error), qPrintable(error));
    const SettingsFile back = SettingsFile::read(path);
    QCOMPARE(back.uiFontName(), DefaultUiFontName());
    for (int line = 1; line <= SettingsFile::LineCount; ++line)
        if (line != 35) QCOMPARE(meaning(back, line), meaning(custom(), line));
}

void TestSettingsFile::roundTrip_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("first start") << 0;
    QTest::newRow("every line changed") << 1;
}

void TestSettingsFile::roundTrip() {
    QFETCH(int, which);
    const SettingsFile s = which == 0 ? SettingsFile::firstStart() : custom();
    QTemporaryDir dir;
    const QString path = dir.filePath("sys.ini");
    QString error;
    QVERIFY2(s.write(path, &error), qPrintable(error));
    // The list starts with a stray 99, so the comparison below shows that read replaces the list
    // rather than appending to it.
    QList<int> repaired{99};
    const SettingsFile back = SettingsFile::read(path, &repaired);
    QCOMPARE(repaired, QList<int>());
    QCOMPARE(back.text(), s.text());
    QCOMPARE(linesOf(s).size(), SettingsFile::LineCount);
}

void TestSettingsFile::bytesOnDisk() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sys.ini");
    QVERIFY(custom().write(path));
    const QByteArray bytes = readBytes(path);
    // Positive numbers get a leading blank and negative ones none. 0.5 is written as " .5", and
    // the rest line is written as it stands, with no blank.
    QVERIFY(bytes.startsWith(" 1500\r\n-300\r\n 6646.154\r\n .5\r\n 1\r\n 12000\r\n6000\r\n 100\r\n"));
    QVERIFY(bytes.contains("\r\nop1=1\r\nop2=0\r\n"));
    QVERIFY(bytes.contains("\r\nop11=1\r\nop12=10\r\nop13=2,3\r\nop14=1\r\n"));
    QVERIFY(
        bytes.endsWith("\r\nop19=1\r\nop_Font=\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e\r\n 7\r\n"));
    // The count of LF equals the count of CR LF, which equals the line count: every line, the last
    // included, ends in CR LF and none in a bare LF.
    QCOMPARE(bytes.count('\n'), SettingsFile::LineCount);
    QCOMPARE(bytes.count("\r\n"), SettingsFile::LineCount);
}

void TestSettingsFile::lineReading_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<bool>("repaired");

    QTest::newRow("number") << 3 << QByteArray("-300") << "-300" << false;
    QTest::newRow("fractional twips") << 3 << QByteArray(" 6646.154") << " 6646.154" << false;
    // Only the field before a comma is read.
    QTest::newRow("number, extra field ignored") << 1 << QByteArray("1500,20") << " 1500" << false;
    // Any leftover or malformed text is damage, read as 0 and reported.
    QTest::newRow("not a number") << 3 << QByteArray("abc") << " 0" << true;
    QTest::newRow("number with tail") << 3 << QByteArray("12abc") << " 0" << true;
    QTest::newRow("point only") << 3 << QByteArray(".") << " 0" << true;
    QTest::newRow("exponent without digits") << 3 << QByteArray("12E") << " 0" << true;
    QTest::newRow("two signs") << 3 << QByteArray("+-12") << " 0" << true;
    QTest::newRow("full-width digits") << 3 << QByteArray("\x82\x50\x82\x51") << " 0" << true;
    QTest::newRow("exponent") << 3 << QByteArray("2E3") << " 2000" << false;
    QTest::newRow("leading point") << 3 << QByteArray("-.5E1") << "-5" << false;
    QTest::newRow("empty number line") << 9 << QByteArray("") << " 0" << true;
    QTest::newRow("rest line trimmed") << 7 << QByteArray(" 6000") << "6000" << false;
    // The rest line falls back to 1000, its own first-start value, not to 0.
    QTest::newRow("rest line not a number") << 7 << QByteArray("top") << "1000" << true;
    // Numbers that overflow what a window position can be are damage, not a place.
    QTest::newRow("infinite number") << 3 << QByteArray("1E400") << " 0" << true;
    QTest::newRow("huge number") << 1 << QByteArray("9E20") << " 0" << true;
    QTest::newRow("huge rest line") << 7 << QByteArray("-1D300") << "1000" << true;
    QTest::newRow("largest integer") << 3 << QByteArray(" 2147483647") << " 2147483647" << false;

    // Only "1" turns an option on. Any other value on the right key reads as off without a report.
    QTest::newRow("op3=1") << 18 << QByteArray("op3=1") << "on" << false;
    QTest::newRow("op3=0") << 18 << QByteArray("op3=0") << "off" << false;
    QTest::newRow("op3=2") << 18 << QByteArray("op3=2") << "off" << false;
    QTest::newRow("op3=") << 18 << QByteArray("op3=") << "off" << false;
    QTest::newRow("op3=True") << 18 << QByteArray("op3=True") << "off" << false;
    // A key that is not the line's own is damage, and the line returns to its first-start value,
    // on here.
    QTest::newRow("wrong key") << 18 << QByteArray("op4=0") << "on" << true;
    QTest::newRow("op1 line holding op14") << 16 << QByteArray("op14=1") << "off" << true;
    QTest::newRow("second block") << 33 << QByteArray("op18=0") << "off" << false;

    QTest::newRow("op12=10") << 27 << QByteArray("op12=10") << "10" << false;
    // "11" and "01" read as -1 without a report, unlike garbage, which falls back to 0.
    QTest::newRow("op12=11") << 27 << QByteArray("op12=11") << "-1" << false;
    QTest::newRow("op12=01") << 27 << QByteArray("op12=01") << "-1" << false;
    QTest::newRow("character line garbage") << 27 << QByteArray("xyz") << "0" << true;

    QTest::newRow("op13=2,3") << 28 << QByteArray("op13=2,3") << "2|3" << false;
    // With the key missing or with "3,1", the number reads as -1 while the skin field after the
    // comma is still kept.
    QTest::newRow(",4") << 28 << QByteArray(",4") << "-1|4" << false;
    QTest::newRow("op13=3,1") << 28 << QByteArray("op13=3,1") << "-1|1" << false;
    QTest::newRow("op13=1, empty skin") << 28 << QByteArray("op13=1,") << "1|" << false;
    QTest::newRow("no comma") << 28 << QByteArray("op13=2") << "0|0" << true;

    QTest::newRow("font") << 35 << sj("op_Font=ＭＳ ゴシック") << "ＭＳ ゴシック" << false;
    // The first eight characters are dropped whatever they are, and the rest is the name.
    QTest::newRow("first eight dropped") << 35 << QByteArray("xxxxxxxxArial") << "Arial" << false;
    QTest::newRow("font line too short") << 35 << QByteArray("op_Font") << "ＭＳ Ｐゴシック" << true;
    // No family name is that long; a huge one made every start freeze on font look-ups.
    QTest::newRow("font of 64 characters")
        << 35 << QByteArray("op_Font=") + QByteArray(64, 'F') << QString(64, 'F') << false;
    // 64 characters is the longest name kept; a longer name, or bytes with no decoding, falls back
    // to ＭＳ Ｐゴシック.
    QTest::newRow("font of 65 characters")
        << 35 << QByteArray("op_Font=") + QByteArray(65, 'F') << "ＭＳ Ｐゴシック" << true;
    QTest::newRow("font of 1 MB") << 35 << QByteArray("op_Font=") + QByteArray(1 << 20, 'F') << "ＭＳ Ｐゴシック"
                                  << true;
    QTest::newRow("font not code page 932")
        << 35 << QByteArray("op_Font=\xff\xa0") << "ＭＳ Ｐゴシック" << true;

    // 0 and 7 are kept; 12, -1 and 3.5 fall back to 5.
    QTest::newRow("speed 0") << 36 << QByteArray(" 0") << " 0" << false;
    QTest::newRow("speed 7") << 36 << QByteArray(" 7") << " 7" << false;
    QTest::newRow("speed 12") << 36 << QByteArray(" 12") << " 5" << true;
    QTest::newRow("speed -1") << 36 << QByteArray("-1") << " 5" << true;
    QTest::newRow("speed 3.5") << 36 << QByteArray(" 3.5") << " 5" << true;
}

// One line of the first-start file replaced; the other 35 must read as before.
void TestSettingsFile::lineReading() {
    QFETCH(int, line);
    QFETCH(QByteArray, content);
    QFETCH(QString, meaning);
    QFETCH(bool, repaired);

    const SettingsFile first = SettingsFile::firstStart();
    // Splitting on LF leaves each part ending in CR, so the replacement needs CR appended to keep
    // the line end whole.
    QList<QByteArray> lines = sj(first.text()).split('\n');
    lines[line - 1] = content + '\r';
    QTemporaryDir dir;
    const QString path = dir.filePath("sys.ini");
    writeBytes(path, lines.join('\n'));

    QList<int> fell;
    const SettingsFile s = SettingsFile::read(path, &fell);
    QCOMPARE(::meaning(s, line), meaning);
    // Only the replaced line may be reported, and only when the row expects a repair.
    QCOMPARE(fell, repaired ? QList<int>{line} : QList<int>());
    const QStringList got = linesOf(s), want = linesOf(first);
    for (int i = 0; i < SettingsFile::LineCount; ++i)
        if (i != line - 1) QCOMPARE(got[i], want[i]);
}

void TestSettingsFile::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("repaired");

    QList<int> all;
    for (int i = 1; i <= SettingsFile::LineCount; ++i)
        all << i;
    const QList<QByteArray> good = sj(custom().text()).split('\n');

    // A null array means no file is written at all, while an empty one writes an empty file; both
    // make every line fall back.
    QTest::newRow("missing") << QByteArray() << all;
    QTest::newRow("empty") << QByteArray("") << all;
    QTest::newRow("10 lines") << good.mid(0, 10).join('\n') + '\n' << all.mid(10);

    // LF line ends and no line end after the last line read as well.
    QList<QByteArray> l = good.mid(0, SettingsFile::LineCount);
    for (QByteArray& b : l)
        b.chop(1);
    l[2] = "garbage";
    l[22] = "#TRUE#";
    l[27] = "op13=2";
    l[35] = " 12";
    QTest::newRow("garbage lines") << l.join('\n') << QList<int>{3, 23, 28, 36};
    QTest::newRow("CR line ends") << l.join('\r') << QList<int>{3, 23, 28, 36};

    // One byte that is no code page 932 costs its own line only.
    QList<QByteArray> b = good;
    b[17] = "op3=\x81\r";
    b[34] = "op_Font=\xa0\xff\r";
    QTest::newRow("bad bytes") << b.join('\n') << QList<int>{18, 35};
}

void TestSettingsFile::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, repaired);

    QTemporaryDir dir;
    const QString path = dir.filePath("sys.ini");
    if (!bytes.isNull()) writeBytes(path, bytes);

    QList<int> fell;
    const SettingsFile s = SettingsFile::read(path, &fell);
    QCOMPARE(fell, repaired);
    const QStringList got = linesOf(s), first = linesOf(SettingsFile::firstStart()),
                      written = linesOf(custom());
    QCOMPARE(got.size(), SettingsFile::LineCount);
    for (int i = 0; i < SettingsFile::LineCount; ++i)
        QCOMPARE(got[i], repaired.contains(i + 1) ? first[i] : written[i]);
}

void TestSettingsFile::failedWrite_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("skin");
    // "old" is written as a file below, so "old/sys.ini" cannot be created.
    QTest::newRow("parent is a file") << "old/sys.ini"
                                      << "ＭＳ ゴシック" << QString();
    // The font line has a fallback of its own; a skin folder name has none.
    QTest::newRow("character without a code") << "sys.ini" << "ＭＳ ゴシック" << QStringLiteral("skin \U0001F600");
}

void TestSettingsFile::failedWrite() {
    QFETCH(QString, target);
    QFETCH(QString, font);
    QFETCH(QString, skin);

    QTemporaryDir dir;
    const QByteArray old = sj(SettingsFile::firstStart().text());
    writeBytes(dir.filePath("sys.ini"), old);
    writeBytes(dir.filePath("old"), old);

    SettingsFile s = custom();
    s.setUiFontName(font);
    // Setting the skin keeps the layout number as it is, so the skin alone decides whether the
    // write fails.
    if (!skin.isEmpty()) s.setLayout(s.layoutNumber(), skin);
    QString error;
    QVERIFY(!s.write(dir.filePath(target), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(dir.filePath("sys.ini")), old);
    QCOMPARE(readBytes(dir.filePath("old")), old);
    // Hidden files are counted too, so no half-written or temporary file may be left beside the
    // two old ones.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestSettingsFile::shippedFile() {
    const QString source = qEnvironmentVariable("MERROWIN_SOURCE_DIR");
    if (source.isEmpty()) QSKIP("MERROWIN_SOURCE_DIR is not set");
    const QByteArray bytes = readBytes(source + "/data/install/sys.ini");
    QVERIFY(!bytes.isEmpty());
    QString expected = SettingsFile::firstStart().text();
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The installed file is read as UTF-8 with LF line ends and must match the first-start text.
    // The test is skipped when the source folder is not given.
    QCOMPARE(QString::fromUtf8(bytes), expected);
}

// No window is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
