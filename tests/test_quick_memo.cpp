// The quick memo drawer: where it loads, its slide on timer ticks, the stored open place,
// dragging, the tabs and pages, and its topmost state.

#include "core/Exit.h"
#include "core/AssistantWindow.h"
#include "panel/OptionsDialog.h"
#include "schedule/QuickMemo.h"
#include "core/AssistantState.h"
#include "support/assistant.h"

#include <QtTest>

namespace {

// Screen sizes are 1024 x 768 pixels at 15 units per pixel, the scale the drag coordinates also
// use; OpenFlush is the drawer's left when its right edge meets the screen's, and Closed is its
// left when only ClosedShowing of it is on screen.
constexpr int ScreenWidth = 1024 * 15, ScreenHeight = 768 * 15;
constexpr int OpenFlush = ScreenWidth - MultiText::DrawerWidth;
constexpr int Closed = ScreenWidth - MultiText::ClosedShowing;

} // namespace

class TestQuickMemo : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    // Writes the settings file, with the optional edit, before starting the assistant, so the edit
    // is in place when it loads.
    void startWith(const std::function<void(SettingsFile&)>& edit = {}) {
        fx->writeSettings(edit);
        fx->start();
        fx->quiet();
    }
    // Advancing the fake clock by 1000 lets the load slide finish, so the drawer is at Closed, as
    // loadsInFullThenSlidesShut shows.
    MultiText& closedDrawer() {
        MultiText& m = rt::form<MultiText>();
        fx->env.advance(1000);
        return m;
    }

  private slots:
    void initTestCase() {
        // previous is static so the lambda, which captures nothing, can still pass every other
        // message on to the handler installed before it.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& c, const QString& text) {
            if (text.startsWith(QLatin1String("This plugin does not support"))) return;
            if (previous) previous(type, c, text);
        });
    }
    // Each test gets a fresh fixture, so settings, clock and forms never carry over from another
    // test.
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    void loadsInFullThenSlidesShut() {
        startWith();
        MultiText& m = rt::form<MultiText>();
        // The drawer loads fully open at OpenFlush, centred vertically, with page i holding the
        // text i, page and tab 0 in front and the closing handle Command3 hidden.
        QCOMPARE(m.Left(), OpenFlush);
        QCOMPARE(m.Top(), ScreenHeight / 2 - MultiText::DrawerHeight / 2);
        for (int i = 0; i < MultiText::PageCount; ++i) QCOMPARE(m.Text1(i)->Text(), QString::number(i));
        QCOMPARE(m.FrontPage(), 0);
        QCOMPARE(m.FrontTab(), 0);
        QVERIFY(!m.Command3->Visible());
        // One 10 ms timer tick moves it one SlideStep toward the edge; by 1000 ms it rests at
        // Closed and the timer is stopped.
        fx->env.advance(10);
        QCOMPARE(m.Left(), OpenFlush + MultiText::SlideStep);
        fx->env.advance(1000);
        QCOMPARE(m.Left(), Closed);
        QVERIFY(!m.Timer1.running());
        // Shaped to its picture: the handle's bay belongs to it, the corner above does not.
        QVERIFY(m.mask().isEmpty() || (m.mask().contains(QPoint(10, 30)) && !m.mask().contains(QPoint(0, 0))));
    }

    // The shipped settings hold 0 as the open place: the first opening stops beside her
    // first place (the screen's middle), at her right, and not at the screen's left edge.
    void firstOpeningStopsBesideHer() {
        startWith([](SettingsFile& s) { s.quickMemoLeft = 0; });
        QCOMPARE(Module().QuickMemoLeft, 0.0);
        MultiText& m = closedDrawer();
        QTest::mouseClick(m.Command2, Qt::LeftButton, {}, QPoint(30, 20));
        fx->env.advance(2000);
        QVERIFY(!m.Timer1.running());
        const Form1& her = rt::form<Form1>();
        // She stands centred on the screen; the drawer must stop at or beyond her right edge and
        // stay within the screen.
        QCOMPARE(her.Left(), int(std::lround(ScreenWidth / 2.0 - her.Width() / 2.0)));
        QVERIFY2(m.Left() >= her.Left() + her.Width(), qPrintable(QString::number(m.Left())));
        QVERIFY(m.Left() + m.Width() <= ScreenWidth);
    }

    void opensToItsStoredPlace_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("open");
        // A stored place at or past OpenFlush, Closed included, opens to flush; a place inside is
        // reached exactly, whether or not it lies a whole number of steps from Closed.
        QTest::newRow("closed at the last exit: flush with the edge") << double(Closed) << OpenFlush;
        QTest::newRow("just past flush") << double(OpenFlush + 1) << OpenFlush;
        QTest::newRow("flush") << double(OpenFlush) << OpenFlush;
        QTest::newRow("well inside, last step overshoots") << 3000.0 << 3000;
        QTest::newRow("on a step") << double(Closed - 20 * MultiText::SlideStep) << Closed - 20 * MultiText::SlideStep;
    }
    void opensToItsStoredPlace() {
        QFETCH(double, stored);
        QFETCH(int, open);
        startWith();
        Module().QuickMemoLeft = stored;
        MultiText& m = closedDrawer();
        QTest::mouseClick(m.Command2, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(m.Command3->Visible());
        fx->env.advance(10);
        // Opening shows Command3 at once, and the first tick moves one step left from Closed.
        QCOMPARE(m.Left(), Closed - MultiText::SlideStep);
        fx->env.advance(3000);
        QCOMPARE(m.Left(), open);
        QVERIFY(!m.Timer1.running());
        QCOMPARE(m.Command3->Visible(), true);
        // And back to the strip.
        QTest::mouseClick(m.Command3, Qt::RightButton, {}, QPoint(30, 20));
        fx->env.advance(3000);
        QCOMPARE(m.Left(), Closed);
    }

    void turnsAroundMidSlide() {
        startWith();
        Module().QuickMemoLeft = 3000;
        MultiText& m = closedDrawer();
        // The click handlers are called directly here, without going through the mouse.
        m.Command2_Click();
        fx->env.advance(50);
        // 50 ms is five ticks; after closing is asked, the next tick moves one step back, so the
        // slide turns without a jump.
        QCOMPARE(m.Left(), Closed - 5 * MultiText::SlideStep);
        m.Command3_Click();
        fx->env.advance(10);
        QCOMPARE(m.Left(), Closed - 4 * MultiText::SlideStep);
        fx->env.advance(1000);
        QCOMPARE(m.Left(), Closed);
    }

    void dragMovesItAndTheOpenPlace_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        // The button values follow the mouse handler's codes; only the left button alone drags.
        QTest::newRow("left button") << 1 << true;
        QTest::newRow("right button") << 2 << false;
        QTest::newRow("both buttons") << 3 << false;
    }
    void dragMovesItAndTheOpenPlace() {
        QFETCH(int, button);
        QFETCH(bool, moves);
        startWith([](SettingsFile& s) { s.quickMemoLeft = 3000; });
        Module().QuickMemoLeft = 3000;
        MultiText& m = closedDrawer();
        m.Command2_Click();
        fx->env.advance(3000);
        QCOMPARE(m.Left(), 3000);
        const int top = m.Top();
        // The pointer moves 40 pixels left and 10 down: the drawer follows it.
        m.Form_MouseDown(button, 0, 100 * 15, 20 * 15);
        m.Form_MouseMove(button, 0, 60 * 15, 30 * 15);
        const int left = moves ? 3000 - 600 : 3000;
        QCOMPARE(m.Left(), left);
        QCOMPARE(m.Top(), moves ? top + 150 : top);
        QCOMPARE(Module().QuickMemoLeft, double(left));
        // Closing and opening again comes back to where it was dragged.
        m.Command3_Click();
        fx->env.advance(3000);
        m.Command2_Click();
        fx->env.advance(3000);
        QCOMPARE(m.Left(), left);
        // The exit keeps the drawer's place.
        QuitAssistant(3);
        const SettingsFile s = SettingsFile::read(fx->env.path("sys.ini"));
        QCOMPARE(s.quickMemoLeft, double(left));
        QCOMPARE(s.quickMemoTop, double(m.Top()));
    }

    void aDisplayChangeBringsItBackClosed() {
        startWith();
        Module().QuickMemoLeft = 3000;
        MultiText& m = closedDrawer();
        m.Command2_Click();
        fx->env.advance(3000);
        // 800 x 600 pixels now, and she stood past the new right edge.
        fx->env.fakes.screen->screen = QRect(0, 0, 12000, 9000);
        fx->env.fakes.screen->workArea = QRect(0, 0, 12000, 8400);
        rt::form<Form1>().Move(13000, 3000);
        rt::form<Form1>().SysInfo1_DisplayChanged();
        // After the change the drawer is flush with the new right edge at top 4500 and closed, its
        // Command3 hidden; opening again still goes to the stored 3000.
        QCOMPARE(QPoint(m.Left(), m.Top()), QPoint(12000 - MultiText::DrawerWidth, 4500));
        QVERIFY(!m.Command3->Visible());
        m.Command2_Click();
        fx->env.advance(3000);
        QCOMPARE(m.Left(), 3000);
    }

    void tabsBringTheirPageForward() {
        startWith();
        MultiText& m = closedDrawer();
        // The text typed on page 3 must still be there after another page is brought forward and
        // page 3 comes back.
        m.Text1(3)->SetText("牛乳を買う");
        QTest::mouseClick(m.Image1(3), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m.FrontPage(), 3);
        QCOMPARE(m.FrontTab(), 3);
        // The front tab shows Image2's picture and every other tab Image3's.
        for (int i = 0; i < MultiText::PageCount; ++i)
            QCOMPARE(m.Image1(i)->Picture(), i == 3 ? m.Image2->Picture() : m.Image3->Picture());
        m.Image1_Click(1);
        QCOMPARE(m.FrontPage(), 1);
        m.Image1_Click(3);
        QCOMPARE(m.Text1(3)->Text(), QString("牛乳を買う"));
        // Pages always lie over the tabs and the frame, the handles over the pages.
        const QObjectList order = m.children();
        for (int i = 0; i < MultiText::PageCount; ++i) {
            QVERIFY(order.indexOf(m.Text1(i)) > order.indexOf(m.Image4));
            QVERIFY(order.indexOf(m.Text1(i)) > order.indexOf(m.Image1(3)));
            QVERIFY(order.indexOf(m.Text1(i)) < order.indexOf(m.Command2));
        }
    }

    void theOptionOpensItAtItsPlace_data() {
        QTest::addColumn<bool>("lastPosition");
        QTest::addColumn<int>("top");
        QTest::newRow("last position") << true << 1234;
        QTest::newRow("centred") << false << ScreenHeight / 2 - MultiText::DrawerHeight / 2;
    }
    void theOptionOpensItAtItsPlace() {
        QFETCH(bool, lastPosition);
        QFETCH(int, top);
        fx->writeSettings([lastPosition](SettingsFile& s) {
            s.setOption(19, true);
            // Option 1 comes from the row: when true the drawer opens at the stored top of 1234,
            // otherwise it is centred.
            s.setOption(1, lastPosition);
            s.setOption(8, true);
            s.quickMemoTop = 1234;
        });
        fx->start();
        // The clock is advanced, for up to 60000 ms, until the drawer is loaded and visible, since
        // with these options it appears without a click.
        QVERIFY(fx->env.scheduler().advanceUntil(
            [] { return rt::isLoaded<MultiText>() && rt::form<MultiText>().Visible(); }, 60000));
        MultiText& m = rt::form<MultiText>();
        QCOMPARE(m.Top(), top);
        QVERIFY(fx->env.fakes.topmost->isTopmost(&m));
        // The option is read only when the drawer loads.
        rt::form<Form6>().Check8->SetValue(0);
        QVERIFY(fx->env.fakes.topmost->isTopmost(&m));
    }
};

QTEST_MAIN(TestQuickMemo)
#include "test_quick_memo.moc"
