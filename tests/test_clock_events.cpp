// The assistant's sense of time: the time report, the half-hour panel decoration, the date
// change with today's schedule, the battery report, the page subscription, the meters and the
// system-information events.

#include "core/ClockEvents.h"
#include "core/AssistantWindow.h"
#include "core/SpeechBalloon.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "tools/CpuMeter.h"
#include "tools/InternetWindow.h"
#include "tools/MemoryMeter.h"
#include "tools/PageSubscription.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"
#include "schedule/TodaySchedule.h"
#include "support/assistant.h"
#include "support/fake_clockwatch.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QtTest>

namespace {

// Every test runs on this date unless it says otherwise, so the weekday file read is the Sunday
// one and a dated schedule file must be named for 2026-12-13; Sunday.addDays(1) crosses into the
// Monday files.
const QDate Sunday(2026, 12, 13);

// Turns each LF into CRLF before encoding, so the written files end their lines as CRLF text; the
// copy is needed because replace works in place and s is const.
QByteArray cp932(const QString& s) {
    return rt::encodeCp932(QString(s).replace("\n", "\r\n"));
}

// Reads the items by index from 0 to ListCount()-1, so an empty list gives an empty QStringList
// that compares equal to QStringList{}.
QStringList listItems(const rt::ListBox* list) {
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->List(i);
    return out;
}

} // namespace

// init and cleanup make a fresh fake watcher and fixture for each test slot, so no form, timer or
// queued message carries over between tests.
class TestClockEvents : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::ClockChangeWatcher> watcher;
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }
    // Writes 1 or 0 into the numbered check box on the options form; in these tests check 3 gates
    // the time report, check 4 the battery check and check 16 the beep at the date change, as
    // their outcomes show.
    void setOption(int check, bool on) { rt::form<Form6>().Check(check)->SetValue(on ? 1 : 0); }

    // Starts her at `when` with every heartbeat timer stopped and nothing queued.
    void begin(const QDateTime& when = QDateTime(Sunday, QTime(10, 0, 0))) {
        // The clock is set before start, so everything read at start-up already sees this time;
        // for example Text7 holds "2026/12/13" right after begin.
        fx->env.fakes.clock->set(when);
        fx->start();
        fx->quiet();
        // Connected after quiet(), so the system-information events can queue messages from here
        // on; clockSetIsReportedAtOnce shows that a second connection adds no second report.
        ConnectSystemInformation(f1());
    }
    // Lets the clock-event timer tick once, at `when`.
    void tickAt(const QDateTime& when) {
        // Sets the clock one second early and then advances 1000 ms, so the clock reads `when` as
        // Timer3 fires: tickAt(12:00:00) sets 11:59:59, and the advance brings it to 12:00:00.
        fx->env.fakes.clock->set(when.addMSecs(-1000));
        f1().Timer3.SetInterval(1000);
        fx->env.advance(1000);
        // Stops Timer3 again, so later advances, such as the Timer5 loop in
        // fullHourReportStaysLonger, fire no further clock events.
        f1().Timer3.SetInterval(0);
    }
    void tickAt(QTime t) { tickAt(QDateTime(Sunday, t)); }

    // Builds i_sys.ini as the URL, the on flag, the band flag, " 1", " 0", then each digit of from
    // and of to on a line of its own: 5 + 4 + 4 = 13 lines. `lines` cuts the list, so 5 keeps only
    // the URL and the four flags.
    void writeSubscription(bool on, bool band, const QString& from, const QString& to, int lines = 13) {
        QStringList l{"http://example.com/weather", on ? " 1" : " 0", band ? " 1" : " 0", " 1", " 0"};
        for (const QString& digits : {from, to})
            for (QChar c : digits)
                l << QString(c);
        // The trailing newline gives the last line its CRLF too.
        fx->writeFile("i_sys.ini", cp932(l.mid(0, lines).join("\n") + "\n"));
    }
    bool internetWindowOpen() {
        // The && chain reaches rt::form<Form16>() only after isLoaded<Form16>() is true, and the
        // window counts as open only when its load flag reads "1" as well.
        return f1().load_chk_form16->Text() == "1" && rt::isLoaded<Form16>() && rt::form<Form16>().Visible();
    }

  private slots:
    void init() {
        watcher = std::make_unique<fake::ClockChangeWatcher>();
        fx = std::make_unique<AssistantFixture>();
    }
    void cleanup() {
        // Tears down in the reverse order of init: the fixture first, then the watcher.
        fx.reset();
        watcher.reset();
    }

    // ---- the clock's texts, read every second and written to the log ----------------------

    void timeAndDateTexts_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0)) << "00:00:00" << "2026/01/02";
        QTest::newRow("single digits") << QDateTime(QDate(2024, 4, 1), QTime(9, 5, 7)) << "09:05:07" << "2024/04/01";
        QTest::newRow("the day's last second") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)) << "23:59:59"
                                               << "2025/12/31";
        // A year below 1000 is padded to four digits, so 999 shows as "0999".
        QTest::newRow("a year of three digits") << QDateTime(QDate(999, 10, 20), QTime(12, 30, 45)) << "12:30:45"
                                                << "0999/10/20";
    }
    // begin() is not called: TimeText and DateText read the fake clock directly, so setting it is
    // enough.
    void timeAndDateTexts() {
        QFETCH(QDateTime, when);
        fx->env.fakes.clock->set(when);
        QFETCH(QString, time);
        QFETCH(QString, date);
        QCOMPARE(TimeText(), time);
        QCOMPARE(DateText(), date);
    }

    // ---- the time report ------------------------------------------------------------------

    void timeReport_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("announce");
        QTest::addColumn<QString>("staged");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("expected");
        // Each number gets a leading blank, as in " 9時 5分"; only second 0 reports, and the reports
        // at the full hour and at half past end in six blanks before the bar.
        QTest::newRow("full minute") << QTime(9, 5, 0) << true << ""
                                     << ""
                                     << " 9時 5分です。|";
        QTest::newRow("half past: six blanks") << QTime(14, 30, 0) << true << ""
                                               << ""
                                               << " 14時 30分です。      |";
        QTest::newRow("full hour: six blanks") << QTime(12, 0, 0) << true << ""
                                               << ""
                                               << " 12時 0分です。      |";
        QTest::newRow("any other second") << QTime(9, 5, 1) << true << ""
                                          << ""
                                          << "";
        QTest::newRow("report off") << QTime(9, 5, 0) << false << ""
                                    << ""
                                    << "";
        // A message staged in Text2 suppresses the report, and a message already pending is left
        // unchanged rather than replaced.
        QTest::newRow("a staged message wins") << QTime(9, 5, 0) << true << "x|0101*"
                                               << ""
                                               << "";
        QTest::newRow("... also at half past") << QTime(14, 30, 0) << true << "x|0101*"
                                               << ""
                                               << "";
        QTest::newRow("a pending message stays") << QTime(12, 0, 0) << true << ""
                                                 << "y|0101*"
                                                 << "y|0101*";
    }
    // The report lands in PendingMessage, not in the queue, which stays empty in every row; Text2
    // is also checked to be untouched by the tick.
    void timeReport() {
        QFETCH(QTime, time);
        QFETCH(bool, announce);
        QFETCH(QString, staged);
        QFETCH(QString, pending);
        QFETCH(QString, expected);
        begin();
        setOption(3, announce);
        f1().Text2->SetText(staged);
        f1().PendingMessage = pending;
        tickAt(time);
        QCOMPARE(f1().PendingMessage, expected);
        QCOMPARE(f1().Text2->Text(), staged);
        QCOMPARE(fx->queue(), QStringList());
    }

    // In slow typing the six blanks keep the half-hour and full-hour reports six ticks longer.
    void fullHourReportStaysLonger() {
        begin();
        setOption(3, true);
        // Slider value 5 is the slow typing the comment above refers to.
        rt::form<Form6>().Slider1->SetValue(5);
        // Runs Timer5 in 51 ms steps until Form15 has shrunk to width 0, counting steps; the cap
        // of 200 ends the loop if it never closes.
        const auto ticksShown = [&](QTime t) {
            tickAt(t);
            f1().Timer5.SetInterval(51);
            int ticks = 0;
            do {
                fx->env.advance(51);
                ++ticks;
            } while (rt::form<Form15>().Width() != 0 && ticks < 200);
            f1().Timer5.SetInterval(0);
            return ticks;
        };
        // Subtracting the ticks for the plain 12:01 report from those for the 12:00 report leaves
        // the cost of the six blanks, one tick each: 6.
        QCOMPARE(ticksShown(QTime(12, 0, 0)) - ticksShown(QTime(12, 1, 0)), 6);
    }

    // ---- the panel decoration ---------------------------------------------------------------

    void decorationAtHalfPast_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("decoration");
        // Rows expect decoration 3 at half past in layouts "0" and "2" even with the time report
        // off, nothing a minute later, and nothing for layout "7".
        QTest::newRow("half past, report off") << "0" << QTime(10, 30, 0) << 3;
        QTest::newRow("another layout") << "2" << QTime(23, 30, 0) << 3;
        QTest::newRow("a minute later") << "0" << QTime(10, 31, 0) << -1;
        QTest::newRow("no such layout") << "7" << QTime(10, 30, 0) << -1;
    }
    void decorationAtHalfPast() {
        QFETCH(QString, layout);
        QFETCH(QTime, time);
        QFETCH(int, decoration);
        begin();
        setOption(3, false);
        Form6& f6 = rt::form<Form6>();
        f6.Text3->SetText(layout);
        auto* panel = dynamic_cast<CommandPanel*>(ActiveCommandPanel());
        // Loading the panel gave it decoration 0 (the fake's default draw), not the one to come.
        QVERIFY(!panel || panel->Picture1->Picture() != f6.Picture3(3)->Picture());
        fx->env.fakes.random->push(0.5); // 7 × 0.5 gives decoration 3
        // Counts the draws made before the tick, so the comparison below sees only those made by
        // the tick: one at half past in a known layout, otherwise none.
        const int drawsBefore = fx->env.fakes.random->calls;
        tickAt(time);
        QCOMPARE(fx->env.fakes.random->calls - drawsBefore, decoration >= 0 ? 1 : 0);
        if (decoration >= 0) QVERIFY(panel->Picture1->Picture() == f6.Picture3(decoration)->Picture());
    }

    // ---- the date change ------------------------------------------------------------------

    void newDayRebuildsTodaysSchedule() {
        // "99:99" marks an untimed entry; the weekday file of the new day and the dated file for
        // 2026-12-14 are both read at midnight.
        fx->writeFile("ｽｹｼﾞｭｰﾙ/日曜日.txt", cp932("99:99日曜の用事\n23:30夜更かし\n"));
        fx->writeFile("ｽｹｼﾞｭｰﾙ/月曜日.txt", cp932("09:00朝会\n"));
        // The dated file's name has a blank before the month, and its trailing empty line adds no
        // entry.
        fx->writeFile("ｽｹｼﾞｭｰﾙ/sr2026年 12月14日.txt", cp932("15:00歯医者\n\n"));
        begin(QDateTime(Sunday, QTime(23, 59, 0)));
        setOption(16, true);
        QCOMPARE(f1().Text7->Text(), QString("2026/12/13"));
        // At 23:59 the 23:30 entry is still listed, and the untimed entry comes back prefixed with
        // "確認済：".
        QCOMPARE(listItems(rt::form<Form9>().List1),
                 QStringList({"確認済：99:99日曜の用事", "23:30夜更かし"}));
        const int beeps = fx->env.fakes.beep->count;

        // The day's last second changes nothing; the date change is seen only once the clock reads
        // the next date.
        tickAt(QDateTime(Sunday, QTime(23, 59, 59)));
        QCOMPARE(fx->queueCodes(), QStringList());
        // At midnight the tick queues "1409", moves Text7 to the new date, beeps once with check
        // 16 on, and rebuilds the list with the weekday entries before the dated ones.
        tickAt(QDateTime(Sunday.addDays(1), QTime(0, 0, 0)));
        QCOMPARE(fx->queueCodes(), QStringList({"1409"}));
        QCOMPARE(f1().Text7->Text(), QString("2026/12/14"));
        QCOMPARE(fx->env.fakes.beep->count, beeps + 1);
        QCOMPARE(listItems(rt::form<Form9>().List1), QStringList({"09:00朝会", "15:00歯医者"}));
        // Looking whether the book was open left it loaded and hidden.
        QVERIFY(rt::isLoaded<sr001>() && !rt::form<sr001>().Visible());
        // Once only.
        tickAt(QDateTime(Sunday.addDays(1), QTime(0, 0, 1)));
        QCOMPARE(fx->queueCodes(), QStringList({"1409"}));
    }

    void newDayWaitsWhileTheBookIsOpen() {
        fx->writeFile("ｽｹｼﾞｭｰﾙ/月曜日.txt", cp932("09:00朝会\n"));
        begin(QDateTime(Sunday, QTime(23, 59, 0)));
        setOption(16, false);
        // With the schedule book shown, the three ticks after midnight leave both the queue and
        // the date unchanged.
        rt::form<sr001>().Show();
        for (int s = 0; s < 3; ++s)
            tickAt(QDateTime(Sunday.addDays(1), QTime(0, 0, s)));
        QCOMPARE(fx->queueCodes(), QStringList());
        QCOMPARE(f1().Text7->Text(), QString("2026/12/13"));
        // Unloading through the control menu, as the user's close does, lets the next tick carry
        // out the waiting date change.
        rt::unload<sr001>(rt::FormControlMenu);
        tickAt(QDateTime(Sunday.addDays(1), QTime(0, 0, 3)));
        QCOMPARE(fx->queueCodes(), QStringList({"0402", "1409"})); // the book says goodbye first
        // Check 16 was switched off, so this date change gives no beep.
        QCOMPARE(fx->env.fakes.beep->count, 0);
        // Only the weekday file exists for Monday, so only its entry is listed.
        QCOMPARE(listItems(rt::form<Form9>().List1), QStringList({"09:00朝会"}));
    }

    // On the same day today's schedule only hides when it is closed.
    void todaysScheduleSurvivesAClosingOnTheSameDay() {
        fx->writeFile("ｽｹｼﾞｭｰﾙ/日曜日.txt", cp932("23:00夜\n"));
        begin(QDateTime(Sunday, QTime(22, 0, 0)));
        rt::form<Form9>().Show();
        // unload returning false means the close was cancelled: the window is hidden instead, and
        // its list survives.
        QVERIFY(!rt::unload<Form9>(rt::FormControlMenu));
        QVERIFY(!rt::form<Form9>().Visible());
        QCOMPARE(listItems(rt::form<Form9>().List1), QStringList({"23:00夜"}));
    }

    void todayEntries_data() {
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("expected");
        // At 10:45 "10:00" is kept and "09:55" dropped, so entries are dropped by past hour, not
        // past minute.
        QTest::newRow("hours past are left out, untimed ones come confirmed")
            << "10:00朝会\n09:55遅刻\n99:99いつでも\n"
            << QString() << QStringList{"10:00朝会", "確認済：99:99いつでも"};
        // The weekday file's entries come first, then the dated file's, with the duplicate "10:00"
        // entry kept twice.
        QTest::newRow("weekday first, then the day; nothing merged")
            << "10:00朝会\n"
            << "11:00歯医者\n10:00朝会\n\n"
            << QStringList{"10:00朝会", "11:00歯医者", "10:00朝会"};
        QTest::newRow("a day file without its end line keeps its last entry")
            << "" << "11:00歯医者\n12:00昼\n" << QStringList{"11:00歯医者", "12:00昼"};
        QTest::newRow("a weekday file is read to its end")
            << "11:00a\n12:00b" << QString() << QStringList{"11:00a", "12:00b"};
        QTest::newRow("no files at all") << QString() << QString() << QStringList{};
    }
    void todayEntries() {
        QFETCH(QString, weekday);
        QFETCH(QString, day);
        QFETCH(QStringList, expected);
        // A null string means no file is written, while an empty string writes an empty file, as
        // in the row whose weekday file is "".
        if (!weekday.isNull()) fx->writeFile("ｽｹｼﾞｭｰﾙ/日曜日.txt", cp932(weekday));
        if (!day.isNull()) fx->writeFile("ｽｹｼﾞｭｰﾙ/sr2026年 12月13日.txt", cp932(day));
        fx->env.fakes.clock->set(QDateTime(Sunday, QTime(10, 45, 0)));
        // Like TimeText, BuildTodayEntries is called without begin() and reads the fake clock.
        QCOMPARE(BuildTodayEntries(), expected);
    }

    // ---- the battery ----------------------------------------------------------------------

    void batteryReport_data() {
        QTest::addColumn<int>("ac");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QStringList>("codes");
        // In each row the first code follows the mains state (0, 1 or 255) and the second follows
        // the percent; state 2 gives no first code.
        QTest::newRow("on battery") << 0 << 85 << QStringList{"1410", "1414"};
        QTest::newRow("mains, full") << 1 << 100 << QStringList{"1411", "1415"};
        QTest::newRow("nothing known") << 255 << 255 << QStringList{"1412", "1413"};
        QTest::newRow("desktop on mains") << 1 << 255 << QStringList{"1411", "1413"};
        QTest::newRow("empty battery") << 0 << 0 << QStringList{"1410", "1414"};
        // 100 gives "1415" and 255 gives "1413", while 85 and 0 both give "1414" with the percent
        // filled in.
        QTest::newRow("a mains state she has no words for") << 2 << 100 << QStringList{"1415"};
    }
    void batteryReport() {
        QFETCH(int, ac);
        QFETCH(int, percent);
        QFETCH(QStringList, codes);
        begin();
        setOption(4, true);
        fx->env.fakes.power->set(ac, percent);
        // hh:05:30 is one of the check times, so the report comes at this tick.
        tickAt(QTime(10, 5, 30));
        QStringList expected;
        for (const QString& code : codes)
            expected << (code == "1414" ? ComposeMessage(code, {percent}) : ComposeMessage(code));
        QCOMPARE(fx->queue(), expected);
        // The percent goes in with its blank: " 85", " 0".
        if (codes.contains("1414")) QVERIFY(fx->queue().last().contains(rt::Str(percent) + "％"));
    }

    void batteryCheckTimes_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("watch");
        QTest::addColumn<bool>("staged");
        QTest::addColumn<bool>("reported");
        // The rows fit a check at second 30 of minutes 00, 05 and 55; minute 06, second 31 and
        // second 29 give none.
        QTest::newRow("hh:00:30") << QTime(10, 0, 30) << true << false << true;
        QTest::newRow("hh:05:30") << QTime(10, 5, 30) << true << false << true;
        QTest::newRow("hh:55:30") << QTime(23, 55, 30) << true << false << true;
        QTest::newRow("hh:06:30") << QTime(10, 6, 30) << true << false << false;
        QTest::newRow("hh:05:31") << QTime(10, 5, 31) << true << false << false;
        QTest::newRow("hh:15:29") << QTime(10, 15, 29) << true << false << false;
        QTest::newRow("watch off") << QTime(10, 5, 30) << false << false << false;
        // Text in Text2 holds the check back, while a pending message, set below, does not.
        QTest::newRow("staging slot busy") << QTime(10, 5, 30) << true << true << false;
    }
    void batteryCheckTimes() {
        QFETCH(QTime, time);
        QFETCH(bool, watch);
        QFETCH(bool, staged);
        QFETCH(bool, reported);
        begin();
        setOption(4, watch);
        fx->env.fakes.power->set(1, 100);
        // Text2 is the staging slot the timeReport rows use as well.
        if (staged) f1().Text2->SetText("x|0101*");
        // A message being typed does not hold the battery check back.
        f1().PendingMessage = "y|0101*";
        tickAt(time);
        QCOMPARE(fx->queueCodes(), reported ? QStringList({"1411", "1415"}) : QStringList());
    }

    // ---- the system-information events ----------------------------------------------------

    void clockSetIsReportedAtOnce() {
        begin();
        ConnectSystemInformation(f1()); // a second connection changes nothing
        // The watcher's signal queues "1408" at once, with no timer tick.
        watcher->fire();
        QCOMPARE(fx->queueCodes(), QStringList({"1408"}));
        // Set to the next day: the date change follows at the next tick.
        fx->env.fakes.clock->set(QDateTime(Sunday.addDays(1), QTime(9, 0, 0)));
        watcher->fire();
        QCOMPARE(fx->queueCodes(), QStringList({"1408", "1408"}));
        // One Timer3 tick sees the new date and appends "1409" after the two clock reports.
        f1().Timer3.SetInterval(1000);
        fx->env.advance(1000);
        QCOMPARE(fx->queueCodes(), QStringList({"1408", "1408", "1409"}));
    }

    // The kernel takes the timer that it cancels when the clock is set, and the timer does not
    // go off by itself.
    void realWatcherListensToTheKernel() {
        auto real = plat::makeRealClockChangeWatcher();
        // The real watcher is checked for a QSocketNotifier child; with no clock change,
        // processing events emits nothing.
        QVERIFY(real->findChild<QSocketNotifier*>());
        QSignalSpy changed(real.get(), &plat::ClockChangeWatcher::clockChanged);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }

    void settingsChange_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("reports");
        QTest::newRow("palette") << 0 << 1;
        QTest::newRow("font") << 1 << 1;
        // The theme change reaches two windows, yet the row expects a single report.
        QTest::newRow("theme, told to every window") << 2 << 1;
        QTest::newRow("double-click time") << 3 << 1;
        // Changing one widget's own font is not a settings change and gives no report.
        QTest::newRow("a window's own font") << 4 << 0;
    }
    void settingsChange() {
        QFETCH(int, kind);
        QFETCH(int, reports);
        begin();
        switch (kind) {
        case 0: {
            QEvent e(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(qApp, &e);
            break;
        }
        case 1: {
            QEvent e(QEvent::ApplicationFontChange);
            QCoreApplication::sendEvent(qApp, &e);
            break;
        }
        case 2:
            for (QWidget* w : {static_cast<QWidget*>(&f1()), static_cast<QWidget*>(&rt::form<Form15>())}) {
                QEvent e(QEvent::ThemeChange);
                QCoreApplication::sendEvent(w, &e);
            }
            break;
        case 3:
            // Adding 7 makes sure the new interval differs from the current one.
            QGuiApplication::styleHints()->setMouseDoubleClickInterval(
                QGuiApplication::styleHints()->mouseDoubleClickInterval() + 7);
            break;
        case 4:
            f1().Label1->setFont(QFont("IPAGothic", 20));
            break;
        }
        // QStringList(reports, "1406") holds `reports` copies: 1 gives one "1406", 0 gives an
        // empty list.
        fx->env.advance(20);
        QCOMPARE(fx->queueCodes(), QStringList(reports, "1406"));
    }

    // ---- the page subscription ------------------------------------------------------------

    void subscriptionBand_data() {
        QTest::addColumn<bool>("band");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("open");
        QTest::newRow("no band") << false << "0900"
                                 << "1700" << QTime(3, 0, 0) << true;
        QTest::newRow("before the band") << true << "0900"
                                         << "1700" << QTime(8, 0, 0) << false;
        // The band's start minute is outside it: from 0900, 09:00 stays closed and 09:01 opens.
        QTest::newRow("its first minute is outside") << true << "0900"
                                                     << "1700" << QTime(9, 0, 0) << false;
        QTest::newRow("inside") << true << "0900"
                                << "1700" << QTime(9, 1, 0) << true;
        // A band whose start is later than its end wraps past midnight: 23:00 and 05:59 are
        // inside, 06:00 and 22:00 are not.
        QTest::newRow("night band, late") << true << "2200"
                                          << "0600" << QTime(23, 0, 0) << true;
        QTest::newRow("night band, early") << true << "2200"
                                           << "0600" << QTime(5, 59, 0) << true;
        QTest::newRow("night band ends") << true << "2200"
                                         << "0600" << QTime(6, 0, 0) << false;
        QTest::newRow("night band starts") << true << "2200"
                                           << "0600" << QTime(22, 0, 0) << false;
    }
    void subscriptionBand() {
        QFETCH(bool, band);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QTime, time);
        QFETCH(bool, open);
        // The file is written before begin, so the start-up reads it; when the page opens, its URL
        // is the file's first line.
        writeSubscription(true, band, from, to);
        begin();
        tickAt(time);
        QCOMPARE(internetWindowOpen(), open);
        if (open)
            QCOMPARE(rt::form<Form16>().WebBrowser1.LocationURL(), QString("http://example.com/weather"));
    }

    // Once opened by the clock, the page stays until the settings window is shown again.
    void subscriptionOpensOnceAndClosesOutsideTheBand() {
        writeSubscription(true, true, "0900", "1700");
        begin(QDateTime(Sunday, QTime(8, 0, 0)));
        tickAt(QTime(9, 1, 0));
        QVERIFY(internetWindowOpen());
        // At 17:30 the window is outside the band but stays open, because the clock opened it
        // earlier.
        tickAt(QTime(17, 30, 0));
        QVERIFY(internetWindowOpen());
        rt::form<Form17>().Show();
        // With the settings window shown, the next tick outside the band sets the load flag to "0"
        // and unloads the internet window.
        tickAt(QTime(17, 30, 1));
        QCOMPARE(f1().load_chk_form16->Text(), QString("0"));
        QVERIFY(!rt::isLoaded<Form16>());
        // The user's close of the internet window only brings up the settings.
        rt::form<Form17>().Hide();
        tickAt(QTime(10, 0, 0));
        QVERIFY(internetWindowOpen());
        rt::form<Form17>().Hide();
        // A control-menu close is cancelled (unload returns false) and shows the settings window
        // instead.
        QVERIFY(!rt::unload<Form16>(rt::FormControlMenu));
        QVERIFY(rt::form<Form17>().Visible());
    }

    void subscriptionOffWithoutItsFile_data() {
        QTest::addColumn<int>("lines");
        // "missing" writes no file at all; "short" writes only the first five lines, with the on
        // flag set.
        QTest::newRow("missing") << 0;
        QTest::newRow("short") << 5;
    }
    void subscriptionOffWithoutItsFile() {
        QFETCH(int, lines);
        if (lines > 0) writeSubscription(true, false, "0000", "0000", lines);
        begin();
        for (int s = 0; s < 3; ++s)
            tickAt(QTime(10, 0, s));
        // Neither file switches Check2 on, no page is loaded and nothing is queued after three
        // ticks.
        QCOMPARE(rt::form<Form17>().Check2->Value(), 0);
        QVERIFY(!rt::isLoaded<Form16>());
        QCOMPARE(fx->queue(), QStringList());
    }

    void hiddenSwitchIsClearedEverySecond() {
        writeSubscription(false, false, "0000", "0000");
        begin();
        tickAt(QTime(10, 0, 0));
        // Check3 is set between ticks, and the next tick returns it to 0.
        rt::form<Form17>().Check3->SetValue(1);
        tickAt(QTime(10, 0, 1));
        QCOMPARE(rt::form<Form17>().Check3->Value(), 0);
    }

    // ---- the meters -----------------------------------------------------------------------

    void metersComeBack() {
        begin();
        tickAt(QTime(10, 0, 0));
        // With both meter flags off, the first tick loads neither meter.
        QVERIFY(!rt::isLoaded<Form24>() && !rt::isLoaded<cpu_MT>());
        // The flags are read at each tick, so the next one shows both meters.
        Module().MemoryMeterOn = 1;
        Module().CpuMeterOn = 1;
        tickAt(QTime(10, 0, 1));
        QVERIFY(rt::form<Form24>().Visible() && rt::form<cpu_MT>().Visible());
        // One meter is only hidden and the other unloaded; the next tick shows the first again and
        // reloads the second.
        rt::form<Form24>().Hide();
        rt::unload<cpu_MT>();
        tickAt(QTime(10, 0, 2));
        QVERIFY(rt::form<Form24>().Visible());
        QVERIFY(rt::isLoaded<cpu_MT>() && rt::form<cpu_MT>().Visible());
    }
};

QTEST_MAIN(TestClockEvents)
#include "test_clock_events.moc"
