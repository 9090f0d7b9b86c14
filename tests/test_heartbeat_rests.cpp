// The heartbeat's timers sleep through beats that cannot find work (the home keeper, the
// clock events, the staging step, the reminders, the mini window's follower, the hidden
// clock's walk). What she says and shows over minutes must be the same, beat for beat,
// as when every timer ticks on every beat; and they must really sleep.

#include "core/ClockMascot.h"
#include "core/AssistantWindow.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "schedule/TodayScheduleWindow.h"
#include "core/AssistantState.h"
#include "core/OptionStore.h"
#include "support/assistant.h"

#include <QtTest>

namespace {

// An odd start, 35.3 s before a full minute, so marks do not fall on the beats' phase.
const QDateTime Start(QDate(2026, 12, 14), QTime(9, 58, 24, 700));

} // namespace

class TestHeartbeatRests : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }

    struct Run {
        QStringList trace;      // what a user could see, every 50 ms
        QMap<QString, int> ticks; // ticks of each heartbeat timer
    };

    // Three and a half minutes from start: the time reports at each full minute, a battery
    // report at half past, a schedule entry added for the coming minute, her being moved off
    // her home, the clock hidden by something else and brought back.
    Run run(bool rests) {
        fx.reset(); // one fixture at a time: the old one's end resets what the new one sets
        fx = std::make_unique<AssistantFixture>();
        fx->env.scheduler().setTimersRest(rests);
        fx->env.fakes.clock->set(Start);
        fx->writeSettings([](SettingsFile& s) {
            s.setOption(2, true); // the clock
            s.setOption(3, true); // the time report
            s.setOption(4, true); // the battery
            s.setOption(5, false);
        });
        fx->start();
        Run r;
        const auto count = [&r](rt::Timer& t, const QString& name) {
            auto handler = t.onTimer;
            t.onTimer = [handler, &r, name] {
                ++r.ticks[name];
                handler();
            };
        };
        count(f1().Timer2, "home");
        count(f1().Timer3, "clock events");
        count(f1().Timer4, "staging");
        count(f1().Timer6, "reminders");
        count(rt::form<Form5>().Timer1, "mini");

        for (int t = 0; t < 210000; t += 50) {
            // The outside events come between beats (the beats fall on whole 10 ms), as they
            // do in real time, where a tie with a beat never happens.
            fx->env.advance(7);
            if (t == 40000) {
                // An entry for this very minute is said at once; one for the next, at its minute.
                const QTime now = fx->env.fakes.clock->now().time();
                rt::form<Form9>().List1->AddItem(now.toString("hh:mm") + " 電話をかける");
                rt::form<Form9>().List1->AddItem(now.addSecs(60).toString("hh:mm") + " 打ち合わせ");
            }
            if (t == 90000) f1().SetLeft(f1().Left() + 1500);
            if (t == 120000) rt::form<Form23>().Hide();
            fx->env.advance(43);
            Form23& clock = rt::form<Form23>();
            r.trace << QStringLiteral("%1 %2|%3,%4|%5 %6,%7|%8")
                           .arg(fx->env.fakes.clock->now().time().toString("hh:mm:ss.zzz"))
                           .arg(rt::form<Form15>().Width() == Form15::OpenWidth ? rt::form<Form15>().Label1->Caption()
                                                                                : QStringLiteral("<closed>"))
                           .arg(f1().Left())
                           .arg(f1().Top())
                           .arg(clock.Visible())
                           .arg(clock.Line3().X2)
                           .arg(clock.Line3().Y2)
                           .arg(fx->queueCodes().join(','));
        }
        return r;
    }

  private slots:
    void cleanup() { fx.reset(); }

    void restingHeartbeatShowsTheSameOnTheSameBeat() {
        const Run awake = run(false);
        const Run resting = run(true);
        // The run has what it is meant to show.
        const QString all = awake.trace.join('\n');
        if (qEnvironmentVariableIsSet("SHOW_TRACE")) qDebug().noquote() << all;
        QVERIFY(all.contains("10時 0分です。") && all.contains(" 9時 59分です。"));
        QVERIFY(all.contains("打ち合わせ") && all.contains("電話をかける"));
        QCOMPARE(awake.trace.size(), resting.trace.size());
        for (int i = 0; i < awake.trace.size(); ++i)
            QCOMPARE(resting.trace.at(i), awake.trace.at(i));

        // And the timers slept: a tick every half minute, minute or second where they ticked
        // every half second.
        QVERIFY2(resting.ticks["clock events"] <= 16, qPrintable(QString::number(resting.ticks["clock events"])));
        QVERIFY(awake.ticks["clock events"] >= 200);
        QVERIFY(resting.ticks["staging"] <= awake.ticks["staging"] * 2 / 3);
        QVERIFY(resting.ticks["reminders"] <= 12);
        QVERIFY(resting.ticks["home"] <= 10 && awake.ticks["home"] >= 400);
        QVERIFY(resting.ticks["mini"] <= 10);
    }

    // With the clock switched off the staging step sleeps until woken; switching the clock
    // on shows it on the step's next beat.
    void clockSwitchedOnWakesTheStagingStep() {
        fx = std::make_unique<AssistantFixture>();
        fx->env.scheduler().setTimersRest(true);
        fx->writeSettings([](SettingsFile& s) { s.setOption(2, false); });
        fx->start();
        auto& s = fx->env.scheduler();
        QVERIFY(s.advanceUntil([&] { return f1().Timer4.resting() && f1().Text2->Text().isEmpty(); }, 60000));
        fx->env.advance(3);
        QVERIFY(!s.isArmed(&f1().Timer4));
        SetOptionTick(2, 1);
        QVERIFY(s.isArmed(&f1().Timer4));
        fx->env.advance(500);
        QVERIFY(rt::isLoaded<Form23>() && rt::form<Form23>().Visible());
    }

    // The clock shown on its own ticks; loaded hidden (switched off), its walk sleeps and
    // goes on from where it stood once shown.
    void hiddenClockDoesNotWalk() {
        fx = std::make_unique<AssistantFixture>();
        fx->env.scheduler().setTimersRest(true);
        fx->writeSettings([](SettingsFile& s) { s.setOption(2, false); });
        fx->start();
        Form23& clock = rt::form<Form23>();
        QVERIFY(!clock.Visible());
        fx->env.advance(2000);
        QVERIFY(clock.Timer1.resting());
        const int top = clock.Top();
        fx->env.advance(30000);
        QCOMPARE(clock.Top(), top);
        clock.Show();
        QVERIFY(!clock.Timer1.resting());
        fx->env.advance(1000);
        QVERIFY(clock.Top() != top);
    }
};

QTEST_MAIN(TestHeartbeatRests)
#include "test_heartbeat_rests.moc"
