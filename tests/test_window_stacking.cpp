// Windows the user opens: they come up above every window of ours and clear of her and of
// the launcher bar.

#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "core/Exit.h"
#include "core/ShutdownConfirm.h"
#include "core/SpeechBalloon.h"
#include "core/MiniWindow.h"
#include "core/TaskbarTitle.h"
#include "address/AddressBook.h"
#include "address/AddressSettings.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "schedule/DictionaryRegister.h"
#include "schedule/DictionarySearch.h"
#include "schedule/NoticeMemo.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "schedule/WeeklyNoticeEditor.h"
#include "schedule/WeeklyNoticePopup.h"
#include "schedule/Reminders.h"
#include "tools/LauncherEditor.h"
#include "tools/PageSubscription.h"
#include "tools/SimpleBrowser.h"
#include "core/AssistantState.h"
#include "core/WindowStacking.h"
#include "support/assistant.h"

#include <QtTest>

namespace {

bool onTop(QWidget* w) {
    return plat::services().topmost->isTopmost(w);
}

// The queued placement of a window that was just shown.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString overlapText(const QRect& a, const QList<QRect>& others) {
    for (const QRect& o : others)
        if (a.intersects(o))
            return QStringLiteral("%1,%2 %3x%4 meets %5,%6 %7x%8")
                .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                .arg(o.x()).arg(o.y()).arg(o.width()).arg(o.height());
    return {};
}

qint64 coveredArea(const QRect& r, const QList<QRect>& others) {
    qint64 area = 0;
    for (const QRect& o : others) {
        const QRect i = r.intersected(o);
        if (!i.isEmpty()) area += qint64(i.width()) * i.height();
    }
    return area;
}

// The least of `her` a window of `size` can cover anywhere on `work` without meeting `must`,
// found by trying every pixel.
qint64 leastCoverOnScreen(const QSize& size, const QRect& work, const QList<QRect>& her, const QList<QRect>& must) {
    qint64 least = std::numeric_limits<qint64>::max();
    for (int y = work.top(); y + size.height() - 1 <= work.bottom(); ++y)
        for (int x = work.left(); x + size.width() - 1 <= work.right(); ++x) {
            const QRect r(QPoint(x, y), size);
            if (coveredArea(r, must) == 0) least = std::min(least, coveredArea(r, her));
        }
    return least;
}

} // namespace

class TestWindowStacking : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    std::unique_ptr<UserWindowGuard> guard;

    void startWith(bool alwaysOnTop) {
        fx = std::make_unique<AssistantFixture>();
        fx->writeSettings([&](SettingsFile& s) {
            s.setOption(8, alwaysOnTop);
            s.setOption(5, false);
        });
        fx->start();
        fx->quiet();
        guard = std::make_unique<UserWindowGuard>();
        qApp->installEventFilter(guard.get());
        // She stands in the middle of the screen, as on a first start.
        Form1& her = rt::form<Form1>();
        her.Show();
        Module().HomeLeft = her.Left();
        Module().HomeTop = her.Top();
    }

  private slots:
    void cleanup() {
        guard.reset();
        fx.reset();
    }

    // With "always on top" a window opened from a window kept on top is itself on top. With
    // it off no window the user opens is kept on top, also one opened from today's schedule,
    // which kept itself on top: her panel, opened later, must come up above it, and today's
    // schedule steps back among the ordinary windows below it.
    void openedWindowStandsAbove_data() {
        QTest::addColumn<bool>("alwaysOnTop");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("expectOnTop");
        QTest::newRow("subscription from the options dialog") << true << "options" << true;
        QTest::newRow("help from today's schedule") << true << "today" << true;
        QTest::newRow("always on top off: help from today's schedule") << false << "today" << false;
        QTest::newRow("always on top off: schedule book from today's schedule") << false << "todayBook" << false;
        QTest::newRow("always on top off: the memo's alarm") << false << "alarm" << false;
        QTest::newRow("nothing of ours on top") << false << "plain" << false;
    }
    void openedWindowStandsAbove() {
        QFETCH(bool, alwaysOnTop);
        QFETCH(QString, opener);
        QFETCH(bool, expectOnTop);
        startWith(alwaysOnTop);
        QWidget* opened = nullptr;
        if (opener == "options") {
            Form6& options = rt::form<Form6>();
            options.Show();
            QVERIFY(onTop(&options));
            options.Command3_Click();
            opened = &rt::form<Form17>();
        } else if (opener == "today" || opener == "todayBook") {
            Form9& today = rt::form<Form9>();
            KeepOnTopTillTurnedFrom(&today); // as its load step does with op5
            today.Show();
            if (opener == "today") {
                today.Command4_Click();
                opened = &rt::form<web_form>();
            } else {
                today.Command1_Click();
                opened = &rt::form<sr001>();
            }
        } else if (opener == "alarm") {
            Form9& today = rt::form<Form9>();
            KeepOnTopTillTurnedFrom(&today);
            today.Show();
            const QTime at = plat::services().clock->now().time();
            Module().MemoAlarmHour = QString::number(at.hour());
            Module().MemoAlarmMinute = QString::number(at.minute());
            CheckMemoAlarm();
            opened = &rt::form<Form4>();
        } else {
            rt::form<Form1>().Hide();
            rt::form<sr001>().Show();
            opened = &rt::form<sr001>();
        }
        settle();
        QVERIFY(opened->isVisible());
        QCOMPARE(onTop(opened), expectOnTop);
        // Today's schedule, kept on top by itself, would cover it unless it steps back among
        // the ordinary windows; with "always on top" everything of ours is on top anyway.
        if (rt::Form* today = rt::FormRegistry::find(typeid(Form9)); today && today->isVisible())
            QCOMPARE(onTop(today), alwaysOnTop);
    }

    // With "always on top" off, today's schedule keeps itself on top only till the user turns
    // to another window of ours: her panel, a click on a window, the option switched off in
    // the options dialog. That window then stands above it.
    void keptOnTopGivesWayToTheUsersWindow_data() {
        QTest::addColumn<QString>("turn");
        QTest::newRow("her panel") << "panel";
        QTest::newRow("a click on the options dialog") << "click";
        QTest::newRow("always on top switched off in the options dialog") << "option";
    }
    void keptOnTopGivesWayToTheUsersWindow() {
        QFETCH(QString, turn);
        startWith(turn == "option");
        Form6& options = rt::form<Form6>();
        options.Show();
        settle();
        Form9& today = rt::form<Form9>();
        KeepOnTopTillTurnedFrom(&today); // as its load step does with op5
        today.Show();
        settle();
        QVERIFY(onTop(&today));
        if (turn == "panel") {
            ShowCommandPanel();
            QVERIFY(ActiveCommandPanel()->isVisible());
        } else {
            options.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&options));
            if (turn == "option") {
                QVERIFY(onTop(&today));
                options.Check8->SetValue(0);
            }
        }
        QVERIFY(!onTop(&today));
        QVERIFY(today.isVisible());
        // Only till then: shown again by the user it is an ordinary window like the rest.
        today.Hide();
        today.Show();
        settle();
        QVERIFY(!onTop(&today));
    }

    // Whatever the ticks of "always on top" in the options dialog, the windows kept on top
    // afterwards are the ones a start with the last setting keeps on top with the same
    // windows open: the options dialog, today's schedule (kept on top by its load step) and
    // the schedule book opened from it.
    void onTopAfterTicksAsAfterAStart_data() {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("on, off, on") << true << QList<int>{0, 1};
        QTest::newRow("on, off") << true << QList<int>{0};
        QTest::newRow("on, off, on, off, on") << true << QList<int>{0, 1, 0, 1};
        QTest::newRow("off, on") << false << QList<int>{1};
        QTest::newRow("off, on, off") << false << QList<int>{1, 0};
        QTest::newRow("off, on, off, on") << false << QList<int>{1, 0, 1};
    }
    void onTopAfterTicksAsAfterAStart() {
        QFETCH(bool, atStart);
        QFETCH(QList<int>, ticks);
        const auto openAndRead = [this](bool setting, const QList<int>& toTick) {
            startWith(setting);
            Form6& options = rt::form<Form6>();
            options.Show();
            settle();
            Form9& today = rt::form<Form9>();
            KeepOnTopTillTurnedFrom(&today); // as its load step does with op5
            today.Show();
            settle();
            today.Command1_Click();
            settle();
            for (int value : toTick) {
                options.Check8->SetValue(value);
                settle();
            }
            QStringList state;
            for (auto [name, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
                     {"her", &rt::form<Form1>()}, {"options", &options}, {"today", &today},
                     {"book", &rt::form<sr001>()}, {"bar", &rt::form<Form25>()}})
                state << QStringLiteral("%1 %2").arg(name, onTop(w) ? "on top" : "ordinary");
            return state.join(QStringLiteral(", "));
        };
        const QString afterTicks = openAndRead(atStart, ticks);
        cleanup();
        const QString afterStart = openAndRead(ticks.last() == 1, {});
        QCOMPARE(afterTicks, afterStart);
    }

    // A goodbye refused by the open address book (キャンセル to 終了確認) leaves her windows
    // as they were: her panel opened afterwards is kept on top as before with "always on
    // top", an ordinary window without it, and its items answer.
    void aRefusedQuitLeavesThePanelAsBefore_data() {
        QTest::addColumn<bool>("alwaysOnTop");
        QTest::addColumn<QString>("goodbye");
        for (bool on : {true, false}) {
            const char* setting = on ? "always on top: " : "always on top off: ";
            QTest::newRow(qPrintable(QString(setting) + "panel's quit")) << on << "panel";
            QTest::newRow(qPrintable(QString(setting) + "compact panel's quit")) << on << "compact";
            QTest::newRow(qPrintable(QString(setting) + "taskbar button closed")) << on << "taskbar";
        }
    }
    void aRefusedQuitLeavesThePanelAsBefore() {
        QFETCH(bool, alwaysOnTop);
        QFETCH(QString, goodbye);
        startWith(alwaysOnTop);
        fx->writeFile("ｱﾄﾞﾚｽ/mst_data.csv", QByteArray());
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        settle();
        add_main& book = rt::form<add_main>();
        QVERIFY(book.Visible());
        const auto onTopState = [&] {
            QStringList state;
            for (auto [name, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
                     {"her", &rt::form<Form1>()}, {"panel", ActiveCommandPanel()},
                     {"compact panel", &rt::form<Form10_a>()}, {"book", &book}})
                state << QStringLiteral("%1 %2").arg(name, onTop(w) ? "on top" : "ordinary");
            return state.join(QStringLiteral(", "));
        };
        const QString before = onTopState();
        fake::MessageBoxes& boxes = *fx->env.fakes.boxes;
        boxes.expect(plat::mb::Cancel, "データは保存されません。");
        if (goodbye == "taskbar") {
            rt::form<Form14>().Show();
            QVERIFY(rt::unload<Form14>(0));
            // Her queue, quiet here, would say the goodbye and then end her as this does.
            QuitAssistant(99);
        } else {
            CommandPanel& panel = goodbye == "compact" ? static_cast<CommandPanel&>(rt::form<Form10_a>())
                                                       : static_cast<CommandPanel&>(*ActiveCommandPanel());
            if (goodbye == "compact") {
                Form5& mini = rt::form<Form5>();
                EnterMiniMode();
                QVERIFY(mini.Visible());
                panel.Show();
            } else {
                ShowCommandPanel();
            }
            settle();
            panel.Picture6_MouseDown();
            panel.Picture6_MouseUp();
        }
        const auto asked = [&boxes] {
            for (const auto& b : boxes.shown)
                if (b.title == QStringLiteral("終了確認")) return true;
            return false;
        };
        QVERIFY(fx->env.scheduler().advanceUntil(asked, 120000));
        settle();
        QVERIFY(book.Visible());
        if (goodbye == "compact") LeaveMiniMode();
        QCOMPARE(onTopState(), before);
        // Her next click opens the panel where it was, and its item おぷしょん opens the dialog.
        rt::form<Form1>().Show();
        ShowCommandPanel();
        settle();
        CommandPanel& panel = *ActiveCommandPanel();
        QVERIFY(panel.isVisible());
        QCOMPARE(onTop(&panel), alwaysOnTop);
        QVERIFY(panel.Picture2(1)->isEnabled());
        panel.Picture2_MouseUp(1);
        settle();
        QVERIFY(rt::form<Form6>().isVisible());
    }

    // A window on top only because one of ours was steps back when shown again with none of
    // ours on top, and as soon as "always on top" is switched off.
    void onTopOnlyWhileAnotherIs_data() {
        QTest::addColumn<bool>("optionSwitchedOff");
        QTest::newRow("shown again") << false;
        QTest::newRow("always on top switched off") << true;
    }
    void onTopOnlyWhileAnotherIs() {
        QFETCH(bool, optionSwitchedOff);
        startWith(true);
        Form9& today = rt::form<Form9>();
        today.Show();
        today.Command1_Click();
        sr001& book = rt::form<sr001>();
        QVERIFY(onTop(&book));
        if (optionSwitchedOff) {
            rt::form<Form6>().Check8->SetValue(0);
            QVERIFY(!onTop(&book) && book.isVisible());
            return;
        }
        book.Hide();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (onTop(w)) w->hide();
        book.Show();
        QVERIFY(!onTop(&book));
    }

    // Tool windows that open at the screen's middle, at her side or partly off the screen land
    // clear of her and whole on the screen.
    void toolWindowPlacedClearOfHer_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("schedule book") << "sr001";
        QTest::newRow("dictionary search") << "Form2";
        QTest::newRow("dictionary register") << "Form3";
        QTest::newRow("options") << "Form6";
        QTest::newRow("clear of her but its bottom below the screen") << "Form2 low";
    }
    void toolWindowPlacedClearOfHer() {
        QFETCH(QString, window);
        startWith(true);
        Form1& her = rt::form<Form1>();
        rt::Form* f = nullptr;
        if (window == "sr001") {
            f = &rt::form<sr001>();
        } else if (window == "Form2") {
            f = &rt::form<Form2>();
            f->Move(her.Left() + 2500, her.Top() + 2500);
        } else if (window == "Form2 low") {
            // At the screen's left, away from her, its lower part past the screen's bottom.
            f = &rt::form<Form2>();
            f->Move(0, 11520 - f->Height() / 2);
        } else if (window == "Form3") {
            f = &rt::form<Form3>();
            f->Move(her.Left() + 2500, her.Top() + 2500);
        } else {
            // Centred on the screen, as her panel's item opens it.
            f = &rt::form<Form6>();
            f->Move(15360 / 2.0 - f->Width() / 2.0, 11520 / 2.0 - f->Height() / 2.0);
        }
        f->Show();
        settle();
        QVERIFY(f->isVisible());
        const QString meets = overlapText(f->frameGeometry(), AssistantWindowRects());
        QVERIFY2(meets.isEmpty(), qPrintable(meets));
        const QRect screen(0, 0, 1024, 768 - 40);
        QVERIFY(screen.contains(f->frameGeometry()));
    }

    // On a screen too small to hold a wide window beside her (she in the middle of 1024 × 768),
    // the window still keeps off the bar's open place and covers no more of her than the
    // least any place on the screen would.
    void wideWindowCoversTheLeastOfHer_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("browser from her panel") << "browser";
        QTest::newRow("launcher editor from the options dialog") << "editor";
    }
    void wideWindowCoversTheLeastOfHer() {
        QFETCH(QString, window);
        startWith(true);
        Form25& bar = rt::form<Form25>();
        bar.Show();
        rt::Form* f = nullptr;
        if (window == "browser") {
            ShowCommandPanel();
            ActiveCommandPanel()->RunCommandItem(10);
            f = &rt::form<web_form>();
        } else {
            rt::form<Form6>().Command12_Click();
            f = &rt::form<runtya>();
        }
        settle();
        QVERIFY(f->isVisible());
        const QRect work(0, 0, 1024, 768 - 40), frame = f->frameGeometry();
        QVERIFY(work.contains(frame));
        const QRect b = bar.frameGeometry();
        const QList<QRect> barOpen{QRect(1024 - b.width(), b.top(), b.width(), b.height())};
        const QString meets = overlapText(frame, barOpen);
        QVERIFY2(meets.isEmpty(), qPrintable(meets));
        const QList<QRect> her = AssistantWindowRects();
        const qint64 covered = coveredArea(frame, her), least = leastCoverOnScreen(frame.size(), work, her, barOpen);
        QVERIFY2(covered <= least, qPrintable(QStringLiteral("%1,%2 %3x%4 covers %5 px of her, the least is %6")
                                                  .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                  .arg(frame.height()).arg(covered).arg(least)));
    }

    // The launcher editor opens with the bar sliding out under it: it stands clear of the
    // bar's open place.
    void launcherEditorClearOfTheBar() {
        startWith(true);
        Form25& bar = rt::form<Form25>();
        bar.Show();
        rt::form<Form6>().Command12_Click();
        runtya& editor = rt::form<runtya>();
        settle();
        QVERIFY(editor.isVisible());
        QVERIFY(bar.Command2->Visible());
        const QRect open(1024 - bar.frameGeometry().width(), bar.frameGeometry().top(), bar.frameGeometry().width(),
                         bar.frameGeometry().height());
        const QString meets = overlapText(editor.frameGeometry(), QList<QRect>{open});
        QVERIFY2(meets.isEmpty(), qPrintable(meets));
    }

    // The weekly notices open beside the memo that opened them, where both can be read whole.
    void theNoticesOpenBesideTheMemo() {
        startWith(true);
        Form4& memo = rt::form<Form4>();
        memo.Show();
        settle();
        memo.Command3_Click();
        Form20& notices = rt::form<Form20>();
        settle();
        QVERIFY(notices.isVisible());
        const QString meets = overlapText(notices.frameGeometry(), QList<QRect>{memo.frameGeometry()});
        QVERIFY2(meets.isEmpty(), qPrintable(meets));
        const QRect n = notices.frameGeometry();
        QVERIFY2(QRect(0, 0, 1024, 768 - 40).contains(n), qPrintable(QString("%1,%2").arg(n.x()).arg(n.y())));
    }

    // Windows that a rule of their own places keep that place when they are shown: the weekly
    // notice card in the screen's middle (also with a reminder of the same minute bringing up
    // today's schedule, which the card then stands in front of), today's schedule docked
    // beside her, the shut-down confirmation in the screen's middle.
    void ownPlaceKept_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("weekly notice card") << "card";
        QTest::newRow("weekly notice card and a reminder of the same minute") << "card and reminder";
        QTest::newRow("today's schedule docked by a reminder") << "today";
        QTest::newRow("today's schedule docked partly below the screen") << "today low";
        QTest::newRow("shut-down confirmation") << "shut-down";
    }
    void ownPlaceKept() {
        QFETCH(QString, window);
        startWith(true);
        Form1& her = rt::form<Form1>();
        const QDateTime now = plat::services().clock->now();
        const QString hhmm = now.time().toString(QStringLiteral("HH:mm"));
        Form9& today = rt::form<Form9>();
        today.List1->Clear();
        today.List1->AddItem(hhmm + QStringLiteral("会議") + QString(18, QChar(0x3000)) + QStringLiteral("資料"));
        rt::Form* f = nullptr;
        QPoint expected;
        const auto centred = [](const rt::Form& w) {
            return QPoint(int(15360 / 2.0 - w.Width() / 2.0), int(11520 / 2.0 - w.Height() / 2.0));
        };
        if (window.startsWith("card")) {
            rt::form<Form20>().List1->AddItem(hhmm + QStringLiteral("月火水木金土日>ゴミ出しの日です"));
            CheckTimedNotices();
            f = &rt::form<Form21>();
            expected = centred(*f);
            if (window == "card and reminder") {
                her.Timer6_Timer();
                QVERIFY(today.isVisible());
            }
        } else if (window.startsWith("today")) {
            // Near the screen's bottom she leaves her side below the screen's edge for it.
            if (window == "today low") her.Move(her.Left(), 11520 - her.Height() / 2.0);
            her.Timer6_Timer();
            f = &today;
            expected = QPoint(int(her.Left() + her.Width()), int(her.Top() + rt::form<Form15>().Height()));
        } else {
            f = &rt::form<Form22>();
            f->Show();
            expected = centred(*f);
        }
        settle();
        QVERIFY(f->isVisible());
        const QPoint at(int(f->Left()), int(f->Top()));
        QVERIFY2(std::abs(at.x() - expected.x()) <= 15 && std::abs(at.y() - expected.y()) <= 15,
                 qPrintable(QStringLiteral("%1 stands at %2,%3 twips, not at its own place %4,%5")
                                .arg(f->objectName()).arg(at.x()).arg(at.y()).arg(expected.x()).arg(expected.y())));
    }
};

QTEST_MAIN(TestWindowStacking)
#include "test_window_stacking.moc"
