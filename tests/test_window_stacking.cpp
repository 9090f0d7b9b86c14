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
#include "tools/InternetWindow.h"
#include "tools/PageSubscription.h"
#include "tools/SimpleBrowser.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"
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

// The subscription switched on for a page, as its settings window writes it.
QByteArray subscriptionOn() {
    QByteArray out = "http://w.example/\r\n 1\r\n 0\r\n 0\r\n 1\r\n";
    for (int i = 0; i < 8; ++i) out += "0\r\n";
    return out;
}

// The internet window's placement file: top, left, height and width in twips.
QByteArray placementFile(const QRect& r) {
    QByteArray out;
    for (int v : {r.top(), r.left(), r.height(), r.width()})
        out += rt::encodeCp932(rt::Str(v)) + "\r\n";
    return out;
}

QString twipsText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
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

    // A window whose place is saved for it opens there when the page subscription brings it
    // up, over her or her mini window too, and its close at the end writes that same place
    // back: the user's place is never replaced by one the program chose. Only a place that
    // cannot be its own (no saved place: the screen's middle) steps aside for her.
    void savedPlaceKept_data() {
        QTest::addColumn<bool>("mini");
        QTest::addColumn<QPoint>("offset"); // from her (or the mini window's) corner, twips
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("saved");
        QTest::newRow("internet window saved over her") << false << QPoint(900, 900) << QSize(4560, 1965) << true;
        QTest::newRow("internet window saved over her, reaching past the screen's right edge")
            << false << QPoint(1500, 3000) << QSize(12000, 3000) << true;
        QTest::newRow("internet window saved over her mini window") << true << QPoint(300, 600) << QSize(4560, 1965) << true;
        QTest::newRow("internet window without a saved place steps aside") << false << QPoint() << QSize() << false;
    }
    void savedPlaceKept() {
        QFETCH(bool, mini);
        QFETCH(QPoint, offset);
        QFETCH(QSize, size);
        QFETCH(bool, saved);
        startWith(true);
        fx->writeFile("i_sys.ini", subscriptionOn());
        rt::Form& under = mini ? static_cast<rt::Form&>(rt::form<Form5>()) : rt::form<Form1>();
        if (mini) {
            EnterMiniMode();
            settle();
            QVERIFY(under.isVisible());
        }
        const QRect place(under.Left() + offset.x(), under.Top() + offset.y(), size.width(), size.height());
        if (saved) fx->writeFile("i_sys2.ini", placementFile(place));
        // The clock's check of the subscription opens it.
        rt::form<Form1>().Timer3.SetInterval(1000);
        fx->env.advance(1000);
        QVERIFY(rt::isLoaded<Form16>());
        Form16& page = rt::form<Form16>();
        settle();
        QVERIFY(page.isVisible());
        const QRect at(page.Left(), page.Top(), page.Width(), page.Height());
        if (!saved) {
            // Nothing of the user's to keep: clear of her, as every window that steps aside.
            const QString meets = overlapText(page.frameGeometry(), AssistantWindowRects());
            QVERIFY2(meets.isEmpty(), qPrintable(meets));
            return;
        }
        QVERIFY2(at == place, qPrintable(QStringLiteral("the internet window saved at %1 opened at %2")
                                             .arg(twipsText(place), twipsText(at))));
        QuitAssistant(0);
        QCOMPARE(fx->readFile("i_sys2.ini"), placementFile(place));
    }

    // Today's schedule, shown beside her at the start, and the subscribed page, both opening
    // by themselves, never hide one another, whichever comes first: the page without a place
    // of its own goes aside for her clear of the schedule too (also when the schedule comes
    // after it, docking where the page had gone); the page saved where the schedule docks
    // keeps its place, and the schedule docks at her other side, which holds it whole (also
    // when it was docked first and the page then opens there). With her near the screen's left
    // edge her other side cannot hold it: it stands nearby, still clear of the page.
    void selfOpenedWindowsDoNotCover_data() {
        QTest::addColumn<bool>("pageFirst");
        QTest::addColumn<bool>("pageSaved"); // where today's schedule docks at her right
        QTest::addColumn<QPoint>("her");     // her corner, twips
        QTest::newRow("her at 240,240: the page goes aside for her, then today's schedule docks")
            << true << false << QPoint(3600, 3600);
        QTest::newRow("her at 240,240: today's schedule docks, then the page goes aside for her")
            << false << false << QPoint(3600, 3600);
        QTest::newRow("the page saved where today's schedule docks, then today's schedule")
            << true << true << QPoint(6000, 3600);
        QTest::newRow("today's schedule docks, then the page saved where it docked")
            << false << true << QPoint(6000, 3600);
        QTest::newRow("her at 240,240: the page saved where today's schedule docks, then today's schedule")
            << true << true << QPoint(3600, 3600);
        QTest::newRow("her at 240,240: today's schedule docks, then the page saved where it docked")
            << false << true << QPoint(3600, 3600);
    }
    void selfOpenedWindowsDoNotCover() {
        QFETCH(bool, pageFirst);
        QFETCH(bool, pageSaved);
        QFETCH(QPoint, her);
        startWith(true);
        Form1& f1 = rt::form<Form1>();
        f1.Move(her.x(), her.y());
        Module().HomeLeft = f1.Left();
        Module().HomeTop = f1.Top();
        fx->writeFile("i_sys.ini", subscriptionOn());
        const QRect saved(f1.Left() + f1.Width(), f1.Top() + rt::form<Form15>().Height(), 6000, 3000);
        if (pageSaved) fx->writeFile("i_sys2.ini", placementFile(saved));
        Form9& today = rt::form<Form9>();
        const auto openPage = [this] {
            rt::form<Form1>().Timer3.SetInterval(1000);
            fx->env.advance(1000);
            QVERIFY(rt::isLoaded<Form16>());
            settle();
        };
        // As the start shows it with the shipped options: docked, kept on top, announced.
        const auto showToday = [&today] {
            KeepOnTopTillTurnedFrom(&today);
            today.Timer1_Timer();
            settle();
        };
        if (pageFirst) {
            openPage();
            showToday();
        } else {
            showToday();
            openPage();
        }
        settle();
        Form16& page = rt::form<Form16>();
        QVERIFY(page.isVisible() && today.isVisible());
        const QString covers = overlapText(today.frameGeometry(), QList<QRect>{page.frameGeometry()});
        QVERIFY2(covers.isEmpty(), qPrintable(QStringLiteral("today's schedule covers the page: ") + covers));
        QVERIFY(QRect(0, 0, 1024, 768 - 40).contains(today.frameGeometry()));
        if (pageSaved) {
            QCOMPARE(QRect(page.Left(), page.Top(), page.Width(), page.Height()), saved);
            if (f1.Left() >= today.Width()) QCOMPARE(today.Left(), f1.Left() - today.Width());
        } else {
            // Docked at her right as ever; the page, not the user's place, went aside.
            QCOMPARE(today.Left(), f1.Left() + f1.Width());
            const QString meets = overlapText(page.frameGeometry(), AssistantWindowRects());
            QVERIFY2(meets.isEmpty(), qPrintable(meets));
        }
    }
};

QTEST_MAIN(TestWindowStacking)
#include "test_window_stacking.moc"
