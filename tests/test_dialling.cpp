// Line settings and modem dialling, with the test playing the modem on the far end of a
// pseudo-terminal.
#include "address/AddressBook.h"
#include "address/AddressEditor.h"
#include "address/AddressSettings.h"
#include "address/Dialler.h"
#include "address/LineSettings.h"
#include "core/AssistantWindow.h"
#include "panel/OptionsDialog.h"
#include "runtime/form.h"
#include "support/assistant.h"
#include "support/fake_modem.h"

#include <QDir>
#include <QTest>
#include <QTimer>

using support::FakeModem;

// Each test builds a fresh AssistantFixture and points one port's MERROWIN_COM variable at a
// FakeModem's pseudo-terminal, or at a path that does not exist. It then drives Dialer() or the
// windows and checks four things: the bytes the modem received, the queued codes, the message
// boxes, and the recorded button callbacks.
class TestDialling : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    // Every value passed to Dialer's ShowHangUp and EnableDialButtons callbacks, in call order, so
    // a test can check both the sequence and the last state; init empties both lists.
    QList<bool> hangUpShown, dialButtonsEnabled;

    // Sends port `port` to the modem's device through MERROWIN_COM<port>, then writes com.ini so
    // the dialler picks that port with the given tone and pulse flags. A failed QVERIFY returns
    // from this helper only, so the caller's body still runs after the failure is recorded.
    void useModem(FakeModem& modem, int port, bool tone, bool pulse) {
        QVERIFY(modem.ok());
        qputenv(qPrintable(QStringLiteral("MERROWIN_COM%1").arg(port)), modem.device.toLocal8Bit());
        QVERIFY(WriteLineSettings(fx->env.path("com.ini"), QString::number(port), tone, pulse));
    }
    // Counts one code anywhere in the fixture's queue, for checks where the position does not
    // matter.
    int count(const QString& code) const { return int(fx->queueCodes().count(code)); }

private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
        rt::form<Form1>().List1->Clear();
        hangUpShown.clear();
        dialButtonsEnabled.clear();
        // The lambdas capture this and are installed again on every init, so they always append to
        // the current test's lists.
        Dialer().ShowHangUp = [this](bool on) { hangUpShown << on; };
        Dialer().EnableDialButtons = [this](bool on) { dialButtonsEnabled << on; };
    }
    void cleanup() {
        // Detach runs before the fixture goes away. MERROWIN_COM1 through MERROWIN_COM16 are all
        // unset, so a device set by one test, including the direct qputenv in
        // portThatCannotBeOpened, never reaches the next.
        Dialer().Detach();
        for (int port = 1; port <= 16; ++port) qunsetenv(qPrintable(QStringLiteral("MERROWIN_COM%1").arg(port)));
        fx.reset();
    }

    // Each row gives raw com.ini bytes and the port, tone and pulse the settings window must show.
    // A missing, short or garbled file, or port 17, falls back to port 1 with tone. 16 is accepted
    // and 17 is not, and when both flags are True only pulse is set.
    void lineSettingsFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("tone");
        QTest::addColumn<bool>("pulse");
        QTest::newRow("tone on port 3") << QByteArray("3\r\nTrue\r\nFalse\r\n") << "3" << true << false;
        QTest::newRow("both true: pulse wins") << QByteArray("5\r\nTrue\r\nTrue\r\n") << "5" << false << true;
        QTest::newRow("neither") << QByteArray("16\r\nFalse\r\nFalse\r\n") << "16" << false << false;
        QTest::newRow("missing") << QByteArray() << "1" << true << false;
        QTest::newRow("port out of range") << QByteArray("17\r\nFalse\r\nTrue\r\n") << "1" << true << false;
        QTest::newRow("garbled") << QByteArray("COM2\r\nyes\r\n") << "1" << true << false;
        QTest::newRow("short") << QByteArray("4\r\n") << "1" << true << false;
    }
    void lineSettingsFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, port);
        QFETCH(bool, tone);
        QFETCH(bool, pulse);
        // An empty row leaves com.ini unwritten, which gives the missing-file case.
        if (!file.isEmpty()) fx->writeFile("com.ini", file);
        // Loading Form18 through rt::form is what reads com.ini; Label1's caption and VScroll1's
        // value both carry the port.
        Form18& f = rt::form<Form18>();
        QCOMPARE(f.Label1->Caption(), port);
        QCOMPARE(f.VScroll1->Value(), port.toInt());
        QCOMPARE(f.Option1(0)->Value(), tone);
        QCOMPARE(f.Option1(1)->Value(), pulse);
    }

    void closingSavesTheLineAndOnlyTheButtonSaysSo() {
        Form18& f = rt::form<Form18>();
        f.VScroll1->SetValue(16);
        QCOMPARE(f.Label1->Caption(), QString("16"));
        // Command1 saves and unloads. For port 16 with the default tone the file becomes port,
        // tone and pulse on three CR LF lines, and one 0101 entry naming COM16 is queued.
        f.Command1_Click();
        QVERIFY(!rt::isLoaded<Form18>());
        QCOMPARE(fx->readFile("com.ini"), QByteArray("16\r\nTrue\r\nFalse\r\n"));
        QCOMPARE(fx->queueCodes(), QStringList{"0101"});
        QVERIFY(fx->queue().first().contains("COM16"));

        // rt::form loads a new window after Command1 unloaded the old one; it starts from the
        // saved file, so only the pulse option changes here.
        rt::form<Form18>().Option1(1)->SetValue(true);
        // Closing from the control menu saves too, yet the queue still holds the single 0101 from
        // the button.
        QVERIFY(rt::unload<Form18>(rt::FormControlMenu)); // the window's close button
        QCOMPARE(fx->readFile("com.ini"), QByteArray("16\r\nFalse\r\nTrue\r\n"));
        QCOMPARE(fx->queueCodes(), QStringList{"0101"});
    }

    // A save that fails is told, as every other save is; the window still closes.
    void aFailedSaveOfTheLineIsTold() {
        // A directory at com.ini's path makes the write fail while the window still unloads.
        QVERIFY(QDir().mkpath(fx->env.path("com.ini"))); // a folder where the file goes
        rt::form<Form18>().VScroll1->SetValue(4);
        fx->env.fakes.boxes->expect(plat::mb::Ok, "回線設定を保存できませんでした");
        QVERIFY(rt::unload<Form18>(rt::FormControlMenu));
        // Zero pending means the expected box was actually shown.
        QCOMPARE(fx->env.fakes.boxes->pending(), 0);
    }

    // The second row sends the echoed command first and splits OK across two writes 30 ms apart.
    // The dialler must therefore gather partial input and look past the echo before it sees OK.
    void dialAndPickUp_data() {
        QTest::addColumn<bool>("tone");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArrayList>("answer");
        QTest::newRow("tone, OK at once") << true << QByteArray("ATDT03-1234 5678;\r") << QByteArrayList{"OK\r\n"};
        QTest::newRow("pulse, OK in two pieces after the echo")
            << false << QByteArray("ATDP03-1234 5678;\r") << QByteArrayList{"ATDP03-1234 5678;\r\r\nO", "K\r\n"};
    }
    void dialAndPickUp() {
        QFETCH(bool, tone);
        QFETCH(QByteArray, command);
        QFETCH(QByteArrayList, answer);
        FakeModem modem;
        useModem(modem, 3, tone, false);
        rt::form<Form6>().Check16->SetValue(1);
        // The modem answers only when exactly one CR has arrived, that is, once the whole dial
        // command is in. The ATH that follows adds a second CR and gets no reply.
        modem.onCommand = [&answer](FakeModem& m) {
            if (m.received.count('\r') != 1) return;
            m.say(answer.first());
            // The delayed piece captures answer by reference; the test body, and so the list,
            // lives until the QTRY checks below finish.
            if (answer.size() > 1) QTimer::singleShot(30, [&m, &answer] { m.say(answer.last()); });
        };
        fx->env.fakes.boxes->expect(plat::mb::Ok, "受話器をお取り下さい。");

        // Both callbacks fire synchronously inside DialButton, before any modem traffic is
        // processed.
        Dialer().DialButton("03-1234 5678");
        QCOMPARE(hangUpShown, QList<bool>{true});
        QCOMPARE(dialButtonsEnabled, QList<bool>{false});
        // QTRY polls while processing events, which lets the pseudo-terminal and the timers run;
        // 10000 ms bounds the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);

        // The full exchange is the dial command, ending with ';' and CR, then ATH after the
        // pick-up box.
        QTRY_COMPARE(modem.received, command + "ATH\r");
        // 0604 is absent from the queue when the user hangs up first or the modem refuses; here
        // the modem said OK, so all three codes appear.
        QCOMPARE(fx->queueCodes(), (QStringList{"0605", "0604", "0601"}));
        QCOMPARE(fx->env.fakes.beep->count, 1);
        QVERIFY(!Dialer().MSComm1.isOpen());
        // Exactly two calls each: the hang-up button on and dialling disabled at the start, then
        // both reversed at the end.
        QCOMPARE(hangUpShown, (QList<bool>{true, false}));
        QCOMPARE(dialButtonsEnabled, (QList<bool>{false, true}));
    }

    void hangUpWhileWaiting() {
        FakeModem modem;
        useModem(modem, 2, true, false);
        modem.onCommand = [](FakeModem& m) {
            // The zero-delay timer defers the hang-up to the event loop, after the dial command
            // has arrived and before any reply. The dialler still sends ATH, queues no 0604 and
            // shows no box.
            if (m.received.count('\r') == 1) QTimer::singleShot(0, [] { Dialer().HangUpButton(); });
        };
        Dialer().DialButton("117");
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QTRY_COMPARE(modem.received, QByteArray("ATDT117;\rATH\r"));
        QCOMPARE(fx->queueCodes(), (QStringList{"0605", "0601"}));
        QCOMPARE(fx->env.fakes.boxes->shown.size(), 0);
        QVERIFY(!Dialer().MSComm1.isOpen());
    }

    // Each row is a refusal word the modem returns instead of OK.
    void modemThatCannotDialEndsTheWait_data() {
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("error") << QByteArray("ERROR");
        QTest::newRow("no carrier") << QByteArray("NO CARRIER");
        QTest::newRow("busy") << QByteArray("BUSY");
    }
    void modemThatCannotDialEndsTheWait() {
        QFETCH(QByteArray, word);
        FakeModem modem;
        useModem(modem, 1, true, false);
        modem.onCommand = [word](FakeModem& m) {
            // The word is framed by CR LF, as a modem result line is.
            if (m.received.count('\r') == 1) m.say("\r\n" + word + "\r\n");
        };
        fx->env.fakes.boxes->expect(plat::mb::Ok, QString::fromLatin1(word));
        // Hung up and idle before the user is told.
        bool idleAtBox = false;
        // onShow runs at the moment the box appears. The snapshot therefore proves the port is
        // closed, dialling has stopped and both callbacks are back to idle before the user reads
        // the word.
        fx->env.fakes.boxes->onShow = [&](const fake::MessageBoxes::Shown&) {
            idleAtBox = !Dialer().MSComm1.isOpen() && !Dialer().Dialling() && hangUpShown.last() == false &&
                        dialButtonsEnabled.last() == true;
        };
        Dialer().DialButton("0123");
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QVERIFY(idleAtBox);
        QTRY_VERIFY(modem.received.endsWith("ATH\r"));
        QCOMPARE(count("0604"), 0);
        QVERIFY(!Dialer().MSComm1.isOpen());
        QCOMPARE(hangUpShown.last(), false);
    }

    // An empty command marks a refused input. Accepted rows fold full-width digits, parentheses,
    // the ideographic space, comma, star and hash, and treat both ー and − as hyphens. Kanji, Latin
    // letters, or separators with no digit are refused.
    void fullWidthNumbersAreDialledAndOthersRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("command"); // empty: refused before dialling
        QTest::newRow("full-width digits and hyphens")
            << "０３－１２３４－５６７８" << QByteArray("ATDT03-1234-5678;\r");
        QTest::newRow("full-width parentheses, blank, star, hash, pause")
            << "（０３）\u3000１２３４，＊＃" << QByteArray("ATDT(03) 1234,*#;\r");
        QTest::newRow("long vowel mark and minus sign as hyphens") << "03ー1234−5678" << QByteArray("ATDT03-1234-5678;\r");
        QTest::newRow("an extension in words") << "03-1234-5678 内線12" << QByteArray();
        QTest::newRow("letters") << "0120-ABC-DEF" << QByteArray();
        QTest::newRow("separators only") << "－（ ）" << QByteArray();
    }
    void fullWidthNumbersAreDialledAndOthersRefused() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, command);
        FakeModem modem;
        useModem(modem, 1, true, false);
        modem.onCommand = [](FakeModem& m) {
            if (m.received.count('\r') == 1) m.say("OK\r\n");
        };
        if (command.isEmpty()) {
            fx->env.fakes.boxes->expect(plat::mb::Ok, typed);
            // The refusal happens inside DialButton before the port is touched, so the checks
            // right after it need no wait, and the box repeats the typed text.
            Dialer().DialButton(typed);
            QVERIFY(!Dialer().Dialling());
            QVERIFY(hangUpShown.isEmpty());
            QCOMPARE(fx->queueCodes(), QStringList{});
            QCOMPARE(modem.received, QByteArray());
            return;
        }
        fx->env.fakes.boxes->expect(plat::mb::Ok, "受話器をお取り下さい。");
        Dialer().DialButton(typed);
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QTRY_COMPARE(modem.received, command + "ATH\r");
    }

    void portThatCannotBeOpened() {
        // com.ini is not written here, and a missing file means port 1, so MERROWIN_COM1 is the
        // variable the dialler reads.
        qputenv("MERROWIN_COM1", "/nonexistent/ttyMODEM");
        fx->env.fakes.boxes->expect(plat::mb::Ok, "現在の設定では使用できません。");
        Dialer().DialButton("0123");
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QVERIFY(!Dialer().MSComm1.isOpen());
        // The hang-up button still goes up and then comes down; only 0605 is queued, so nothing
        // past the open attempt ran.
        QCOMPARE(hangUpShown, (QList<bool>{true, false}));
        QCOMPARE(dialButtonsEnabled.last(), true);
        QCOMPARE(fx->queueCodes(), QStringList{"0605"});
    }

    void earlierHangUpDoesNotEndTheNextDial() {
        FakeModem modem;
        useModem(modem, 1, true, false);
        // An empty box leaves the hang-up button up; pressing it then hangs up nothing.
        Dialer().DialButton(QString());
        QCOMPARE(hangUpShown, QList<bool>{true});
        QVERIFY(!Dialer().Dialling());
        Dialer().HangUpButton();
        modem.onCommand = [](FakeModem& m) {
            if (m.received.count('\r') == 1) m.say("OK\r\n");
        };
        fx->env.fakes.boxes->expect(plat::mb::Ok, "受話器をお取り下さい。");
        Dialer().DialButton("0123");
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QCOMPARE(fx->queueCodes(), (QStringList{"0601", "0605", "0604", "0601"}));
    }

    void closingTheEditorHangsUp() {
        FakeModem modem;
        useModem(modem, 1, true, false);
        modem.onCommand = [](FakeModem& m) {
            // Detach, run from the event loop during the wait, sends ATH and closes the port
            // without showing any box.
            if (m.received.count('\r') == 1) QTimer::singleShot(0, [] { Dialer().Detach(); });
        };
        Dialer().DialButton("0123");
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QTRY_COMPARE(modem.received, QByteArray("ATDT0123;\rATH\r"));
        QVERIFY(!Dialer().MSComm1.isOpen());
        QCOMPARE(fx->env.fakes.boxes->shown.size(), 0);
    }

    // Closing the book while a dial waits hangs up; the editor, still open, is idle again.
    void closingTheBookDuringADialLeavesTheEditorIdle() {
        FakeModem modem;
        useModem(modem, 1, true, false);
        // An empty add_setup.ini is in place before OpenAddressBook; Command10 on add_main then
        // opens add_edit, and Command5(0) dials Text1(4).
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        rt::form<add_main>().Command10->click();
        add_edit& e = rt::form<add_edit>();
        e.Text1(4)->SetText("0123");
        modem.onCommand = [this](FakeModem& m) {
            if (m.received.count('\r') != 1) return;
            // The box is expected inside the posted lambda, just before the control-menu unload of
            // add_main that shows it.
            QTimer::singleShot(0, [this] {
                fx->env.fakes.boxes->expect(plat::mb::Ok, "データは保存されません。");
                rt::unloadForm(&rt::form<add_main>(), rt::FormControlMenu);
            });
        };
        e.Command5(0)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QVERIFY(!rt::isLoaded<add_main>());
        QTRY_COMPARE(modem.received, QByteArray("ATDT0123;\rATH\r"));
        QVERIFY(rt::isLoaded<add_edit>());
        // The editor survives the book's close with its hang-up button hidden and all three dial
        // buttons enabled again.
        QVERIFY(!e.Command10->Visible());
        for (int i = 0; i < 3; ++i) QVERIFY(e.Command5(i)->isEnabled());
    }

    // The editor's buttons: each dials its own box, the hang-up button shows only while
    // it means something, and the editor's close button puts the line settings away.
    void theEditorsButtonsDialTheirBoxes() {
        FakeModem modem;
        useModem(modem, 4, true, false);
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        rt::form<add_main>().Command10->click();
        add_edit& e = rt::form<add_edit>();
        // Opening add_edit also loads Form18, hidden.
        QVERIFY(rt::isLoaded<Form18>() && !rt::form<Form18>().Visible());
        // The queue and List1 are emptied again, so the later queue check counts only what the
        // editor's buttons cause.
        fx->quiet();
        rt::form<Form1>().List1->Clear();

        // With an empty box, Command10 shows without a dial starting; clicking it hides it again.
        e.Command5(0)->click(); // an empty telephone box
        QVERIFY(e.Command10->Visible());
        QVERIFY(!Dialer().Dialling());
        e.Command10->click();
        QVERIFY(!e.Command10->Visible());

        e.Text1(5)->SetText("03-3333-4444");
        bool duringWait = false;
        modem.onCommand = [&](FakeModem& m) {
            if (m.received.count('\r') != 1) return;
            // The snapshot is taken while the dial command is arriving, so it records the state
            // during the wait: hang-up visible and the dial buttons of boxes 0 and 2 disabled.
            duringWait = e.Command10->Visible() && !e.Command5(0)->isEnabled() && !e.Command5(2)->isEnabled();
            m.say("OK\r\n");
        };
        fx->env.fakes.boxes->expect(plat::mb::Ok, "受話器をお取り下さい。");
        e.Command5(2)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Dialer().Dialling(), 10000);
        QVERIFY(duringWait);
        QTRY_COMPARE(modem.received, QByteArray("ATDT03-3333-4444;\rATH\r"));
        QVERIFY(!e.Command10->Visible() && e.Command5(2)->isEnabled());
        // The first 0601 comes from the Command10 click after the empty dial, as in
        // earlierHangUpDoesNotEndTheNextDial.
        QCOMPARE(fx->queueCodes(), (QStringList{"0601", "0605", "0604", "0601"}));

        // Command4 closes the editor and unloads Form18 with it, which saves com.ini with port 4
        // and tone.
        e.Command4->click();
        QVERIFY(!rt::isLoaded<add_edit>() && !rt::isLoaded<Form18>());
        QCOMPARE(fx->readFile("com.ini"), QByteArray("4\r\nTrue\r\nFalse\r\n"));
    }
};

QTEST_MAIN(TestDialling)
#include "test_dialling.moc"
