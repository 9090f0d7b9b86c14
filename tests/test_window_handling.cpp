// Handling her window with the mouse (drag, click, right click), her home and the home
// keeper, the on-screen guard, display changes, placing tool windows beside her, and the
// mini window with its own drag, compact panel and speech strip.

#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "schedule/QuickMemo.h"
#include "core/ClockMascot.h"
#include "tools/CpuMeter.h"
#include "tools/MemoryMeter.h"
#include "tools/ShortcutBox.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/Startup.h"
#include "support/assistant.h"

#include <QScreen>
#include <QtTest>
#include <QStyleHints>

namespace {

// The fake screen: 1024 x 768 pixels, a 40-pixel panel at the bottom.
constexpr int ScreenW = 15360, ScreenH = 11520, WorkH = 10920;

Form1& f1() {
    return rt::form<Form1>();
}
Form5& f5() {
    return rt::form<Form5>();
}
Form15& balloon() {
    return rt::form<Form15>();
}
Form19& strip() {
    return rt::form<Form19>();
}
Form10_a& compact() {
    return rt::form<Form10_a>();
}

void setLayout(const QString& layout) {
    rt::form<Form6>().Text3->SetText(layout);
}

// Puts her at a home of her own, as a finished drag leaves her.
void standAt(double left, double top) {
    f1().Move(left, top);
    Module().HomeLeft = left;
    Module().HomeTop = top;
}

void click(int button, double x = 1500, double y = 3000) {
    f1().ysTransForm1_MouseDown(button, 0, x, y);
    f1().ysTransForm1_MouseUp(button, 0, x, y);
}

void miniClick(int button, double x = 600, double y = 1500) {
    f5().ysTransForm1_MouseDown(button, 0, x, y);
    f5().ysTransForm1_MouseUp(button, 0, x, y);
}

} // namespace

class TestWindowHandling : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
        // Sizes of the designs, so that the arithmetic below does not hang on her picture.
        f1().Move(6000, 3000, 3000, 6000);
        Module().HomeLeft = 6000;
        Module().HomeTop = 3000;
        f5().Move(9000, 2000, 1200, 3000);
        balloon().SetHeight(1050);
        rt::form<Form10>().SetWidth(7260);
        rt::form<Form10>().SetHeight(5000);
        rt::form<Form10_0>().SetWidth(7155);
        rt::form<Form10_0>().SetHeight(5000);
        rt::form<Form10_8>().SetWidth(4230);
        rt::form<Form10_8>().SetHeight(5000);
        compact().Move(0, 0, 4000, 3000);
        setLayout("0");
    }
    void cleanup() { fx.reset(); }

    // --- always on top -------------------------------------------------------------

    // Her windows and the tools kept with them take and lose the flag in one order, the
    // core's own and those the panel and the tools registered interleaved; clearing it
    // loads nothing.
    void onTopOrder() {
        auto& m = Module();
        m.CpuMeterOn = m.MemoryMeterOn = m.LauncherBarOn = 1;
        rt::form<Form6>();
        // Loaded first: some take the flag themselves as they load.
        rt::form<Form7>();
        rt::form<Form23>();
        rt::form<cpu_MT>();
        rt::form<Form24>();
        rt::form<Form25>();
        auto& calls = fx->env.fakes.topmost->calls;
        calls.clear();
        SetAssistantWindowsTopmost();
        const QStringList order = {"Form1",  "Form5", "Form10_a", "Form6",  "Form15", "Form19",
                                   "Form7",  "Form23", "cpu_MT",  "Form24", "Form25"};
        QList<QPair<QString, bool>> expected;
        for (const QString& n : order) expected.append({n, true});
        QCOMPARE(calls, expected);
        calls.clear();
        ClearAssistantWindowsTopmost();
        for (auto& e : expected) e.second = false;
        QCOMPARE(calls, expected);
    }

    // --- her drag -------------------------------------------------------------------

    void dragMovesATenthPerStepAndTheRestAtTheRelease() {
        balloon().Show();
        f1().ysTransForm1_MouseDown(1, 0, 1500, 3000);
        struct Step {
            double x, y;
            int left, top;
        };
        // Each move goes a tenth of the pointer's offset from the press point.
        const Step steps[] = {{2500, 3500, 6100, 3050}, {2400, 3450, 6190, 3095}, {2300, 3400, 6270, 3135}};
        for (const Step& s : steps) {
            f1().ysTransForm1_MouseMove(1, 0, s.x, s.y);
            QCOMPARE(f1().Left(), s.left);
            QCOMPARE(f1().Top(), s.top);
            QCOMPARE(Module().HomeLeft, double(s.left));
            QCOMPARE(Module().HomeTop, double(s.top));
            QCOMPARE(f1().DragMoved, 1);
            QVERIFY(!balloon().Visible());
        }
        // The release moves the whole remaining offset: the grabbed point ends under the pointer.
        f1().ysTransForm1_MouseUp(1, 0, 2210, 3310);
        QCOMPARE(f1().Left(), 6980);
        QCOMPARE(f1().Top(), 3445);
        QCOMPARE(Module().HomeLeft, 6980.0);
        QCOMPARE(Module().HomeTop, 3445.0);
        QCOMPARE(f1().DragMoved, 0);
        QVERIFY(!rt::form<Form10>().Visible());
        QVERIFY(f1().Visible());
        // Her balloon is placed beside her again (it opens with the next message).
        QCOMPARE(balloon().Top(), 3445);
    }

    void movesThatAreNoDrag() {
        f1().ysTransForm1_MouseDown(1, 0, 1500, 3000);
        f1().ysTransForm1_MouseMove(0, 0, 2500, 3500); // no button held
        f1().ysTransForm1_MouseMove(1, 0, 1500, 3000); // still at the press point
        QCOMPARE(f1().DragMoved, 0);
        QCOMPARE(f1().Left(), 6000);
        QCOMPARE(f1().Top(), 3000);
    }

    // The mini window can vanish under a pointer whose button is still down, leaving her
    // under it: that button's moves and release were never pressed on her.
    void movesAndReleaseWithoutAPressAreIgnored() {
        f1().ysTransForm1_MouseMove(2, 0, 2500, 3500);
        f1().ysTransForm1_MouseUp(2, 0, 2500, 3500);
        QVERIFY(f1().Visible());
        QVERIFY(!f5().Visible());
        QCOMPARE(f1().Left(), 6000);
        QCOMPARE(f1().DragMoved, 0);
    }

    // --- releases: panel, mini window or nothing --------------------------------------

    void releaseOpensPanelOrSwitches_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("quitting");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("mini");
        QTest::newRow("left click") << "0" << 1 << 0 << false << true << false;
        QTest::newRow("middle click") << "1" << 4 << 0 << false << true << false;
        QTest::newRow("right click") << "0" << 2 << 0 << false << false << true;
        QTest::newRow("right drag") << "0" << 2 << 0 << true << false << true;
        QTest::newRow("left drag back to the start") << "0" << 1 << 0 << true << false << false;
        QTest::newRow("quitting: right click opens the panel") << "2" << 2 << 1 << false << true << false;
        QTest::newRow("quitting: right drag does nothing") << "0" << 2 << 1 << true << false << false;
        QTest::newRow("no layout: a click opens nothing") << "7" << 1 << 0 << false << false << false;
        QTest::newRow("no layout: right click still switches") << "7" << 2 << 0 << false << false << true;
    }
    void releaseOpensPanelOrSwitches() {
        QFETCH(QString, layout);
        QFETCH(int, button);
        QFETCH(int, quitting);
        QFETCH(bool, drag);
        QFETCH(bool, panel);
        QFETCH(bool, mini);
        setLayout(layout);
        Module().QuittingFlag = quitting;
        balloon().SetWidth(Form15::OpenWidth);
        balloon().Show();
        f1().ysTransForm1_MouseDown(button, 0, 1500, 3000);
        if (drag) {
            f1().ysTransForm1_MouseMove(button, 0, 1600, 3000);
            f1().ysTransForm1_MouseMove(button, 0, 1500, 3000);
        }
        f1().ysTransForm1_MouseUp(button, 0, 1500, 3000);
        rt::Form* active = ActiveCommandPanel();
        QCOMPARE(active && active->Visible(), panel);
        QCOMPARE(f5().Visible(), mini);
        QCOMPARE(f1().Visible(), !mini);
        if (mini) QCOMPARE(balloon().Width(), 0);
        QCOMPARE(f1().DragMoved, 0);
    }

    void clickPlacesThePanelOnTheScreen_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<double>("home");
        QTest::addColumn<int>("herLeft");
        QTest::addColumn<int>("panelLeft");
        // Arc: W 7260, K 3.1, W / K = 2341.9; the screen is 15360 wide.
        QTest::newRow("arc, room on both sides") << "0" << 6000.0 << 6000 << 3658;
        QTest::newRow("arc, near the right edge") << "0" << 12000.0 << 10442 << 8100;
        QTest::newRow("arc, near the left edge") << "0" << 1000.0 << 2342 << 0;
        QTest::newRow("ring, room on both sides") << "1" << 6000.0 << 6000 << 3692;
        // Oval: W 4230, K 1.5, W / K = 2820.
        QTest::newRow("oval, fits") << "2" << 12000.0 << 12000 << 9180;
        QTest::newRow("oval, near the right edge") << "2" << 14000.0 << 13950 << 11130;
        QTest::newRow("oval, near the left edge") << "2" << 2000.0 << 2820 << 0;
    }
    void clickPlacesThePanelOnTheScreen() {
        QFETCH(QString, layout);
        QFETCH(double, home);
        QFETCH(int, herLeft);
        QFETCH(int, panelLeft);
        setLayout(layout);
        standAt(home, 3000);
        click(1);
        rt::Form* panel = ActiveCommandPanel();
        QVERIFY(panel->Visible());
        QCOMPARE(f1().Left(), herLeft);
        QCOMPARE(panel->Left(), panelLeft);
        QCOMPARE(panel->Top(), 3100);
        QVERIFY(panel->Left() >= 0);
        QVERIFY(panel->Left() + panel->Width() <= ScreenW);
        QCOMPARE(Module().HomeLeft, home); // her home stays where she was
        // The home keeper leaves her while the panel is open and brings her home after.
        f1().Timer2.SetInterval(500);
        fx->env.advance(500);
        QCOMPARE(f1().Left(), herLeft);
        HideCommandPanel();
        fx->env.advance(500);
        QCOMPARE(f1().Left(), int(home));
        QCOMPARE(f1().Top(), 3000);
    }

    void leftPressClosesThePanelAndTheClickReopensIt() {
        click(1);
        Form10& panel = rt::form<Form10>();
        QVERIFY(panel.Visible());
        panel.Move(100, 100); // wherever it went meanwhile, it is placed anew
        // Past the double-click interval: a second click sooner belongs to the first.
        fx->env.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        f1().ysTransForm1_MouseDown(1, 0, 1500, 3000);
        QVERIFY(!panel.Visible());
        f1().ysTransForm1_MouseUp(1, 0, 1500, 3000);
        QVERIFY(panel.Visible());
        QCOMPARE(panel.Left(), 3658);
        QCOMPARE(panel.Top(), 3100);
    }

    void rightPressLeavesThePanelForTheRelease() {
        click(1);
        Form10& panel = rt::form<Form10>();
        f1().ysTransForm1_MouseDown(2, 0, 1500, 3000);
        QVERIFY(panel.Visible());
        f1().ysTransForm1_MouseUp(2, 0, 1500, 3000);
        QVERIFY(!panel.Visible());
        QVERIFY(f5().Visible());
        QVERIFY(!f1().Visible());
    }

    void homeKeeper_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<bool>("herVisible");
        QTest::addColumn<bool>("returned");
        QTest::newRow("panel closed") << "0" << false << true << true;
        QTest::newRow("panel closed, she is hidden") << "1" << false << false << true;
        QTest::newRow("panel open") << "2" << true << true << false;
        QTest::newRow("no layout") << "x" << false << true << false;
    }
    void homeKeeper() {
        QFETCH(QString, layout);
        QFETCH(bool, panelOpen);
        QFETCH(bool, herVisible);
        QFETCH(bool, returned);
        setLayout(layout);
        if (panelOpen) ActiveCommandPanel()->Show();
        f1().SetVisible(herVisible);
        f1().Move(500, 700);
        f1().Timer2_Timer();
        QCOMPARE(f1().Left(), returned ? 6000 : 500);
        QCOMPARE(f1().Top(), returned ? 3000 : 700);
    }

    // --- the on-screen guard and display changes ---------------------------------------

    void onScreenGuard_data() {
        QTest::addColumn<bool>("mini");
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<bool>("inside");
        QTest::newRow("centre on the left bound") << false << 0.0 << 5000.0 << true;
        QTest::newRow("centre on the right bound") << false << double(ScreenW) << 5000.0 << true;
        QTest::newRow("centre on the top bound") << false << 7000.0 << 0.0 << true;
        QTest::newRow("centre on the work area's bottom") << false << 7000.0 << double(WorkH) << true;
        QTest::newRow("left of the screen") << false << -1.0 << 5000.0 << false;
        QTest::newRow("right of the screen") << false << double(ScreenW + 1) << 5000.0 << false;
        QTest::newRow("above the screen") << false << 7000.0 << -1.0 << false;
        QTest::newRow("on the panel below the work area") << false << 7000.0 << double(WorkH + 1) << false;
        QTest::newRow("mini window inside") << true << double(ScreenW) << double(WorkH) << true;
        QTest::newRow("mini window left of the screen") << true << -1.0 << 5000.0 << false;
        QTest::newRow("mini window below the work area") << true << 7000.0 << double(WorkH + 1) << false;
    }
    void onScreenGuard() {
        QFETCH(bool, mini);
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(bool, inside);
        rt::Form& w = mini ? static_cast<rt::Form&>(f5()) : f1();
        w.Move(cx - w.Width() / 2.0, cy - w.Height() / 2.0);
        standAt(f1().Left(), f1().Top());
        const QPoint herBefore(f1().Left(), f1().Top()), miniBefore(f5().Left(), f5().Top());
        rt::form<Form10>().Show();
        compact().Show();
        KeepAssistantOnScreen();
        if (inside) {
            QCOMPARE(QPoint(f1().Left(), f1().Top()), herBefore);
            QCOMPARE(QPoint(f5().Left(), f5().Top()), miniBefore);
            QVERIFY(fx->queueCodes().isEmpty());
            QVERIFY(rt::form<Form10>().Visible());
            QVERIFY(compact().Visible());
            return;
        }
        // Both in the middle of the screen (not of the work area), whichever one was out.
        QCOMPARE(QPoint(f1().Left(), f1().Top()), QPoint(ScreenW / 2 - 1500, ScreenH / 2 - 3000));
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(ScreenW / 2 - 600, ScreenH / 2 - 1500));
        QCOMPARE(fx->queueCodes(), QStringList{"1405"});
        QCOMPARE(Module().HomeLeft, double(ScreenW / 2 - 1500));
        QCOMPARE(Module().HomeTop, double(ScreenH / 2 - 3000));
        QVERIFY(!rt::form<Form10>().Visible());
        QVERIFY(!compact().Visible());
    }

    void displayChangeWithBothInsideOnlySpeaks() {
        rt::form<Form10>().Show();
        f1().SysInfo1_DisplayChanged();
        QCOMPARE(fx->queueCodes(), QStringList{"1404"});
        QCOMPARE(f1().Left(), 6000);
        QVERIFY(rt::form<Form10>().Visible());
        QVERIFY(!rt::isLoaded<Form24>());
        QVERIFY(!rt::isLoaded<Form25>());
    }

    void displayChangeToASmallerScreenBringsEverythingBack() {
        // 800 x 600 pixels now: she stood at the right of the old screen.
        fx->env.fakes.screen->screen = QRect(0, 0, 12000, 9000);
        fx->env.fakes.screen->workArea = QRect(0, 0, 12000, 8400);
        f1().Move(13000, 3000);
        rt::form<Form25>().Command2->SetVisible(true); // the launcher bar stood open
        rt::form<Form10>().Show();
        compact().Show();
        f1().SysInfo1_DisplayChanged();
        QCOMPARE(fx->queueCodes(), (QStringList{"1404", "1405"}));
        QCOMPARE(QPoint(f1().Left(), f1().Top()), QPoint(4500, 1500));
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(5400, 3000));
        QCOMPARE(Module().HomeLeft, 4500.0);
        QCOMPARE(Module().HomeTop, 1500.0);

        // The meters, the launcher bar and the quick memo: loaded hidden, at their first places.
        Form24& memory = rt::form<Form24>();
        cpu_MT& cpu = rt::form<cpu_MT>();
        QCOMPARE(Module().MemoryMeterHome.Left, 12000.0 - memory.Width() - 3050);
        QCOMPARE(Module().MemoryMeterHome.Top, 9000 / 1.3 + 400);
        QCOMPARE(Module().CpuMeterHome.Left, 12000.0 - cpu.Width() - 3050);
        QCOMPARE(Module().CpuMeterHome.Top, 9000 / 1.3);
        QCOMPARE(QPoint(memory.Left(), memory.Top()), QPoint(12000 - memory.Width() - 3050, 7323));
        QCOMPARE(QPoint(cpu.Left(), cpu.Top()), QPoint(12000 - cpu.Width() - 3050, 6923));
        Form25& bar = rt::form<Form25>();
        QCOMPARE(QPoint(bar.Left(), bar.Top()), QPoint(12000 - bar.Width(), 7000));
        QVERIFY(!bar.Command2->Visible());
        MultiText& memo = rt::form<MultiText>();
        QCOMPARE(QPoint(memo.Left(), memo.Top()), QPoint(12000 - memo.Width(), 4500));
        QVERIFY(!memory.Visible());
        QVERIFY(!cpu.Visible());
        QVERIFY(!rt::form<Form10>().Visible());
        QVERIFY(!compact().Visible());
    }

    // One change of the display settings raises several screen signals; she speaks once.
    void screenSignalsOfOneChangeMakeOneDisplayChange() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        ConnectDisplayChanges(f1());
        ConnectDisplayChanges(f1()); // a second call adds no second set of connections
        QMetaObject::invokeMethod(screen, "geometryChanged", Qt::DirectConnection, Q_ARG(QRect, QRect()));
        QMetaObject::invokeMethod(screen, "availableGeometryChanged", Qt::DirectConnection,
                                  Q_ARG(QRect, QRect()));
        QVERIFY(fx->queueCodes().isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(fx->queueCodes(), QStringList{"1404"});
        QMetaObject::invokeMethod(screen, "geometryChanged", Qt::DirectConnection, Q_ARG(QRect, QRect()));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(fx->queueCodes(), (QStringList{"1404", "1404"}));
    }

    // --- tool windows beside her -------------------------------------------------------

    void placeBesideAssistant_data() {
        QTest::addColumn<int>("rule"); // 0 left edge, 1 centre
        QTest::addColumn<bool>("herVisible");
        QTest::addColumn<double>("herLeft");
        QTest::addColumn<QPoint>("mini");
        QTest::addColumn<QPoint>("expected");
        const QPoint miniAway(9000, 2000);
        // She stands at Top 3000, 3000 wide; the balloon is 1050 high; the window 4000 x 2500.
        QTest::newRow("left edge: to her right") << 0 << true << 6000.0 << miniAway << QPoint(9000, 4050);
        QTest::newRow("left edge: on the middle, right")
            << 0 << true << 7680.0 << miniAway << QPoint(10680, 4050);
        QTest::newRow("left edge: to her left") << 0 << true << 7681.0 << miniAway << QPoint(3681, 4050);
        QTest::newRow("left edge: her centre past the middle")
            << 0 << true << 6500.0 << miniAway << QPoint(9500, 4050);
        QTest::newRow("centre: her centre past the middle")
            << 1 << true << 6500.0 << miniAway << QPoint(2500, 4050);
        QTest::newRow("centre: her centre on the middle")
            << 1 << true << 6180.0 << miniAway << QPoint(9180, 4050);
        QTest::newRow("left edge: she is hidden, still beside her")
            << 0 << false << 6000.0 << miniAway << QPoint(9000, 4050);
        QTest::newRow("centre, hidden: mini at the upper left")
            << 1 << false << 6000.0 << QPoint(2000, 1000) << QPoint(3200, 1000);
        // On the mini window's left its speech strip reaches 3000 twips: the window goes beyond it.
        QTest::newRow("centre, hidden: mini at the lower right")
            << 1 << false << 6000.0 << QPoint(12000, 8000) << QPoint(12000 - 3000 - 4000 - 60, 8500);
        QTest::newRow("centre, hidden: mini pinned top right")
            << 1 << false << 6000.0 << QPoint(ScreenW - 1200, 0) << QPoint(ScreenW - 1200 - 3000 - 4000 - 60, 0);
        QTest::newRow("centre, hidden: mini centred")
            << 1 << false << 6000.0 << QPoint(7080, 4260) << QPoint(8280, 4260);
    }
    void placeBesideAssistant() {
        QFETCH(int, rule);
        QFETCH(bool, herVisible);
        QFETCH(double, herLeft);
        QFETCH(QPoint, mini);
        QFETCH(QPoint, expected);
        f1().SetVisible(herVisible);
        f1().SetLeft(herLeft);
        f5().Move(mini.x(), mini.y());
        rt::Form window(rt::Form::Border::Tool);
        window.Move(0, 0, 4000, 2500);
        PlaceBesideAssistant(&window, rule == 0 ? BesideRule::LeftEdge : BesideRule::Centre);
        QCOMPARE(QPoint(window.Left(), window.Top()), expected);
    }

    // --- the mini window ---------------------------------------------------------------

    void enterMiniModeWithThePins_data() {
        QTest::addColumn<int>("pin");
        QTest::addColumn<int>("pin2");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("no pin: where it last stood") << 0 << 0 << QPoint(9000, 2000);
        QTest::newRow("top right") << 1 << 0 << QPoint(ScreenW - 1200, 0);
        QTest::newRow("top right II") << 0 << 1 << QPoint(ScreenW - 1200 - 950, 0);
    }
    void enterMiniModeWithThePins() {
        QFETCH(int, pin);
        QFETCH(int, pin2);
        QFETCH(QPoint, expected);
        rt::form<Form6>().Check9->SetValue(pin);
        rt::form<Form6>().Check10->SetValue(pin2);
        click(2);
        QVERIFY(!f1().Visible());
        QVERIFY(f5().Visible());
        QCOMPARE(QPoint(f5().Left(), f5().Top()), expected);

        // A right press brings her back at once, where she stood; its release does nothing.
        compact().Show();
        f5().ysTransForm1_MouseDown(2, 0, 600, 1500);
        QVERIFY(f1().Visible());
        QVERIFY(!f5().Visible());
        QVERIFY(!compact().Visible());
        QCOMPARE(QPoint(f1().Left(), f1().Top()), QPoint(6000, 3000));
        f5().ysTransForm1_MouseUp(2, 0, 600, 1500);
        QVERIFY(f1().Visible());
        QVERIFY(!f5().Visible());
        QVERIFY(!compact().Visible());
    }

    void miniClickOpensTheCompactPanelAtItsLeft() {
        EnterMiniMode();
        miniClick(1);
        QVERIFY(compact().Visible());
        QCOMPARE(QPoint(compact().Left(), compact().Top()), QPoint(9000 - 4000, 2000));
        compact().Move(0, 0);
        f5().ysTransForm1_MouseDown(1, 0, 600, 1500);
        QVERIFY(!compact().Visible());
        f5().ysTransForm1_MouseUp(1, 0, 600, 1500);
        QVERIFY(compact().Visible());
        QCOMPARE(QPoint(compact().Left(), compact().Top()), QPoint(5000, 2000));
        // Other buttons open nothing.
        compact().Hide();
        miniClick(4);
        QVERIFY(!compact().Visible());
    }

    // Wherever the mini window stands, its panel opens whole on the screen: at its left,
    // else at its right, and never past an edge (the panel here is 4000 x 3000 twips, the
    // mini window 1305 x 3015).
    void compactPanelOpensWholeOnTheScreen_data() {
        QTest::addColumn<QPoint>("mini");
        QTest::addColumn<QPoint>("panel");
        QTest::newRow("room at its left") << QPoint(9000, 2000) << QPoint(5000, 2000);
        QTest::newRow("at the left edge") << QPoint(0, 2000) << QPoint(1305, 2000);
        QTest::newRow("half off the left edge") << QPoint(-600, 2000) << QPoint(705, 2000);
        QTest::newRow("mostly off the left edge") << QPoint(-1300, 2000) << QPoint(5, 2000);
        QTest::newRow("right edge") << QPoint(ScreenW - 1305, 2000) << QPoint(ScreenW - 1305 - 4000, 2000);
        QTest::newRow("above the top") << QPoint(9000, -900) << QPoint(5000, 0);
        QTest::newRow("low on the screen") << QPoint(9000, ScreenH - 2000) << QPoint(5000, ScreenH - 3000);
    }
    void compactPanelOpensWholeOnTheScreen() {
        QFETCH(QPoint, mini);
        QFETCH(QPoint, panel);
        EnterMiniMode();
        f5().Move(mini.x(), mini.y(), 1305, 3015);
        miniClick(1);
        QVERIFY(compact().Visible());
        QCOMPARE(QPoint(compact().Left(), compact().Top()), panel);
    }

    void miniDragGoesATwelfthAndStaysAtTheRelease() {
        EnterMiniMode();
        f5().ysTransForm1_MouseDown(1, 0, 600, 1500);
        f5().ysTransForm1_MouseMove(1, 0, 720, 1740);
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(9010, 2020));
        QCOMPARE(f5().MiniDragMoved, 1);
        f5().ysTransForm1_MouseMove(1, 0, 840, 1980);
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(9030, 2060));
        f5().ysTransForm1_MouseUp(1, 0, 840, 1980);
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(9030, 2060));
        QVERIFY(!compact().Visible());
        // Her home is hers alone: the mini window's drag does not touch it.
        QCOMPARE(Module().HomeLeft, 6000.0);
    }

    void miniMoveTooSmallToMoveIsNoDrag() {
        EnterMiniMode();
        f5().ysTransForm1_MouseDown(1, 0, 600, 1500);
        f5().ysTransForm1_MouseMove(1, 0, 605, 1505);
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(9000, 2000));
        QCOMPARE(f5().MiniDragMoved, 0);
        f5().ysTransForm1_MouseUp(1, 0, 605, 1505);
        QVERIFY(compact().Visible());
    }

    void miniOnePixelJitterIsStillAClick() {
        // The pointer comes in twips; a hand that shakes by a pixel each way moves the window
        // by a twip or two, which the screen does not show.
        EnterMiniMode();
        f5().ysTransForm1_MouseDown(1, 0, 600, 1500);
        for (QPoint p : {QPoint(615, 1500), QPoint(615, 1515), QPoint(600, 1500), QPoint(585, 1485)})
            f5().ysTransForm1_MouseMove(1, 0, p.x(), p.y());
        QCOMPARE(f5().MiniDragMoved, 0);
        f5().ysTransForm1_MouseUp(1, 0, 585, 1485);
        QVERIFY(compact().Visible());
        // Enough movement to shift the window a whole pixel is a drag.
        compact().Hide();
        f5().ysTransForm1_MouseDown(1, 0, 600, 1500);
        f5().ysTransForm1_MouseMove(1, 0, 720, 1500);
        QCOMPARE(f5().MiniDragMoved, 1);
        f5().ysTransForm1_MouseUp(1, 0, 720, 1500);
        QVERIFY(!compact().Visible());
    }

    void miniWhileQuitting() {
        EnterMiniMode();
        Module().QuittingFlag = 1;
        f5().ysTransForm1_MouseDown(2, 0, 600, 1500);
        f5().ysTransForm1_MouseUp(2, 0, 600, 1500);
        QVERIFY(f5().Visible());
        QVERIFY(!f1().Visible());
        miniClick(1);
        QVERIFY(compact().Visible());
    }

    void miniReleaseWithoutAPressIsIgnored() {
        EnterMiniMode();
        f5().ysTransForm1_MouseMove(1, 0, 1800, 1500);
        f5().ysTransForm1_MouseUp(1, 0, 1800, 1500);
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(9000, 2000));
        QVERIFY(!compact().Visible());
    }

    void speechStripFollowsTheMiniWindow() {
        // Hidden, the timer ticks once a second and keeps the strip closed.
        fx->env.advance(20);
        QCOMPARE(f5().Timer1.Interval(), 1000);
        f1().Label1->SetCaption("こんにちは");
        fx->env.advance(1000);
        QCOMPARE(strip().Width(), 0);

        f5().Move(0, 500); // at the left screen edge the strip lies off the screen
        EnterMiniMode();
        fx->env.advance(1000);
        QCOMPARE(f5().Timer1.Interval(), 10);
        QCOMPARE(strip().Width(), Form19::OpenWidth);
        QCOMPARE(strip().Label1->Caption(), QString("こんにちは"));
        QCOMPARE(QPoint(strip().Left(), strip().Top()), QPoint(-3000, 500));
        f1().Label1->SetCaption("こんにちは、");
        f5().Move(4000, 600);
        fx->env.advance(10);
        QCOMPARE(strip().Label1->Caption(), QString("こんにちは、"));
        QCOMPARE(QPoint(strip().Left(), strip().Top()), QPoint(1000, 600));

        // The typewriter closes it at the end of a message; it opens with the next one.
        f1().Label1->SetCaption(QString());
        strip().SetWidth(0);
        fx->env.advance(50);
        QCOMPARE(strip().Width(), 0);
        f1().Label1->SetCaption("次");
        fx->env.advance(10);
        QCOMPARE(strip().Width(), Form19::OpenWidth);

        LeaveMiniMode();
        fx->env.advance(10);
        QCOMPARE(f5().Timer1.Interval(), 1000);
        QCOMPARE(strip().Width(), 0);
    }

    void restoreMiniModeAtStart() {
        f1().DragMoved = 1;
        balloon().SetWidth(Form15::OpenWidth);
        rt::form<Form10>().Show();
        rt::form<Form6>().Check10->SetValue(1);
        RestoreMiniModeAtStart();
        QCOMPARE(f1().DragMoved, 0);
        QCOMPARE(balloon().Width(), 0);
        QVERIFY(!rt::form<Form10>().Visible());
        QVERIFY(!f1().Visible());
        QVERIFY(f5().Visible());
        QCOMPARE(QPoint(f5().Left(), f5().Top()), QPoint(ScreenW - 1200 - 950, 0));
    }

    void startsInMiniModeFiveSecondsAfterStartWhenItWasInUse() {
        fx.reset();
        fx = std::make_unique<AssistantFixture>();
        fx->writeSettings([](SettingsFile& s) { s.miniMode = 1; });
        Module().MiniModeAtExit = 1;
        fx->start();
        fx->env.advance(4900);
        QVERIFY(f1().Visible());
        QVERIFY(!f5().Visible());
        fx->env.advance(200);
        QVERIFY(!f1().Visible());
        QVERIFY(f5().Visible());
    }
};

QTEST_MAIN(TestWindowHandling)
#include "test_window_handling.moc"
