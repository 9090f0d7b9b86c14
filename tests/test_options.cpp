// The options dialog as the user works it: the boxes' effects, the apply and its file,
// the character chooser, the font chooser, and the log viewer.

#include "core/ActivityLog.h"
#include "core/Exit.h"
#include "core/SettingsStore.h"
#include "core/AssistantWindow.h"
#include "core/CharacterImageStore.h"
#include "core/LauncherBar.h"
#include "core/SpeechBalloon.h"
#include "core/TaskbarTitle.h"
#include "panel/CommandPanel.h"
#include "panel/LogViewer.h"
#include "panel/OptionsDialog.h"
#include "schedule/QuickMemo.h"
#include "tools/CpuMeter.h"
#include "tools/MemoryMeter.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QtTest>

// Each slot drives the options dialog, Form6, the way a user would and then checks the effect on
// the other forms, on sys.ini, on the log or on the message queue. A fresh fixture for each test
// keeps one test's ticks and files from reaching the next.
class TestOptions : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    // Reached through rt::form, so this call builds Form6 if it is not loaded. Tests that only
    // tick boxes work on a dialog that is never shown.
    Form6& f6() { return rt::form<Form6>(); }

private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
    }
    void cleanup() { fx.reset(); }

    // Check9 and Check10 are the two mini pins. Ticking one clears the other, but unticking one
    // ticks nothing, so the pair can be none, 9 or 10, never both.
    void miniPinsExcludeEachOther() {
        f6().Check9->SetValue(1);
        f6().Check10->SetValue(1);
        QCOMPARE(f6().Check9->Value(), 0);
        f6().Check9->SetValue(1);
        QCOMPARE(f6().Check10->Value(), 0);
        f6().Check9->SetValue(0);
        QCOMPARE(f6().Check10->Value(), 0); // both may end unticked
    }

    void metersOpenWhenTheirMessageIsSpoken_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("code");
        // Each row pairs a box with the message code its tick queues: 13 queues 1418, 14 queues
        // 1419 and 17 queues 1423.
        QTest::newRow("memory") << 13 << "1418";
        QTest::newRow("cpu") << 14 << "1419";
        QTest::newRow("quick memo") << 17 << "1423";
    }
    void metersOpenWhenTheirMessageIsSpoken() {
        QFETCH(int, box);
        QFETCH(QString, code);
        auto loaded = [&] {
            return box == 13 ? rt::isLoaded<Form24>() : box == 14 ? rt::isLoaded<cpu_MT>() : rt::isLoaded<MultiText>();
        };
        Form1& f1 = rt::form<Form1>();
        f6().Check(box)->SetValue(1);
        QCOMPARE(fx->queueCodes(), QStringList{code});
        QVERIFY(!loaded()); // ticking only queues the message
        // Firing Form1's three timers by hand speaks the queued message, and only the spoken
        // message loads the window.
        f1.Timer1_Timer();
        f1.Timer4_Timer();
        f1.Timer5_Timer();
        QVERIFY(loaded());
        // Unticking removes it at once.
        f6().Check(box)->SetValue(0);
        QVERIFY(!loaded());
        // Ticked and unticked again before the message is spoken: nothing opens.
        f6().Check(box)->SetValue(1);
        f6().Check(box)->SetValue(0);
        f1.Timer1_Timer();
        f1.Timer4_Timer();
        f1.Timer5_Timer();
        QVERIFY(!loaded());
    }

    void taskbarWindowFollowsItsBox() {
        // Check11 loads and shows Form14 on a tick and unloads it entirely on an untick, rather
        // than hiding it.
        f6().Check11->SetValue(1);
        QVERIFY(rt::isLoaded<Form14>() && rt::form<Form14>().Visible());
        f6().Check11->SetValue(0);
        QVERIFY(!rt::isLoaded<Form14>());
    }

    void alwaysOnTopFollowsItsBox() {
        // The box starts ticked, so this untick drops Form1 from topmost. The re-tick must restore
        // Form1, Form15 and the active command panel together.
        f6().Check8->SetValue(0);
        QVERIFY(!fx->env.fakes.topmost->isTopmost(&rt::form<Form1>()));
        f6().Check8->SetValue(1);
        QVERIFY(fx->env.fakes.topmost->isTopmost(&rt::form<Form1>()));
        QVERIFY(fx->env.fakes.topmost->isTopmost(&rt::form<Form15>()));
        QVERIFY(fx->env.fakes.topmost->isTopmost(ActiveCommandPanel()));
    }

    void applyWritesTheFileAndTheLog() {
        // The clock stands still, so every apply in this test logs the same timestamp line, which
        // the count below relies on.
        fx->env.fakes.clock->set(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
        rt::form<Form1>().Move(4500, 3000);
        // Form1 stands at 4500 while HomeLeft is 100, so a saved left of 4500 proves the apply
        // reads the window's current position.
        Module().HomeLeft = 100; // the apply takes where she stands, not her home
        f6().Check3->SetValue(0);
        f6().Slider1->SetValue(2);
        f6().Text11->SetText("IPAGothic");
        f6().Show();
        // The apply hides the dialog, queues 0701 and writes sys.ini. The last compare checks that
        // the file's bytes are exactly the CP932 encoding of the parsed settings' text, so a read
        // and write round trip loses nothing.
        f6().SaveSettings();
        QVERIFY(!f6().Visible());
        QCOMPARE(fx->queueCodes(), QStringList{"0701"});
        const SettingsFile s = SettingsFile::read(fx->env.path("sys.ini"));
        QCOMPARE(s.form1Left, 4500.0);
        QCOMPARE(s.form1Top, 3000.0);
        QVERIFY(!s.option(3));
        QVERIFY(s.option(7));
        QCOMPARE(s.messageSpeed, 2.0);
        QCOMPARE(s.uiFontName(), QString("IPAGothic"));
        QCOMPARE(rt::encodeCp932(s.text()), fx->readFile("sys.ini"));
        // Each apply with logging on adds one options line.
        f6().SaveSettings();
        const QByteArray log = fx->readFile("log_data.log");
        QCOMPARE(log.count("op setting  :2026/05/06 07:08:09\r\n"), 2);
        // Form1's Text6 mirrors the logging box after an apply: "1" while Check7 is ticked, "0"
        // once it is not. With "0", the third apply adds no line, so the count stays 2.
        QCOMPARE(rt::form<Form1>().Text6->Text(), QString("1"));
        // Logging switched off: "0" and no line.
        f6().Check7->SetValue(0);
        f6().SaveSettings();
        QCOMPARE(rt::form<Form1>().Text6->Text(), QString("0"));
        QCOMPARE(fx->readFile("log_data.log").count("op setting"), 2);
    }

    void logLineWithAnUnsavableCharacterKeepsLogging() {
        f6().SaveSettings(); // logging on
        // The emoji has no CP932 form. The log stores it as "・", still writes the next line, and
        // logging stays on.
        WriteActivityLog(QStringLiteral("晴れ😀です"));
        WriteActivityLog(QStringLiteral("次の行"));
        QCOMPARE(rt::form<Form1>().Text6->Text(), QString("1"));
        const QByteArray log = fx->readFile("log_data.log");
        QVERIFY(log.contains(rt::encodeCp932("晴れ・です\r\n次の行\r\n")));
    }

    void failedApplyIsReportedAndNotAnnounced() {
        // A folder named sys.ini makes the write fail. The fake expects one OK box with the
        // failure text, and no 0701 may be queued.
        QFile::remove(fx->env.path("sys.ini"));
        QVERIFY(QDir(fx->env.installFolder()).mkdir("sys.ini"));
        fx->env.fakes.boxes->expect(plat::mb::Ok, "保存できません");
        f6().SaveSettings();
        QVERIFY(fx->queueCodes().isEmpty());
    }

    void characterChooserWalksAndWraps() {
        // Command10 opens the character chooser, where Text7 holds the count and Text6 the pick.
        // Command4 steps forward and wraps from 3 to 0. Command9 steps back, so from 1, three
        // steps give 0, 3 and then 2.
        f6().Command10_Click();
        const int count = f6().Text7->Text().toInt();
        QCOMPARE(count, 4); // three built in and the shipped extra character
        QStringList walked;
        for (int i = 0; i < count + 1; ++i) {
            f6().Command4_Click();
            walked << f6().Text6->Text();
        }
        QCOMPARE(walked, QStringList({"1", "2", "3", "0", "1"}));
        f6().Command9_Click();
        f6().Command9_Click();
        f6().Command9_Click();
        QCOMPARE(f6().Text6->Text(), QString("2"));
    }

    void characterSwitchThereAndBack() {
        // Reading message 14,2,0 before and after shows that character 3 brings words of its own,
        // while going back to 1 restores the default words and Form1's full figure.
        const QString secretary = MessageText(14, 2, 0);
        f6().Command10_Click();
        f6().Text6->SetText("3");
        f6().Command8_Click();
        QCOMPARE(f6().Text2->Text(), QString("3"));
        const QString fox = MessageText(14, 2, 0);
        QVERIFY(fox != secretary);
        QVERIFY(!rt::isLoaded<Data_Form_main>());
        // Back to a character without words of her own: the default words again.
        f6().Command10_Click();
        f6().Text6->SetText("1");
        f6().Command8_Click();
        QCOMPARE(MessageText(14, 2, 0), secretary);
        QCOMPARE(rt::form<Form1>().ysTransForm1->picture(), CharacterFullFigure(1));
    }

    // Both choosers are left open with picks not yet applied. The apply discards those picks:
    // Text6 and Text5 fall back to the applied Text2 and Text3, the opener buttons return and
    // Command4 is disabled.
    void applyDiscardsAnOpenChooser() {
        f6().Command10_Click();
        f6().Command4_Click();
        f6().Command11_Click();
        f6().Command5_Click();
        f6().SaveSettings();
        QCOMPARE(f6().Text6->Text(), f6().Text2->Text());
        QCOMPARE(f6().Text5->Text(), f6().Text3->Text());
        QVERIFY(f6().Command10->Visible() && f6().Command11->Visible());
        QVERIFY(!f6().Command4->isEnabled());
    }

    void menuChooserRebuildsPanelAndBar() {
        Form25& bar = rt::form<Form25>();
        const QImage before = bar.Picture2(0)->Picture();
        // Command11 opens the menu chooser, Command5 picks layout 1 and Command14 the second skin
        // (index 1 in Text9). Command6 applies them, replacing Form10 with Form10_0 and giving the
        // bar a new item picture.
        f6().Command11_Click();
        f6().Command5_Click(); // layout 1
        f6().Command14_Click(); // the second skin
        QCOMPARE(f6().Text5->Text(), QString("1"));
        QCOMPARE(f6().Text9->Text(), QString("1"));
        f6().Command6_Click();
        QCOMPARE(f6().Text3->Text(), QString("1"));
        QCOMPARE(f6().Text8->Text(), QString("1"));
        QVERIFY(rt::isLoaded<Form10_0>());
        QVERIFY(!rt::isLoaded<Form10>());
        // The bar wears the new skin's item picture.
        QVERIFY(!bar.Picture2(0)->Picture().isNull());
        QVERIFY(bar.Picture2(0)->Picture() != before);
        QVERIFY(f6().Command11->Visible());
        QVERIFY(!f6().Command6->isEnabled());
    }

    void windowManagerCloseKeepsEveryOption() {
        f6().Check3->SetValue(0);
        f6().Check15->SetValue(1);
        f6().Slider1->SetValue(2);
        f6().Show();
        // Alt+F4 or the frame's close button: the dialog hides and keeps what it holds.
        QVERIFY(!f6().close());
        QVERIFY(rt::isLoaded<Form6>());
        QVERIFY(!f6().Visible());
        QCOMPARE(f6().Check3->Value(), 0);
        QCOMPARE(f6().Check15->Value(), 1);
        QCOMPARE(f6().Slider1->Value(), 2);
        const SettingsFile s = CollectSettings(true);
        QVERIFY(!s.option(3));
        QVERIFY(s.option(17));
        QCOMPARE(s.messageSpeed, 2.0);
    }

    // A minimised dialog is out of sight: her item おぷしょん brings it back at once, with
    // her words for opening it, rather than closing it unseen.
    void optionsItemBringsBackAMinimisedDialog() {
        CommandPanel& panel = *ActiveCommandPanel();
        // Item 1 is the options item. On a minimised dialog it queues 0828, restores the window
        // and shows it.
        panel.RunCommandItem(1);
        QVERIFY(f6().Visible());
        f6().setWindowState(Qt::WindowMinimized);
        fx->quiet();
        panel.RunCommandItem(1);
        QCOMPARE(fx->queueCodes(), QStringList{"0828"});
        QVERIFY(f6().Visible());
        QVERIFY(!f6().isMinimized());
    }

    void fontChooserOffersOnlySavableNames() {
        // Only names the CP932 settings file can store are offered, so two of the three names are
        // dropped.
        fx->env.fakes.fonts->list = {"IPAGothic", "Noto Sans ạ", "Font 😀"};
        f6().Command15_Click();
        QCOMPARE(f6().List1->ListCount(), 1);
        QCOMPARE(f6().List1->List(0), QString("IPAGothic"));
    }

    void fontChooser() {
        // Form25 is built before the font is chosen so that the choice has a bar to reach.
        rt::form<Form25>();
        fx->env.fakes.fonts->list = {"IPAGothic", "IPAPGothic", "IPAGothic"};
        f6().Command15_Click();
        // The duplicate name is listed once, and the second click refills the list rather than
        // appending to it. A double-click sets the field and the label, sets the font of Form15,
        // the panel and the bar, and hides the list.
        f6().Command15_Click(); // refilled, not doubled
        QCOMPARE(f6().List1->ListCount(), 2);
        f6().List1->SetListIndex(1);
        f6().List1_DblClick();
        QCOMPARE(f6().Text11->Text(), QString("IPAPGothic"));
        QCOMPARE(f6().Label6->Caption(), QString("IPAPGothic"));
        QCOMPARE(rt::form<Form15>().Label1->font().family(), QString("IPAPGothic"));
        QCOMPARE(ActiveCommandPanel()->Label1(0)->font().family(), QString("IPAPGothic"));
        QCOMPARE(rt::form<Form25>().Label1(5)->font().family(), QString("IPAPGothic"));
        QVERIFY(!f6().List1->Visible());
    }

    // Esc closes the open font list, choosing nothing; the next Esc closes the dialog.
    void escapeClosesTheFontListThenTheDialog() {
        f6().Show();
        f6().Command15_Click();
        QVERIFY(f6().List1->Visible());
        const QString before = f6().Text11->Text();
        // The first Esc goes to the list: it hides the list, leaves Text11 as it was and keeps the
        // dialog up. The dialog's own Esc may unload it or hide it, and the check accepts either.
        QTest::keyClick(f6().List1, Qt::Key_Escape);
        QVERIFY(!f6().List1->Visible());
        QCOMPARE(f6().Text11->Text(), before);
        QVERIFY(f6().Visible());
        QTest::keyClick(&f6(), Qt::Key_Escape);
        QVERIFY(!rt::isLoaded<Form6>() || !f6().Visible());
    }

    void logViewerReloadsAndClears() {
        Form11& viewer = rt::form<Form11>();
        Form1& f1 = rt::form<Form1>();
        QCOMPARE(f1.Text6->Text(), QString("1"));
        viewer.Command2_Click();
        QVERIFY(viewer.Text1->Text().startsWith("System Start:"));
        QCOMPARE(f1.Text6->Text(), QString("1"));
        // While the viewer holds the log, a staged message is not logged.
        f1.Text6->SetText("a");
        f1.List1->AddItem("0701held|");
        f1.Timer1_Timer();
        f1.Text6->SetText("1");
        QVERIFY(!fx->readFile("log_data.log").contains("held"));
        // Command1 empties both the file and the viewer. The next spoken message then becomes the
        // file's first line, beginning with four spaces.
        viewer.Command1_Click();
        QCOMPARE(fx->readFile("log_data.log"), QByteArray());
        QCOMPARE(viewer.Text1->Text(), QString());
        f1.Text2->SetText(QString());
        f1.List1->AddItem("0701next|");
        f1.Timer1_Timer();
        QVERIFY(fx->readFile("log_data.log").startsWith("    "));
        // Closing only hides it.
        QVERIFY(!rt::unload<Form11>(rt::FormControlMenu));
        QVERIFY(rt::isLoaded<Form11>());
    }

    void logViewerWithoutALog() {
        // With logging off and the file removed, a reload shows nothing and leaves Text6 at "0",
        // while a clear creates the file again.
        rt::form<Form1>().Text6->SetText("0");
        CloseActivityLog();
        QFile::remove(fx->env.path("log_data.log"));
        Form11& viewer = rt::form<Form11>();
        viewer.Command2_Click();
        QCOMPARE(viewer.Text1->Text(), QString());
        QCOMPARE(rt::form<Form1>().Text6->Text(), QString("0"));
        viewer.Command1_Click();
        QVERIFY(QFile::exists(fx->env.path("log_data.log")));
    }
};

// Builds the test program's main, which creates the application and runs every private slot with
// init before it and cleanup after it.
QTEST_MAIN(TestOptions)
#include "test_options.moc"
