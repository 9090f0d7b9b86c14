// The command panels: where the panel opens beside her, the menu skins and their files,
// what each item does, the dictionary block, the quit button, the load step and the shape.

#include "address/AddressSettings.h"
#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "panel/CommandPanel.h"
#include "panel/LogViewer.h"
#include "panel/OptionsDialog.h"
#include "schedule/DictionaryRegister.h"
#include "schedule/DictionarySearch.h"
#include "schedule/NoticeMemo.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "tools/FileOrganizer.h"
#include "tools/ShortcutBox.h"
#include "tools/SimpleBrowser.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "support/assistant.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>

namespace {

// Folder, relative to the fixture's environment, that holds the menu skin files read by skinFile
// and removed or overwritten by the broken-skin test.
const QString SkinFolder = QStringLiteral("dat/cmd");

// Maps a layout value to its panel: "1" to Form10_0 (ring), "2" to Form10_8 (oval), "a" to
// Form10_a (compact), and anything else, "0" and "3" included, to Form10 (arc); the tests expect
// the form to be loaded after it is fetched.
CommandPanel& panelOf(const QString& layout) {
    if (layout == "1") return rt::form<Form10_0>();
    if (layout == "2") return rt::form<Form10_8>();
    if (layout == "a") return rt::form<Form10_a>();
    return rt::form<Form10>();
}

// A loaded window by its name, or null.
rt::Form* loadedWindow(const QString& name) {
    // Scans the registry instead of calling rt::form, because rt::form would load the window and
    // so change what is being checked; entries flagged as unloaded count as absent.
    for (rt::Form* f : rt::FormRegistry::loaded())
        if (f->objectName() == name && !f->isUnloaded()) return f;
    return nullptr;
}

// True only when the window is both loaded and visible; a loaded but hidden window gives false.
bool shown(const QString& name) {
    rt::Form* f = loadedWindow(name);
    return f && f->Visible();
}

// Applies a layout and a skin the way the options dialog's menu OK does.
void chooseMenu(const QString& layout, int skin, int panelWasOpen = 0) {
    // PanelWasOpen tells the menu handler whether to show the chosen panel again beside her
    // afterwards; 1 shows it, 0 leaves it hidden.
    Form6& f6 = rt::form<Form6>();
    f6.PanelWasOpen = panelWasOpen;
    f6.Text3->SetText(layout);
    f6.Text9->SetText(QString::number(skin));
    // The skin is applied when Text8 changes and is read from Text9, so Text8 first goes to "-1",
    // a value that applies nothing, and then to the skin number; without that step, choosing the
    // same number as before would run no handler and leave the faces unchanged.
    f6.Text8->SetText("-1");
    f6.Text8->SetText(QString::number(skin));
}

QImage skinFile(AssistantFixture& fx, const QString& name) {
    // Reads a file from the skin folder and applies the same key-colour transparency the panel
    // uses, so the result can be compared pixel for pixel with a button's picture.
    return KeyColourSeeThrough(ReadPictureFile(fx.env.path(SkinFolder + "/" + name)));
}

} // namespace

// Each test runs on a new fixture: init builds and starts it, cleanup drops it, so no panel, skin,
// timer or queued message carries over from one test to the next.
class TestCommandPanel : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    // The assistant as she stands after start, with nothing queued and no timer running.
    void startQuiet() {
        // quiet runs after start so the messages queued at start-up are cleared and queue
        // comparisons in the tests see only what the test itself caused.
        fx->start();
        fx->quiet();
    }

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        startQuiet();
    }
    void cleanup() { fx.reset(); }

    // ---- Placement beside her

    void placement_data() {
        // Each row places her home at a given left, opens the panel, and gives the left she is
        // moved to and the left the panel ends up at, all in twips.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<double>("home");
        QTest::addColumn<int>("herLeft");
        QTest::addColumn<int>("panelLeft");
        // The screen is 15360 twips wide and she is 3000 wide; the arc reaches 7260 / 3.1,
        // the ring 7155 / 3.1 and the oval 4230 / 1.5 to her left.
        QTest::newRow("arc, centre") << "0" << 6000.0 << 6000 << 3658;
        // Arc: 7260 / 3.1 rounds to 2342, so with her at 6000 the panel starts at 6000 - 2342 =
        // 3658; with her at 0 the panel is clamped to 0 and she is moved to 0 + 2342.
        QTest::newRow("arc, left edge") << "0" << 0.0 << 2342 << 0;
        QTest::newRow("arc, just room on the left") << "0" << 2342.0 << 2342 << 0;
        // With her at 12360 the arc would end past 15360, so it is clamped to 15360 - 7260 = 8100
        // and she is moved to 8100 + 2342 = 10442; at 10441 the panel ends at 8099 + 7260 = 15359
        // and nothing moves.
        QTest::newRow("arc, right edge") << "0" << 12360.0 << 10442 << 8100;
        QTest::newRow("arc, just room on the right") << "0" << 10441.0 << 10441 << 8099;
        // Ring: 7155 / 3.1 rounds to 2308, giving 6000 - 2308 = 3692; at the right edge the panel
        // is clamped to 15360 - 7155 = 8205 and she goes to 8205 + 2308 = 10513.
        QTest::newRow("ring, centre") << "1" << 6000.0 << 6000 << 3692;
        QTest::newRow("ring, left edge") << "1" << 0.0 << 2308 << 0;
        QTest::newRow("ring, right edge") << "1" << 12360.0 << 10513 << 8205;
        // Oval: 4230 / 1.5 = 2820, so 6000 - 2820 = 3180; at 12360 the panel is at 9540 and ends
        // at 13770, inside the screen, so she stays at 12360.
        QTest::newRow("oval, centre") << "2" << 6000.0 << 6000 << 3180;
        QTest::newRow("oval, left edge") << "2" << 0.0 << 2820 << 0;
        QTest::newRow("oval, right edge: the panel is all at her left") << "2" << 12360.0 << 12360 << 9540;
        // At 14000 the oval would end at 15410, so it is clamped to 15360 - 4230 = 11130 and she
        // moves to 11130 + 2820 = 13950.
        QTest::newRow("oval, off the right") << "2" << 14000.0 << 13950 << 11130;
    }
    void placement() {
        QFETCH(QString, layout);
        QFETCH(double, home);
        QFETCH(int, herLeft);
        QFETCH(int, panelLeft);
        // Skin 0 and a closed panel; only the layout matters for placement.
        chooseMenu(layout, 0);
        Form1& f1 = rt::form<Form1>();
        // The worked numbers in the rows assume her width is 3000 twips, so this is checked first.
        QCOMPARE(f1.Width(), 3000);
        f1.Move(home, 4000);
        // HomeLeft is set to match the move so the test can check that opening the panel leaves it
        // untouched.
        Module().HomeLeft = home;
        ShowCommandPanel();
        CommandPanel& panel = panelOf(layout);
        QVERIFY(panel.Visible());
        QCOMPARE(f1.Left(), herLeft);
        QCOMPARE(panel.Left(), panelLeft);
        // The panel top is her top plus 100, here 4000 + 100.
        QCOMPARE(panel.Top(), 4100);
        QVERIFY(panel.Left() >= 0 && panel.Left() + panel.Width() <= 15360);
        // She steps aside for the panel; her home stays where it was.
        QCOMPARE(Module().HomeLeft, home);
    }

    void verticalPlacement_data() {
        // Each row gives her home position and the top she and the panel end up at once the panel
        // is opened.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<double>("homeLeft");
        QTest::addColumn<double>("homeTop");
        QTest::addColumn<int>("herTop");
        QTest::addColumn<int>("panelTop");
        // The screen is 11520 twips high; the arc is 6000 high, the oval 6075. The panel
        // stands 100 below her top unless that would take it off the screen.
        QTest::newRow("arc, in the middle") << "0" << 6000.0 << 4000.0 << 4000 << 4100;
        // At top -1060 the panel would stand at -960, so it is clamped to 0 and she is moved to 0
        // - 100 = -100; the row just below shows -100 is the highest top that needs no clamp.
        QTest::newRow("arc, top-left corner, partly off the screen") << "0" << 0.0 << -1060.0 << -100 << 0;
        QTest::newRow("arc, just room at the top") << "0" << 6000.0 << -100.0 << -100 << 0;
        // At the bottom the arc is clamped to 11520 - 6000 = 5520 and she goes to 5520 - 100 =
        // 5420; the same result holds from 5420 itself and from 9000.
        QTest::newRow("arc, bottom edge") << "0" << 6000.0 << 8000.0 << 5420 << 5520;
        QTest::newRow("arc, just room at the bottom") << "0" << 6000.0 << 5420.0 << 5420 << 5520;
        QTest::newRow("arc, half below the screen") << "0" << 6000.0 << 9000.0 << 5420 << 5520;
        QTest::newRow("ring, top edge") << "1" << 6000.0 << -2000.0 << -100 << 0;
        // The oval is 6075 high, so it is clamped to 11520 - 6075 = 5445 and she goes to 5345; her
        // left is pulled in by the horizontal rule as well.
        QTest::newRow("oval, bottom-right corner") << "2" << 14000.0 << 10000.0 << 5345 << 5445;
    }
    void verticalPlacement() {
        QFETCH(QString, layout);
        QFETCH(double, homeLeft);
        QFETCH(double, homeTop);
        QFETCH(int, herTop);
        QFETCH(int, panelTop);
        chooseMenu(layout, 0);
        Form1& f1 = rt::form<Form1>();
        f1.Move(homeLeft, homeTop);
        Module().HomeLeft = homeLeft;
        Module().HomeTop = homeTop;
        ShowCommandPanel();
        CommandPanel& panel = panelOf(layout);
        QVERIFY(panel.Visible());
        QCOMPARE(f1.Top(), herTop);
        QCOMPARE(panel.Top(), panelTop);
        // Every item within reach: the whole panel on the screen.
        QVERIFY(panel.Top() >= 0 && panel.Top() + panel.Height() <= 11520);
        QVERIFY(panel.Left() >= 0 && panel.Left() + panel.Width() <= 15360);
        // She steps back home once the panel is hidden again.
        QCOMPARE(Module().HomeTop, homeTop);
        // Once the panel is hidden, Timer2 is what moves her back, so its interval is set and the
        // clock advanced one tick before her position is compared with her home.
        HideCommandPanel();
        f1.Timer2.SetInterval(500);
        fx->env.advance(500);
        QCOMPARE(f1.Top(), int(homeTop));
        QCOMPARE(f1.Left(), int(homeLeft));
    }

    void placementWithoutALayoutDoesNothing() {
        Form1& f1 = rt::form<Form1>();
        // Her home is set away from her current left so any movement by the panel logic would show
        // up.
        f1.Move(100, 4000);
        Module().HomeLeft = 0;
        // Layout "7" matches no panel, so opening shows nothing and she stays at 100.
        rt::form<Form6>().Text3->SetText("7");
        ShowCommandPanel();
        QCOMPARE(f1.Left(), 100);
        QVERIFY(!shown("Form10") && !shown("Form10_0") && !shown("Form10_8"));
        // Hiding the panel and re-enabling the dictionary button are called with no panel chosen;
        // the test fails if either throws or shows a panel.
        HideCommandPanel();
        EnableDictionaryButton();
    }

    // ---- Skins

    void skinFileNames_data() {
        // Each row gives a chosen skin file name and the nine file names derived from it, in the
        // order of the fields compared below.
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QStringList>("names");
        // The derived names swap the two letters after "cmd_" for ab, ba, bb, ca, cb, da and db;
        // the preview drops the two letters, and the first name is always the chosen one as given.
        QTest::newRow("shipped") << "cmd_aa01.dat"
                                 << QStringList{"cmd_aa01.dat", "cmd_ab01.dat", "cmd_ba01.dat",
                                                "cmd_bb01.dat", "cmd_ca01.dat", "cmd_cb01.dat",
                                                "cmd_da01.dat", "cmd_db01.dat", "cmd_01.dat"};
        QTest::newRow("seven-character suffix")
            << "cmd_aaxyz.dat" << QStringList{"cmd_aaxyz.dat", "cmd_abxyz.dat", "cmd_baxyz.dat",
                                              "cmd_bbxyz.dat", "cmd_caxyz.dat", "cmd_cbxyz.dat",
                                              "cmd_daxyz.dat", "cmd_dbxyz.dat", "cmd_xyz.dat"};
        // The part after "cmd_aa" is cut to its first seven characters for every derived name, so
        // "12345678.dat" becomes "1234567" and the ".dat" is lost; suffixes of seven or fewer
        // characters, such as "01.dat" or "xyz.dat", pass whole.
        QTest::newRow("longer names are cut to seven")
            << "cmd_aa12345678.dat" << QStringList{"cmd_aa12345678.dat", "cmd_ab1234567", "cmd_ba1234567",
                                                   "cmd_bb1234567",      "cmd_ca1234567", "cmd_cb1234567",
                                                   "cmd_da1234567",      "cmd_db1234567", "cmd_1234567"};
    }
    void skinFileNames() {
        QFETCH(QString, skin);
        QFETCH(QStringList, names);
        // MenuSkinFiles works on the name alone; no file is read here.
        const MenuSkinFileNames n = MenuSkinFiles(skin);
        QCOMPARE(
            (QStringList{n.itemNormal, n.itemPressed, n.dictionaryNormal, n.dictionaryPressed, n.cancelNormal,
                         n.cancelPressed, n.registerNormal, n.registerPressed, n.preview}),
            names);
    }

    void skinsComeFromTheListByIndex_data() {
        // Skin number i picks entry i of the skin list; the rows show entries 0, 1 and 2 ending in
        // 01.dat, 02.dat and 03.dat.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("0") << 0 << "01.dat";
        QTest::newRow("1") << 1 << "02.dat";
        QTest::newRow("2") << 2 << "03.dat";
    }
    void skinsComeFromTheListByIndex() {
        QFETCH(int, index);
        QFETCH(QString, suffix);
        QCOMPARE(MenuSkinEntry(index), "cmd_aa" + suffix);
        chooseMenu("0", index);
        // Both the chosen layout's panel and the compact panel take the skin, so each face is
        // checked on both.
        for (CommandPanel* p : {static_cast<CommandPanel*>(&rt::form<Form10>()),
                                static_cast<CommandPanel*>(&rt::form<Form10_a>())}) {
            QCOMPARE(p->Picture7(0)->Picture(), skinFile(*fx, "cmd_aa" + suffix));
            QCOMPARE(p->Picture7(1)->Picture(), skinFile(*fx, "cmd_ab" + suffix));
            // The last of the 13 item buttons shows the normal item face, like every other item
            // button.
            QCOMPARE(p->Picture2(12)->Picture(), skinFile(*fx, "cmd_aa" + suffix));
            QCOMPARE(p->Picture3->Picture(), skinFile(*fx, "cmd_ba" + suffix));
            QCOMPARE(p->Picture8(1)->Picture(), skinFile(*fx, "cmd_bb" + suffix));
            QCOMPARE(p->Picture4->Picture(), skinFile(*fx, "cmd_ca" + suffix));
            QCOMPARE(p->Picture9(1)->Picture(), skinFile(*fx, "cmd_cb" + suffix));
            QCOMPARE(p->Picture5->Picture(), skinFile(*fx, "cmd_da" + suffix));
            QCOMPARE(p->Picture10(1)->Picture(), skinFile(*fx, "cmd_db" + suffix));
        }
        rt::form<Form6>().Text9->SetText(QString::number(index));
        // The preview in the options dialog is drawn from the same skin number in Text9 and uses
        // the name without the two-letter part.
        ShowSkinPreview();
        QCOMPARE(rt::form<Form6>().Picture4->Picture(), skinFile(*fx, "cmd_" + suffix));
        // The list has three entries; index 3 gives an empty name.
        QCOMPARE(MenuSkinEntry(3), QString());
    }

    void idleValueAndUnchangedValueDoNothing() {
        chooseMenu("0", 1);
        Form6& f6 = rt::form<Form6>();
        // Skin 1 is applied first so there is a known face to compare against.
        const QImage wood = rt::form<Form10>().Picture7(0)->Picture();
        f6.Text9->SetText("2");
        // Text9 now names skin 2, but "-1" applies nothing, so the face stays the one from skin 1.
        f6.Text8->SetText("-1");
        QCOMPARE(rt::form<Form10>().Picture7(0)->Picture(), wood);
        // Text8 only triggers; the skin applied is the one in Text9, index 2, whose file ends in
        // 03.dat.
        f6.Text8->SetText("1"); // the skin is the previewed one
        QCOMPARE(rt::form<Form10>().Picture7(0)->Picture(), skinFile(*fx, "cmd_aa03.dat"));
        // Text9 goes back to 0, but Text8 already holds "1", so setting "1" again is no change and
        // skin 0 is never applied.
        f6.Text9->SetText("0");
        f6.Text8->SetText("1"); // no change, no handler
        QCOMPARE(rt::form<Form10>().Picture7(0)->Picture(), skinFile(*fx, "cmd_aa03.dat"));
    }

    void aMissingOrBrokenSkinFileFallsBackToTheDefaultFace() {
        // One face file of skin 1 is removed and another is replaced with text that is not an
        // image, to cover both a missing and an unreadable file.
        QVERIFY(QFile::remove(fx->env.path("dat/cmd/cmd_ba02.dat")));
        fx->writeFile("dat/cmd/cmd_ca02.dat", "not a picture at all");
        chooseMenu("0", 1);
        CommandPanel& p = rt::form<Form10>();
        const MenuSkinPictures defaults = DefaultMenuSkin();
        // Each face that cannot be read falls back to the matching default face on its own, while
        // faces with good files, such as the item face below, still come from the skin.
        QCOMPARE(p.Picture3->Picture(), defaults.dictionary[0]);
        QCOMPARE(p.Picture4->Picture(), defaults.cancel[0]);
        QCOMPARE(p.Picture7(0)->Picture(), skinFile(*fx, "cmd_aa02.dat"));
        // A skin number that is not in the list leaves the faces as they are.
        chooseMenu("0", 9);
        QCOMPARE(p.Picture7(0)->Picture(), skinFile(*fx, "cmd_aa02.dat"));
    }

    void aLayoutChoiceLoadsItsPanelAndUnloadsTheOthers_data() {
        // Each row is a layout value and the one panel that should stay loaded after choosing it;
        // an empty window means no panel stays loaded.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("window");
        QTest::newRow("arc") << "0"
                             << "Form10";
        QTest::newRow("ring") << "1"
                              << "Form10_0";
        QTest::newRow("oval") << "2"
                              << "Form10_8";
        QTest::newRow("none") << "3"
                              << "";
    }
    void aLayoutChoiceLoadsItsPanelAndUnloadsTheOthers() {
        QFETCH(QString, layout);
        QFETCH(QString, window);
        // rt::form loads each of the three panels first, so the check below shows that choosing a
        // layout unloads the panels of the other layouts.
        for (const char* other : {"0", "1", "2"})
            panelOf(other);
        chooseMenu(layout, 2);
        for (const QString name : {"Form10", "Form10_0", "Form10_8"})
            QCOMPARE(loadedWindow(name) != nullptr, name == window || window.isEmpty());
        // The compact panel is not one of the layout panels: it stays loaded and takes the skin
        // whatever the layout.
        QVERIFY(rt::isLoaded<Form10_a>());
        QCOMPARE(rt::form<Form10_a>().Picture7(0)->Picture(), skinFile(*fx, "cmd_aa03.dat"));
    }

    void aPanelShownBeforeTheChoiceIsShownAgainBesideHer_data() {
        // Each row is a layout and the PanelWasOpen value passed with the menu choice.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("wasOpen");
        QTest::newRow("arc, open") << "0" << 1;
        QTest::newRow("arc, closed") << "0" << 0;
        QTest::newRow("oval, open") << "2" << 1;
        QTest::newRow("ring, closed") << "1" << 0;
    }
    void aPanelShownBeforeTheChoiceIsShownAgainBesideHer() {
        QFETCH(QString, layout);
        QFETCH(int, wasOpen);
        Form1& f1 = rt::form<Form1>();
        f1.Move(6000, 3000);
        Module().HomeLeft = 6000;
        chooseMenu(layout, 1, wasOpen);
        CommandPanel& panel = panelOf(layout);
        QCOMPARE(panel.Visible(), wasOpen == 1);
        if (wasOpen) {
            // When shown again the panel is placed by the same rule as ShowCommandPanel: her left
            // minus the panel width divided by the layout's divisor, and 100 below her top of
            // 3000.
            QCOMPARE(panel.Left(), int(std::lround(6000 - panel.Width() / PanelDivisor(layout))));
            QCOMPARE(panel.Top(), 3100);
        }
    }

    void theCompactPanelTakesTheSkinAndStaysShown() {
        // The compact panel is shown before the choice so the test can see the layout change does
        // not hide it.
        Form10_a& compact = rt::form<Form10_a>();
        compact.Show();
        chooseMenu("1", 2);
        QVERIFY(compact.Visible());
        QCOMPARE(compact.Picture2(0)->Picture(), skinFile(*fx, "cmd_aa03.dat"));
    }

    void captionsReadOnEverySkin_data() {
        // Each row is a skin and whether its caption text should be light, judged by a lightness
        // above 128.
        QTest::addColumn<int>("skin");
        QTest::addColumn<bool>("lightText");
        QTest::newRow("pastel") << 0 << false;
        QTest::newRow("wood") << 1 << false;
        QTest::newRow("night") << 2 << true;
    }
    void captionsReadOnEverySkin() {
        QFETCH(int, skin);
        QFETCH(bool, lightText);
        chooseMenu("0", skin);
        CommandPanel& p = rt::form<Form10>();
        // Item caption 0 and the three block captions are checked; the colour comes from the
        // label's active palette.
        for (rt::Label* l : {p.Label1(0), p.Label2, p.Label3, p.Label4}) {
            const QColor text = l->palette().color(QPalette::Active, QPalette::WindowText);
            QCOMPARE(text.lightness() > 128, lightText);
        }
    }

    // ---- The load step and the shape

    void loadStep() {
        // The decoration chosen at load is taken from the fake random source, so the value pushed
        // here fixes which picture from the options dialog's Picture3 array is used.
        fx->env.fakes.random->push(0.5); // decoration 3 of 7
        // The caption font is taken from the options dialog's Text11 when the panel loads, so it
        // is set before the panel is first fetched.
        rt::form<Form6>().Text11->SetText("IPAGothic");
        CommandPanel& p = rt::form<Form10_8>();
        // The 13 item captions in button order; the half-width katakana is part of the expected
        // text.
        const QStringList captions{"なんでもない", "おぷしょん",  "ｼｮｰﾄｶｯﾄ",     "おしらせメモ",
                                   "ファイル整理", "ｽｹｼﾞｭｰﾙ設定", "ｽｹｼﾞｭｰﾙ確認", "アドレス帳",
                                   "日付",         "時刻",        "ブラウザ",    "バッテリー",
                                   "ログの参照"};
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(p.Label1(i)->Caption(), captions[i]);
            QCOMPARE(p.Label1(i)->font().family(), QString("IPAGothic"));
            QCOMPARE(p.Label1(i)->font().pointSize(), 8);
            QVERIFY(!p.Label1(i)->font().bold());
            // Before any skin is chosen each item button shows the default item face.
            QCOMPARE(p.Picture2(i)->Picture(), DefaultMenuSkin().item[0]);
        }
        QCOMPARE(p.Label2->Caption(), QString("辞書"));
        QCOMPARE(p.Label3->Caption(), QString("やめる"));
        QCOMPARE(p.Label4->Caption(), QString("登録"));
        QCOMPARE(p.Caption(), QString("コマンド"));
        QCOMPARE(p.Picture1->Picture(), rt::form<Form6>().Picture3(3)->Picture());
        // The decoration sits exactly over the key box, Text1.
        QCOMPARE(p.Picture1->geometry(), p.Text1->geometry());
        QCOMPARE(p.dictionaryState(), CommandPanel::DictionaryState::Closed);
        // With the block closed the cancel button and the register caption start disabled.
        QVERIFY(!p.Picture4->isEnabled() && !p.Label4->isEnabled());
    }

    void theShapeIsTheButtonsAndTheDecoration_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("arc") << "0";
        QTest::newRow("ring") << "1";
        QTest::newRow("oval") << "2";
    }
    void theShapeIsTheButtonsAndTheDecoration() {
        QFETCH(QString, layout);
        chooseMenu(layout, 2);
        CommandPanel& p = panelOf(layout);
        // The region is the one the panel last handed to the fake shaper, so it reflects the shape
        // set when the skin was applied.
        const QRegion shape = fx->env.fakes.shaper->shape(&p);
        auto centre = [](QWidget* w) { return w->geometry().center(); };
        // Each of the 13 item buttons must have its centre inside the window shape, or clicks on
        // it would miss the window.
        for (rt::PictureBox* b : p.Picture2)
            QVERIFY(shape.contains(centre(b)));
        for (QWidget* w :
             std::initializer_list<QWidget*>{p.Picture3, p.Picture4, p.Picture5, p.Picture6, p.Picture1})
            QVERIFY2(shape.contains(centre(w)), qPrintable(w->objectName()));
        // The buttons' cut corners are not part of the window.
        QVERIFY(!shape.contains(p.Picture2(0)->geometry().topLeft()));
        // The panel's own top-left corner lies outside the shape, so the window is not a plain
        // rectangle.
        QVERIFY(!shape.contains(QPoint(0, 0)));
    }

    // ---- Items

    void items_data() {
        // Each row is an item number, the window it should open, the codes queued on the first and
        // second use, and whether the window is shown after each.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<bool>("shownAfterFirst");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("shownAfterSecond");
        // Items 0, 8, 9 and 11 open no window and queue the same codes each time.
        QTest::newRow("0 nothing") << 0 << "" << QStringList{"0827"} << false << QStringList{"0827"} << false;
        // Options, shortcut box, notice memo and file organizer show their window the first time
        // and hide it the second, each with a different code.
        QTest::newRow("1 options") << 1 << "Form6" << QStringList{"0828"} << true << QStringList{"0829"}
                                   << false;
        QTest::newRow("2 shortcut box")
            << 2 << "Form7" << QStringList{"0805"} << true << QStringList{"0806"} << false;
        QTest::newRow("3 notice memo")
            << 3 << "Form4" << QStringList{"0830"} << true << QStringList{"0304"} << false;
        QTest::newRow("4 file organizer")
            << 4 << "Form8" << QStringList{"0809"} << true << QStringList{"0808"} << false;
        // The schedule book and the address book queue nothing on the second use and stay shown.
        QTest::newRow("5 schedule book")
            << 5 << "sr001" << QStringList{"0814"} << true << QStringList{} << true;
        // Item 6 with an empty list queues 0801 and 0802 first and nothing the second time, when
        // its window is hidden.
        QTest::newRow("6 today") << 6 << "Form9" << QStringList{"0801", "0802"} << true << QStringList{}
                                 << false;
        QTest::newRow("7 address book")
            << 7 << "add_setup" << QStringList{"0607"} << true << QStringList{} << true;
        QTest::newRow("8 date") << 8 << "" << QStringList{"0823"} << false << QStringList{"0823"} << false;
        QTest::newRow("9 time") << 9 << "" << QStringList{"0824"} << false << QStringList{"0824"} << false;
        // Browser and log queue the same code each time and stay shown.
        QTest::newRow("10 browser") << 10 << "web_form" << QStringList{"1421"} << true << QStringList{"1421"}
                                    << true;
        QTest::newRow("11 battery") << 11 << "" << QStringList{"1411", "1413"} << false
                                    << QStringList{"1411", "1413"} << false;
        QTest::newRow("12 log") << 12 << "Form11" << QStringList{"0825"} << true << QStringList{"0825"}
                                << true;
    }
    void items() {
        QFETCH(int, item);
        QFETCH(QString, window);
        QFETCH(QStringList, first);
        QFETCH(bool, shownAfterFirst);
        QFETCH(QStringList, second);
        QFETCH(bool, shownAfterSecond);
        // The today list is emptied so item 6 gives the codes for no entries.
        rt::form<Form9>().List1->Clear();
        CommandPanel& p = rt::form<Form10>();
        for (const auto& [codes, shownAfter] :
             {std::pair{first, shownAfterFirst}, std::pair{second, shownAfterSecond}}) {
            p.Show();
            // Pressing shows the pressed item face from Picture7(1); releasing restores the normal
            // face Picture7(0) and runs the item.
            p.Picture2_MouseDown(item);
            QCOMPARE(p.Picture2(item)->Picture(), p.Picture7(1)->Picture());
            p.Picture2_MouseUp(item);
            QCOMPARE(p.Picture2(item)->Picture(), p.Picture7(0)->Picture());
            // Every item hides the panel after it runs.
            QVERIFY(!p.Visible());
            QCOMPARE(fx->queueCodes(), codes);
            if (!window.isEmpty()) QCOMPARE(shown(window), shownAfter);
            // The queue is cleared between the two uses so each use is compared on its own.
            fx->quiet();
        }
        if (item == 2) QVERIFY(rt::isLoaded<Form7>()); // it refuses to close
        // The shortcut box stays loaded after its second use while the notice memo is unloaded and
        // the address setup stays loaded.
        if (item == 3) QVERIFY(!rt::isLoaded<Form4>());
        if (item == 7) QVERIFY(rt::isLoaded<add_setup>());
    }

    void theOptionsDialogOpensInTheMiddle() {
        rt::form<Form10>().RunCommandItem(1);
        Form6& f6 = rt::form<Form6>();
        // The options dialog is centred: for example a dialog 4000 high is placed at 11520 / 2 -
        // 2000 = 3760.
        QCOMPARE(f6.Top(), int(std::lround(11520 / 2.0 - f6.Height() / 2.0)));
        QCOMPARE(f6.Left(), int(std::lround(15360 / 2.0 - f6.Width() / 2.0)));
    }

    void todaysScheduleCountsItsEntries_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("none") << 0 << QStringList{"0801", "0802"};
        QTest::newRow("one") << 1 << QStringList{"0801", "0803"};
        QTest::newRow("four") << 4 << QStringList{"0801", "0803"};
        QTest::newRow("five") << 5 << QStringList{"0801", "0803", "0804"};
    }
    void todaysScheduleCountsItsEntries() {
        QFETCH(int, entries);
        QFETCH(QStringList, codes);
        Form9& today = rt::form<Form9>();
        today.Hide();
        today.List1->Clear();
        // Entries are added in the form "10:00 entry", "10:01 entry" and so on.
        for (int i = 0; i < entries; ++i)
            today.List1->AddItem(QString("10:%1 entry").arg(i, 2, 10, QChar('0')));
        // No entries gives 0801 then 0802; one to four gives 0801 then 0803; five adds 0804 after
        // 0803.
        rt::form<Form10>().RunCommandItem(6);
        QCOMPARE(fx->queueCodes(), codes);
    }

    void dateAndTimeMessages() {
        // 4 May 2024 at 07:03, a Saturday, so the weekday text is 土曜日.
        fx->env.fakes.clock->set(QDateTime(QDate(2024, 5, 4), QTime(7, 3, 0)));
        CommandPanel& p = rt::form<Form10>();
        p.RunCommandItem(8);
        p.RunCommandItem(9);
        p.RunCommandItem(0);
        // Month and day are written as bare numbers after a space, " 5" and " 4", with no leading
        // zero, between the parts of message 8/23.
        QCOMPARE(fx->queue().value(0), "0823" + MessageText(8, 23, 0) + " 5" + MessageText(8, 23, 1) + " 4" +
                                           MessageText(8, 23, 2) + "土曜日" + MessageText(8, 23, 3));
        // Hour and minute follow the same rule, " 7" and " 3".
        QCOMPARE(fx->queue().value(1), "0824" + MessageText(8, 24, 0) + " 7" + MessageText(8, 24, 1) + " 3" +
                                           MessageText(8, 24, 2));
        QCOMPARE(fx->queue().value(2), "0827" + MessageText(8, 27, 0) + MessageText(8, 27, 1));
    }

    void batteryReport_data() {
        // Each row gives the fake power state, the battery percent and the full messages expected
        // in the queue.
        QTest::addColumn<int>("ac");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QStringList>("messages");
        // AC state 0 queues 1410 and 1414 carrying the percent; 1 with 100 queues 1411 and 1415;
        // 255 with 255 queues 1412 and 1413.
        QTest::newRow("on battery") << 0 << 85
                                    << QStringList{ComposeMessage("1410"), ComposeMessage("1414", {85})};
        QTest::newRow("mains, full") << 1 << 100
                                     << QStringList{ComposeMessage("1411"), ComposeMessage("1415")};
        QTest::newRow("unknown") << 255 << 255 << QStringList{ComposeMessage("1412"), ComposeMessage("1413")};
        // An AC state outside 0, 1 and 255 queues only 1414, here with 0.
        QTest::newRow("odd mains state") << 2 << 0 << QStringList{ComposeMessage("1414", {0})};
    }
    void batteryReport() {
        QFETCH(int, ac);
        QFETCH(int, percent);
        QFETCH(QStringList, messages);
        fx->env.fakes.power->set(ac, percent);
        rt::form<Form10>().RunCommandItem(11);
        QCOMPARE(fx->queue(), messages);
    }

    void theLogItemSaysNothingWhileAMessageWaits() {
        // Text2 on her window holds a message that has not been spoken yet, which is what silences
        // the log item.
        rt::form<Form1>().Text2->SetText("1401waiting*");
        CommandPanel& p = rt::form<Form10>();
        p.Show();
        p.RunCommandItem(12);
        // No code is queued, yet the log window still opens and the panel still hides.
        QCOMPARE(fx->queueCodes(), QStringList{});
        QVERIFY(shown("Form11"));
        QVERIFY(!p.Visible());
    }

    void aClickOnACaptionIsAClickOnItsButton() {
        CommandPanel& p = rt::form<Form10>();
        p.Show();
        // The clock is moved past the double-click interval so the press is not treated as the
        // second half of the click that opened the panel.
        fx->env.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::mousePress(p.Label1(3), Qt::LeftButton);
        QCOMPARE(p.Picture2(3)->Picture(), p.Picture7(1)->Picture());
        // The release counts even though it is reported with the right button; the item runs on
        // any release that follows a counted press.
        QTest::mouseRelease(p.Label1(3), Qt::RightButton);
        QCOMPARE(fx->queueCodes(), QStringList{"0830"});
        QVERIFY(shown("Form4"));
    }

    // The second click of a double-click on her falls on the panel that her first click
    // opened: within the double-click interval after the panel appeared it is no click.
    void clicksRightAfterOpeningAreIgnored_data() {
        // Each row is the time from showing the panel to the press, and whether the item should
        // run.
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("acts");
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QTest::newRow("at once") << 0 << false;
        // Presses before the double-click interval has fully passed are ignored; a press at
        // exactly the interval is counted.
        QTest::newRow("just inside the interval") << interval - 10 << false;
        QTest::newRow("after the interval") << interval << true;
    }
    void clicksRightAfterOpeningAreIgnored() {
        QFETCH(int, afterMs);
        QFETCH(bool, acts);
        CommandPanel& p = rt::form<Form10>();
        p.Show();
        fx->env.advance(afterMs);
        // The press lands on item 3's caption, which acts as the notice memo button.
        p.Label1(3)->MouseDown(1, 0, 10, 10);
        // A release that comes later still belongs to the ignored press.
        fx->env.advance(500);
        p.Label1(3)->MouseUp(1, 0, 10, 10);
        // If the press counted, the notice memo opens and the panel hides; otherwise both stay as
        // they were.
        QCOMPARE(shown("Form4"), acts);
        QCOMPARE(p.Visible(), !acts);
        // Shown again later, the panel takes clicks after the interval as before.
        if (!acts) {
            // By now at least 500 ms more has passed since the panel was shown, so a second press
            // on the button itself is taken.
            p.Picture2(3)->MouseDown(1, 0, 10, 10);
            p.Picture2(3)->MouseUp(1, 0, 10, 10);
            QVERIFY(shown("Form4"));
        }
    }

    // The second click of a double-click may reach her before the panel has slid her aside:
    // within the interval it neither closes the panel nor counts as a click of its own.
    void aSecondClickOnHerRightAfterOpeningIsIgnored() {
        Form1& f1 = rt::form<Form1>();
        CommandPanel& p = rt::form<Form10>();
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // A full click on her opens the panel.
        f1.ysTransForm1_MouseDown(1, 0, 100, 100);
        f1.ysTransForm1_MouseUp(1, 0, 100, 100);
        QVERIFY(p.Visible());
        fx->env.advance(interval - 10);
        // A press within the interval after the panel opened neither closes it nor opens anything.
        f1.ysTransForm1_MouseDown(1, 0, 100, 100);
        QVERIFY(p.Visible());
        f1.ysTransForm1_MouseUp(1, 0, 100, 100);
        QVERIFY(p.Visible());
        // Later, a press on her closes the panel as before.
        fx->env.advance(interval);
        // After the interval a press on her hides the panel at once, before the release.
        f1.ysTransForm1_MouseDown(1, 0, 100, 100);
        QVERIFY(!p.Visible());
        f1.ysTransForm1_MouseUp(1, 0, 100, 100);
    }

    // ---- The dictionary block

    void dictionaryBlock() {
        CommandPanel& p = rt::form<Form10>();
        using S = CommandPanel::DictionaryState;
        // closed -> open
        p.Picture3_MouseDown();
        // The dictionary button shows its pressed face from Picture8(1) while held and its normal
        // face from Picture8(0) once released.
        QCOMPARE(p.Picture3->Picture(), p.Picture8(1)->Picture());
        p.Picture3_MouseUp();
        QCOMPARE(p.Picture3->Picture(), p.Picture8(0)->Picture());
        QCOMPARE(p.dictionaryState(), S::Open);
        // Opening fills the key box with a default key and turns the dictionary caption into the
        // search caption.
        QCOMPARE(p.Text1->Text(), QString("すべての情報"));
        QCOMPARE(p.Label2->Caption(), QString("検索"));
        QVERIFY(p.Picture4->isEnabled() && p.Label3->isEnabled() && p.Picture5->isEnabled() &&
                p.Label4->isEnabled());
        // Opening the block queues 0810.
        QCOMPARE(fx->queueCodes(), QStringList{"0810"});
        // open -> cancel -> closed
        p.Picture4_MouseDown();
        // The cancel button uses the Picture9 faces in the same way.
        QCOMPARE(p.Picture4->Picture(), p.Picture9(1)->Picture());
        p.Picture4_MouseUp();
        QCOMPARE(p.Picture4->Picture(), p.Picture9(0)->Picture());
        QCOMPARE(p.dictionaryState(), S::Closed);
        QCOMPARE(p.Label2->Caption(), QString("辞書"));
        QVERIFY(!p.Picture4->isEnabled() && !p.Picture5->isEnabled());
        // Cancel adds 0807 and returns the block to closed with its buttons disabled again.
        QCOMPARE(fx->queueCodes(), (QStringList{"0810", "0807"}));
        fx->quiet();
        // an empty key opens nothing
        p.Picture3_MouseUp();
        p.Text1->SetText(QString());
        p.Picture3_MouseUp();
        QCOMPARE(p.dictionaryState(), S::Closed);
        // Opening queues 0810 at position 0, so the empty-key message 0811 is the second entry; no
        // search window is loaded.
        QCOMPARE(fx->queue().value(1), "0811" + MessageText(8, 11, 0) + MessageText(8, 11, 1));
        QVERIFY(!rt::isLoaded<Form2>());
        fx->quiet();
        // a key: the search window opens beside her and the block is busy
        Form1& f1 = rt::form<Form1>();
        // Her position is set so the search window's place can be checked against it.
        f1.Move(3000, 2000);
        p.Picture3_MouseUp();
        p.Text1->SetText("りんご");
        p.Picture3_MouseUp();
        // The key is passed to her Text1 as well as to the search window.
        QCOMPARE(f1.Text1->Text(), QString("りんご"));
        QCOMPARE(fx->queue().value(1), "0812" + MessageText(8, 12, 0) + "りんご" + MessageText(8, 12, 1));
        QVERIFY(shown("Form2"));
        Form2& search = rt::form<Form2>();
        QCOMPARE(search.Label1->Caption(), QString("検索キー『りんご』で検索。"));
        // The search window stands 2500 twips right of and below her: 3000 + 2500 = 5500 and 2000
        // + 2500 = 4500.
        QCOMPARE(search.Left(), 5500);
        QCOMPARE(search.Top(), 4500);
        // While the search window is open the block is busy and its buttons are disabled; only
        // EnableDictionaryButton brings it back to closed.
        QCOMPARE(p.dictionaryState(), S::Busy);
        QVERIFY(!p.Label2->isEnabled() && !p.Picture4->isEnabled() && !p.Picture5->isEnabled());
        QCOMPARE(p.Label2->Caption(), QString("辞書"));
        EnableDictionaryButton();
        QCOMPARE(p.dictionaryState(), S::Closed);
        QVERIFY(p.Label2->isEnabled() && !p.Picture4->isEnabled());
        fx->quiet();
        // register
        p.Picture3_MouseUp();
        p.Picture5_MouseDown();
        // The register button uses the Picture10 faces.
        QCOMPARE(p.Picture5->Picture(), p.Picture10(1)->Picture());
        p.Picture5_MouseUp();
        QCOMPARE(p.Picture5->Picture(), p.Picture10(0)->Picture());
        QCOMPARE(fx->queueCodes(), (QStringList{"0810", "0831"}));
        QVERIFY(shown("Form3"));
        // The register window is placed at the same left as the search window.
        QCOMPARE(rt::form<Form3>().Left(), 5500);
        QCOMPARE(p.dictionaryState(), S::Busy);
        // While registering the block is busy and the key box is hidden.
        QVERIFY(!p.Text1->Visible());
    }

    void theCompactPanelOffersAnEmptyKey() {
        CommandPanel& p = rt::form<Form10_a>();
        // The compact panel opens with an empty key rather than the default key the arc panel
        // offers.
        p.Picture3_MouseUp();
        QCOMPARE(p.Text1->Text(), QString());
        QCOMPARE(p.dictionaryState(), CommandPanel::DictionaryState::Open);
    }

    // ---- Quit

    void quitButton() {
        CommandPanel& p = rt::form<Form10>();
        Form1& f1 = rt::form<Form1>();
        // Intervals are set first so the test can see which timers quitting stops and which it
        // keeps.
        f1.Timer1.SetInterval(70);
        f1.Timer2.SetInterval(500);
        f1.Timer3.SetInterval(1000);
        p.Show();
        p.Picture6_MouseDown();
        p.Picture6_MouseUp();
        // After release the quit button shows the picture in Picture11 rather than a pressed or
        // normal face.
        QCOMPARE(p.Picture6->Picture(), p.Picture11->Picture());
        // Quitting leaves the panel shown but makes every control in it unusable, with each
        // caption replaced by ×.
        QVERIFY(p.Visible());
        for (int i = 0; i < 13; ++i) {
            QVERIFY(!p.Picture2(i)->isEnabled());
            QVERIFY(!p.Label1(i)->isEnabled());
            QCOMPARE(p.Label1(i)->Caption(), QString("×"));
        }
        for (rt::Label* l : {p.Label2, p.Label3, p.Label4}) {
            QVERIFY(!l->isEnabled());
            QCOMPARE(l->Caption(), QString("×"));
        }
        for (QWidget* w : std::initializer_list<QWidget*>{p.Picture3, p.Picture4, p.Picture5, p.Picture6})
            QVERIFY(!w->isEnabled());
        Form25& bar = rt::form<Form25>();
        // The launcher bar's buttons and captions are disabled and replaced in the same way.
        for (int i = 0; i < bar.Label1.size(); ++i) {
            QVERIFY(!bar.Picture1(i)->isEnabled());
            QCOMPARE(bar.Label1(i)->Caption(), QString("×"));
        }
        QCOMPARE(Module().QuittingFlag, 1);
        // Timer2 and Timer3 are stopped by setting their interval to 0, while Timer1 keeps running
        // at 70.
        QCOMPARE(f1.Timer2.Interval(), 0);
        QCOMPARE(f1.Timer3.Interval(), 0);
        QCOMPARE(f1.Timer1.Interval(), 70);
        // Quitting queues 0821 then 0822.
        QCOMPARE(fx->queueCodes(), (QStringList{"0821", "0822"}));
        // Only the panel whose button was pressed gives up.
        QVERIFY(rt::form<Form10_a>().Picture2(0)->isEnabled());
        QCOMPARE(rt::form<Form10_a>().Label1(0)->Caption(), QString("なんでもない"));
    }
};

// Builds a test program whose main runs every private slot of TestCommandPanel, with init and
// cleanup around each one.
QTEST_MAIN(TestCommandPanel)
#include "test_command_panel.moc"
