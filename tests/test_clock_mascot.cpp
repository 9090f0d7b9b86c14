// The clock mascot: its hands drawn from the time, the keeper that shows and removes it, its
// drop, walk, climb and rest, the drag that sets its rest line, and its two frames.

#include "core/AssistantWindow.h"
#include "core/ClockMascot.h"
#include "panel/OptionsDialog.h"
#include "core/AssistantState.h"
#include "core/SettingsStore.h"
#include "support/assistant.h"

#include <QBackingStore>
#include <QtTest>

namespace {
const QDate Sunday(2026, 12, 13);
} // namespace

class TestClockMascot : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }
    void setOption(int check, bool on) { rt::form<Form6>().Check(check)->SetValue(on ? 1 : 0); }

    // Starts her with every heartbeat timer stopped and nothing queued.
    void begin() {
        fx->env.fakes.clock->set(QDateTime(Sunday, QTime(10, 0, 0)));
        fx->start();
        fx->quiet();
    }
    // Lets her pending timer, the mascot's keeper, tick once, at `time`.
    void keeperTickAt(QTime time) {
        fx->env.fakes.clock->set(QDateTime(Sunday, time).addMSecs(-500));
        f1().Timer4.SetInterval(500);
        fx->env.advance(500);
    }
    // Advances the mascot's own timer to its next tick.
    void mascotTick(Form23& c) { fx->env.advance(rt::Timer::effectivePeriod(c.Timer1.Interval())); }

  private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    void hands_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QPointF>("hour");
        QTest::addColumn<QPointF>("minute");
        QTest::addColumn<QPointF>("second");
        QTest::newRow("15:45:30") << QTime(15, 45, 30) << QPointF(38, 35) << QPointF(22, 35)
                                  << QPointF(32, 45);
        QTest::newRow("10:10:00") << QTime(10, 10, 0) << QPointF(26.804, 32.0) << QPointF(40.660, 30.0)
                                  << QPointF(32, 25);
        QTest::newRow("midnight") << QTime(0, 0, 0) << QPointF(32, 29) << QPointF(32, 25) << QPointF(32, 25);
        // The minutes do not move the hour hand.
        QTest::newRow("23:59:59") << QTime(23, 59, 59) << QPointF(29, 29.804) << QPointF(30.955, 25.055)
                                  << QPointF(30.955, 25.055);
    }
    void hands() {
        QFETCH(QTime, time);
        QFETCH(QPointF, hour);
        QFETCH(QPointF, minute);
        QFETCH(QPointF, second);
        begin();
        setOption(2, true);
        keeperTickAt(time);
        Form23& c = rt::form<Form23>();
        QVERIFY(c.Visible());
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
        const LineShape* lines[] = {&c.Line1(), &c.Line2(), &c.Line3()};
        const QPointF ends[] = {hour, minute, second};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(near(lines[i]->X2, ends[i].x()) && near(lines[i]->Y2, ends[i].y()),
                     qPrintable(QString("hand %1 at (%2, %3)").arg(i).arg(lines[i]->X2).arg(lines[i]->Y2)));
        }
        QCOMPARE(QPointF(c.Line1().X1, c.Line1().Y1), QPointF(32, 35));
        QCOMPARE(QPointF(c.Line3().X1, c.Line3().Y1), QPointF(32, 34));
    }

    // Every place on the dial, as the hands' formula puts it (the second hand, 10 pixels).
    void everyMinuteOfTheDial() {
        begin();
        setOption(2, true);
        Form23& c = rt::form<Form23>();
        for (int s = 0; s < 60; ++s) {
            keeperTickAt(QTime(12, 0, s));
            const double a = (s * 6 - 90) * 3.1415 / 180;
            QVERIFY2(std::abs(c.Line3().X2 - (32 + 10 * std::cos(a))) < 1e-9 &&
                         std::abs(c.Line3().Y2 - (35 + 10 * std::sin(a))) < 1e-9,
                     qPrintable(QString("second %1 at (%2, %3)").arg(s).arg(c.Line3().X2).arg(c.Line3().Y2)));
        }
    }

    // The hands are drawn over the frame, through the face's centre.
    void handsAreDrawnOnTheFace() {
        begin();
        setOption(2, true);
        keeperTickAt(QTime(10, 10, 0));
        Form23& c = rt::form<Form23>();
        const QImage shot = c.Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb onMinuteHand = shot.pixel(37, 32);
        QVERIFY2(qRed(onMinuteHand) > 120 && qGreen(onMinuteHand) > 120 && qBlue(onMinuteHand) < 90,
                 qPrintable(QColor(onMinuteHand).name()));
        const QRgb onFace = shot.pixel(38, 44);
        QVERIFY(qRed(onFace) > 200 && qGreen(onFace) > 200 && qBlue(onFace) > 180);
        // Cut to the mascot's outline: the face is in, the corners are out.
        const QRegion shape = fx->env.fakes.shaper->shape(&c);
        QVERIFY(shape.contains(QPoint(32, 35)) && shape.contains(QPoint(32, 15)));
        QVERIFY(!shape.contains(QPoint(0, 0)) && !shape.contains(QPoint(60, 63)));
    }

    void keeperShowsAndRemovesTheClock() {
        begin();
        setOption(2, false);
        f1().Timer4.SetInterval(500);
        fx->env.advance(500);
        QVERIFY(!rt::isLoaded<Form23>() || !rt::form<Form23>().Visible());
        setOption(2, true);
        fx->env.advance(500);
        QVERIFY(rt::form<Form23>().Visible());
        rt::form<Form23>().Move(6000, 5000);
        rt::form<Form23>().Text1->SetText("4000");
        setOption(2, false);
        fx->env.advance(500);
        QVERIFY(!rt::isLoaded<Form23>());
        setOption(2, true);
        fx->env.advance(500);
        Form23& c = rt::form<Form23>();
        QVERIFY(c.Visible());
        QCOMPARE(QPoint(c.Left(), c.Top()), QPoint(0, 0));
        QCOMPARE(c.Text1->Text(), QString("1000"));
    }

    void dropClimbAndRest_data() {
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("restMs");
        QTest::newRow("shortest rest") << 0.0 << 1000;
        QTest::newRow("middle") << 0.5 << 16000;
        QTest::newRow("longest rest") << 0.99999 << 30700;
    }
    void dropClimbAndRest() {
        QFETCH(double, random);
        QFETCH(int, restMs);
        begin();
        Form23& c = rt::form<Form23>();
        c.Show(); // hidden, it would not walk
        const int R = 2000;
        c.Text1->SetText(QString::number(R));
        c.Move(3000, R);
        c.Timer1.SetInterval(1000); // the end of a rest
        fx->env.fakes.random->push(random);
        QList<int> tops, frames;
        for (int tick = 1; tick <= 80; ++tick) {
            mascotTick(c);
            tops << c.Top();
            frames << c.MascotFrame;
        }
        for (int k = 1; k <= 17; ++k) {
            QCOMPARE(tops[k - 1], R + 50 * k);
            QCOMPARE(frames[k - 1], 0);
        }
        // From the 18th tick on the frames alternate, through the whole climb.
        for (int k = 18; k <= 79; ++k)
            QCOMPARE(frames[k - 1], k % 2 == 0 ? 1 : 0);
        for (int k = 18; k <= 27; ++k)
            QCOMPARE(tops[k - 1], R + 50 * k);
        // The climb: one step up on every second tick.
        for (int k = 28; k <= 80; ++k)
            QCOMPARE(tops[k - 1], R + 1350 - 50 * ((k - 28) / 2 + 1));
        QCOMPARE(tops.last(), R);
        QCOMPARE(frames.last(), 0);
        QCOMPARE(c.Timer1.Interval(), restMs);
        // The rest lasts its length to the millisecond, then the drop begins again.
        fx->env.advance(restMs - 1);
        QCOMPARE(c.Top(), R);
        fx->env.advance(1);
        QCOMPARE(c.Top(), R + 50);
        QCOMPARE(c.Timer1.Interval(), 100);
    }

    void farBelowItClimbsBeforeItRests() {
        begin();
        Form23& c = rt::form<Form23>();
        c.Show(); // hidden, it would not walk
        c.Text1->SetText("1000");
        c.Move(0, 3010);
        int highest = c.Top(), ticks = 0;
        while (c.Timer1.Interval() < 1000 && ticks < 200) {
            mascotTick(c);
            QVERIFY(c.Top() <= highest);
            highest = c.Top();
            ++ticks;
        }
        QCOMPARE(c.Top(), 1000 - 40); // 50-twip steps from 3010 overshoot the line by 40
        QVERIFY(c.Timer1.Interval() >= 1000);
    }

    void dragSetsTheRestLine() {
        begin();
        Form23& c = rt::form<Form23>();
        c.Timer1.SetInterval(0);
        c.Move(4000, 3000);
        c.Picture1_MouseDown(1, 0, 10 * 15, 10 * 15);
        c.Picture1_MouseMove(1, 0, 40 * 15, 25 * 15);
        // Pixel differences move the window by as many twips: it creeps after the pointer.
        QCOMPARE(QPoint(c.Left(), c.Top()), QPoint(4030, 3015));
        QCOMPARE(c.MascotAnimating, 1);
        c.Picture1_MouseMove(0, 0, 50 * 15, 50 * 15);
        QCOMPARE(QPoint(c.Left(), c.Top()), QPoint(4030, 3015));
        c.Picture1_MouseUp(1, 0, 40 * 15, 25 * 15);
        QCOMPARE(c.MascotAnimating, 0);
        QVERIFY(c.Visible());
        QCOMPARE(c.Text1->Text(), QString("3015"));
        QCOMPARE(CollectSettings(false).restLine, QString("3015"));
    }

    // The clock keeps its faces and repaints only what changed. Whatever the order of new
    // seconds, minutes, hours and frames, what it shows within its outline is what a face
    // drawn afresh in the same state shows.
    void shownFaceFollowsHandsAndFrames() {
        begin();
        setOption(2, true);
        keeperTickAt(QTime(10, 10, 0));
        Form23& c = rt::form<Form23>();
        c.Timer1.SetInterval(0);
        const auto setFrame = [&](int frame) {
            c.MascotFrame = frame;
            c.PaintFrame();
        };
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        const Step steps[] = {
            {"as first shown", [] {}},
            {"a new second", [&] { keeperTickAt(QTime(10, 10, 1)); }},
            {"the other frame", [&] { setFrame(1); }},
            {"a new minute on the other frame", [&] { keeperTickAt(QTime(10, 11, 2)); }},
            {"back to the frame that showed the old minute", [&] { setFrame(0); }},
            {"the second hand over the minute hand", [&] { keeperTickAt(QTime(10, 11, 11)); }},
            {"and off it again", [&] { keeperTickAt(QTime(10, 11, 12)); }},
            {"a new hour", [&] { keeperTickAt(QTime(11, 11, 13)); }},
            {"the other frame after the new hour", [&] { setFrame(1); }},
            {"the hands jumped across the face", [&] { keeperTickAt(QTime(17, 44, 45)); }},
            {"the first frame again", [&] { setFrame(0); }},
        };
        for (const Step& step : steps) {
            step.act();
            QCoreApplication::processEvents();
            // What the window shows: its painted surface.
            const auto* surface = dynamic_cast<QImage*>(c.backingStore()->paintDevice());
            QVERIFY(surface);
            const QImage shown = surface->convertToFormat(QImage::Format_RGB32);
            MascotPicture fresh(nullptr);
            fresh.resize(c.Picture1->size());
            fresh.SetPicture(c.Picture1->Picture());
            fresh.hands = c.Picture1->hands;
            const QImage expected = fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRegion outline = fx->env.fakes.shaper->shape(&c) & QRect(QPoint(), c.size());
            QVERIFY2(!outline.isEmpty(), step.what);
            for (const QRect& r : outline)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        QVERIFY2(shown.pixel(x, y) == expected.pixel(x, y),
                                 qPrintable(QString("%1: pixel (%2, %3) shows %4, drawn afresh %5")
                                                .arg(step.what)
                                                .arg(x)
                                                .arg(y)
                                                .arg(QColor(shown.pixel(x, y)).name())
                                                .arg(QColor(expected.pixel(x, y)).name())));
        }
    }

    // Every frame keeps the face where the hands turn and cuts cleanly against the key colour.
    void framesShareTheFace() {
        begin();
        Form23& c = rt::form<Form23>();
        for (int i = 0; i < 2; ++i) {
            const QImage frame = c.Picture2(i)->Picture();
            QCOMPARE(frame.size(), QSize(77, 65));
            QCOMPARE(frame.pixel(0, 0) & 0xffffff, 0xff00ffu);
            QCOMPARE(frame.pixel(34, 44), c.Picture2(0)->Picture().pixel(34, 44));
            QVERIFY((frame.pixel(32, 35) & 0xffffff) != 0xff00ffu);
        }
    }
};

QTEST_MAIN(TestClockMascot)
#include "test_clock_mascot.moc"
