// The speech pipeline: queue to staging slot to pending message to the typewriter, the
// markup, the message actions and sounds, and the activity log's lines.

#include "address/AddressBook.h"
#include "address/AddressSettings.h"
#include "core/ActivityLog.h"
#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QtTest>

class TestSpeech : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }
    QString balloonText() { return rt::form<Form15>().Label1->Caption(); }
    bool balloonOpen() { return rt::form<Form15>().Width() == Form15::OpenWidth; }

    // Types with the typewriter alone, tick by tick, recording what the balloon shows.
    QStringList typeTicks(int speed, int ticks) {
        rt::form<Form6>().Slider1->SetValue(speed);
        f1().Timer5.SetInterval(speed * 10 + 1);
        QStringList shown;
        for (int i = 0; i < ticks; ++i) {
            fx->env.advance(rt::Timer::effectivePeriod(speed * 10 + 1));
            shown << (balloonOpen() ? balloonText() : QStringLiteral("<closed>"));
        }
        return shown;
    }

private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
    }
    void cleanup() { fx.reset(); }

    void slowTypingWithSilentTickAndPause() {
        f1().PendingMessage = "ab  c|1234*";
        const QStringList shown = typeTicks(5, 18);
        QCOMPARE(shown.mid(0, 5), QStringList({"a", "ab", "ab", "ab ", "ab c"}));
        // The pause: the 12th tick after the one that showed "c" closes the balloon.
        for (int i = 5; i < 16; ++i) QCOMPARE(shown[i], QString("ab c"));
        QCOMPARE(shown[16], QString("<closed>"));
        QVERIFY(f1().TypingRemainder.isEmpty());
        QCOMPARE(f1().Timer5.Interval(), 51);
    }

    void speedZeroShowsAtOnceAndPausesLonger() {
        f1().PendingMessage = "ab  c|1234*";
        const QStringList shown = typeTicks(0, 18);
        QCOMPARE(shown[0], QString("ab c"));
        for (int i = 1; i < 16; ++i) QCOMPARE(shown[i], QString("ab c"));
        QCOMPARE(shown[16], QString("<closed>"));
        QCOMPARE(f1().Timer5.Interval(), 1);
    }

    void backlogSwitchesToFastMode() {
        f1().PendingMessage = "hello|1234*";
        typeTicks(5, 2);
        QCOMPARE(balloonText(), QString("he"));
        f1().List1->AddItem("1402x|");
        f1().List1->AddItem("1402y|");
        typeTicks(5, 1);
        QCOMPARE(balloonText(), QString("hello"));
    }

    void pipelineMovesOneMessageAtATime() {
        rt::form<Form6>().Slider1->SetValue(0);
        f1().List1->AddItem("0701first|");
        f1().List1->AddItem("0701second|");
        f1().Timer1.SetInterval(70);
        f1().Timer4.SetInterval(500);
        f1().Timer5.SetInterval(1);
        fx->env.advance(100);
        QCOMPARE(f1().Text2->Text(), QString("first|0701*"));
        QCOMPARE(f1().List1->ListCount(), 1);
        QVERIFY(fx->env.scheduler().advanceUntil([&] { return balloonText() == "first"; }, 2000));
        // The second one waits in the staging slot until the first has closed.
        QVERIFY(fx->env.scheduler().advanceUntil([&] { return f1().Text2->Text() == "second|0701*"; }, 2000));
        QVERIFY(fx->env.scheduler().advanceUntil([&] { return balloonText() == "second"; }, 3000));
    }

    void dragHoldsTheQueue() {
        f1().List1->AddItem("0701x|");
        f1().DragMoved = 1;
        f1().Timer1_Timer();
        QCOMPARE(f1().List1->ListCount(), 1);
        QVERIFY(f1().Text2->Text().isEmpty());
        f1().DragMoved = 0;
        f1().Timer1_Timer();
        QCOMPARE(f1().Text2->Text(), QString("x|0701*"));
    }

    void endMarkEndsTheProgramAtTheLastCharacter() {
        f1().PendingMessage = "bye|END0822*";
        typeTicks(5, 2);
        QCOMPARE(fx->endSystemCalls, 0);
        typeTicks(5, 1);
        QCOMPARE(f1().Label1->Caption(), QString("bye"));
        QCOMPARE(fx->endSystemCalls, 1);
    }

    void messageWithoutEndMarkClosesAfterItsLastCharacter() {
        // A row that a damaged map left without its "|" (or empty: the bare code).
        for (const QString& text : {QStringLiteral("あいう"), QString()}) {
            fx->quiet();
            f1().List1->AddItem("0822" + text);
            f1().Timer1_Timer();
            QCOMPARE(f1().Text2->Text(), text + "|0822*");
            f1().Timer4_Timer();
            const QStringList shown = typeTicks(5, 20);
            QVERIFY2(!shown.join(QString()).contains("0822"), qPrintable(shown.join(",")));
            QCOMPARE(shown.last(), QString("<closed>"));
        }
    }

    // The goodbye's end asks the open address book, which keeps its unsaved work (Cancel). The
    // question's own event loop lets the typewriter tick meanwhile; the balloon never shows
    // the end mark or the code, and it closes when she stays.
    void refusedQuitClosesTheGoodbyeWithoutItsCode() {
        const int speed = 5;
        fx->writeFile("ｱﾄﾞﾚｽ/mst_data.csv", QByteArray());
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        QVERIFY(rt::form<add_main>().Visible());
        QStringList duringQuestion;
        fx->env.fakes.boxes->onShow = [&](const fake::MessageBoxes::Shown&) {
            for (int i = 0; i < 20; ++i) {
                fx->env.advance(rt::Timer::effectivePeriod(speed * 10 + 1));
                duringQuestion << balloonText();
            }
        };
        fx->env.fakes.boxes->expect(plat::mb::Cancel, "データは保存されません。");
        f1().PendingMessage = QStringLiteral("また会いましょうね♪|END0822*");
        const QStringList shown = typeTicks(speed, 20) + duringQuestion;
        fx->env.fakes.boxes->onShow = nullptr;
        QCOMPARE(fx->endSystemCalls, 0);
        QVERIFY(rt::form<add_main>().Visible());
        for (const QString& s : shown) QVERIFY2(!s.contains(u'|') && !s.contains("0822"), qPrintable(s));
        QVERIFY(shown.contains(QStringLiteral("また会いましょうね♪")));
        QVERIFY(!balloonOpen());
        QVERIFY(f1().TypingRemainder.isEmpty());
    }

    void goodbyeWithoutEndStillEndsAfterTheQuit_data() {
        QTest::addColumn<bool>("goodbyeTyped");
        QTest::newRow("once the goodbye is typed") << true;
        QTest::newRow("after the bounded wait") << false;
    }
    void goodbyeWithoutEndStillEndsAfterTheQuit() {
        QFETCH(bool, goodbyeTyped);
        rt::form<Form10>().Picture6_MouseDown();
        rt::form<Form10>().Picture6_MouseUp();
        QCOMPARE(Module().QuittingFlag, 1);
        fx->quiet();
        if (goodbyeTyped) {
            f1().PendingMessage = "またね|0822*"; // its "|END" lost
            typeTicks(5, 20);
            QCOMPARE(fx->endSystemCalls, 1);
        } else {
            // Nothing is typed (a drag holds the queue): the wait runs out.
            fx->env.advance(Form1::QuitWaitMs - 100);
            QCOMPARE(fx->endSystemCalls, 0);
            fx->env.advance(200);
            QCOMPARE(fx->endSystemCalls, 1);
        }
    }

    void longMessagesKeepTheirEndMark_data() {
        QTest::addColumn<int>("speed");
        QTest::newRow("slow") << 5;
        QTest::newRow("fast") << 0;
    }
    void longMessagesKeepTheirEndMark() {
        QFETCH(int, speed);
        f1().PendingMessage = QString(150, QChar(0x3042)) + "|END0822*";
        typeTicks(speed, 200);
        QCOMPARE(fx->endSystemCalls, 1);
        f1().PendingMessage = QString(150, QChar(0x3044)) + "|0701*";
        Module().Quitting = false;
        const QStringList shown = typeTicks(speed, 200);
        QCOMPARE(shown.last(), QString("<closed>"));
    }

    void messageActionsAndSounds() {
        rt::form<Form6>().Check16->SetValue(1);
        f1().PendingMessage = ComposeMessage("1420").mid(4) + "1420*";
        QVERIFY(!rt::isLoaded<Form25>());
        typeTicks(5, 1);
        QVERIFY(rt::isLoaded<Form25>());
        QCOMPARE(Module().LauncherBarOn, 1);
        QVERIFY(f1().ysTransForm1->Enabled());
        const QString sound = MessageSound(14, 20);
        if (sound != "-" && !sound.isEmpty()) {
            QCOMPARE(fx->env.fakes.sound->played.size(), 1);
            QVERIFY(fx->env.fakes.sound->played[0].endsWith(QString(sound).replace('\\', '/')));
        }
        // Sounds off: nothing plays.
        fx->quiet();
        fx->env.fakes.sound->played.clear();
        rt::form<Form6>().Check16->SetValue(0);
        f1().PendingMessage = "x|1401*";
        typeTicks(5, 1);
        QVERIFY(fx->env.fakes.sound->played.isEmpty());
    }

    // The balloon over time, 10 ms apart, while staged messages pass through the staging
    // step and the typewriter; with resting timers the typewriter sleeps between messages.
    QStringList stagedTrace(bool rests) {
        fx->env.scheduler().setTimersRest(rests);
        rt::form<Form6>().Slider1->SetValue(3);
        f1().Timer4.SetInterval(500);
        f1().Timer5.SetInterval(31);
        QStringList trace;
        const auto run = [&](int ms) {
            for (int t = 0; t < ms; t += 10) {
                fx->env.advance(10);
                trace << (balloonOpen() ? balloonText() : QStringLiteral("<closed>"));
            }
        };
        run(200);
        f1().Text2->SetText("おはよう|1234*");
        run(1500);
        f1().Text2->SetText("ok|1235*");
        run(1700);
        return trace;
    }

    void restingTypewriterTypesOnTheSameBeat() {
        const QStringList awake = stagedTrace(false);
        QVERIFY(!f1().Timer5.resting());
        QVERIFY(awake.contains("おはよう") && awake.contains("ok") && awake.last() == "<closed>");
        fx.reset();
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
        const QStringList resting = stagedTrace(true);
        QCOMPARE(resting, awake);
        QVERIFY(f1().Timer5.resting());
        QVERIFY(!fx->env.scheduler().isArmed(&f1().Timer5));
        QCOMPARE(f1().Timer5.Interval(), 31);
    }

    // With resting timers: once everything is said the queue timer and the typewriter rest;
    // a queued message, a move off the screen or a memo alarm puts the queue timer back to
    // work on its next beat.
    void restingQueueTimerWakesForWork() {
        fx.reset();
        fx = std::make_unique<AssistantFixture>();
        fx->env.scheduler().setTimersRest(true);
        fx->start();
        auto& s = fx->env.scheduler();
        const auto bothRest = [&] {
            return f1().Timer1.resting() && f1().Timer5.resting() && f1().Text2->Text().isEmpty() && !balloonOpen();
        };
        QVERIFY(s.advanceUntil(bothRest, 120000));
        QVERIFY(!s.isArmed(&f1().Timer1) && !s.isArmed(&f1().Timer5));
        QCOMPARE(f1().Timer1.Interval(), 70);

        QueueMessage(QStringLiteral("1402"));
        const int queued = f1().List1->ListCount();
        QVERIFY(!f1().Timer1.resting());
        fx->env.advance(70);
        QCOMPARE(f1().List1->ListCount(), queued - 1); // its head staged on the next beat
        QVERIFY(!f1().Text2->Text().isEmpty());
        QVERIFY(s.advanceUntil([&] { return balloonOpen(); }, 2000));
        QVERIFY(s.advanceUntil(bothRest, 120000));

        f1().SetLeft(-100000);
        QVERIFY(!f1().Timer1.resting());
        fx->env.advance(70);
        QVERIFY(AssistantWindowsOnScreen());
        QVERIFY(s.advanceUntil(bothRest, 120000));

        Module().MemoAlarmHour = QStringLiteral("23");
        Module().MemoAlarmMinute = QStringLiteral("59");
        WakeQueueTimer();
        fx->env.advance(5000);
        QVERIFY(!f1().Timer1.resting()); // it looks for the alarm's minute on every beat
    }

    void miniModeKeepsTheBalloonClosed() {
        rt::form<Form5>().Show();
        f1().PendingMessage = "ab|1234*";
        typeTicks(5, 1);
        QVERIFY(!balloonOpen());
        QCOMPARE(f1().Label1->Caption(), QString("a"));
    }

    void balloonBesideHer_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("toHerRight");
        QTest::newRow("left third") << 1000 << true;
        QTest::newRow("centre on the third") << 15360 / 3 - 1500 << true;
        QTest::newRow("middle") << 7000 << false;
    }
    void balloonBesideHer() {
        QFETCH(int, left);
        QFETCH(bool, toHerRight);
        f1().Move(left, 2000);
        Form15& b = rt::form<Form15>();
        b.SetWidth(Form15::OpenWidth);
        PlaceSpeechBalloon();
        QCOMPARE(b.Top(), 2000);
        const double W = f1().Width();
        QCOMPARE(b.Left(), int(std::lround(toHerRight ? left + W - W / 3 : left + W / 3 - Form15::OpenWidth)));
    }

    void balloonIsCutToItsBodyAndTail() {
        Form15& b = rt::form<Form15>();
        rt::form<Form1>().Move(9000, 2000); // to her left: the tail on the right
        PlaceSpeechBalloon();
        const QRegion r = fx->env.fakes.shaper->shape(&b);
        QVERIFY(r.contains(QPoint(100, 30)));  // the body
        QVERIFY(!r.contains(QPoint(0, 0)));    // the corner outside
        QVERIFY(r.contains(QPoint(343, 40)));  // the tail, right of the body
        QVERIFY(!r.contains(QPoint(5, 40)));
        rt::form<Form1>().Move(300, 2000); // to her right: the tail turns
        PlaceSpeechBalloon();
        const QRegion turned = fx->env.fakes.shaper->shape(&b);
        QVERIFY(turned.contains(QPoint(20, 40)));
        QVERIFY(!turned.contains(QPoint(362, 40)));
    }

    void logLinesAreWrittenInCodePage932() {
        fx->env.fakes.clock->set(QDateTime(QDate(2001, 3, 15), QTime(9, 5, 12)));
        QVERIFY(OpenActivityLog());
        f1().List1->AddItem("1401今日は｜～|");
        f1().Timer1_Timer();
        f1().Text2->SetText(QString());
        f1().List1->AddItem("0822bye|END");
        f1().Timer1_Timer();
        f1().Text2->SetText(QString());
        f1().List1->AddItem("0701|"); // shorter than six once staged: whole, not cut
        f1().Text6->SetText("a");     // held by the log viewer: not logged
        f1().Timer1_Timer();
        f1().Text6->SetText("1");
        f1().Text2->SetText(QString());
        f1().List1->AddItem("07");
        f1().Timer1_Timer();
        const QByteArray expected = rt::encodeCp932("    2001/03/15/09:05:12>今日は｜～\r\n"
                                                    "    2001/03/15/09:05:12>bye\r\n"
                                                    "    2001/03/15/09:05:12>07*\r\n");
        // After the start line that the first-start settings (logging on) wrote.
        const QByteArray log = fx->readFile("log_data.log");
        QVERIFY(log.startsWith("System Start:2024/04/01 09:00:00\r\n"));
        QCOMPARE(log.mid(log.indexOf("\r\n") + 2), expected);
    }

    // The line shows what she said, without the end mark, whichever mark the map gives the
    // message: the quit message's "|END" as well as the plain "|".
    void messageLineLeavesOutTheWholeEndMark_data() {
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain mark") << "1401今日もよろしくね♪|" << "今日もよろしくね♪";
        QTest::newRow("mark that ends her") << "0822また会いましょうね♪|END" << "また会いましょうね♪";
        QTest::newRow("mark after a value") << "040630分後に予定がありますよ♪：会議|" << "30分後に予定がありますよ♪：会議";
        QTest::newRow("a bar in the value") << "0407あと15分です：A|B|" << "あと15分です：A|B";
        QTest::newRow("full-width bar in the text") << "1401今日は｜～|" << "今日は｜～";
        QTest::newRow("row left empty") << "0701" << "";
    }
    void messageLineLeavesOutTheWholeEndMark() {
        QFETCH(QString, queued);
        QFETCH(QString, line);
        fx->env.fakes.clock->set(QDateTime(QDate(2001, 3, 15), QTime(9, 5, 12)));
        QVERIFY(OpenActivityLog());
        f1().List1->AddItem(queued);
        f1().Timer1_Timer();
        const QByteArray log = fx->readFile("log_data.log");
        QVERIFY(log.endsWith("\r\n"));
        const QByteArray last = log.chopped(2).mid(log.chopped(2).lastIndexOf("\r\n") + 2);
        QCOMPARE(rt::decodeCp932(last), "    2001/03/15/09:05:12>" + line);
    }

    void logThatCannotBeOpenedIsSaidOnce() {
        QVERIFY(QFile::remove(fx->env.path("log_data.log")));
        QVERIFY(QDir(fx->env.installFolder()).mkdir("log_data.log")); // a folder where the file should be
        fx->env.fakes.boxes->expect(plat::mb::Ok, "ログ");
        QVERIFY(!OpenActivityLog());
        QCOMPARE(f1().Text6->Text(), QString("0"));
        QVERIFY(!OpenActivityLog()); // no second box
        f1().List1->AddItem("0701x|");
        f1().Timer1_Timer();
        QCOMPARE(f1().Text2->Text(), QString("x|0701*")); // the program goes on
    }
};

QTEST_MAIN(TestSpeech)
#include "test_speech.moc"
