// The postcard window (layout mode, samples, font-size presets, offset, sender lines, its
// settings file) and the print run (timing, preview, printing, overflow question, end,
// failures), with a print to PDF read back for where the texts land on the page.

#include "platform/real.h"
#include "postcard/CardPainter.h"
#include "postcard/PostcardPrintFile.h"
#include "postcard/PostcardWindow.h"
#include "postcard/PrintEngine.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"
#include "support/fakes.h"
#include "support/files.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <climits>

namespace {

QString flat(const QString& vertical) {
    return QString(vertical).remove(QStringLiteral("\r\n"));
}

add_print1& card() {
    return rt::form<add_print1>();
}

// Counts the records the run reads, so a test can tell how many cards were handled.
class CountingSource : public ListPostcardSource {
  public:
    PostcardRecord record(int index) const override {
        ++reads;
        return ListPostcardSource::record(index);
    }
    mutable int reads = 0;
};

PostcardRecord person(const QString& name, const QString& postcode = QStringLiteral("123-4567"),
                      const QString& address = QStringLiteral("東京都千代田区丸の内")) {
    PostcardRecord r;
    r.f1 = name;
    r.f2 = postcode;
    r.f3 = address;
    return r;
}

const QString TooLong = QStringLiteral("一二三四五六七八九十"); // a name that overflows
const QString EndText = QStringLiteral("印刷終了。");
const QString OverflowText = QStringLiteral("印刷範囲をこえる項目が存在します。");

struct Fixture {
    fake::Environment env;
    CountingSource source;
    PostcardPrintEngine engine{source};

    QString printFile() const { return env.path(QStringLiteral("ｱﾄﾞﾚｽ/print.ini")); }
    QStringList printFileLines() const {
        return rt::decodeCp932(readBytes(printFile())).split(QStringLiteral("\r\n"));
    }
    // Starts a run, answering the print question.
    void start(bool print) {
        env.fakes.boxes->expect(print ? plat::mb::Ok : plat::mb::Cancel, QStringLiteral("印刷をします。"));
        engine.Command9_Click();
    }
    // The printer's set-up asked for and accepted, then a run of three cards to its end.
    void printThreeCardsThroughSetUp() {
        engine.Command8_Click();
        card().Command3_Click();
        source.records = {person(QStringLiteral("一太")), person(QStringLiteral("二太")),
                          person(QStringLiteral("三太"))};
        start(true);
        env.fakes.boxes->expect(plat::mb::Ok, EndText);
        env.advance(9000);
    }
};

} // namespace

class TestPostcard : public QObject {
    Q_OBJECT
  private slots:
    void printFileReading_data();
    void printFileReading();
    void printFileWriting();
    void layoutModeSample();
    void jointSampleToggle();
    void fontSizePresets();
    void offsetNudges();
    void arrowsStopAtTheCardsEdge_data();
    void arrowsStopAtTheCardsEdge();
    void senderEdit();
    void closingStopsTheRun();
    void previewRun();
    void printRun_data();
    void printRun();
    void emptyOrShrunkExtraction();
    void printerFailureStopsTheRun();
    void questionHoldsTheTimer();
    void stopButton();
    void printedPageIsTrueSize();
    void cutShortRun_data();
    void cutShortRun();
    void bookClosedUnderARun();
    void senderLinesThatDoNotFit_data();
    void senderLinesThatDoNotFit();
    void printerUsableAfterAFailure();
    void printToChosenFileKeepsEveryCard();
    void laterPrintsKeepEarlierCards();
    void printSetUpWithoutAPrinter();
    void aLaterSetUpTakesBackTheOverwrite_data();
    void aLaterSetUpTakesBackTheOverwrite();
    void aReplacingPageLeavesNothingUnknownBehind();
    void postcodeInRealBoxes_data();
    void postcodeInRealBoxes();
    void pictureShowsRealBoxes();
    void verticalWriting_data();
    void verticalWriting();
};

void TestPostcard::printFileReading_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<QStringList>("sender");
    const PostcardPrintSettings d;
    const QStringList shipped{d.sender[0], d.sender[1], d.sender[2]};
    const auto cp = [](const char* s) { return rt::encodeCp932(QString::fromUtf8(s)); };
    QTest::newRow("missing") << QByteArray() << -60.0 << -30.0 << shipped;
    QTest::newRow("whole") << cp(" 12\r\n-5\r\nA県\r\n　１２３\r\n山田\r\n") << 12.0 << -5.0
                           << QStringList{"A県", "　１２３", "山田"};
    QTest::newRow("commas and quotes read whole")
        << cp("-60\r\n-30\r\n東京都,港区\r\n\"〒\"123\r\n山田, 太郎 \r\n") << -60.0 << -30.0
        << QStringList{"東京都,港区", "\"〒\"123", "山田, 太郎 "};
    QTest::newRow("short") << cp(" 5\r\n") << 5.0 << -30.0 << shipped;
    QTest::newRow("no numbers") << cp("abc\r\n\r\nX\r\n") << -60.0 << -30.0
                                << QStringList{"X", shipped[1], shipped[2]};
    QTest::newRow("empty sender lines")
        << cp("-61\r\n-29\r\n\r\n\r\n\r\n") << -61.0 << -29.0 << QStringList{"", "", ""};
    // Offsets that are not plain numbers, or that would move some of the text off the card,
    // are damaged lines; offsets that keep every text on the card stay, to the edge.
    const auto offsets = [&](const char* name, const char* lines, double left, double top) {
        QTest::newRow(name) << cp(lines) + cp("a\r\nb\r\nc\r\n") << left << top << QStringList{"a", "b", "c"};
    };
    offsets("infinite", "1e999\r\n-1e999\r\n", -60, -30);
    offsets("far off the card", " 5000\r\n-5000\r\n", -60, -30);
    offsets("off the card the other way", "-5000\r\n 5000\r\n", -60, -30);
    offsets("a face's width", " 5670\r\n-8340\r\n", -60, -30);
    offsets("an exponent", "1d3\r\n1d3\r\n", -60, -30);
    offsets("letters after the number", "12abc\r\n-5 mm\r\n", -60, -30);
    offsets("two numbers", "12 13\r\n-5 0\r\n", -60, -30);
    offsets("on the card, right and down", " 111\r\n 1175\r\n", 111, 1175);
    offsets("just off, right and down", " 112\r\n 1176\r\n", -60, -30);
    offsets("on the card, left and up", "-495\r\n-710\r\n", -495, -710);
    offsets("just off, left and up", "-496\r\n-711\r\n", -60, -30);
    offsets("a sign and blanks", "+12 \r\n\t-.5\r\n", 12, -0.5);
    QTest::newRow("fractions, LF only")
        << cp("-60.5\n 2\na\nb\nc") << -60.5 << 2.0 << QStringList{"a", "b", "c"};
}

void TestPostcard::printFileReading() {
    QFETCH(QByteArray, file);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(QStringList, sender);
    Fixture fx;
    if (!file.isNull()) {
        QDir().mkpath(fx.env.path(QStringLiteral("ｱﾄﾞﾚｽ")));
        writeBytes(fx.printFile(), file);
    }
    add_print1& w = card();
    QCOMPARE(w.Picture1.Left, left);
    QCOMPARE(w.Picture1.Top, top);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w.Text1(i)->Text(), sender[i]);
        QCOMPARE(w.face().Label8[size_t(i)].caption, ToVerticalText(sender[i]));
    }
    // Closing writes back what was taken, a damaged offset as its shipped value.
    w.Command4_Click();
    QCOMPARE(fx.printFileLines(), (QStringList{rt::Str(left), rt::Str(top)} + sender + QStringList{QString()}));
}

void TestPostcard::printFileWriting() {
    Fixture fx;
    // The folder is missing at first: closing makes it.
    add_print1& w = card();
    w.Text1(0)->SetText(QStringLiteral("東京都,港区 \"1\""));
    w.Text1(1)->SetText(QString());
    w.Command5_Click(2); // → to -59
    for (int i = 0; i < 70; ++i)
        w.Command5_Click(3); // ↓ to 40
    w.Command4_Click();
    QVERIFY(!rt::isLoaded<add_print1>());
    QCOMPARE(readBytes(fx.printFile()),
             rt::encodeCp932(QStringLiteral("-59\r\n 40\r\n東京都,港区 \"1\"\r\n\r\n　　　○○　○○○\r\n")));
    // What was written comes back whole.
    add_print1& again = card();
    QCOMPARE(again.Picture1.Left, -59.0);
    QCOMPARE(again.Picture1.Top, 40.0);
    QCOMPARE(again.Text1(0)->Text(), QStringLiteral("東京都,港区 \"1\""));
    QCOMPARE(again.Text1(1)->Text(), QString());
    // A character the file cannot hold is reported, and the file stays as it was.
    const QByteArray before = readBytes(fx.printFile());
    again.Text1(2)->SetText(QStringLiteral("山田🎍"));
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("保存できませんでした"));
    again.Command4_Click();
    QCOMPARE(readBytes(fx.printFile()), before);
}

void TestPostcard::layoutModeSample() {
    Fixture fx;
    fx.source.fontName = QStringLiteral("IPAPMincho");
    fx.engine.Command8_Click();
    add_print1& w = card();
    QVERIFY(w.Visible());
    for (rt::CommandButton* b : {w.Command1, w.Command2, w.Command3, w.Command4, w.Command6})
        QVERIFY(b->Visible());
    for (rt::CommandButton* b : w.Command5)
        QVERIFY(b->Visible());
    // The stop button lies under the first two buttons, which cover it exactly.
    QCOMPARE(w.Command1->geometry().united(w.Command2->geometry()).left(), w.Command7->geometry().left());
    const CardFace& f = w.face();
    QCOMPARE(f.Label4.caption, ToVerticalText(QStringLiteral("氏名３４５６７８９")));
    QCOMPARE(f.Label2[0].caption, ToVerticalText(QStringLiteral("住所１　５６７８９０１２３４５６７８９０")));
    QCOMPARE(f.Label7.caption, QStringLiteral("役職　４５６７８")); // wrapped by its narrow label
    QCOMPARE(f.Label4.size, 24.0);
    QCOMPARE(f.Label6[1].left, 2520.0);
    QVERIFY(f.Label6[0].visible && !f.Label6[1].visible);
    QCOMPARE(w.Command1->Caption(), QStringLiteral("連名表示"));
    // The address font goes on every label but the postcode digits.
    QCOMPARE(f.Label4.fontName, QStringLiteral("IPAPMincho"));
    QCOMPARE(f.Label8[2].fontName, QStringLiteral("IPAPMincho"));
    QCOMPARE(f.Label1[0].fontName, PostcodeFont);
    // Each row of a label is one character, and what does not fit its height is left out.
    QCOMPARE(faceRows(f.Label4).size(), 9);
    QCOMPARE(faceRows(f.Label7),
             QString(QStringLiteral("役職　４５６７８")).split(QString(), Qt::SkipEmptyParts));
    FaceLabel tall = f.Label4;
    tall.caption = ToVerticalText(QStringLiteral("一二三四五六七八九十"));
    QCOMPARE(faceRows(tall).size(), 9);
    // The address font changes a shown window at once.
    AddressFontChanged(QStringLiteral("IPAMincho"));
    QCOMPARE(w.face().Label3.fontName, QStringLiteral("IPAMincho"));
}

void TestPostcard::jointSampleToggle() {
    Fixture fx;
    fx.engine.Command8_Click();
    add_print1& w = card();
    w.Command1_Click();
    const CardFace& f = w.face();
    QVERIFY(f.Label4.caption.isEmpty());
    QCOMPARE(f.Label5[4].caption, QStringLiteral("連名５　５６７８"));
    QVERIFY(!f.Label6[0].visible && f.Label6[1].visible);
    QCOMPARE(w.Command1->Caption(), QStringLiteral("連名非表示"));
    w.Command1_Click();
    QCOMPARE(f.Label4.caption, QStringLiteral("氏名３４５６"));
    QCOMPARE(f.Label7.caption, QStringLiteral("役職　４５６７"));
    QVERIFY(f.Label5[0].caption.isEmpty());
    QCOMPARE(w.Command1->Caption(), QStringLiteral("連名表示"));
    // Layout mode always starts from the single sample.
    w.Command1_Click();
    fx.engine.Command8_Click();
    QCOMPARE(card().Command1->Caption(), QStringLiteral("連名表示"));
    QVERIFY(!card().face().Label4.caption.isEmpty());
}

void TestPostcard::fontSizePresets() {
    Fixture fx;
    fx.engine.Command8_Click();
    add_print1& w = card();
    struct Step {
        double name, joint, honorific0, honorific1, address, company;
        const char* sample;
    };
    const Step steps[] = {{36, 26, 26, 26, 18, 22, "氏名３４５６"},
                          {26, 24, 26, 24, 14, 20, "氏名３４５６７８"},
                          {24, 24, 24, 24, 14, 20, "氏名３４５６７８９"},
                          {36, 26, 26, 26, 18, 22, "氏名３４５６"}};
    for (const Step& s : steps) {
        w.Command6_Click();
        const CardFace& f = w.face();
        QCOMPARE(f.Label4.size, s.name);
        QCOMPARE(f.Label5[0].size, s.joint);
        QCOMPARE(f.Label6[0].size, s.honorific0);
        QCOMPARE(f.Label6[1].size, s.honorific1);
        QCOMPARE(f.Label2[1].size, s.address);
        QCOMPARE(f.Label3.size, s.company);
        QCOMPARE(f.Label4.caption, ToVerticalText(QString::fromUtf8(s.sample)));
        QCOMPARE(f.Label7.caption, QStringLiteral("役職　４５６７８"));
        QCOMPARE(f.Label7.size, 20.25);
    }
    // In the joint sample the preset's name goes into all five, each vertical.
    w.Command1_Click();
    w.Command6_Click();
    w.Command6_Click();
    const CardFace& f = w.face();
    QVERIFY(f.Label4.caption.isEmpty() && f.Label7.caption.isEmpty());
    for (const FaceLabel& l : f.Label5)
        QCOMPARE(l.caption, ToVerticalText(QStringLiteral("氏名３４５６７８９")));
}

void TestPostcard::offsetNudges() {
    Fixture fx;
    fx.engine.Command8_Click();
    add_print1& w = card();
    const struct {
        int button;
        double left, top;
    } presses[] = {{0, -60, -31}, {1, -61, -31}, {1, -62, -31}, {2, -61, -31}, {3, -61, -30}, {4, -60, -30}};
    for (const auto& p : presses) {
        w.Command5(p.button)->click();
        QCOMPARE(w.Picture1.Left, p.left);
        QCOMPARE(w.Picture1.Top, p.top);
    }
    for (int i = 0; i < 3; ++i)
        w.Command5_Click(0);
    w.Command5_Click(4); // "戻" whatever came before
    QCOMPARE(w.Picture1.Left, -60.0);
    QCOMPARE(w.Picture1.Top, -30.0);
}

// The arrows go as far as the texts stay on the card, and there they stop: what they reach is
// what the next opening shows.
void TestPostcard::arrowsStopAtTheCardsEdge_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::newRow("↑") << 0 << -60.0 << -710.0;
    QTest::newRow("←") << 1 << -495.0 << -30.0;
    QTest::newRow("→") << 2 << 111.0 << -30.0;
    QTest::newRow("↓") << 3 << -60.0 << 1175.0;
}

void TestPostcard::arrowsStopAtTheCardsEdge() {
    QFETCH(int, button);
    QFETCH(double, left);
    QFETCH(double, top);
    Fixture fx;
    fx.engine.Command8_Click();
    for (int i = 0; i < 1500; ++i)
        card().Command5_Click(button);
    QCOMPARE(card().Picture1.Left, left);
    QCOMPARE(card().Picture1.Top, top);
    card().Command4_Click();
    fx.engine.Command8_Click();
    QCOMPARE(card().Picture1.Left, left);
    QCOMPARE(card().Picture1.Top, top);
    // One step back moves at once.
    card().Command5_Click(3 - button);
    QCOMPARE(card().Picture1.Left + card().Picture1.Top, left + top + (button < 2 ? 1 : -1));
    card().Command4_Click();
}

void TestPostcard::senderEdit() {
    Fixture fx;
    fx.engine.Command8_Click();
    add_print1& w = card();
    // A click on the sender postcode line, where the card shows it.
    const FaceLabel& postcode = w.face().Label8[1];
    QTest::mouseClick(&w, Qt::LeftButton, {},
                      QPoint(qRound((w.Picture1.Left + postcode.left + postcode.width / 2) / 15),
                             qRound((w.Picture1.Top + postcode.top + 600) / 15)));
    for (int i = 0; i < 3; ++i)
        QVERIFY(w.Text1(i)->Visible());
    QVERIFY(w.Command8->Visible());
    w.Text1(2)->SetText(QStringLiteral("　　　山田　花子"));
    w.Command5_Click(2);
    w.Command8_Click();
    QVERIFY(!w.Text1(0)->Visible() && !w.Command8->Visible());
    QCOMPARE(w.face().Label8[2].caption, ToVerticalText(QStringLiteral("　　　山田　花子")));
    QCOMPARE(
        fx.printFileLines().mid(0, 5),
        (QStringList{"-59", "-30", "○○県○○市○○町○○", "　　　　　　　０１２３４５６", "　　　山田　花子"}));
    // A second click before OK drops what was typed; closing saves the boxes as they stand.
    w.Label8_Click(0);
    w.Text1(0)->SetText(QStringLiteral("途中"));
    w.Label8_Click(0);
    QCOMPARE(w.Text1(0)->Text(), QStringLiteral("○○県○○市○○町○○"));
    w.Text1(0)->SetText(QStringLiteral("大阪府"));
    w.Command4_Click();
    QCOMPARE(fx.printFileLines().at(2), QStringLiteral("大阪府"));
    // A click on a sender line in print mode does nothing.
    fx.source.records = {person(QStringLiteral("太郎"))};
    fx.start(false);
    card().Label8_Click(0);
    QVERIFY(!card().Text1(0)->Visible());
    QVERIFY(!card().Command8->Visible());
    card().Command7_Click();
}

void TestPostcard::closingStopsTheRun() {
    Fixture fx;
    fx.source.records = {person(QStringLiteral("太郎")), person(QStringLiteral("次郎"))};
    fx.start(false);
    QVERIFY(fx.engine.Timer1.running());
    QVERIFY(rt::unload<add_print1>(rt::FormControlMenu));
    QVERIFY(!fx.engine.Timer1.Enabled());
    QVERIFY(QFile::exists(fx.printFile()));
    fx.env.advance(10000);
    QCOMPARE(fx.source.reads, 0);
    // Without the address book the window closes all the same and writes its file.
    QFile::remove(fx.printFile());
    {
        CountingSource other;
        PostcardPrintEngine gone(other);
    }
    QVERIFY(!PostcardPrintEngine::current());
    card();
    QVERIFY(rt::unload<add_print1>());
    QVERIFY(QFile::exists(fx.printFile()));
}

void TestPostcard::previewRun() {
    Fixture fx;
    fx.source.records = {person(QStringLiteral("太郎"), QStringLiteral("111-1111")),
                         person(QStringLiteral("次郎"), QStringLiteral("222-2222")),
                         person(QStringLiteral("三郎"), QStringLiteral("333-3333"))};
    fx.start(false);
    QCOMPARE(fx.engine.PrintMode, 0);
    add_print1& w = card();
    QVERIFY(w.Visible());
    QVERIFY(w.Command7->Visible() && !w.Command1->Visible() && !w.Command5(0)->Visible());
    // Until the first tick the address labels are empty and the boxes show "0".
    fx.env.advance(2999);
    QVERIFY(w.face().Label4.caption.isEmpty());
    QCOMPARE(w.face().Label1[0].caption, QStringLiteral("0"));
    fx.env.advance(1);
    QCOMPARE(flat(w.face().Label4.caption), QStringLiteral("太郎"));
    QCOMPARE(w.face().Label1[0].caption, QStringLiteral("1"));
    QVERIFY(w.Command7->Visible());
    QVERIFY(!w.Picture1.Picture.isNull());
    QCOMPARE(fx.engine.PrintCardIndex, 1);
    fx.env.advance(3000);
    QCOMPARE(flat(w.face().Label4.caption), QStringLiteral("次郎"));
    fx.env.fakes.boxes->expect(plat::mb::Ok, EndText);
    fx.env.advance(3000);
    QVERIFY(!rt::isLoaded<add_print1>());
    QCOMPARE(fx.engine.PrintCardIndex, 0);
    QVERIFY(!fx.engine.Timer1.Enabled());
    QVERIFY(fx.env.fakes.printer->pages.isEmpty());
}

void TestPostcard::printRun_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("answers"); // to the overflow questions, in order
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("ends"); // with the end message
    QTest::newRow("one record") << QStringList{"太郎"} << QList<int>{} << 1 << true;
    QTest::newRow("overflow, go on") << QStringList{TooLong, "次郎"} << QList<int>{plat::mb::No} << 2 << true;
    QTest::newRow("overflow, stop") << QStringList{"太郎", TooLong, "三郎"} << QList<int>{plat::mb::Yes} << 1
                                    << false;
}

void TestPostcard::printRun() {
    QFETCH(QStringList, names);
    QFETCH(QList<int>, answers);
    QFETCH(int, pages);
    QFETCH(bool, ends);
    Fixture fx;
    for (const QString& n : names)
        fx.source.records.append(person(n));
    // While a card is printed the stop button is hidden and the picture is off the face.
    int printedWithButton = 0, printedWithPicture = 0;
    fx.env.fakes.printer->onPrint = [&] {
        printedWithButton += card().Command7->Visible();
        printedWithPicture += !card().Picture1.Picture.isNull();
    };
    fx.start(true);
    QCOMPARE(fx.engine.PrintMode, 1);
    for (int a : answers)
        fx.env.fakes.boxes->expect(a, OverflowText);
    if (ends) fx.env.fakes.boxes->expect(plat::mb::Ok, EndText);
    fx.env.advance(3000 * names.size());
    QCOMPARE(fx.env.fakes.printer->pages.size(), pages);
    QCOMPARE(printedWithButton, 0);
    QCOMPARE(printedWithPicture, 0);
    QVERIFY(!rt::isLoaded<add_print1>());
    QCOMPARE(fx.engine.PrintCardIndex, 0);
    QVERIFY(!fx.engine.Timer1.Enabled());
    for (const auto& p : fx.env.fakes.printer->pages)
        QCOMPARE(p.mm, QSizeF(100, 148));
    // A run stopped at the question shows no end message; the next run starts from the first card.
    if (!ends) {
        QCOMPARE(fx.env.fakes.boxes->shown.last().title, QStringLiteral("Error"));
        fx.start(false);
        fx.env.advance(3000);
        QCOMPARE(flat(card().face().Label4.caption), names.first());
        card().Command7_Click();
    }
}

void TestPostcard::emptyOrShrunkExtraction() {
    Fixture fx;
    // Nothing to print: the run ends at its first tick without a blank card.
    fx.start(true);
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("印刷する宛名がありません。"));
    fx.env.advance(3000);
    QVERIFY(!rt::isLoaded<add_print1>());
    QVERIFY(fx.env.fakes.printer->pages.isEmpty());
    QVERIFY(!fx.engine.Timer1.Enabled());
    // The extraction shrinks under the run: it ends after what was there.
    fx.source.records = {person(QStringLiteral("太郎")), person(QStringLiteral("次郎")),
                         person(QStringLiteral("三郎"))};
    fx.start(true);
    fx.env.advance(3000);
    fx.source.records.removeLast();
    fx.source.records.removeLast();
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("3枚のうち1枚を印刷しました。"));
    fx.env.advance(3000);
    QCOMPARE(fx.env.fakes.printer->pages.size(), 1);
    QVERIFY(!rt::isLoaded<add_print1>());
    QCOMPARE(fx.engine.PrintCardIndex, 0);
}

void TestPostcard::printerFailureStopsTheRun() {
    Fixture fx;
    fx.source.records = {person(QStringLiteral("太郎")), person(QStringLiteral("次郎"))};
    fx.env.fakes.printer->failure = QStringLiteral("プリンタがありません");
    fx.start(true);
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("プリンタがありません\r\n2枚のうち0枚を印刷しました。"));
    fx.env.advance(3000);
    QVERIFY(!rt::isLoaded<add_print1>());
    QVERIFY(!fx.engine.Timer1.Enabled());
    fx.env.advance(6000);
    for (const auto& b : fx.env.fakes.boxes->shown)
        QVERIFY(!b.text.contains(EndText));
    // The test print says so too.
    fx.engine.Command8_Click();
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("プリンタがありません"));
    card().Command2_Click();
    // The set-up dialog is the printer's own.
    card().Command3_Click();
    QCOMPARE(fx.env.fakes.printer->setUps, 1);
}

namespace {
// A message box that stays open for ten seconds of virtual time before it is answered,
// and notes what the run did meanwhile.
class SlowBoxes : public plat::MessageBoxes {
  public:
    SlowBoxes(Fixture& fx, int answer) : fx_(fx), answer_(answer) {}
    int show(const QString& text, int, const QString&) override {
        texts << text;
        timerRunWhileOpen = fx_.engine.Timer1.running();
        fx_.env.advance(10000);
        readsWhileOpen = fx_.source.reads;
        return answer_;
    }
    QStringList texts;
    bool timerRunWhileOpen = true;
    int readsWhileOpen = -1;

  private:
    Fixture& fx_;
    int answer_;
};
} // namespace

void TestPostcard::questionHoldsTheTimer() {
    Fixture fx;
    fx.source.records = {person(TooLong), person(QStringLiteral("次郎")), person(QStringLiteral("三郎"))};
    fx.start(false);
    auto slow = std::make_unique<SlowBoxes>(fx, plat::mb::No);
    SlowBoxes* boxes = slow.get();
    std::unique_ptr<plat::MessageBoxes> saved = std::move(fx.env.fakes.all().messageBoxes);
    fx.env.fakes.all().messageBoxes = std::move(slow);
    fx.env.advance(3000);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY(!boxes->timerRunWhileOpen);
    QCOMPARE(boxes->readsWhileOpen, 1); // no other card while the question was open
    QCOMPARE(fx.engine.PrintCardIndex, 1);
    // After the answer the run goes on.
    QVERIFY(fx.engine.Timer1.running());
    QVERIFY(fx.env.scheduler().advanceUntil([&] { return fx.source.reads == 2; }, 20000));
    card().Command7_Click();
    fx.env.fakes.all().messageBoxes = std::move(saved);
}

void TestPostcard::stopButton() {
    Fixture fx;
    fx.source.records = {person(QStringLiteral("太郎")), person(QStringLiteral("次郎")),
                         person(QStringLiteral("三郎"))};
    fx.start(true);
    fx.env.advance(3000);
    card().Command7->click();
    QVERIFY(!rt::isLoaded<add_print1>());
    QVERIFY(!fx.engine.Timer1.Enabled());
    QCOMPARE(fx.engine.PrintCardIndex, 1); // kept until the next run starts
    fx.env.advance(9000);
    QCOMPARE(fx.env.fakes.printer->pages.size(), 1);
    // Layout mode during a run stops it too.
    fx.start(false);
    fx.engine.Command8_Click();
    QVERIFY(!fx.engine.Timer1.Enabled());
    QVERIFY(card().Command1->Visible());
}

namespace {
struct Word {
    QString text;
    QRectF box; // points
};

QList<Word> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (const auto& m : word.globalMatch(html))
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    return words;
}
} // namespace

void TestPostcard::printedPageIsTrueSize() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF back");
    Fixture fx;
    const QString pdf = fx.env.path(QStringLiteral("card.pdf"));
    fx.env.fakes.all().printer = plat::makePdfPrinter(pdf);
    QDir().mkpath(fx.env.path(QStringLiteral("ｱﾄﾞﾚｽ")));
    writeBytes(fx.printFile(), rt::encodeCp932(QStringLiteral(" 75\r\n 45\r\n\r\n\r\n\r\n")));
    fx.source.records = {person(QStringLiteral("山田太郎"), QStringLiteral("1234567"))};
    fx.start(true);
    fx.env.fakes.boxes->expect(plat::mb::Ok, EndText);
    fx.env.advance(3000);
    QVERIFY(!rt::isLoaded<add_print1>());
    QVERIFY(QFile::exists(pdf));
    const double left = 75, top = 45; // the offset of the file
    CardFace laid = DesignCardFace();
    ResetCardLayout(laid);
    LayOutPostcard(laid, fx.source.records.first(), false, false);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    QVERIFY2(size.hasMatch(), qPrintable(text));
    const double mmPerPt = 25.4 / 72;
    QVERIFY(qAbs(size.captured(1).toDouble() * mmPerPt - 100) < 0.5);
    QVERIFY(qAbs(size.captured(2).toDouble() * mmPerPt - 148) < 0.5);

    const QList<Word> words = pdfWords(pdf);
    QVERIFY(!words.isEmpty());
    // Where a label's first row stands on paper, in millimetres.
    const auto expected = [&](const FaceLabel& l) {
        const double em = l.size * 20;
        return QPointF((left + l.left + l.width / 2) / 56.6929, (top + l.top + em / 2) / 56.6929);
    };
    const auto check = [&](const QString& text, const FaceLabel& l) {
        const QPointF want = expected(l);
        for (const Word& word : words) {
            if (word.text != text) continue;
            const QPointF got = word.box.center() * mmPerPt;
            if (qAbs(got.x() - want.x()) < 1 && qAbs(got.y() - want.y()) < 1) return true;
        }
        qWarning() << "not found:" << text << "near" << want;
        return false;
    };
    for (int i = 0; i < 7; ++i)
        QVERIFY(check(QString::number(i + 1), laid.Label1[size_t(i)]));
    QVERIFY(check(QStringLiteral("様"), laid.Label6[0]));
    QVERIFY(check(QStringLiteral("山"), laid.Label4));
}

// A run ends early when the extraction changes under it (shown whole again, searched anew,
// cards taken out) and says how many of its cards were done; "印刷終了。" only after all.
void TestPostcard::cutShortRun_data() {
    QTest::addColumn<bool>("print");
    QTest::addColumn<int>("cardsBefore"); // cards done before the change
    QTest::addColumn<int>("keep");        // records left in the extraction (-1: ten others)
    QTest::addColumn<QString>("says");
    QTest::newRow("shown whole again after two of ten")
        << true << 2 << 0 << QStringLiteral("印刷を中断しました。\r\n10枚のうち2枚を印刷しました。");
    QTest::newRow("a new search with as many records")
        << true << 2 << -1 << QStringLiteral("10枚のうち2枚を印刷しました。");
    QTest::newRow("one card taken out") << true << 3 << 9 << QStringLiteral("10枚のうち3枚を印刷しました。");
    QTest::newRow("preview") << false << 1 << 0 << QStringLiteral("10枚のうち1枚を表示しました。");
    QTest::newRow("every card") << true << 10 << 10 << EndText;
}

void TestPostcard::cutShortRun() {
    QFETCH(bool, print);
    QFETCH(int, cardsBefore);
    QFETCH(int, keep);
    QFETCH(QString, says);
    Fixture fx;
    for (int i = 0; i < 10; ++i)
        fx.source.records.append(person(QStringLiteral("宛名%1").arg(i)));
    fx.start(print);
    if (cardsBefore == 10) fx.env.fakes.boxes->expect(plat::mb::Ok, says);
    fx.env.advance(3000 * cardsBefore);
    if (keep < 10) {
        if (keep < 0) {
            for (PostcardRecord& r : fx.source.records)
                r.f1 = QStringLiteral("別人");
        } else {
            fx.source.records = fx.source.records.mid(0, keep);
        }
        ++fx.source.changes;
        fx.env.fakes.boxes->expect(plat::mb::Ok, says);
        fx.env.advance(3000);
    }
    QVERIFY(!rt::isLoaded<add_print1>());
    QVERIFY(!fx.engine.Timer1.Enabled());
    QCOMPARE(fx.env.fakes.printer->pages.size(), print ? cardsBefore : 0);
    QCOMPARE(fx.env.fakes.boxes->shown.last().text.contains(EndText), cardsBefore == 10);
}

// Closing the address book ends a run: once the book is gone the postcard window, which stays
// with the last card, says how far the run came. A run the user stopped says nothing more.
void TestPostcard::bookClosedUnderARun() {
    Fixture fx;
    const auto runInABook = [&](bool stopFirst) {
        ListPostcardSource book;
        book.records = {person(QStringLiteral("太郎")), person(QStringLiteral("次郎")),
                        person(QStringLiteral("三郎"))};
        PostcardPrintEngine engine(book);
        fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("印刷をします。"));
        engine.Command9_Click();
        fx.env.advance(3000);
        if (stopFirst) engine.Timer1.SetEnabled(false);
    };
    runInABook(false);
    QVERIFY(rt::isLoaded<add_print1>());
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("3枚のうち1枚を印刷しました。"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(flat(card().face().Label4.caption), QStringLiteral("太郎"));
    card().Command4_Click();
    QCoreApplication::sendPostedEvents();
    runInABook(true);
    QCoreApplication::sendPostedEvents(); // no box
}

// A sender line longer than its place on the card is told at the OK of the edit and at the
// test print, which prints all the same.
void TestPostcard::senderLinesThatDoNotFit_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says"); // empty: fits, no box
    const QString eighteen = QStringLiteral("東京都千代田区丸の内一丁目二番三号");
    QTest::newRow("address of 18") << 0 << eighteen + QStringLiteral("A") << QString();
    QTest::newRow("address of 19") << 0 << eighteen + QStringLiteral("AB")
                                   << QStringLiteral("差出人の住所がはがきに入りきりません（18文字まで）");
    QTest::newRow("postcode of 19") << 1 << QStringLiteral("　　　　　　　　　　　　１２３４５６７")
                                    << QStringLiteral("差出人の郵便番号がはがきに入りきりません（18文字まで）");
    QTest::newRow("name of 11") << 2 << QStringLiteral("　　　山田　太郎丸子一") << QString();
    QTest::newRow("name of 12") << 2 << QStringLiteral("　　　山田　太郎丸子一二")
                                << QStringLiteral("差出人の氏名がはがきに入りきりません（11文字まで）");
}

void TestPostcard::senderLinesThatDoNotFit() {
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, says);
    Fixture fx;
    fx.engine.Command8_Click();
    add_print1& w = card();
    w.Label8_Click(line);
    w.Text1(line)->SetText(text);
    if (!says.isEmpty()) fx.env.fakes.boxes->expect(plat::mb::Ok, says);
    w.Command8_Click();
    if (!says.isEmpty()) fx.env.fakes.boxes->expect(plat::mb::Ok, says);
    w.Command2_Click();
    QCOMPARE(fx.env.fakes.printer->pages.size(), 1);
    w.Command4_Click();
}

namespace {
// A set-up dialog that chooses printing into a PDF file, as the user would in the system's.
plat::PrinterDialog choosePdf(const QString& file) {
    return [file](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
        return true;
    };
}
} // namespace

// A print that failed (here: no printer on the system at all) leaves the printer usable: the
// next choice in the set-up takes effect and the test print goes there.
void TestPostcard::printerUsableAfterAFailure() {
    Fixture fx;
    const QString file = fx.env.path(QStringLiteral("card.pdf"));
    fx.env.fakes.all().printer = plat::makeRealPrinterWithDialog(choosePdf(file));
    fx.engine.Command8_Click();
    add_print1& w = card();
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("the system has a printer: nothing fails here");
    fx.env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("テスト印刷ができませんでした。"));
    w.Command2_Click();
    w.Command3_Click();
    w.Command2_Click();
    QVERIFY(QFileInfo(file).size() > 0);
}

// Printing into a file chosen in the set-up keeps every card of a run: the first in the file,
// the next ones beside it, numbered.
void TestPostcard::printToChosenFileKeepsEveryCard() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the PDF back");
    Fixture fx;
    const QString file = fx.env.path(QStringLiteral("cards.pdf"));
    fx.env.fakes.all().printer = plat::makeRealPrinterWithDialog(choosePdf(file));
    fx.printThreeCardsThroughSetUp();
    const QStringList files{file, fx.env.path(QStringLiteral("cards-2.pdf")),
                            fx.env.path(QStringLiteral("cards-3.pdf"))};
    const QStringList names{"一", "二", "三"};
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {files[i], QStringLiteral("-")});
        p.waitForFinished(30000);
        QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(names[i]), qPrintable(files[i]));
    }
}

// The set-up offers again the file the user chose, and accepting it as it stands overwrites
// nothing: a test print and a later run go on past the cards already in files.
void TestPostcard::laterPrintsKeepEarlierCards() {
    Fixture fx;
    const QString file = fx.env.path(QStringLiteral("pf.pdf"));
    const auto numbered = [&](int n) {
        return n == 1 ? file : fx.env.path(QStringLiteral("pf-%1.pdf").arg(n));
    };
    QStringList offered;
    fx.env.fakes.all().printer = plat::makeRealPrinterWithDialog([&](QPrinter& p, QWidget*) {
        offered << (p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : QString());
        if (offered.size() == 1) { // the first time the user chooses the file; later she accepts
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        }
        return true;
    });
    // A card of her own beside the row, from before.
    writeBytes(numbered(3), "mine");
    fx.printThreeCardsThroughSetUp();
    QCOMPARE(readBytes(numbered(3)), QByteArray("mine"));
    QVERIFY(QFileInfo(numbered(4)).size() > 0);
    QVERIFY(!QFile::exists(numbered(5)));
    QList<QByteArray> cards;
    for (int n : {1, 2, 4})
        cards << readBytes(numbered(n));

    fx.engine.Command8_Click();
    card().Command3_Click();
    QCOMPARE(offered, (QStringList{QString(), file}));
    card().Command2_Click(); // test print
    QVERIFY(QFileInfo(numbered(5)).size() > 0);
    card().Command4_Click();
    fx.source.records = {person(QStringLiteral("四太"))};
    fx.start(true);
    fx.env.fakes.boxes->expect(plat::mb::Ok, EndText);
    fx.env.advance(3000);
    QVERIFY(QFileInfo(numbered(6)).size() > 0);
    QCOMPARE(readBytes(numbered(3)), QByteArray("mine"));
    int k = 0;
    for (int n : {1, 2, 4})
        QVERIFY2(readBytes(numbered(n)) == cards.at(k++), qPrintable(numbered(n)));
}

namespace {
// Runs step on the system's print dialog from inside its event loop, once it is up.
void onPrintDialog(std::function<void(QPrintDialog&)> step, int attempts = 500) {
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (attempts > 0)
                onPrintDialog(step, attempts - 1);
            else
                qFatal("the print dialog did not come up");
            return;
        }
        step(*dialog);
    });
}

// Answers the next question box with the given button, noting its text.
void answerQuestion(QMessageBox::StandardButton answer, QString* text, int attempts = 500) {
    QTimer::singleShot(10, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (attempts > 0)
                answerQuestion(answer, text, attempts - 1);
            else
                qFatal("no question came");
            return;
        }
        *text = box->text();
        box->button(answer)->click();
    });
}

// The dialog's OK, as the user presses it: the dialog checks the file before it closes.
void pressOk(QPrintDialog& d) {
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
} // namespace

// Without a printer (a file named by the environment) the set-up offers that file, not the
// numbered one the last page went to, and a file the user names there takes the next page.
// Opened again with her file already written, the dialog asks whether to overwrite it: "no"
// leaves the dialog open; "yes" lets the next page replace that file, and only that page.
void TestPostcard::printSetUpWithoutAPrinter() {
    Fixture fx;
    const QString pdf = fx.env.path(QStringLiteral("はがき.pdf"));
    const QString mine = fx.env.path(QStringLiteral("年賀.pdf"));
    const QString mine2 = fx.env.path(QStringLiteral("年賀-2.pdf"));
    fx.env.fakes.all().printer = plat::makePdfPrinter(pdf);
    fx.engine.Command8_Click();
    add_print1& w = card();
    w.Command2_Click();
    w.Command2_Click();
    QVERIFY(QFile::exists(fx.env.path(QStringLiteral("はがき-2.pdf"))));

    QString offered;
    onPrintDialog([&](QPrintDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        offered = name && name->isEnabled() ? name->text() : QString();
        if (name) name->setText(mine);
        pressOk(d);
    });
    w.Command3_Click();
    QCOMPARE(offered, pdf);
    w.Command2_Click();
    QVERIFY(QFileInfo(mine).size() > 0);
    QVERIFY(!QFile::exists(fx.env.path(QStringLiteral("はがき-3.pdf"))));

    writeBytes(mine, "earlier card");
    QString askedNo, askedYes;
    bool openAfterNo = false;
    onPrintDialog([&](QPrintDialog& d) {
        offered = d.findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        answerQuestion(QMessageBox::No, &askedNo);
        pressOk(d);
        openAfterNo = d.isVisible();
        answerQuestion(QMessageBox::Yes, &askedYes);
        pressOk(d);
    });
    w.Command3_Click();
    QCOMPARE(offered, mine);
    QVERIFY2(askedNo.contains(mine) && askedYes == askedNo, qPrintable(askedYes));
    QVERIFY(openAfterNo);
    QCOMPARE(readBytes(mine), QByteArray("earlier card")); // the set-up itself writes nothing
    w.Command2_Click();
    QVERIFY(readBytes(mine).startsWith("%PDF"));
    QVERIFY(!QFile::exists(mine2));
    w.Command2_Click();
    QVERIFY(QFileInfo(mine2).size() > 0);
    QVERIFY(QFileInfo(mine).dir().entryList({QStringLiteral("年賀.pdf.*")}, QDir::Files).isEmpty());
    w.Command4_Click();
}

// A yes to overwrite her file holds until the next opening of the set-up: left there with a
// cancel, or with a no to the overwrite and then a cancel, the next card goes beside the
// file and the file stays as it was.
void TestPostcard::aLaterSetUpTakesBackTheOverwrite_data() {
    QTest::addColumn<bool>("noFirst");
    QTest::newRow("cancel") << false;
    QTest::newRow("no to the overwrite, then cancel") << true;
}
void TestPostcard::aLaterSetUpTakesBackTheOverwrite() {
    QFETCH(bool, noFirst);
    Fixture fx;
    const QString mine = fx.env.path(QStringLiteral("年賀.pdf"));
    writeBytes(mine, "earlier card");
    fx.env.fakes.all().printer = plat::makePdfPrinter(mine);
    fx.engine.Command8_Click();
    add_print1& w = card();
    QString asked;
    onPrintDialog([&](QPrintDialog& d) {
        answerQuestion(QMessageBox::Yes, &asked);
        pressOk(d);
    });
    w.Command3_Click();
    QVERIFY2(asked.contains(mine), qPrintable(asked));
    onPrintDialog([&, noFirst](QPrintDialog& d) {
        if (noFirst) {
            answerQuestion(QMessageBox::No, &asked);
            pressOk(d);
        }
        d.reject();
    });
    w.Command3_Click();
    w.Command2_Click();
    QCOMPARE(readBytes(mine), QByteArray("earlier card"));
    QVERIFY(QFileInfo(fx.env.path(QStringLiteral("年賀-2.pdf"))).size() > 0);
    w.Command4_Click();
}

// A page that replaces her file is written first beside it under a name that says it is ours
// (the form every save of ours gives its temporary file), and such a file left by a print
// killed half-way is cleared by the next page into that file; files of hers that merely look
// alike stay.
void TestPostcard::aReplacingPageLeavesNothingUnknownBehind() {
    Fixture fx;
    const QString mine = fx.env.path(QStringLiteral("年賀.pdf"));
    const QDir folder = QFileInfo(mine).absoluteDir();
    writeBytes(mine, "earlier card");
    const QString killed = QStringLiteral(".年賀.pdf.merrowin-tmp-Ab3dEf");
    const QStringList hers{QStringLiteral("年賀.pdf.backup"), QStringLiteral(".年賀.pdf.merrowin-tmp-mine"),
                           QStringLiteral(".年賀.PDF.merrowin-tmp-Ab3dEf"),
                           QStringLiteral("年賀.pdf.Ab3dEf")};
    for (const QString& name : hers + QStringList{killed})
        writeBytes(folder.filePath(name), "x");
    const auto files = [&folder] { return folder.entryList(QDir::Files | QDir::Hidden); };
    fx.env.fakes.all().printer = plat::makePdfPrinter(mine);
    fx.engine.Command8_Click();
    QString asked;
    onPrintDialog([&](QPrintDialog& d) {
        answerQuestion(QMessageBox::Yes, &asked);
        pressOk(d);
    });
    card().Command3_Click();
    card().Command4_Click();

    const QStringList before = files();
    QStringList during;
    QString error;
    QVERIFY2(plat::services().printer->printPage(
                 QSizeF(100, 148), [&](QPainter&) { during = files(); }, &error),
             qPrintable(error));
    QStringList added = during;
    for (const QString& name : before)
        added.removeAll(name);
    QCOMPARE(added.size(), 1);
    QString saving;
    QVERIFY2(rt::isSaveLeftover(added[0], &saving) && saving == QStringLiteral("年賀.pdf"),
             qPrintable(added[0]));
    QVERIFY(readBytes(mine).startsWith("%PDF"));
    QStringList after = files();
    after.sort();
    QStringList expected = QStringList(hers) << QStringLiteral("年賀.pdf");
    expected.sort();
    QCOMPARE(after, expected);
}

namespace {
// A postcard's postcode boxes as the post office gives them, in millimetres from the card's
// top-left corner.
QRectF realBox(int i) {
    const double lefts[7] = {44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3};
    return QRectF(lefts[i], 12.0, 5.7, 8.0);
}

// The page of a PDF at 600 dots an inch, in grey.
QImage renderPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, pdf});
    p.waitForFinished(60000);
    return QImage(pdf + QStringLiteral(".pgm"));
}

// The ink (dark dots) within a region of the page, in millimetres; empty when there is none.
QRectF inkWithin(const QImage& page, const QRectF& mm) {
    const double dotsPerMm = 600 / 25.4;
    const QRect dots = QRectF(mm.topLeft() * dotsPerMm, mm.bottomRight() * dotsPerMm).toAlignedRect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = qMax(0, dots.top()); y <= qMin(page.height() - 1, dots.bottom()); ++y)
        for (int x = qMax(0, dots.left()); x <= qMin(page.width() - 1, dots.right()); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    if (right < 0) return QRectF();
    return QRectF(QPointF(left, top) / dotsPerMm, QPointF(right + 1, bottom + 1) / dotsPerMm);
}
} // namespace

// Measured on the printed page against the real card: at the shipped offset each digit
// stands in the middle of its box, at least 0.8 mm from every line; an offset moves them.
void TestPostcard::postcodeInRealBoxes_data() {
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QPointF>("offsetTwips"); // beyond the shipped one
    QTest::newRow("half-width") << QStringLiteral("123-4567") << QPointF();
    QTest::newRow("half-width, wide digits") << QStringLiteral("808-0000") << QPointF();
    QTest::newRow("full-width") << QStringLiteral("１２３－４５６７") << QPointF();
    QTest::newRow("full-width, wide digits") << QStringLiteral("０８８－８０４８") << QPointF();
    QTest::newRow("half-width fours") << QStringLiteral("444-4444") << QPointF();
    QTest::newRow("full-width fours") << QStringLiteral("４４４－４４４４") << QPointF();
    QTest::newRow("nudged 1 mm right, 0.5 mm down") << QStringLiteral("123-4567") << QPointF(57, 28);
}

void TestPostcard::postcodeInRealBoxes() {
    QFETCH(QString, postcode);
    QFETCH(QPointF, offsetTwips);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is needed to read the PDF back");
    Fixture fx;
    const QString pdf = fx.env.path(QStringLiteral("card.pdf"));
    fx.env.fakes.all().printer = plat::makePdfPrinter(pdf);
    QDir().mkpath(fx.env.path(QStringLiteral("ｱﾄﾞﾚｽ")));
    // The shipped offset, moved by the case's nudges; no sender lines.
    writeBytes(fx.printFile(), rt::encodeCp932(QStringLiteral("%1\r\n%2\r\n\r\n\r\n\r\n")
                                                   .arg(rt::Str(-60 + offsetTwips.x()))
                                                   .arg(rt::Str(-30 + offsetTwips.y()))));
    fx.source.records = {person(QStringLiteral("山田太郎"), postcode)};
    fx.start(true);
    fx.env.fakes.boxes->expect(plat::mb::Ok, EndText);
    fx.env.advance(3000);
    const QImage page = renderPdf(pdf);
    QVERIFY(!page.isNull());
    const QPointF shift = offsetTwips / (1440 / 25.4);
    const double pageWidthMm = page.width() / (600 / 25.4);
    for (int i = 0; i < 7; ++i) {
        const QRectF box = realBox(i);
        // Everything near the box: half-way into the gaps beside it, 2 mm above and below
        // (the address begins below that).
        const QRectF near = box.adjusted(-0.5, -2, 0.5, 2).translated(shift);
        const QRectF ink = inkWithin(page, near);
        QVERIFY2(!ink.isEmpty(), qPrintable(QStringLiteral("no digit in box %1").arg(i + 1)));
        const QPointF off = ink.center() - box.center() - shift;
        QVERIFY2(qAbs(off.x()) < 0.25 && qAbs(off.y()) < 0.25,
                 qPrintable(QStringLiteral("digit %1 is %2 mm, %3 mm from the middle of its box")
                                .arg(i + 1)
                                .arg(off.x())
                                .arg(off.y())));
        if (offsetTwips.isNull()) {
            // The post office places the boxes from the card's right and top edges; the page is
            // whole points, a little wider than the card, so the digit must stand clear of the
            // box measured from either side.
            for (const double fromRight : {0.0, pageWidthMm - 100}) {
                const QRectF clear = box.translated(fromRight, 0).adjusted(0.8, 0.8, -0.8, -0.8);
                QVERIFY2(clear.contains(ink),
                         qPrintable(QStringLiteral("digit %1 at %2,%3 %4×%5 mm is too near a line of its box "
                                                   "measured from the %6 edge")
                                        .arg(i + 1)
                                        .arg(ink.left())
                                        .arg(ink.top())
                                        .arg(ink.width())
                                        .arg(ink.height())
                                        .arg(fromRight == 0 ? "left" : "right")));
            }
        }
    }
}

// The window's postcard picture has the real card's boxes where the card has them, as the
// window shows it at the shipped offset.
void TestPostcard::pictureShowsRealBoxes() {
    const QImage picture = PostcardFacePicture();
    const double shownLeft = -60, shownTop = -30; // twips, where the window shows it
    const auto dot = [&](double xMm, double yMm) {
        const double twipsPerMm = 1440 / 25.4;
        return picture.pixel(int((xMm * twipsPerMm - shownLeft) / 15), int((yMm * twipsPerMm - shownTop) / 15));
    };
    const auto red = [](QRgb c) { return qRed(c) - qGreen(c) > 60; };
    for (int i = 0; i < 7; ++i) {
        const QRectF b = realBox(i);
        const QString where = QStringLiteral("box %1").arg(i + 1);
        QVERIFY2(red(dot(b.left(), b.center().y())), qPrintable(where + " left"));
        QVERIFY2(red(dot(b.right(), b.center().y())), qPrintable(where + " right"));
        QVERIFY2(red(dot(b.center().x(), b.top())), qPrintable(where + " top"));
        QVERIFY2(red(dot(b.center().x(), b.bottom())), qPrintable(where + " bottom"));
        QVERIFY2(!red(dot(b.center().x(), b.center().y())), qPrintable(where + " middle"));
    }
}

namespace {
// The ink of each row of a label painted alone, in twips, top row first.
QList<QRectF> inkRows(const FaceLabel& label) {
    const double twipsPerDot = 4;
    QImage image(int(label.width / twipsPerDot) + 1, int(label.height / twipsPerDot) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1 / twipsPerDot, 1 / twipsPerDot);
        FaceLabel at = label;
        at.left = at.top = 0;
        paintFaceLabel(p, at);
    }
    const double em = label.size * 20;
    QList<QRectF> rows;
    for (int k = 0; (k + 1) * em <= label.height + 0.5; ++k) {
        QRect ink;
        for (int y = int(k * em / twipsPerDot); y < int((k + 1) * em / twipsPerDot) && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        rows << (ink.isEmpty() ? QRectF()
                               : QRectF(ink.left() * twipsPerDot, ink.top() * twipsPerDot,
                                        ink.width() * twipsPerDot, ink.height() * twipsPerDot));
    }
    return rows;
}
} // namespace

// Vertical columns as they are set: one character a row, rows one em apart; marks that lie
// along a horizontal line turn a quarter; small kana sit in the top right of their cell.
void TestPostcard::verticalWriting_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("shape"); // of each row's ink, in order: row, tall, wide, small
    // "row": the ink of a plain character, its middle one em below the row before.
    QTest::newRow("rows one em apart") << QStringLiteral("一二三十") << QStringLiteral("row row row row");
    QTest::newRow("long vowel mark and dash turn") << QStringLiteral("ーー－") << QStringLiteral("tall tall tall");
    QTest::newRow("brackets turn") << QStringLiteral("「（」）") << QStringLiteral("wide wide wide wide");
    QTest::newRow("small kana") << QStringLiteral("っゃァョ") << QStringLiteral("small small small small");
}

void TestPostcard::verticalWriting() {
    QFETCH(QString, column);
    QFETCH(QString, shape);
    installPostcardFonts();
    FaceLabel l;
    l.width = 615;
    l.size = 24; // one em is 480 twips
    l.height = 480 * 4;
    l.caption = ToVerticalText(column);
    const QList<QRectF> rows = inkRows(l);
    const QStringList shapes = shape.split(QLatin1Char(' '));
    const double em = 480;
    for (int k = 0; k < shapes.size(); ++k) {
        const QRectF ink = rows.at(k);
        const QString what = QStringLiteral("row %1 (%2)").arg(k + 1).arg(column.at(k));
        QVERIFY2(!ink.isEmpty(), qPrintable(what + " has no ink"));
        const QPointF cell(l.width / 2, k * em + em / 2);
        if (shapes[k] == QLatin1String("row")) {
            QVERIFY2(qAbs(ink.center().y() - cell.y()) < em * 0.12, qPrintable(what));
        } else if (shapes[k] == QLatin1String("tall")) {
            QVERIFY2(ink.height() > ink.width() * 2, qPrintable(what));
        } else if (shapes[k] == QLatin1String("wide")) {
            QVERIFY2(ink.width() > ink.height() * 1.5, qPrintable(what));
        } else {
            QVERIFY2(ink.center().x() > cell.x() + em * 0.05 && ink.center().y() < cell.y() - em * 0.05,
                     qPrintable(what));
        }
    }
}

QTEST_MAIN(TestPostcard)
#include "test_postcard.moc"
