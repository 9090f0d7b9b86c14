/*
 * Builds the options dialog: check boxes from a table, hidden text fields that carry the option
 * store's fields, choosers for character, menu layout and skin, a font list and preview pictures.
 * The handlers wired at the end of the constructor send every change of a check box, field or
 * slider to the store, so the hidden fields are the dialog's working state, which the choosers
 * read and write. Each chooser follows one order: its "変更" button enables the arrows and hides
 * itself, the arrows move a preview value, and OK commits it. SaveSettings commits the previews,
 * unloads unused panels, restarts or stops the activity log, writes the settings file and hides
 * the dialog.
 */
#include "panel/OptionsDialog.h"

#include <QKeyEvent>
#include "runtime/text/cp932.h"

#include "core/AssistantWindow.h"
#include "core/CharacterImageStore.h"
#include "core/SpeechBalloon.h"
#include "panel/CommandPanel.h"
#include "tools/PageSubscription.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/ActivityLog.h"
#include "core/SettingsStore.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"

#include <QPlainTextEdit>

namespace {

// number is both the option's tick index and its slot in checks_.
struct OptionBox {
    int number;
    const char* caption;
};

// Top to bottom, as the dialog shows them.
constexpr OptionBox kBoxes[] = {
    {1, "終了時の位置で起動する"}, {3, "時刻の報告をする"}, {2, "時計の表示"},
    {4, "バッテリーの監視をする"}, {5, "起動時にｽｹｼﾞｭｰﾙ確認をする"}, {6, "ファイル整理機能の自動起動"},
    {7, "ログの記録（ﾌｧｲﾙに記録する）"}, {8, "常に手前に表示する"}, {9, "Mini状態の位置固定（右上）"},
    {10, "Mini状態の位置固定（右上Ⅱ）"}, {13, "残りメモリ表示メーター表示"}, {14, "ＣＰＵ稼動状況メーター表示"},
    {17, "ちょこっとメモ を使う"}, {15, "ﾒﾆｭｰのｶﾗｰをﾗﾝﾀﾞﾑにする"}, {16, "効果音を鳴らす"},
    {11, "タスクバーにタスクを表示する"}, {12, "終了時にWindowsも終了する。"},
};

// The field is built from its design string, then parked off-screen and hidden, so it only carries
// a value.
rt::TextBox* hiddenField(QWidget* parent, const QString& design) {
    auto* t = rt::TextBox::field(parent, design);
    t->Move(-3000, -3000, 600, 300);
    t->SetVisible(false);
    return t;
}

} // namespace

Form6::Form6() : rt::Form(Border::Dialog) {
    setObjectName(QStringLiteral("Form6"));
    // No minimise or maximise box. A window that names none of its functions is offered
    // all of them by the window manager; naming "close" (and with it moving) leaves the
    // others out, and the window manager's close still reaches the dialog's own close.
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    SetCaption(QStringLiteral("おぷしょん"));
    Move(0, 0, 5730, 5535);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    // Boxes are 240 twips apart from 60 down; the seventeen in the table end at 4140.
    int top = 60;
    for (const OptionBox& b : kBoxes) {
        auto* c = new rt::CheckBox(this, QString::fromUtf8(b.caption));
        c->setFont(f);
        c->Move(3000, top, 2700, 240);
        c->SetValue(OptionTick(b.number));
        top += 240;
        // Slots follow the option number, not the display order, so slot 0 stays null.
        checks_[size_t(b.number)] = c;
    }
    Check1 = checks_[1], Check2 = checks_[2], Check3 = checks_[3], Check4 = checks_[4], Check5 = checks_[5];
    Check6 = checks_[6], Check7 = checks_[7], Check8 = checks_[8], Check9 = checks_[9], Check10 = checks_[10];
    Check11 = checks_[11], Check12 = checks_[12], Check13 = checks_[13], Check14 = checks_[14];
    Check15 = checks_[15], Check16 = checks_[16], Check17 = checks_[17];

    Text1 = new rt::TextBox(this, true);
    Text1->Move(120, 120, 2652, 1995);
    Text1->SetLocked(true);
    Text1->textEdit()->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 7.5));
    Text1->textEdit()->setStyleSheet(QStringLiteral("color: #606060; background: #f4f4f4;"));
    // The hidden fields hold the store's values while the dialog exists.
    for (int n = CharacterNumberField; n <= UiFontNameField; ++n)
        fields_[size_t(n)] = hiddenField(this, OptionField(n));
    Text2 = fields_[2], Text3 = fields_[3], Text4 = fields_[4], Text5 = fields_[5], Text6 = fields_[6];
    Text7 = fields_[7], Text8 = fields_[8], Text9 = fields_[9], Text10 = fields_[10], Text11 = fields_[11];

    // Buttons take the dialog font at 9 points unless a size is given; the small buttons below use
    // 8.25.
    auto button = [this, &f](const char* caption, int left, int top, int width, int height, double pt = 9) {
        auto* b = new rt::CommandButton(this, QString::fromUtf8(caption));
        QFont bf = f;
        bf.setPointSizeF(pt);
        b->setFont(bf);
        b->Move(left, top, width, height);
        return b;
    };
    Label4 = new rt::Label(this, QStringLiteral("キャラ選択"));
    Label4->Move(120, 3240, 1000, 240);
    Label5 = new rt::Label(this, QStringLiteral("メニュー選択"));
    Label5->Move(1200, 3240, 1400, 240);
    Command9 = button("＜", 120, 4380, 300, 255);
    Command8 = button("OK", 420, 4380, 360, 255);
    Command4 = button("＞", 780, 4380, 300, 255);
    // Each "変更" button lies over its chooser's arrows until a click hides it; Command11's 1485
    // width covers the skin arrows as well.
    Command10 = button("変更", 120, 4380, 975, 255);
    Command7 = button("＜", 1200, 4380, 300, 255);
    Command6 = button("OK", 1500, 4380, 360, 255);
    Command5 = button("＞", 1860, 4380, 300, 255);
    Command13 = button("<", 2220, 4380, 240, 255);
    Command14 = button(">", 2460, 4380, 240, 255);
    Command11 = button("変更", 1200, 4380, 1485, 255);
    // The arrows stay disabled until their chooser is opened.
    for (rt::CommandButton* b : {Command9, Command8, Command4, Command7, Command6, Command5, Command13, Command14})
        b->SetEnabled(false);
    Command15 = button("フォント", 3000, 4320, 795, 315);
    Command3 = button("ＨＰ購読機能設定", 1920, 4740, 1575, 255, 8.25);
    Command2 = button("Merrowinのﾌﾟﾛﾌｨｰﾙ", 1920, 4980, 1575, 255, 8.25);
    Command12 = button("ランチャ設定", 1920, 5220, 1575, 255, 8.25);
    Command1 = button("適用／保存／閉じる", 3780, 5100, 1875, 375);
    // The font list keeps the order it is given: the families that can write Japanese
    // first. It opens wide enough for long family names, over the choosers to its left.
    List1 = new rt::ListBox(this, false);
    List1->Move(2400, 660, 3255, 3660);
    List1->SetToolTipText(QStringLiteral("ダブルクリックで選択して下さい。"));
    List1->SetVisible(false);
    Label1 = new rt::Label(this, QStringLiteral("メッセージ速度"));
    Label1->Move(60, 4740, 1500, 240);
    Slider1 = new rt::Slider(this);
    Slider1->SetMin(0);
    // The slider runs from 0 to 7; Label2 and Label3 mark the fast and slow ends.
    Slider1->SetMax(7);
    Slider1->SetValue(MessageSpeed());
    Slider1->Move(120, 4980, 1455, 255);
    Label2 = new rt::Label(this, QStringLiteral("速い"));
    Label2->Move(60, 5235, 500, 240);
    Label3 = new rt::Label(this, QStringLiteral("遅い"));
    Label3->Move(1200, 5235, 500, 240);
    Label6 = new rt::Label(this);
    Label6->Move(3840, 4320, 1815, 315);
    Label6->setStyleSheet(QStringLiteral("background: white; border: 1px solid #808080; padding-left: 2px;"));
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Picture1 = new rt::PictureBox(this);
    Picture1->Move(120, 3480, 960, 870);
    Picture1->SetStretch(true);
    Picture2 = new rt::PictureBox(this);
    Picture2->Move(1200, 3480, 960, 870);
    Picture2->SetStretch(true);
    Picture4 = new rt::PictureBox(this);
    Picture4->Move(2220, 3480, 435, 870);
    Picture4->SetStretch(true);
    File1 = new rt::FileListBox(this);
    File1->Move(-3000, -3000, 600, 600);
    File1->SetVisible(false);
    // The layout previews and the panel decorations lie outside the dialog's visible area.
    for (int i = 0; i < 3; ++i) {
        auto* layout = new rt::Image(this);
        layout->Move(-3000, -3000, 960, 960);
        layout->SetPicture(LayoutPreviewPicture(i));
        Image2.add(layout);
    }
    for (int i = 0; i < PanelDecorationPictures; ++i) {
        auto* decoration = new rt::PictureBox(this);
        decoration->Move(-3000, -3000, 3075, 345);
        decoration->SetPicture(PanelDecorationPicture(i));
        Picture3.add(decoration);
    }

    // Every change in the dialog reaches the store at once, with its effect.
    for (int n = 1; n <= 17; ++n)
        checks_[size_t(n)]->Click = [this, n] { SetOptionTick(n, checks_[size_t(n)]->Value()); };
    for (int n = CharacterNumberField; n <= UiFontNameField; ++n)
        fields_[size_t(n)]->Change = [this, n] { SetOptionField(n, fields_[size_t(n)]->Text()); };
    Slider1->Change = [this] { SetMessageSpeed(Slider1->Value()); };
    Command1->Click = [this] { SaveSettings(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command12->Click = [this] { Command12_Click(); };
    Command10->Click = [this] { Command10_Click(); };
    Command9->Click = [this] { Command9_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Command8->Click = [this] { Command8_Click(); };
    Command11->Click = [this] { Command11_Click(); };
    Command7->Click = [this] { Command7_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    Command13->Click = [this] { Command13_Click(); };
    Command14->Click = [this] { Command14_Click(); };
    Command6->Click = [this] { Command6_Click(); };
    Command15->Click = [this] { Command15_Click(); };
    List1->DblClick = [this] { List1_DblClick(); };
    // A right click closes the font list without choosing.
    List1->MouseDownRight = [this] { List1->SetVisible(false); };
}

void Form6::Form_Load() {
    // A fixed dialog: the window manager offers no resizing.
    setFixedSize(size());
    Text1->SetText(QStringLiteral("Merrowin\r\nあなたのデスクトップの秘書です。\r\nスケジュール、メモ、アドレス帳、"
                                  "ランチャなど、毎日のお手伝いをします。"));
    // The cursor is moved back so the about text shows from its first line.
    Text1->textEdit()->moveCursor(QTextCursor::Start);
    RefreshMenuSkinList();
    ShowUiFontName();
    ShowCharacterPreview();
    ShowLayoutPreview();
    ShowSkinPreviewPicture();
    // Built after the option was set, it takes the flag the others took then.
    if (OptionTicked(8)) plat::services().topmost->setTopmost(this, true);
}

void Form6::ShowUiFontName() { Label6->SetCaption(Text11->Text()); }

void Form6::ShowCharacterPreview() {
    const int n = OptionStore().characterPreview;
    // A negative preview number leaves the picture as it is.
    if (n < 0) return;
    // Her pictures are read for the preview and put away again unless someone holds them.
    const bool held = rt::isLoaded<Data_Form_main>();
    Picture1->SetPicture(KeyColourSeeThrough(CharacterPreview(n)));
    if (!held) rt::unload<Data_Form_main>();
}

void Form6::ShowLayoutPreview() {
    const int n = OptionStore().layoutPreview;
    if (n >= 0) Picture2->SetPicture(KeyColourSeeThrough(LayoutPreviewPicture(n)));
}

void Form6::ShowSkinPreviewPicture() {
    const QString entry = OptionStore().skinPreview;
    if (!entry.isEmpty()) Picture4->SetPicture(SkinPreviewPicture(entry));
}

// ---- The dialog's buttons


void Form6::SaveSettings() {
    // The choosers close, and the previews go back to the committed values (the skin preview from
    // the skin index, the layout preview from the layout), which drops any browsing that was not
    // confirmed. The character preview is reset only if its chooser was open.
    for (rt::CommandButton* b : {Command9, Command8, Command4, Command7, Command6, Command5, Command13, Command14})
        b->SetEnabled(false);
    Text9->SetText(Text8->Text());
    ShowSkinPreview();
    Text5->SetText(Text3->Text());
    SetLayoutPreview(Text3->Text().toInt());
    Command11->SetVisible(true);
    if (!Command10->Visible()) {
        Text6->SetText(Text2->Text());
        SetCharacterPreview(Text2->Text().toInt());
        Command10->SetVisible(true);
    }
    // The character data and every panel not of the committed layout are unloaded.
    rt::unload<Data_Form_main>();
    const QString layout = Text3->Text();
    if (layout != QLatin1String("0")) rt::unload<Form10>();
    if (layout != QLatin1String("1")) rt::unload<Form10_0>();
    if (layout != QLatin1String("2")) rt::unload<Form10_8>();

    const SettingsFile settings = CollectSettings(false);
    Form1& f1 = rt::form<Form1>();
    // Check7 is the logging option. Form1's Text6 carries its state as "1" or "0", which the log
    // viewer also reads. The log is closed and reopened, and the options line is written only if
    // the reopen succeeds.
    if (Check7->Value() == 1) {
        f1.Text6->SetText(QStringLiteral("1"));
        CloseActivityLog();
        if (OpenActivityLog()) WriteActivityLog(OptionsLogLine());
    } else {
        f1.Text6->SetText(QStringLiteral("0"));
        CloseActivityLog();
    }
    QString error;
    if (settings.write(rt::appPath(QStringLiteral("\\sys.ini")), &error)) {
        QueueMessage(QStringLiteral("0701"));
    } else {
        // Nothing may say the options were saved when they were not.
        plat::services().messageBoxes->show(QStringLiteral("設定を保存できませんでした。\n%1").arg(error),
                                            plat::mb::Exclamation);
    }
    // The character chooser ends closed whether or not the save succeeded, and the dialog hides
    // either way.
    Command10->SetVisible(true);
    Hide();
}

void Form6::Form_QueryUnload(int& cancel, int unloadMode) {
    // Only the control-menu close is turned into a hide; every other unload mode, such as the
    // exit's, goes ahead.
    if (unloadMode != rt::FormControlMenu) return;
    cancel = 1;
    Hide();
}

void Form6::Command2_Click() { ShowProfileCard(); }

void Form6::Command3_Click() { rt::form<Form17>().Show(); }

void Form6::Command12_Click() {
    OpenLauncherEditor();
    // Opening the launcher editor also saves the options and hides the dialog.
    SaveSettings();
}

void Form6::Command10_Click() {
    setCursor(Qt::WaitCursor);
    for (rt::CommandButton* b : {Command9, Command8, Command4}) b->SetEnabled(true);
    Command10->SetVisible(false);
    // The character data is built here, under the wait cursor, before the arrows need it.
    rt::form<Data_Form_main>();
    unsetCursor();
}

void Form6::Command9_Click() {
    // The index wraps to the last character; with Text7 at 5, 0 becomes 4. A non-numeric field
    // reads as 0 and wraps the same way.
    int n = Text6->Text().toInt() - 1;
    if (n < 0) n = Text7->Text().toInt() - 1;
    Text6->SetText(QString::number(n));
    SetCharacterPreview(n);
}

void Form6::Command4_Click() {
    int n = Text6->Text().toInt() + 1;
    // Past the last character the index wraps to 0, so with 5 characters 4 becomes 0. A count of 0
    // always gives 0.
    if (n >= Text7->Text().toInt()) n = 0;
    Text6->SetText(QString::number(n));
    SetCharacterPreview(n);
}

void Form6::Command8_Click() {
    const int n = Text6->Text().toInt();
    // The preview character is committed to the CharacterNumber field and painted at once.
    Text2->SetText(QString::number(n));
    rt::form<Form1>().PaintCharacter(n);
    // Every character starts from the default words, so that a character without her own
    // map never speaks with the previous character's.
    ReadMessageMap(rt::appPath(QStringLiteral("\\dat\\msg_map.dat")));
    SelectCharacterMessageMap(n);
    rt::unload<Data_Form_main>();
    Command10->SetVisible(true);
}

void Form6::Command11_Click() {
    for (rt::CommandButton* b : {Command7, Command6, Command5, Command13, Command14}) b->SetEnabled(true);
    Command11->SetVisible(false);
    RefreshMenuSkinList();
}

void Form6::Command7_Click() {
    int n = Text5->Text().toInt() - 1;
    // Three layouts, 0 to 2: from 0 the index wraps to 2.
    if (n < 0) n = 2;
    Text5->SetText(QString::number(n));
    SetLayoutPreview(n);
}

void Form6::Command5_Click() {
    int n = Text5->Text().toInt() + 1;
    if (n >= 3) n = 0;
    Text5->SetText(QString::number(n));
    SetLayoutPreview(n);
}

// The skin index wraps over the current list, so with 4 skins 0 becomes 3.
void Form6::Command13_Click() {
    const int count = int(MenuSkinList().size());
    if (count == 0) return; // no skins: nothing to walk through
    int n = Text9->Text().toInt() - 1;
    if (n < 0) n = count - 1;
    Text9->SetText(QString::number(n));
    ShowSkinPreview();
}

void Form6::Command14_Click() {
    const int count = int(MenuSkinList().size());
    if (count == 0) return;
    int n = Text9->Text().toInt() + 1;
    // With 4 skins, 3 wraps back to 0.
    if (n > count - 1) n = 0;
    Text9->SetText(QString::number(n));
    ShowSkinPreview();
}

void Form6::Command6_Click() {
    Command11->SetVisible(true);
    for (rt::CommandButton* b : {Command7, Command6, Command5, Command13, Command14}) b->SetEnabled(false);
    // PanelWasOpen is the store's panelWasOpen, which ApplyMenuSkin reads to decide whether to
    // show the rebuilt panel.
    PanelWasOpen = 0;
    if (rt::Form* panel = ActiveCommandPanel(); panel && panel->Visible()) PanelWasOpen = 1;
    // The previewed layout becomes the committed MenuLayout.
    Text3->SetText(Text5->Text());
    // Through "-1" so that the same skin is still a change and the panel is rebuilt.
    Text8->SetText(QStringLiteral("-1"));
    Text8->SetText(Text9->Text());
    ShowSkinPreview();
    ReskinLauncherBar();
}

void Form6::Command15_Click() {
    List1->Clear();
    QStringList seen;
    // Each family is listed once, and families whose names do not encode to code page 932 are left
    // out.
    for (const QString& family : plat::services().fonts->families()) {
        if (seen.contains(family)) continue;
        seen << family;
        // The choice is saved in the settings file, which can only hold code page 932 names.
        bool encodable = true;
        rt::encodeCp932(family, &encodable);
        if (!encodable) continue;
        List1->AddItem(family);
    }
    List1->SetVisible(true);
    // The list is raised so it lies over the choosers it overlaps.
    List1->raise();
}

void Form6::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && List1->Visible()) {
        List1->SetVisible(false);
        return;
    }
    rt::Form::keyPressEvent(e);
}

void Form6::List1_DblClick() {
    // With nothing selected, a double click does nothing.
    if (List1->ListIndex() < 0) return;
    const QString name = List1->Text();
    Text11->SetText(name);
    List1->SetVisible(false);
    // Only the font windows that are already loaded take the new font; none is built for it.
    if (rt::isLoaded<Form15>()) rt::setFontName(rt::form<Form15>().Label1, name);
    if (rt::isLoaded<Form19>()) rt::setFontName(rt::form<Form19>().Label1, name);
    ApplyUiFontToPanelsAndBar(name);
}
