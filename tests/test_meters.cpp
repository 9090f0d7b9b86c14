// The CPU and memory meters: the opening, the glide home, the pause, the readings with
// fake memory and processor counters, dragging, and reading the memory status.

#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "panel/OptionsDialog.h"
#include "tools/SystemMeter.h"
#include "core/AssistantState.h"
#include "platform/sysinfo.h"
#include "support/assistant.h"
#include "support/fake_sysinfo.h"
#include "tools/CpuMeter.h"
#include "tools/MemoryMeter.h"

#include <QBackingStore>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString CpuTail = QStringLiteral("% = 実用実行速度 ");
const QString MemoryTail = QStringLiteral("(KB) = 最大実用空き容量");

} // namespace

class TestMeters : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    std::unique_ptr<fake::MemoryStatus> memory;

    // Loads and shows the meter of the row (memory unless "cpu").
    SystemMeter& meter(const QString& which) {
        if (which == QLatin1String("cpu")) return rt::form<cpu_MT>();
        return rt::form<Form24>();
    }
    // Runs the meter through its opening, glide and rest into measuring.
    void settle(SystemMeter& m) {
        m.Show();
        QVERIFY(fx->env.scheduler().advanceUntil([&] { return m.State() == SystemMeter::Measuring; }, 60000));
    }

  private slots:
    void init() {
        cpu_MT::ResetMeterMemory();
        Form24::ResetMeterMemory();
        memory = std::make_unique<fake::MemoryStatus>();
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
    }
    void cleanup() {
        fx.reset();
        memory.reset();
    }

    void gaugeFrameRoundsHalvesToEven_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("frame");
        QTest::newRow("below the scale") << -0.9 << 0;
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("half a tenth") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("five tenths") << 5.0 << 5;
        QTest::newRow("9.5") << 9.5 << 10;
        QTest::newRow("ten tenths") << 10.0 << 10;
        QTest::newRow("beyond") << 123.0 << 10;
        QTest::newRow("no number") << std::nan("") << 0;
    }
    void gaugeFrameRoundsHalvesToEven() {
        QFETCH(double, x);
        QFETCH(int, frame);
        QCOMPARE(GaugeFrame(x), frame);
    }

    // Frame k of the shipped gauge lights k tenths of the wedge from the left.
    void gaugePicturesLightTheirTenths_data() {
        QTest::addColumn<int>("frame");
        for (int k : {0, 1, 5, 9, 10}) QTest::addRow("frame %d", k) << k;
    }
    void gaugePicturesLightTheirTenths() {
        QFETCH(int, frame);
        const QImage pic = rt::form<Form24>().Picture2(frame)->Picture();
        QCOMPARE(pic.size(), QSize(168, 25));
        for (int tenth = 0; tenth < 10; ++tenth) {
            // The middle of each tenth of the wedge, just above its base line.
            const QColor c = pic.pixelColor(int(6 + 15.6 * tenth + 7.8), 19);
            const bool lit = c.green() > 120;
            QVERIFY2(lit == (tenth < frame), qPrintable(QStringLiteral("tenth %1").arg(tenth)));
        }
    }

    // Loading places the meter at its start point and works out its home unless the user
    // asked for the last positions.
    void loadPlacesTheMeterAndItsHome_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("lastPosition");
        QTest::newRow("cpu, computed home") << "cpu" << false;
        QTest::newRow("memory, computed home") << "memory" << false;
        QTest::newRow("cpu, kept home") << "cpu" << true;
        QTest::newRow("memory, kept home") << "memory" << true;
    }
    void loadPlacesTheMeterAndItsHome() {
        QFETCH(QString, which);
        QFETCH(bool, lastPosition);
        const bool cpu = which == QLatin1String("cpu");
        rt::form<Form6>().Check1->SetValue(lastPosition ? 1 : 0);
        TwipsPoint& home = cpu ? Module().CpuMeterHome : Module().MemoryMeterHome;
        home = {1234, 5678};
        SystemMeter& m = meter(which);
        const QRect s = fx->env.fakes.screen->screen;
        QCOMPARE(m.Width(), 2550);
        QCOMPARE(m.Height(), cpu ? 495 : 420);
        QCOMPARE(m.Left(), s.width() - 2550 - 50);
        QCOMPARE(m.Top(), int(std::lround(s.height() / 2.0 + (cpu ? 400 : 0))));
        if (lastPosition) {
            QCOMPARE(home.Left, 1234.0);
            QCOMPARE(home.Top, 5678.0);
        } else {
            QCOMPARE(home.Left, s.width() - 2550.0 - 3050);
            QCOMPARE(home.Top, s.height() / 1.3 + (cpu ? 0 : 400));
        }
        QVERIFY(!m.Visible());
        QCOMPARE(m.State(), SystemMeter::Waiting);
        QVERIFY(!m.Picture1->isEnabled());
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("wait"));
        QCOMPARE(m.ShownFrame(), -1);
        QVERIFY(fx->env.fakes.shaper->hasShape(&m));
    }

    // The shipped settings hold 0, 0 for both homes (never placed). With the last positions
    // asked for, each meter's home is decided from the screen: on the work area's bottom
    // edge, apart from the other meter, clear of her and of the launcher bar standing open.
    void homesNeverPlacedGetPlacesOfTheirOwn_data() {
        QTest::addColumn<bool>("barLoaded");
        QTest::newRow("bar not loaded yet") << false;
        QTest::newRow("bar loaded") << true;
    }
    void homesNeverPlacedGetPlacesOfTheirOwn() {
        QFETCH(bool, barLoaded);
        rt::form<Form6>().Check1->SetValue(1);
        Module().CpuMeterHome = {0, 0};
        Module().MemoryMeterHome = {0, 0};
        const QRect s = fx->env.fakes.screen->screen;
        Module().LauncherBarHome = {0, s.height() - 2000.0}; // where it stands with the option off
        if (barLoaded) rt::form<Form25>();
        const QRect work = fx->env.fakes.screen->workArea;
        const Form1& her = rt::form<Form1>();
        const QRectF herRect(her.Left(), her.Top(), her.Width(), her.Height());
        const QRectF bar(s.width() - Form25::BarWidth, s.height() - 2000, Form25::BarWidth, Form25::BarHeight);
        SystemMeter& cpu = meter("cpu");
        SystemMeter& mem = meter("memory");
        const QRectF c(Module().CpuMeterHome.Left, Module().CpuMeterHome.Top, cpu.Width(), cpu.Height());
        const QRectF m(Module().MemoryMeterHome.Left, Module().MemoryMeterHome.Top, mem.Width(), mem.Height());
        for (const QRectF& r : {c, m}) {
            QVERIFY(QRectF(work).contains(r));
            QVERIFY2(work.bottom() - r.bottom() < 200, "on the bottom edge");
            QVERIFY(!r.intersects(herRect));
            QVERIFY(!r.intersects(bar));
        }
        QVERIFY(!c.intersects(m));
        // Once placed, the homes are kept as they are.
        rt::unload<cpu_MT>();
        Module().CpuMeterHome = {1234, 5678};
        meter("cpu");
        QCOMPARE(Module().CpuMeterHome.Left, 1234.0);
    }

    void openingRunsThroughTheFramesThenGlides_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("glide");
        QTest::newRow("cpu") << "cpu" << 35;
        QTest::newRow("memory") << "memory" << 25;
    }
    void openingRunsThroughTheFramesThenGlides() {
        QFETCH(QString, which);
        QFETCH(int, glide);
        SystemMeter& m = meter(which);
        // Loaded but not shown: nothing happens.
        fx->env.advance(30000);
        QCOMPARE(m.State(), SystemMeter::Waiting);
        QCOMPARE(m.ShownFrame(), -1);
        // Shown: the waiting tick that comes next shows the first frame.
        m.Show();
        QVERIFY(fx->env.scheduler().advanceUntil([&] { return m.ShownFrame() == 0; }, 10001, 1));
        for (int k = 1; k <= 10; ++k) {
            QCOMPARE(m.State(), 60 - k);
            fx->env.advance(60 - k);
            QCOMPARE(m.ShownFrame(), k);
        }
        QCOMPARE(m.State(), glide);

        // The glide: an eighth of the way home per tick, until both gaps are under 10 twips.
        const TwipsPoint home = which == QLatin1String("cpu") ? Module().CpuMeterHome : Module().MemoryMeterHome;
        double left = m.MeterLeft(), top = m.MeterTop();
        int steps = 0;
        while (m.State() == glide) {
            fx->env.advance(glide);
            left = float(left + (home.Left - left) / 8);
            top = float(top + (home.Top - top) / 8);
            QCOMPARE(double(m.MeterLeft()), left);
            QCOMPARE(double(m.MeterTop()), top);
            QVERIFY(++steps < 200);
        }
        QVERIFY(std::abs(left - home.Left) < 10 && std::abs(top - home.Top) < 10);
        QVERIFY(steps > 10);
        QCOMPARE(m.State(), SystemMeter::Settled);
        fx->env.advance(SystemMeter::Settled);
        QCOMPARE(m.State(), SystemMeter::Resting);
        QVERIFY(!m.Picture1->isEnabled());
        fx->env.advance(SystemMeter::Resting);
        QCOMPARE(m.State(), SystemMeter::Measuring);
        QCOMPARE(m.Left(), int(std::lround(home.Left)));
        QCOMPARE(m.Top(), int(std::lround(home.Top)));
        QVERIFY(m.Picture1->isEnabled());
        // The rest tick measures nothing.
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("wait"));
    }

    // A hidden meter, or a meter while she is on neither of her windows, holds its state.
    void pauseFreezesTheState() {
        SystemMeter& m = rt::form<Form24>();
        m.Show();
        fx->env.advance(10001 + 59);
        QCOMPARE(m.State(), 58);
        m.Hide();
        fx->env.advance(5000);
        QCOMPARE(m.State(), 58);
        QCOMPARE(m.ShownFrame(), 1);
        m.Show();
        rt::form<Form1>().Hide();
        if (rt::isLoaded<Form5>()) rt::form<Form5>().Hide();
        fx->env.advance(5000);
        QCOMPARE(m.State(), 58);
        rt::form<Form5>().Show(); // her small self is enough
        fx->env.advance(58);
        QCOMPARE(m.State(), 57);
        QCOMPARE(m.ShownFrame(), 2);
    }

    // The reading is the free share of the time since the last reading, from the system's
    // counters; one that equals the last changes neither the frame nor the tip.
    void cpuReadingShowsFrameAndTip_data() {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("idle");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("percent");
        QTest::newRow("all free") << quint64(80) << quint64(80) << 10 << " 100";
        QTest::newRow("nine tenths free") << quint64(80) << quint64(72) << 9 << "  90";
        QTest::newRow("half free") << quint64(80) << quint64(40) << 5 << "  50";
        QTest::newRow("2.5 tenths rounds to 2") << quint64(80) << quint64(20) << 2 << "  25";
        QTest::newRow("one tick of 80") << quint64(80) << quint64(1) << 0 << "   1";
        QTest::newRow("all busy") << quint64(800) << quint64(0) << 0 << "   0";
    }
    void cpuReadingShowsFrameAndTip() {
        QFETCH(quint64, total);
        QFETCH(quint64, idle);
        QFETCH(int, frame);
        QFETCH(QString, percent);
        fake::ProcessorCounters counters;
        cpu_MT& m = rt::form<cpu_MT>();
        settle(m);
        counters.pass(80, 60); // a different reading first
        m.Timer1_Timer();
        counters.pass(total, idle);
        m.Timer1_Timer();
        QCOMPARE(m.ShownFrame(), frame);
        QCOMPARE(m.Picture1->ToolTipText(), percent + CpuTail);
        QCOMPARE(Module().CpuMeterHome.Left, double(m.MeterLeft()));
        QCOMPARE(Module().CpuMeterHome.Top, double(m.MeterTop()));
        // An unchanged reading changes neither the frame nor the tip.
        const QString tip = m.Picture1->ToolTipText();
        counters.pass(total, idle);
        m.Picture1->SetPicture(QImage());
        m.Timer1_Timer();
        QVERIFY(m.Picture1->Picture().isNull());
        QCOMPARE(m.Picture1->ToolTipText(), tip);
    }

    // A new frame is on the screen as soon as its reading is taken, and whole, whatever
    // frame it follows (only the part of the gauge that differs is drawn again).
    void newFramesReachTheScreenAtOnce() {
        fake::ProcessorCounters counters;
        cpu_MT& m = rt::form<cpu_MT>();
        settle(m);
        QCoreApplication::processEvents(); // the window drawn whole once
        QVERIFY(m.backingStore() && m.backingStore()->paintDevice()->devType() == QInternal::Image);
        const auto* screen = static_cast<const QImage*>(m.backingStore()->paintDevice());
        const QPoint at = m.Picture1->mapTo(&m, QPoint());
        for (int frame : {0, 10, 3, 4, 9, 1, 5, 2, 7, 6, 8, 0}) {
            counters.pass(80, quint64(frame) * 8); // frame tenths of the time free
            m.Timer1_Timer();
            QCOMPARE(m.ShownFrame(), frame);
            const QImage expected = m.Picture2(frame)->Picture().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(screen->copy(QRect(at, expected.size())).convertToFormat(QImage::Format_RGB32), expected);
        }
    }

    // The meter keeps no timer of its own beside its display tick: it reads at that rate;
    // the first reading spans the rest before it, one after a pause spans the pause; no
    // reading from the system, or no time passed, leaves the gauge as it is.
    void cpuMeterReadsTheCountersAtItsOwnRate() {
        fake::ProcessorCounters counters;
        cpu_MT& m = rt::form<cpu_MT>();
        m.Show();
        QVERIFY(fx->env.scheduler().advanceUntil([&] { return m.State() == SystemMeter::Resting; }, 60000));
        counters.pass(8000, 8000); // before the rest: not counted
        fx->env.advance(999);      // the rest: its reading is the start
        QCOMPARE(m.State(), int(SystemMeter::Measuring));
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("wait"));
        counters.pass(80, 20);
        fx->env.advance(100);
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("  25") + CpuTail);
        m.Hide();
        counters.pass(800, 600);
        fx->env.advance(1000);
        m.Show();
        fx->env.advance(100);
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("  75") + CpuTail);
        fx->env.advance(100); // no time passed on the counters
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("  75") + CpuTail);
        counters.times.ok = false;
        fx->env.advance(100);
        QCOMPARE(m.ShownFrame(), 8);
        QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("  75") + CpuTail);
    }

    // Two meters opened at different moments still measure on one beat once both measure,
    // each every 100 ms: the program wakes once for both.
    void metersShareOneBeat_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("laterMs");
        QTest::newRow("cpu first, memory 1234 ms later") << "cpu" << 1234;
        QTest::newRow("memory first, cpu 777 ms later") << "memory" << 777;
        QTest::newRow("memory first, cpu 50 ms later") << "memory" << 50;
        QTest::newRow("opened together") << "cpu" << 0;
    }
    void metersShareOneBeat() {
        QFETCH(QString, first);
        QFETCH(int, laterMs);
        rt::VirtualScheduler& clock = fx->env.scheduler();
        // The moments each meter reads the system.
        struct TimedCounters : fake::ProcessorCounters {
            rt::VirtualScheduler* clock;
            mutable QList<qint64> at;
            plat::ProcessorTimes read() const override {
                at << clock->nowMs();
                return fake::ProcessorCounters::read();
            }
        } counters;
        counters.clock = &clock;
        struct TimedMemory : fake::MemoryStatus {
            rt::VirtualScheduler* clock;
            mutable QList<qint64> at;
            plat::MemoryReading read() const override {
                at << clock->nowMs();
                return fake::MemoryStatus::read();
            }
        };
        memory.reset();
        TimedMemory timedMemory;
        timedMemory.clock = &clock;
        SystemMeter& a = meter(first);
        a.Show();
        fx->env.advance(laterMs);
        SystemMeter& b = meter(first == QLatin1String("cpu") ? QStringLiteral("memory") : QStringLiteral("cpu"));
        b.Show();
        QVERIFY(clock.advanceUntil([&] { return a.State() == SystemMeter::Measuring && b.State() == SystemMeter::Measuring; },
                                   60000, 1));
        // Past the first tick of the later one, where it takes up the beat.
        fx->env.advance(300);
        counters.at.clear();
        timedMemory.at.clear();
        for (int k = 0; k < 20; ++k) {
            counters.pass(80, 40);
            fx->env.advance(50);
        }
        QVERIFY(!counters.at.isEmpty());
        QCOMPARE(counters.at, timedMemory.at);
        for (int k = 1; k < counters.at.size(); ++k) QCOMPARE(counters.at[k] - counters.at[k - 1], qint64(100));
    }

    void memoryReadingShowsFrameAndTip_data() {
        QTest::addColumn<QList<qint64>>("readings");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("tip");
        QTest::newRow("first reading is the largest") << QList<qint64>{524288} << 9 << " 524288/ 524288";
        QTest::newRow("half the largest") << QList<qint64>{524288, 262144} << 4 << " 262144/ 524288";
        QTest::newRow("1.5 tenths rounds to 2") << QList<qint64>{1000000, 250000} << 2 << " 250000/ 1000000";
        QTest::newRow("2.5 tenths rounds to 2") << QList<qint64>{1000000, 350000} << 2 << " 350000/ 1000000";
        QTest::newRow("under a tenth") << QList<qint64>{1000000, 50000} << 0 << " 50000/ 1000000";
        QTest::newRow("more than 2 GB, 64-bit") << QList<qint64>{12LL * 1024 * 1024, 6LL * 1024 * 1024} << 4
                                                << " 6291456/ 12582912";
        QTest::newRow("more than 4 TB") << QList<qint64>{5LL * 1024 * 1024 * 1024 * 1024 / 1024} << 9
                                        << " 5368709120/ 5368709120";
        QTest::newRow("nothing ever free") << QList<qint64>{0} << 0 << "";
    }
    void memoryReadingShowsFrameAndTip() {
        QFETCH(QList<qint64>, readings);
        QFETCH(int, frame);
        QFETCH(QString, tip);
        Form24& m = rt::form<Form24>();
        memory->setAvailableKb(readings.first());
        settle(m);
        for (qint64 kb : readings) {
            memory->setAvailableKb(kb);
            m.Timer1_Timer();
        }
        if (tip.isEmpty()) {
            // A zero reading equals the "no value" it started with: still the opening's frame 10.
            QCOMPARE(m.ShownFrame(), 10);
            QCOMPARE(m.Picture1->ToolTipText(), QStringLiteral("wait"));
            QCOMPARE(MemoryMeterScale(0, 0), 0.0);
            return;
        }
        QCOMPARE(m.ShownFrame(), frame);
        QCOMPARE(m.Picture1->ToolTipText(), tip + MemoryTail);
        QCOMPARE(Module().MemoryMeterHome.Left, double(m.MeterLeft()));
    }

    // Closing and loading the memory meter again keeps what it saw: the gauge stays on the
    // opening's last frame until a reading differs from the last one before closing.
    void memoryMeterRemembersAcrossLoads() {
        Form24& m = rt::form<Form24>();
        memory->setAvailableKb(800000);
        settle(m);
        fx->env.advance(100);
        QCOMPARE(m.ShownFrame(), 9);
        memory->setAvailableKb(400000);
        fx->env.advance(100);
        QCOMPARE(m.ShownFrame(), 4);
        rt::unload<Form24>();
        Form24& again = rt::form<Form24>();
        settle(again);
        fx->env.advance(300);
        QCOMPARE(again.ShownFrame(), 10);
        QCOMPARE(Form24::LargestAvailableKb(), 800000.0);
        memory->setAvailableKb(800000);
        fx->env.advance(100);
        QCOMPARE(again.ShownFrame(), 9);
        // No reading from the system: the gauge stays.
        memory->reading.ok = false;
        fx->env.advance(300);
        QCOMPARE(again.ShownFrame(), 9);
    }

    // Once measuring, a drag moves the meter and the next measurement makes it the home.
    void dragMovesTheHome_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("cpu") << "cpu";
        QTest::newRow("memory") << "memory";
    }
    void dragMovesTheHome() {
        QFETCH(QString, which);
        SystemMeter& m = meter(which);
        settle(m);
        const float left = m.MeterLeft(), top = m.MeterTop();
        m.Picture1_MouseDown(1, 0, 300, 150);
        m.Picture1_MouseMove(0, 0, 900, 900); // no button held: nothing
        QCOMPARE(m.MeterLeft(), left);
        m.Picture1_MouseMove(1, 0, 1300, 450);
        QCOMPARE(m.MeterLeft(), left + 1000);
        QCOMPARE(m.MeterTop(), top + 300);
        QCOMPARE(m.Left(), int(std::lround(left + 1000)));
        fx->env.advance(100);
        const TwipsPoint home = which == QLatin1String("cpu") ? Module().CpuMeterHome : Module().MemoryMeterHome;
        QCOMPARE(home.Left, double(left + 1000));
        QCOMPARE(home.Top, double(top + 300));
    }

    // The tips write their numbers as the general number formatting does.
    void tipsWriteTheirNumbers_data() {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cpu, none free") << CpuMeterTip(0) << QStringLiteral("   0") + CpuTail;
        QTest::newRow("cpu, under a percent") << CpuMeterTip(0.09) << QStringLiteral("   0") + CpuTail;
        QTest::newRow("cpu, 37.9 percent") << CpuMeterTip(3.79) << QStringLiteral("  37") + CpuTail;
        QTest::newRow("cpu, all free") << CpuMeterTip(10) << QStringLiteral(" 100") + CpuTail;
        QTest::newRow("memory, none") << MemoryMeterTip(0, 0) << QStringLiteral(" 0/ 0") + MemoryTail;
        QTest::newRow("memory, whole") << MemoryMeterTip(123456, 7654321) << QStringLiteral(" 123456/ 7654321") + MemoryTail;
        QTest::newRow("memory, a fraction") << MemoryMeterTip(1.5, 0.5) << QStringLiteral(" 1.5/ .5") + MemoryTail;
        QTest::newRow("memory, 15 digits") << MemoryMeterTip(999999999999999, 1e15)
                                           << QStringLiteral(" 999999999999999/ 1E+15") + MemoryTail;
    }
    void tipsWriteTheirNumbers() {
        QFETCH(QString, tip);
        QFETCH(QString, expected);
        QCOMPARE(tip, expected);
    }

    void memInfoIsRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("available");
        QTest::newRow("available line") << QByteArray("MemTotal:       16318412 kB\nMemFree:  1000 kB\n"
                                                      "MemAvailable:   12345678 kB\nBuffers: 5 kB\n")
                                        << true << qint64(12345678);
        QTest::newRow("beyond 32 bits") << QByteArray("MemAvailable: 8589934592 kB\n") << true << qint64(8589934592LL);
        QTest::newRow("older kernel") << QByteArray("MemFree: 100 kB\nBuffers: 20 kB\nCached: 3 kB\n") << true
                                      << qint64(123);
        QTest::newRow("nothing useful") << QByteArray("garbage\nMemAvailable: lots\n") << false << qint64(0);
        QTest::newRow("empty") << QByteArray() << false << qint64(0);
    }
    void memInfoIsRead() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(qint64, available);
        const plat::MemoryReading r = plat::parseMemInfo(text);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.availableKb, available);
    }

    void procStatIsRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("idle");
        QTest::addColumn<quint64>("total");
        QTest::newRow("today's kernel, guests inside user")
            << QByteArray("cpu  4705 150 1120 16250 520 20 15 3 100 7\ncpu0 1393 40 280 4000 120 5 4 1 0 0\n"
                          "intr 1 2 3\n")
            << true << quint64(16770) << quint64(22783);
        QTest::newRow("older kernel, four counters") << QByteArray("cpu 10 0 5 85\n") << true << quint64(85)
                                                     << quint64(100);
        QTest::newRow("beyond 32 bits") << QByteArray("cpu 1 0 1 8589934592 0 0 0 0\n") << true
                                        << quint64(8589934592ULL) << quint64(8589934594ULL);
        QTest::newRow("a processor's line first") << QByteArray("cpu0 1 2 3 4\n") << false << quint64(0)
                                                  << quint64(0);
        QTest::newRow("too few counters") << QByteArray("cpu 1 2 3\n") << false << quint64(0) << quint64(0);
        QTest::newRow("not a number") << QByteArray("cpu 1 2 x 4\n") << false << quint64(0) << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0);
    }
    void procStatIsRead() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(quint64, idle);
        QFETCH(quint64, total);
        const plat::ProcessorTimes r = plat::parseProcStat(text);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.idleTicks, idle);
        QCOMPARE(r.totalTicks, total);
    }

    // The status files are read through a descriptor kept open: every reading is of the file
    // as it is then, from its start, also once it grew or shrank.
    void statusFilesAreReadAfreshEachTime() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto rewrite = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); // in place, as the kernel does
            f.write(text);
        };
        const QString meminfo = dir.filePath("meminfo"), stat = dir.filePath("stat");
        rewrite(meminfo, "MemTotal: 1000 kB\nMemAvailable: 700 kB\n");
        rewrite(stat, "cpu 10 0 5 85\n");
        const plat::RealMemoryStatus memoryFile(meminfo);
        const plat::RealProcessorCounters statFile(stat);
        QCOMPARE(memoryFile.read().availableKb, qint64(700));
        QCOMPARE(statFile.read().totalTicks, quint64(100));
        rewrite(meminfo, "MemTotal: 1000 kB\nMemFree: 1 kB\nMemAvailable: 650000 kB\nBuffers: 1 kB\n");
        rewrite(stat, "cpu 1000 0 500 8500 0 0 0 0\ncpu0 1 2 3 4\n");
        QCOMPARE(memoryFile.read().availableKb, qint64(650000));
        QCOMPARE(statFile.read().totalTicks, quint64(10000));
        rewrite(meminfo, "MemAvailable: 5 kB\n");
        QCOMPARE(memoryFile.read().availableKb, qint64(5));
    }

    void realProcessorCountersReadThisMachine() {
        const plat::ProcessorTimes r = plat::RealProcessorCounters().read();
        QVERIFY(r.ok);
        QVERIFY(r.idleTicks > 0 && r.idleTicks < r.totalTicks);
        QVERIFY(!plat::RealProcessorCounters(QStringLiteral("/nonexistent/stat")).read().ok);
    }

    void realMemoryStatusReadsThisMachine() {
        const plat::MemoryReading r = plat::RealMemoryStatus().read();
        QVERIFY(r.ok);
        QVERIFY(r.availableKb > 0 && r.availableKb <= r.totalKb);
        QVERIFY(!plat::RealMemoryStatus(QStringLiteral("/nonexistent/meminfo")).read().ok);
    }
};

QTEST_MAIN(TestMeters)
#include "test_meters.moc"
