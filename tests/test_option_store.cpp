// The options held as plain values: a start reads them without building the options
// dialog, the dialog shows them when she is asked for it, every change made in it reaches
// them with its effect, and the exit saves them as they were read.

#include "core/Exit.h"
#include "core/AssistantWindow.h"
#include "core/CharacterImageStore.h"
#include "core/TaskbarTitle.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/SettingsStore.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QtTest>

namespace {

// A sys.ini as a user's machine holds it after some use: positions, most options changed
// from the first start, the ring layout with the second skin, a font and a slow speed. The
// launcher bar's left and the quick memo's left are those the exit writes for a bar and a
// memo that were not moved.
QByteArray usedSettings() {
    const QStringList lines{
        " 4500", " 3000", " 9000", " 1200", " 0", " 12000", "2400", " 600", " 700", " 800", " 900",
        " 6570", " 9500", " 10230", " 4000",
        "op1=1", "op2=0", "op3=1", "op4=0", "op5=1", "op6=0", "op7=1", "op8=1", "op9=0", "op10=1", "op11=1",
        "op12=2", "op13=1,1",
        "op14=0", "op15=1", "op16=0", "op17=0", "op18=1", "op19=1",
        "op_Font=ＭＳ 明朝", " 5"};
    return rt::encodeCp932(lines.join("\r\n") + "\r\n");
}

} // namespace

class TestOptionStore : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    void startWith(const QByteArray& settings) {
        fx->writeFile("sys.ini", settings);
        fx->start();
        fx->quiet();
    }

private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    void startLeavesTheDialogUnbuilt_data() {
        QTest::addColumn<QList<int>>("on");
        QTest::newRow("first start") << QList<int>{};
        // The random skin counts the skin folder; the pins, the meters and always-on-top
        // run their effects at start.
        QTest::newRow("everything") << QList<int>{1, 3, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19};
    }
    void startLeavesTheDialogUnbuilt() {
        QFETCH(QList<int>, on);
        fx->writeSettings([&](SettingsFile& s) {
            for (int k : on) s.setOption(k, true);
            s.setLayout(2, "1");
        });
        fx->env.fakes.random->setDefault(0.999);
        fx->start();
        QVERIFY(!rt::isLoaded<Form6>());
        for (int k : on) QVERIFY(OptionTicked(k <= 11 ? k : k - 2) || k == 9); // op10 wins over op9
        if (on.contains(17)) QCOMPARE(OptionField(MenuSkinIndexField), QString("2")); // last of three skins
        // Opening it from the panel builds it, shown in the middle.
        rt::form<Form10_8>().RunCommandItem(1);
        QVERIFY(rt::isLoaded<Form6>() && rt::form<Form6>().Visible());
    }

    void theDialogShowsTheStoredValues() {
        startWith(usedSettings());
        QVERIFY(!rt::isLoaded<Form6>());
        ActiveCommandPanel()->RunCommandItem(1);
        Form6& f6 = rt::form<Form6>();
        struct Row {
            const char* what;
            QString shown, stored;
        };
        const Row rows[] = {
            {"position box", QString::number(f6.Check1->Value()), "1"},
            {"time report box", QString::number(f6.Check3->Value()), "1"},
            {"clock box", QString::number(f6.Check2->Value()), "0"},
            {"second mini pin", QString::number(f6.Check10->Value()), "1"},
            {"cpu meter (op16)", QString::number(f6.Check14->Value()), "0"},
            {"memory meter (op15)", QString::number(f6.Check13->Value()), "1"},
            {"quick memo (op19)", QString::number(f6.Check17->Value()), "1"},
            {"speed", QString::number(f6.Slider1->Value()), "5"},
            {"font field", f6.Text11->Text(), "ＭＳ 明朝"},
            {"font label", f6.Label6->Caption(), "ＭＳ 明朝"},
            {"character", f6.Text2->Text(), "2"},
            {"layout", f6.Text3->Text(), "1"},
            {"skin", f6.Text8->Text(), "1"},
            {"skin list", QString::number(f6.File1->ListCount()), "3"},
        };
        for (const Row& r : rows) QVERIFY2(r.shown == r.stored, r.what);
        QCOMPARE(f6.Picture2->Picture(), KeyColourSeeThrough(LayoutPreviewPicture(1)));
        QCOMPARE(f6.Picture4->Picture(), SkinPreviewPicture(MenuSkinEntry(1)));
        // Reading her pictures for the preview leaves nothing loaded.
        QVERIFY(!rt::isLoaded<Data_Form_main>());
        QCOMPARE(f6.Picture1->Picture(), KeyColourSeeThrough(CharacterPreview(2)));
        // Built while always-on-top is set, it is on top like the others.
        QVERIFY(fx->env.fakes.topmost->isTopmost(&f6));
    }

    void aChangeInTheDialogReachesTheStore_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("value");
        QTest::newRow("always on top off") << 8 << 0;
        QTest::newRow("taskbar button off") << 11 << 0;
        QTest::newRow("cpu meter on") << 14 << 1;
        QTest::newRow("first mini pin on") << 9 << 1;
    }
    void aChangeInTheDialogReachesTheStore() {
        QFETCH(int, box);
        QFETCH(int, value);
        startWith(usedSettings());
        Form6& f6 = rt::form<Form6>();
        f6.Check(box)->click(); // as her hand ticks it
        QCOMPARE(f6.Check(box)->Value(), value);
        QCOMPARE(OptionTick(box), value);
        switch (box) {
        case 8: QVERIFY(!fx->env.fakes.topmost->isTopmost(&rt::form<Form1>())); break;
        case 11: QVERIFY(!rt::isLoaded<Form14>()); break;
        case 14: QCOMPARE(fx->queueCodes(), QStringList{"1419"}); break;
        case 9:
            // The other pin lets go, in the store and in the dialog.
            QCOMPARE(OptionTick(10), 0);
            QCOMPARE(f6.Check10->Value(), 0);
            break;
        }
        // Unbuilt and built again, the dialog shows what was chosen.
        rt::unload<Form6>();
        QCOMPARE(rt::form<Form6>().Check(box)->Value(), value);
    }

    void otherChangesReachTheStore() {
        startWith(usedSettings());
        Form6& f6 = rt::form<Form6>();
        f6.Slider1->setValue(1); // dragged
        QCOMPARE(MessageSpeed(), 1);
        fx->env.fakes.fonts->list = {"IPAGothic"};
        f6.Command15_Click();
        f6.List1->SetListIndex(0);
        f6.List1_DblClick();
        QCOMPARE(UiFontName(), QString("IPAGothic"));
        // The menu chooser: layout 2 with the third skin rebuilds the panel from the store.
        f6.Command11_Click();
        f6.Command5_Click();
        f6.Command14_Click();
        f6.Command6_Click();
        QCOMPARE(MenuLayout(), QString("2"));
        QCOMPARE(OptionField(MenuSkinIndexField), QString("2"));
        QVERIFY(rt::isLoaded<Form10_8>() && !rt::isLoaded<Form10_0>());
        // The character chooser.
        f6.Command10_Click();
        f6.Command4_Click();
        f6.Command8_Click();
        QCOMPARE(CharacterNumber(), 3);
    }

    void exitSavesTheFileAsItWasRead() {
        const QByteArray before = usedSettings();
        startWith(before);
        QVERIFY(!rt::isLoaded<Form6>());
        CollectSettings(true);
        QVERIFY(!rt::isLoaded<Form6>());
        QuitAssistant(0);
        QCOMPARE(fx->endSystemCalls, 1);
        QCOMPARE(fx->readFile("sys.ini"), before);
    }
};

QTEST_MAIN(TestOptionStore)
#include "test_option_store.moc"
