// The page subscription: the settings window and its file, the internet window's placement,
// layout and close box, and the daily time band on virtual time.

#include "core/AssistantWindow.h"
#include "tools/InternetWindow.h"
#include "tools/PageSubscription.h"
#include "core/AssistantState.h"
#include "platform/webview.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QtTest>

namespace {

// Every test runs on this one fixed day; only the time of day changes, through begin().
const QDate Day(2026, 12, 13);

// Joins lines into the byte form the settings files use: each line is encoded to CP932 and ended
// with CR LF, the last one included, so {"a", "b"} gives "a\r\nb\r\n".
QByteArray cp932Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += rt::encodeCp932(l) + "\r\n";
    return out;
}

QStringList subscriptionLines(const QString& address, bool on, bool band, bool row, const QString& from,
                              const QString& to) {
    QStringList l{address, on ? " 1" : " 0", band ? " 1" : " 0", " 0", row ? " 1" : " 0"};
    // Five fixed lines plus four digits each for from and to give the thirteen lines; shorter
    // digit strings give a short file.
    for (const QString& digits : {from, to})
        for (QChar c : digits)
            l << QString(c);
    return l;
}

} // namespace

class TestSubscription : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }
    Form17& settings() { return rt::form<Form17>(); }
    // Paths resolve inside the fixture's own environment, so files written by one test never reach
    // another.
    QString file(const QString& name) { return fx->env.path(name); }
    void writeSubscription(const QStringList& lines) { writeBytes(file("i_sys.ini"), cp932Lines(lines)); }
    // The argument order top, left, height, width is the order of the four lines the internet
    // window reads, and the order closingKeepsThePlacement expects it to write back.
    void writePlacement(int top, int left, int height, int width) {
        writeBytes(file("i_sys2.ini"), cp932Lines({rt::Str(top), rt::Str(left), rt::Str(height), rt::Str(width)}));
    }
    // The fake clock is set before start, so whatever the assistant reads while starting already
    // sees that time.
    void begin(QTime at = QTime(10, 0, 0)) {
        fx->env.fakes.clock->set(QDateTime(Day, at));
        fx->start();
        fx->quiet();
    }
    // The page counts as shown only when Form1's flag reads "1" and Form16 is both loaded and
    // visible.
    bool pageShown() {
        return f1().load_chk_form16->Text() == "1" && rt::isLoaded<Form16>() && rt::form<Form16>().Visible();
    }

  private slots:
    // init and cleanup run around every test function and every data row, so no window or file
    // state carries over.
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    // ---- the settings window and its file --------------------------------------------------

    void settingsReadTheirFile() {
        // The commas in the address check that the line is read whole, not split into fields.
        writeSubscription(subscriptionLines("http://w.example/?a=1,b=2", true, true, true, "0930", "1745"));
        begin();
        Form17& s = settings();
        QCOMPARE(s.Text1->Text(), QString("http://w.example/?a=1,b=2"));
        QCOMPARE(s.Check2->Value(), 1);
        QCOMPARE(s.Check1->Value(), 1);
        QCOMPARE(s.Check4->Value(), 1);
        QCOMPARE(s.VScroll1->Value(), 9);
        QCOMPARE(s.VScroll2->Value(), 30);
        QCOMPARE(s.VScroll3->Value(), 17);
        QCOMPARE(s.VScroll4->Value(), 45);
        // Label1 to Label4 show the start time's four digits, so the file's "0930" reads back
        // here.
        QCOMPARE(s.Label1->Caption() + s.Label2->Caption() + s.Label3->Caption() + s.Label4->Caption(), QString("0930"));
        QVERIFY(s.Text1->Enabled() && s.Check1->Enabled() && s.VScroll4->Enabled());
    }

    // Rows: -1 writes no file, 0 an empty file, and 12 a file one line short of thirteen, missing
    // the end time's last digit.
    void missingOrShortFileMeansNoSubscription_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("missing") << -1;
        QTest::newRow("empty") << 0;
        QTest::newRow("twelve lines") << 12;
    }
    void missingOrShortFileMeansNoSubscription() {
        QFETCH(int, lines);
        // mid(0, lines) keeps only the first lines lines of the full file.
        if (lines >= 0)
            writeSubscription(subscriptionLines("http://w/", true, false, true, "0000", "0000").mid(0, lines));
        begin();
        // Every row must read as no subscription: switch off, a blank address and disabled
        // controls.
        QCOMPARE(settings().Check2->Value(), 0);
        QCOMPARE(settings().Text1->Text(), QString());
        QVERIFY(!settings().Text1->Enabled());
        QVERIFY(!settings().VScroll1->Enabled());
    }

    // Check2 enables the address and the band switch; the scroll bars also need Check1; turning
    // Check2 off disables everything again, even though Check1 is still 1.
    void enabledStatesFollowTheSwitches() {
        begin();
        Form17& s = settings();
        s.Check2->SetValue(1);
        QVERIFY(s.Text1->Enabled() && s.Check1->Enabled() && s.Label1->isEnabled());
        QVERIFY(!s.VScroll1->Enabled());
        s.Check1->SetValue(1);
        QVERIFY(s.VScroll1->Enabled() && s.VScroll4->Enabled());
        s.Check2->SetValue(0);
        QVERIFY(!s.Text1->Enabled() && !s.Check1->Enabled() && !s.VScroll2->Enabled());
    }

    void scrollBarsWriteTwoDigits_data() {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("digits");
        QTest::newRow("start hour nine") << 0 << 9 << "09";
        QTest::newRow("start hour 23") << 0 << 23 << "23";
        // 30 is past the largest hour, so the bar holds 23 and the labels show "23".
        QTest::newRow("start hour past the end") << 0 << 30 << "23";
        QTest::newRow("start minute 59") << 1 << 59 << "59";
        QTest::newRow("end hour zero") << 2 << 0 << "00";
        QTest::newRow("end minute five") << 3 << 5 << "05";
    }
    void scrollBarsWriteTwoDigits() {
        QFETCH(int, bar);
        QFETCH(int, value);
        QFETCH(QString, digits);
        begin();
        Form17& s = settings();
        s.VScroll3->SetValue(7); // so that "end hour zero" is a change
        rt::ScrollBar* bars[] = {s.VScroll1, s.VScroll2, s.VScroll3, s.VScroll4};
        // Each bar owns two labels, tens then units: bar n writes labels 2n and 2n+1, so the start
        // minute (bar 1) shows in Label3 and Label4.
        rt::Label* labels[] = {s.Label1, s.Label2, s.Label3, s.Label4, s.Label5, s.Label6, s.Label7, s.Label8};
        bars[bar]->SetValue(value);
        QCOMPARE(labels[2 * bar]->Caption() + labels[2 * bar + 1]->Caption(), digits);
    }

    // "更新" keeps the thirteen lines and closes both windows; "キャンセル" only hides.
    void updateWritesTheFileAndClosesTheWindows() {
        // Band off, button row on; the on switch makes the page come up on the first timer tick.
        writeSubscription(subscriptionLines("http://w/", true, false, true, "0000", "0000"));
        begin();
        // With Timer3 at one second, advancing 1000 ms fires it once.
        f1().Timer3.SetInterval(1000);
        fx->env.advance(1000);
        QVERIFY(pageShown());
        Form17& s = settings();
        s.Show();
        s.Text1->SetText("http://news.example/a,b");
        s.Check1->SetValue(1);
        s.VScroll1->SetValue(9);
        s.VScroll4->SetValue(30);
        s.Check4->SetValue(0);
        // Command1 is the update button. The expected file has the band on, the row off, start
        // "0900" from hour 9 and the untouched minute 0, and end "0030" from the file's hour 0 and
        // minute 30.
        s.Command1_Click();
        QCOMPARE(readBytes(file("i_sys.ini")),
                 cp932Lines(subscriptionLines("http://news.example/a,b", true, true, false, "0900", "0030")));
        QVERIFY(!rt::isLoaded<Form17>());
        QVERIFY(!rt::isLoaded<Form16>());
        // Unloading Form16 also resets Form1's flag to "0".
        QCOMPARE(f1().load_chk_form16->Text(), QString("0"));
        // The next second reads the file again, the comma included.
        fx->env.advance(1000);
        QCOMPARE(settings().Text1->Text(), QString("http://news.example/a,b"));
        settings().Show();
        // Check2 is turned off before Command2, so the unchanged file shows that this button saves
        // nothing.
        settings().Check2->SetValue(0);
        settings().Command2_Click();
        // The window is only hidden: it stays loaded.
        QVERIFY(!settings().Visible());
        QVERIFY(rt::isLoaded<Form17>());
        QCOMPARE(readBytes(file("i_sys.ini")),
                 cp932Lines(subscriptionLines("http://news.example/a,b", true, true, false, "0900", "0030")));
    }

    void presetButtonsUseThePresetPage() {
        // The preset page is taken from MERROWIN_HOME_PAGE; it is unset at the end so later tests
        // do not see it.
        qputenv("MERROWIN_HOME_PAGE", "http://preset.example/");
        begin();
        settings().Command4->Action();
        QCOMPARE(settings().Text1->Text(), QString("http://preset.example/"));
        // Both the settings window's button and the internet window's two buttons must land on the
        // preset page.
        rt::form<Form16>().Command4->Action();
        QCOMPARE(rt::form<Form16>().WebBrowser1.LocationURL(), QString("http://preset.example/"));
        rt::form<Form16>().Command3->click();
        QCOMPARE(rt::form<Form16>().WebBrowser1.LocationURL(), QString("http://preset.example/"));
        qunsetenv("MERROWIN_HOME_PAGE");
    }

    // ---- the internet window ----------------------------------------------------------------

    void placement_data() {
        // Rows give the saved placement and the rectangle the window ends up in; told marks rows
        // that must queue the two reset codes.
        QTest::addColumn<QList<int>>("saved"); // top, left, height, width; empty: no file
        QTest::addColumn<QRect>("placed");     // left, top, width, height
        QTest::addColumn<bool>("told");
        // The expected screen is 1024 × 768 at 15 units per pixel, that is 15360 × 11520.
        const QRect screen(0, 0, 1024 * 15, 768 * 15);
        // The reset window is a fifth of the screen wide and half that tall, 3072 × 1536, centred
        // at left 6144, top 4992.
        const int w = screen.width() / 5, h = w / 2;
        const QRect reset((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
        QTest::newRow("where it was saved") << QList<int>{1500, 3000, 2400, 6000} << QRect(3000, 1500, 6000, 2400) << false;
        // A window that starts on screen is kept even when it reaches past the edge (14000 + 6000
        // > 15360); a left of 16000, a top of 12000 or a left of -9000 is reset and reported.
        QTest::newRow("reaching past the edge stays") << QList<int>{10000, 14000, 2400, 6000} << QRect(14000, 10000, 6000, 2400) << false;
        QTest::newRow("left beyond the screen") << QList<int>{1500, 16000, 2400, 6000} << reset << true;
        QTest::newRow("top beyond the screen") << QList<int>{12000, 3000, 2400, 6000} << reset << true;
        QTest::newRow("far off to the left") << QList<int>{1500, -9000, 2400, 6000} << reset << true;
        // With no file, or with a size of zero, the window takes 4560 × 1965 centred, at left 5400
        // and top 4777 (integer division), and nothing is reported.
        QTest::newRow("no file") << QList<int>{} << QRect((screen.width() - 4560) / 2, (screen.height() - 1965) / 2, 4560, 1965) << false;
        QTest::newRow("no size") << QList<int>{1500, 3000, 0, 0} << QRect((screen.width() - 4560) / 2, (screen.height() - 1965) / 2, 4560, 1965) << false;
    }
    void placement() {
        QFETCH(QList<int>, saved);
        QFETCH(QRect, placed);
        QFETCH(bool, told);
        if (!saved.isEmpty()) writePlacement(saved[0], saved[1], saved[2], saved[3]);
        begin();
        Form16& w = rt::form<Form16>();
        QCOMPARE(QRect(w.Left(), w.Top(), w.Width(), w.Height()), placed);
        // Told rows expect exactly these two codes in this order; the other rows expect none.
        QCOMPARE(fx->queueCodes(), (told ? QStringList{"0201", "0202"} : QStringList{}));
        QCOMPARE(f1().load_chk_form16->Text(), QString("1"));
    }

    // Closing by code writes the placement; the user's close box only brings up the settings.
    void closingKeepsThePlacement() {
        writePlacement(1500, 3000, 2400, 6000);
        begin();
        Form16& w = rt::form<Form16>();
        w.Show();
        // The close box (FormControlMenu) is refused, so unload returns false, and the settings
        // window comes up instead.
        QVERIFY(!rt::unload<Form16>(rt::FormControlMenu));
        QVERIFY(settings().Visible());
        // Move takes left, top, width, height; the file gets top, left, height, width, each with
        // Str's leading blank.
        w.Move(450, 600, 7500, 3000);
        QVERIFY(rt::unload<Form16>(rt::FormCode));
        QCOMPARE(readBytes(file("i_sys2.ini")), cp932Lines({" 600", " 450", " 3000", " 7500"}));
        QCOMPARE(f1().load_chk_form16->Text(), QString("0"));
    }

    // A placement that cannot be saved is told, as every other save is; the window still closes.
    void aFailedSaveOfThePlacementIsTold() {
        writePlacement(1500, 3000, 2400, 6000);
        begin();
        rt::form<Form16>();
        QVERIFY(QFile::remove(file("i_sys2.ini")));
        // A folder under the file's name makes the save fail.
        QVERIFY(QDir().mkpath(file("i_sys2.ini"))); // a folder where the file goes
        fx->env.fakes.boxes->expect(plat::mb::Ok, "位置を保存できませんでした");
        QVERIFY(rt::unload<Form16>(rt::FormCode));
        // No expected box is left pending, so the one box with this text was shown.
        QCOMPARE(fx->env.fakes.boxes->pending(), 0);
        QCOMPARE(f1().load_chk_form16->Text(), QString("0"));
    }

    void layoutFollowsTheButtonRow_data() {
        QTest::addColumn<bool>("row");
        QTest::addColumn<int>("viewTop");
        // The browser starts 330 below the top with the button row and at 0 without it.
        QTest::newRow("with the button row") << true << 330;
        QTest::newRow("without it") << false << 0;
    }
    void layoutFollowsTheButtonRow() {
        QFETCH(bool, row);
        QFETCH(int, viewTop);
        writeSubscription(subscriptionLines("http://w/", false, false, row, "0000", "0000"));
        writePlacement(1500, 3000, 2400, 6000);
        begin();
        Form16& w = rt::form<Form16>();
        QCOMPARE(w.WebBrowser1.Top(), viewTop);
        QCOMPARE(w.WebBrowser1.Width(), 6000);
        // The browser fills the rest of the height: 2400 - 330 = 2070 with the row.
        QCOMPARE(w.WebBrowser1.Height(), 2400 - viewTop);
        QCOMPARE(w.Command1->Visible(), row);
        QCOMPARE(w.Text1->Visible(), row);
        if (row) QCOMPARE(w.Text1->Width(), 3000);
        // Shrunk until there is no room under the button row.
        w.Show();
        w.Form_Resize();
        // With the row, 300 is less than the 330 the row takes, so the browser's height stops at
        // 0; without it, the browser takes all 600.
        w.SetHeight(row ? 300 : 600);
        w.Form_Resize();
        QCOMPARE(w.WebBrowser1.Height(), row ? 0 : 600);
    }

    // ---- the time band on virtual time -------------------------------------------------------

    // The page opens on the first second of the minute after the band starts, and, once the
    // settings window is up, closes on the minute the band ends.
    void bandOpensAndClosesOnTheMinute() {
        // The band runs from 09:00 to 09:03.
        writeSubscription(subscriptionLines("http://w.example/", true, true, true, "0900", "0903"));
        // Starting at 09:00:57 puts 09:01:00 three seconds ahead.
        begin(QTime(9, 0, 57));
        f1().Timer3.SetInterval(1000);
        fx->env.advance(2000); // 09:00:59
        QVERIFY(!rt::isLoaded<Form16>());
        fx->env.advance(1000); // 09:01:00
        QVERIFY(pageShown());
        QCOMPARE(rt::form<Form16>().WebBrowser1.LocationURL(), QString("http://w.example/"));
        settings().Show();
        // 119 seconds take the clock from 09:01:00 to 09:02:59, and the page is still up.
        fx->env.advance(119000); // 09:02:59
        QVERIFY(pageShown());
        fx->env.advance(1000); // 09:03:00
        // At 09:03:00 the band ends: the window unloads, the flag reads "0", and the close wrote
        // the placement file.
        QVERIFY(!rt::isLoaded<Form16>());
        QCOMPARE(f1().load_chk_form16->Text(), QString("0"));
        QVERIFY(QFileInfo::exists(file("i_sys2.ini")));
    }
};

QTEST_MAIN(TestSubscription)
#include "test_subscription.moc"
