// Today's schedule window and the schedule reminders: the 30, 15 and 0-minute reminders on
// virtual time (late ticks, clock jumps, midnight), the start-up announcement, the confirmed
// mark, the details mode, docking and the same-day close rule.

#include "core/AssistantWindow.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QtTest>

namespace {

const QChar FullBlank(0x3000);
const QDate Monday(2026, 12, 14);

// One schedule entry line: time, heading padded to 20 with full-width blanks, details.
QString entry(const QString& time, const QString& heading, const QString& details = QString()) {
    return time + heading.leftJustified(20, FullBlank) + details;
}

QStringList items(const rt::ListBox* list) {
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->List(i);
    return out;
}

// What she was asked to say: "code@hh:mm:ss", in order.
using Said = QStringList;

} // namespace

class TestToday : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }
    Form9& today() { return rt::form<Form9>(); }
    fake::Clock& clock() { return *fx->env.fakes.clock; }

    // Starts her at `when` with every heartbeat timer stopped and nothing queued.
    void begin(const QDateTime& when, bool startupCheck = false) {
        clock().set(when);
        fx->writeSettings([&](SettingsFile& s) { s.setOption(5, startupCheck); });
        fx->start();
        fx->quiet();
    }
    void setList(const QStringList& lines) {
        today().List1->Clear();
        for (const QString& l : lines)
            today().List1->AddItem(l);
    }
    // Runs the reminder timer from its start period for `seconds` of virtual time and
    // collects what it queued, each with the time it was queued at.
    Said runReminders(int seconds, bool start = true) {
        if (start) f1().Timer6.SetInterval(2000);
        Said said;
        for (int s = 0; s < seconds; ++s) {
            fx->env.advance(1000);
            while (f1().List1->ListCount() > 0) {
                said << f1().List1->List(0).left(4) + "@" + clock().now().toString("HH:mm:ss");
                f1().List1->RemoveItem(0);
            }
        }
        return said;
    }

  private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    // ---- The reminders ----------------------------------------------------------------

    void remindersComeAtThirtyFifteenAndZero_data() {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<Said>("expected");
        const QStringList ten{entry("10:00", "会議")};
        QTest::newRow("unconfirmed entry at 10:00")
            << QTime(9, 0) << 65 << ten << Said{"0406@09:30:01", "0407@09:45:01", "0408@10:00:01"};
        QTest::newRow("confirmed entry") << QTime(9, 0) << 65 << QStringList{"確認済：" + ten[0]} << Said{};
        QTest::newRow("no time, marked as it arrives")
            << QTime(9, 0) << 65 << QStringList{"確認済：" + entry("99:99", "メモ")} << Said{};
        QTest::newRow("no time, mark taken off by hand")
            << QTime(23, 0) << 65 << QStringList{entry("99:99", "メモ")} << Said{};
        QTest::newRow("added less than 30 minutes ahead")
            << QTime(9, 20) << 25 << QStringList{entry("09:40", "電話")}
            << Said{"0407@09:25:01", "0408@09:40:01"};
        QTest::newRow("two entries in list order")
            << QTime(9, 0) << 35 << QStringList{entry("09:30", "A"), entry("10:00", "B")}
            << Said{"0406@09:00:02", "0407@09:15:01", "0408@09:30:01", "0406@09:30:01"};
        QTest::newRow("the same line twice is two entries")
            << QTime(9, 55) << 10 << QStringList{entry("10:00", "X"), entry("10:00", "X")}
            << Said{"0408@10:00:01", "0408@10:00:01"};
    }
    void remindersComeAtThirtyFifteenAndZero() {
        QFETCH(QTime, start);
        QFETCH(int, minutes);
        QFETCH(QStringList, list);
        QFETCH(Said, expected);
        begin(QDateTime(Monday, start));
        setList(list);
        QCOMPARE(runReminders(minutes * 60), expected);
        QCOMPARE(items(today().List1), list); // reminders never touch the marks
    }

    void theReminderCarriesTheFirstSeventeenCharactersOfTheHeading() {
        begin(QDateTime(Monday, QTime(9, 59, 30)));
        const QString heading = "１２３４５６７８９０ABCDEFGHIJ"; // 20 characters
        setList({entry("10:00", heading, "details")});
        f1().Timer6.SetInterval(2000);
        fx->env.advance(40 * 1000);
        QCOMPARE(fx->queue(), QStringList{ComposeMessage("0408", {heading.left(17)})});
    }

    void theTimerTicksJustAfterEachMinuteOnlyWhileSomethingIsDue() {
        begin(QDateTime(Monday, QTime(9, 0, 0)));
        setList({"確認済：" + entry("10:00", "済")});
        f1().Timer6.SetInterval(2000);
        fx->env.advance(2000);
        QCOMPARE(f1().Timer6.Interval(), 2000);
        setList({entry("10:00", "未")});
        fx->env.advance(2000); // ticks at 09:00:04
        QCOMPARE(f1().Timer6.Interval(), 57000);
        fx->env.advance(57000);
        QCOMPARE(clock().now().time(), QTime(9, 1, 1));
        QCOMPARE(f1().Timer6.Interval(), 60000);
    }

    // A late tick says what it passed, once; the latest reminder wins when it passed two; a
    // clock set back repeats nothing; a jump of hours says nothing of the morning.
    void lateTicksAndClockJumps_data() {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("jumpAt");
        QTest::addColumn<QTime>("jumpTo");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<Said>("expected");
        QTest::newRow("jump over the 30-minute mark")
            << QTime(9, 28) << QTime(9, 29, 30) << QTime(9, 31, 30) << QTime(9, 35) << Said{"0406@09:32:01"};
        QTest::newRow("jump over two marks: the later one")
            << QTime(9, 28) << QTime(9, 29, 30) << QTime(9, 46, 30) << QTime(9, 50) << Said{"0407@09:47:01"};
        QTest::newRow("clock set back repeats nothing")
            << QTime(9, 28) << QTime(9, 31, 30) << QTime(9, 25, 0) << QTime(9, 40) << Said{"0406@09:30:01"};
        QTest::newRow("set back, then the next mark comes as usual")
            << QTime(9, 28) << QTime(9, 31, 30) << QTime(9, 29, 0) << QTime(9, 46)
            << Said{"0406@09:30:01", "0407@09:45:01"};
        QTest::newRow("hours later nothing of the past")
            << QTime(9, 0) << QTime(9, 5, 0) << QTime(11, 0, 0) << QTime(11, 5) << Said{};
    }
    void lateTicksAndClockJumps() {
        QFETCH(QTime, start);
        QFETCH(QTime, jumpAt);
        QFETCH(QTime, jumpTo);
        QFETCH(QTime, end);
        QFETCH(Said, expected);
        begin(QDateTime(Monday, start));
        setList({entry("10:00", "会議")});
        Said said = runReminders(start.secsTo(jumpAt));
        clock().set(QDateTime(Monday, jumpTo));
        said += runReminders(jumpTo.secsTo(end), false);
        QCOMPARE(said, expected);
    }

    void aTickHeldUpByTheMachineStillSaysItsReminder() {
        begin(QDateTime(Monday, QTime(9, 29, 0)));
        setList({entry("10:00", "会議")});
        f1().Timer6.SetInterval(2000);
        fx->env.advance(2000); // 09:29:02, next tick due at 09:30:01
        // The machine holds the next tick up for a minute: it comes at 09:31:05.
        f1().Timer6.SetInterval(0);
        fx->env.advance(122000);
        f1().Timer6.SetInterval(1000);
        fx->env.advance(1000);
        QCOMPARE(fx->queueCodes(), QStringList{"0406"});
        fx->env.advance(5 * 60 * 1000);
        QCOMPARE(fx->queueCodes(), QStringList{"0406"});
    }

    // An entry confirmed at 09:40 was said only at 09:30.
    void confirmingAnEntryStopsItsReminders() {
        begin(QDateTime(Monday, QTime(9, 20)));
        setList({entry("10:00", "会議")});
        Said said = runReminders(20 * 60);
        today().List1->SetList(0, "確認済：" + today().List1->List(0));
        said += runReminders(25 * 60, false);
        QCOMPARE(said, Said{"0406@09:30:01"});
    }

    // The list of the new day holds yesterday's habitual lines again: they are said again,
    // and a late entry just after midnight gets its reminder on the new day.
    void acrossMidnight() {
        begin(QDateTime(Monday, QTime(23, 50)));
        setList({entry("00:05", "朝"), entry("23:55", "夜")});
        Said said = runReminders(22 * 60);
        QCOMPARE(said, (Said{"0408@23:55:01", "0408@00:05:01"}));
        // The next night the same habitual line is said again.
        clock().set(QDateTime(Monday.addDays(1), QTime(23, 0)));
        QCOMPARE(runReminders(56 * 60, false), (Said{"0406@23:25:01", "0407@23:40:01", "0408@23:55:01"}));
    }

    // At 0406 and 0407 the window comes up with the entry selected; at 0408 it also docks
    // beside her. Its mark stays; in detail mode the entry's details show.
    void aReminderRaisesTheWindow_data() {
        QTest::addColumn<bool>("detailMode");
        QTest::newRow("mark mode") << false;
        QTest::newRow("detail mode") << true;
    }
    void aReminderRaisesTheWindow() {
        QFETCH(bool, detailMode);
        begin(QDateTime(Monday, QTime(9, 29, 30)));
        f1().Move(3000, 2000);
        const QStringList list{entry("09:00", "朝会"), entry("10:00", "会議", "資料|持参")};
        setList(list);
        if (detailMode) today().Command3_Click();
        today().Move(100, 100);
        runReminders(40);
        QVERIFY(today().Visible());
        QCOMPARE(today().List1->ListIndex(), 1);
        QCOMPARE(today().Left(), 100); // only the reminder on the minute docks
        QCOMPARE(today().Text1->Text(), detailMode ? QString("資料\r\n持参") : QString());
        today().Hide();
        today().List1->SetListIndex(0);
        clock().set(QDateTime(Monday, QTime(9, 59, 30)));
        runReminders(70, false);
        QVERIFY(today().Visible());
        QCOMPARE(today().List1->ListIndex(), 1);
        QCOMPARE(today().Left(), f1().Left() + f1().Width());
        QCOMPARE(today().Top(), f1().Top() + rt::form<Form15>().Height());
        QCOMPARE(items(today().List1), list);
    }

    // At the reminder on the minute the window docks by her centre, or beside the mini
    // window while she is away.
    void theReminderOnTheMinuteDocks_data() {
        QTest::addColumn<bool>("mini");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("rightSide");
        QTest::addColumn<bool>("topsAligned");
        QTest::newRow("her, left half") << false << 3000 << 2000 << true << true;
        QTest::newRow("her centre exactly at the middle") << false << -1 << 2000 << true << true;
        QTest::newRow("her, right half") << false << 11000 << 2000 << false << true;
        QTest::newRow("mini, upper left") << true << 1000 << 1000 << true << true;
        QTest::newRow("mini, lower right") << true << 12000 << 9000 << false << false;
    }
    void theReminderOnTheMinuteDocks() {
        QFETCH(bool, mini);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, rightSide);
        QFETCH(bool, topsAligned);
        begin(QDateTime(Monday, QTime(9, 59, 50)));
        setList({entry("10:00", "会議")});
        rt::Form& beside = mini ? static_cast<rt::Form&>(rt::form<Form5>()) : f1();
        if (left < 0) left = 15360 / 2 - beside.Width() / 2;
        beside.Move(left, top);
        if (mini) {
            f1().Hide();
            beside.Show();
        }
        runReminders(20);
        Form9& w = today();
        // On the mini window's left its speech strip reaches 3000 twips: the window docks beyond it.
        const int leftOfIt = mini ? beside.Left() - 3000 - w.Width() - 60 : beside.Left() - w.Width();
        QCOMPARE(w.Left(), rightSide ? beside.Left() + beside.Width() : leftOfIt);
        if (!mini)
            QCOMPARE(w.Top(), beside.Top() + rt::form<Form15>().Height());
        else
            QCOMPARE(w.Top(), topsAligned ? beside.Top() : beside.Top() + beside.Height() - w.Height());
    }

    // ---- The start-up announcement -----------------------------------------------------

    void startupAnnouncement_data() {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("shown");
        const QStringList three{entry("13:00", "A"), entry("14:00", "B"), entry("15:00", "C")};
        QTest::newRow("three entries") << true << three << QStringList{"0504", "0505", "0506"} << true;
        QTest::newRow("no entries") << true << QStringList{} << QStringList{"0503"} << true;
        QTest::newRow("option off") << false << three << QStringList{} << false;
    }
    void startupAnnouncement() {
        QFETCH(bool, option);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, codes);
        QFETCH(bool, shown);
        // Monday's habitual entries reach the list through the schedule book at start.
        QString text;
        for (const QString& e : entries)
            text += e + "\r\n";
        fx->writeFile("ｽｹｼﾞｭｰﾙ/月曜日.txt", rt::encodeCp932(text));
        clock().set(QDateTime(Monday, QTime(12, 0)));
        fx->writeSettings([&](SettingsFile& s) { s.setOption(5, option); });
        fx->start();
        const QStringList before = fx->queueCodes();
        QCOMPARE(today().List1->ListCount(), entries.size());
        const int left = today().Left();
        fx->env.advance(4900);
        QCOMPARE(fx->queueCodes(), before);
        // The heartbeat starts at 5 s too; keep its queue timer from taking the messages.
        f1().Timer1.SetEnabled(false);
        fx->env.advance(200);
        QCOMPARE(fx->queueCodes().mid(before.size(), codes.size()), codes);
        QCOMPARE(today().Visible(), shown);
        QVERIFY(!today().Timer1.running());
        QCOMPARE(fx->env.fakes.topmost->isTopmost(&today()), option);
        if (option)
            QCOMPARE(today().Left(), f1().Left() + f1().Width() / 2.0 <= 15360 / 2
                                         ? f1().Left() + f1().Width()
                                         : f1().Left() - today().Width());
        else
            QCOMPARE(today().Left(), left);
    }

    // The entries are announced once a run; a window loaded again after midnight fills its
    // list itself, announces nothing more and stops its timer.
    void afterMidnightTheWindowRefillsAndStaysQuiet() {
        fx->writeFile("ｽｹｼﾞｭｰﾙ/月曜日.txt", rt::encodeCp932(entry("13:00", "月") + "\r\n"));
        fx->writeFile("ｽｹｼﾞｭｰﾙ/火曜日.txt", rt::encodeCp932(entry("09:00", "火") + "\r\n"));
        begin(QDateTime(Monday, QTime(12, 0)), true);
        fx->env.advance(5100);
        fx->quiet();
        QCOMPARE(Form9::AnnounceState(), 3);
        // Past midnight, before the clock events note the new date.
        clock().set(QDateTime(Monday.addDays(1), QTime(0, 0, 30)));
        QVERIFY(rt::unload<Form9>());
        QCOMPARE(items(today().List1), QStringList{entry("09:00", "火")});
        fx->env.advance(5100);
        QCOMPARE(fx->queueCodes(), QStringList{});
        QVERIFY(!today().Timer1.running());
    }

    // ---- Marks, details, buttons, closing ---------------------------------------------

    void aClickTogglesTheMarkAndTwoClicksGiveItBack() {
        begin(QDateTime(Monday, QTime(9, 0)));
        const QString line = entry("10:00", "会議", "詳細");
        setList({line, entry("11:00", "昼")});
        today().Show();
        QWidget* vp = today().List1->viewport();
        const QPoint at = today().List1->visualItemRect(today().List1->item(0)).center();
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        QCOMPARE(today().List1->List(0), "確認済：" + line);
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        QCOMPARE(today().List1->List(0), line);
        // A selection by code is not a click.
        today().List1->SetListIndex(1);
        QCOMPARE(today().List1->List(1), entry("11:00", "昼"));
    }

    void details_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");
        QTest::newRow("25 characters: none") << entry("10:00", "見出し") << "";
        QTest::newRow("details with breaks")
            << entry("10:00", "見出し", "一行目|二行目|") << "一行目\r\n二行目\r\n";
        QTest::newRow("confirmed mark dropped") << "確認済：" + entry("10:00", "見出し", "中身") << "中身";
        QTest::newRow("cut at the 1000th character")
            << entry("10:00", "長い", QString(999, 'a') + "|b") << QString(999, 'a') + "\r\n";
        QTest::newRow("nothing selected") << QString() << "";
    }
    void details() {
        QFETCH(QString, item);
        QFETCH(QString, shown);
        QCOMPARE(Form9::DetailsOf(item), shown);
    }

    void theModeSwitchAndTheButtons() {
        begin(QDateTime(Monday, QTime(9, 0)));
        setList({entry("10:00", "会議", "資料")});
        Form9& w = today();
        w.Show();
        w.List1->SetListIndex(0);
        w.Command3_Click();
        QVERIFY(w.DetailMode());
        QCOMPARE(w.Text1->Text(), "資料");
        QCOMPARE(w.Label1->Caption(), Form9::DetailModeHint);
        QCOMPARE(w.List1->font().pointSize(), 12);
        QCOMPARE(w.List1->Height(), 2220);
        // In detail mode a click shows the details and leaves the mark alone.
        QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {},
                          w.List1->visualItemRect(w.List1->item(0)).center());
        QCOMPARE(w.List1->List(0), entry("10:00", "会議", "資料"));
        w.Command2_Click();
        QVERIFY(!w.Visible());
        QVERIFY(!w.DetailMode());
        QCOMPARE(w.Label1->Caption(), Form9::MarkModeHint);
        QCOMPARE(w.List1->font().pointSize(), 18);
        QCOMPARE(fx->queueCodes(), QStringList{"0502"});
        fx->quiet();
        w.Command1_Click();
        QVERIFY(rt::form<sr001>().Visible());
        QVERIFY(fx->queueCodes().contains("0501"));
    }

    void closingOnTheSameDayOnlyHides_data() {
        QTest::addColumn<bool>("sameDay");
        QTest::newRow("same day") << true;
        QTest::newRow("after midnight, date not yet noted") << false;
    }
    void closingOnTheSameDayOnlyHides() {
        QFETCH(bool, sameDay);
        begin(QDateTime(Monday, QTime(23, 59, 50)));
        setList({entry("23:59", "夜")});
        today().Show();
        today().Command3_Click();
        if (!sameDay) clock().set(QDateTime(Monday.addDays(1), QTime(0, 0, 5)));
        today().close(); // the window manager's close box
        QCOMPARE(rt::isLoaded<Form9>(), sameDay);
        if (sameDay) {
            QVERIFY(!today().Visible());
            QVERIFY(!today().DetailMode());
            QCOMPARE(today().List1->ListCount(), 1);
        }
        QCOMPARE(fx->queueCodes(), QStringList{});
    }
};

QTEST_MAIN(TestToday)
#include "test_today.moc"
