// The command panel windows: their controls laid out from a layout table, the load step,
// the dictionary block and the quit button.

#include "panel/CommandPanel.h"

#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "core/OptionStore.h"
#include "schedule/DictionaryRegister.h"
#include "schedule/DictionarySearch.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "runtime/text/numtext.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

// Items from the top right down an arc to the bottom left; the dictionary block at the left.
const PanelLayout ArcLayout{7260,
                            6000,
                            {QPoint(4410, 330), QPoint(4830, 750), QPoint(5250, 1170), QPoint(5430, 1590),
                             QPoint(5490, 2010), QPoint(5370, 2430), QPoint(5130, 2850), QPoint(4770, 3270),
                             QPoint(4290, 3690), QPoint(3690, 4110), QPoint(2970, 4530), QPoint(1650, 4830),
                             QPoint(330, 5130)},
                            QPoint(150, 3315),
                            QPoint(1365, 3315),
                            QPoint(2055, 3315),
                            QPoint(210, 4020),
                            QPoint(4515, 2160)};

// Items on a ring.
const PanelLayout RingLayout{7155,
                             5850,
                             {QPoint(3270, 4230), QPoint(4230, 1590), QPoint(4710, 2070), QPoint(5190, 2550),
                              QPoint(5430, 3030), QPoint(5190, 3510), QPoint(4710, 3990), QPoint(2550, 3750),
                              QPoint(1830, 3270), QPoint(1350, 2790), QPoint(1110, 2310), QPoint(1350, 1830),
                              QPoint(1830, 1350)},
                             QPoint(0, 3975),
                             QPoint(1215, 3975),
                             QPoint(1905, 3975),
                             QPoint(60, 4680),
                             QPoint(4605, 2955)};

// A narrow, tall panel with the items on an oval.
const PanelLayout OvalLayout{4230,
                             6075,
                             {QPoint(2190, 1530), QPoint(990, 870), QPoint(1890, 2130), QPoint(1770, 2730),
                              QPoint(1890, 3330), QPoint(2190, 3870), QPoint(2730, 4410), QPoint(1350, 4290),
                              QPoint(750, 3750), QPoint(390, 3150), QPoint(150, 2550), QPoint(210, 1950),
                              QPoint(510, 1410)},
                             QPoint(840, 4875),
                             QPoint(2055, 4875),
                             QPoint(2745, 4875),
                             QPoint(915, 5580),
                             QPoint(2835, 900)};

// Three columns beside the mini window; the date item and the dictionary block lie outside it.
const PanelLayout CompactLayout{4260,
                                3015,
                                {QPoint(2820, 600), QPoint(2820, 1080), QPoint(2820, 1560),
                                 QPoint(2820, 2040), QPoint(2820, 2520), QPoint(60, 2520), QPoint(60, 2040),
                                 QPoint(1440, 1080), QPoint(7620, 3660), QPoint(1440, 1560),
                                 QPoint(1440, 600), QPoint(1440, 2040), QPoint(1440, 2520)},
                                QPoint(2250, 8055),
                                QPoint(3465, 8055),
                                QPoint(4155, 8055),
                                QPoint(2310, 8760),
                                QPoint(525, 1275),
                                435,
                                QPoint(600, 660),
                                true};

namespace {

// Each caption's index is also its item's index: the same number places the button (layout.items),
// names Picture2(i) and Label1(i), and picks the case in RunCommandItem, so a reorder here must be
// matched there. Form_Load and TakeBackQuit both read the captions from this table.
const char* const ItemCaptions[CommandPanel::ItemCount] = {
    "なんでもない", "おぷしょん", "ｼｮｰﾄｶｯﾄ", "おしらせメモ", "ファイル整理", "ｽｹｼﾞｭｰﾙ設定", "ｽｹｼﾞｭｰﾙ確認",
    "アドレス帳",   "日付",       "時刻",    "ブラウザ",     "バッテリー",   "ログの参照"};

// The caption every label of the panel and of the launcher bar gets once the quit button is
// released; TakeBackQuit puts the real captions back.
const QString Cross = QStringLiteral("×");

// Positions and sizes are in the units of the layout tables, the same units fitCaptionColours
// turns into pixels by dividing by rt::TwipsPerPixel.
rt::PictureBox* pictureBox(QWidget* parent, const QString& name, QPoint at, int w, int h) {
    auto* p = new rt::PictureBox(parent);
    p->setObjectName(name);
    p->Move(at.x(), at.y(), w, h);
    return p;
}

// A holder is never shown: it only keeps a face (index 0 normal, index 1 pressed) for the visible
// buttons to copy on press and release.
rt::PictureBox* holder(QWidget* parent, const QString& name) {
    auto* p = pictureBox(parent, name, QPoint(0, 0), 1395, 675);
    p->SetVisible(false);
    return p;
}

// The label is a child of its button, so `at` is measured from the button's corner and the caption
// moves with it.
rt::Label* caption(rt::PictureBox* button, const QString& name, QPoint at, int w, int h) {
    auto* l = new rt::Label(button);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->Move(at.x(), at.y(), w, h);
    return l;
}

} // namespace

// Active and inactive get the same colour, so a caption does not change when the panel loses
// focus; only the disabled group differs.
void SetCaptionColour(QWidget* label, const QColor& c) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    // Disabled captions ("×" after the quit) stay readable, only softer.
    QColor soft = c;
    // 150 of 255 leaves the disabled caption about 59% opaque over the button face.
    soft.setAlpha(150);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, soft);
    label->setPalette(pal);
}

namespace {

// A button and its caption always change together, so a disabled button never shows a caption in
// the enabled colour.
void enableButton(rt::PictureBox* box, rt::Label* label, bool on) {
    box->SetEnabled(on);
    label->SetEnabled(on);
}

} // namespace

CommandPanel::CommandPanel(const QString& name, const PanelLayout& layout)
    : rt::Form(Border::None), layout_(layout) {
    setObjectName(name);
    SetCaption(QStringLiteral("コマンド"));
    Move(0, 0, layout.width, layout.height);
    // Kept hidden; SetSkinPictures asks it to recompute the window's outline from the button
    // faces.
    ysTransForm1 = new plat::TransFormControl(this);
    ysTransForm1->SetVisible(false);

    // Back to front: the decoration, the search box over it, the dictionary block, the items
    // (an item may reach over a corner of the block), the quit button.
    Picture1 = pictureBox(this, QStringLiteral("Picture1"), layout.searchBox, 3015, 270);
    // Placed on exactly Picture1's rectangle and made after it, so when shown it lies over the
    // decoration. It starts hidden, which dictionaryState reads as the block being Closed or Busy.
    Text1 = new rt::TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->Move(layout.searchBox.x(), layout.searchBox.y(), 3015, 270);
    Text1->SetVisible(false);

    // Only the three captions of the dictionary block get this font here; the item captions get
    // theirs in Form_Load.
    QFont bold(QStringLiteral("ＭＳ Ｐゴシック"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    Picture3 = pictureBox(this, QStringLiteral("Picture3"), layout.dictionary, 1230, 675);
    Label2 = caption(Picture3, QStringLiteral("Label2"), QPoint(120, 420), 1095, 495);
    Picture4 = pictureBox(this, QStringLiteral("Picture4"), layout.cancel, 690, 675);
    Label3 = caption(Picture4, QStringLiteral("Label3"), QPoint(60, 420), 615, 495);
    Picture5 = pictureBox(this, QStringLiteral("Picture5"), layout.registerButton, 1230, 675);
    Label4 = caption(Picture5, QStringLiteral("Label4"), layout.registerCaption, 1095, 495);
    for (rt::Label* l : {Label2, Label3, Label4})
        l->setFont(bold);
    // Cancel and register start disabled while the dictionary button stays enabled: the Closed
    // state of dictionaryState.
    enableButton(Picture4, Label3, false);
    enableButton(Picture5, Label4, false);

    // The lambdas capture `i` by value, so each button reports its own index. The caption is given
    // its button's handlers, so a click on the text acts as a click on the item.
    for (int i = 0; i < ItemCount; ++i) {
        auto* box =
            pictureBox(this, QStringLiteral("Picture2(%1)").arg(i), layout.items[size_t(i)], 1395, 420);
        auto* label = caption(box, QStringLiteral("Label1(%1)").arg(i), QPoint(120, 120), 1095, 375);
        box->setCursor(Qt::PointingHandCursor);
        box->MouseDown = [this, i](int, int, double, double) { Picture2_MouseDown(i); };
        box->MouseUp = [this, i](int, int, double, double) { Picture2_MouseUp(i); };
        // These copies must follow the box's assignments; copied earlier they would be empty.
        label->MouseDown = box->MouseDown;
        label->MouseUp = box->MouseUp;
        Picture2.add(box);
        Label1.add(label);
    }

    // Its height comes from the layout; CompactLayout gives 435.
    Picture6 = pictureBox(this, QStringLiteral("Picture6"), layout.quit, 465, layout.quitHeight);
    Picture6->setCursor(Qt::PointingHandCursor);
    Picture11 = holder(this, QStringLiteral("Picture11"));
    // Each holder kind comes in two: index 0 the normal face, index 1 the pressed one.
    for (int i = 0; i < 2; ++i) {
        Picture7.add(holder(this, QStringLiteral("Picture7(%1)").arg(i)));
        Picture8.add(holder(this, QStringLiteral("Picture8(%1)").arg(i)));
        Picture9.add(holder(this, QStringLiteral("Picture9(%1)").arg(i)));
        Picture10.add(holder(this, QStringLiteral("Picture10(%1)").arg(i)));
    }
    // Picture11 keeps the pressed quit face for Picture6_MouseDown to copy.
    Picture6->SetPicture(QuitButtonPicture(false));
    Picture11->SetPicture(QuitButtonPicture(true));
    // The default faces stand until SetSkinPictures puts a skin's faces in both holders and
    // buttons.
    const MenuSkinPictures faces = DefaultMenuSkin();
    for (int i = 0; i < 2; ++i) {
        Picture7(i)->SetPicture(faces.item[size_t(i)]);
        Picture8(i)->SetPicture(faces.dictionary[size_t(i)]);
        Picture9(i)->SetPicture(faces.cancel[size_t(i)]);
        Picture10(i)->SetPicture(faces.registerButton[size_t(i)]);
    }

    Picture3->MouseDown = [this](int, int, double, double) { Picture3_MouseDown(); };
    Picture3->MouseUp = [this](int, int, double, double) { Picture3_MouseUp(); };
    Picture4->MouseDown = [this](int, int, double, double) { Picture4_MouseDown(); };
    Picture4->MouseUp = [this](int, int, double, double) { Picture4_MouseUp(); };
    Picture5->MouseDown = [this](int, int, double, double) { Picture5_MouseDown(); };
    Picture5->MouseUp = [this](int, int, double, double) { Picture5_MouseUp(); };
    Label2->MouseDown = Picture3->MouseDown;
    Label2->MouseUp = Picture3->MouseUp;
    Label3->MouseDown = Picture4->MouseDown;
    Label3->MouseUp = Picture4->MouseUp;
    Label4->MouseDown = Picture5->MouseDown;
    Label4->MouseUp = Picture5->MouseUp;
    Picture6->MouseDown = [this](int, int, double, double) { Picture6_MouseDown(); };
    Picture6->MouseUp = [this](int, int, double, double) { Picture6_MouseUp(); };

    // Must run after every handler above is assigned: ignoreEarlyClicks wraps the handler a
    // control has at that moment, and one assigned later would bypass the guard.
    for (int i = 0; i < ItemCount; ++i) {
        ignoreEarlyClicks(Picture2(i));
        ignoreEarlyClicks(Label1(i));
    }
    for (rt::PictureBox* b : {Picture3, Picture4, Picture5, Picture6})
        ignoreEarlyClicks(b);
    for (rt::Label* l : {Label2, Label3, Label4})
        ignoreEarlyClicks(l);
}

// The decision taken on the press is kept in pressIgnored_, one flag for the whole panel, so the
// release that ends an ignored press is swallowed too. Example: shownAtMs_ 1000, double-click
// interval 400; a press at 1300 is ignored, and so is its release at 1500 although that comes
// after the interval.
template <class Control> void CommandPanel::ignoreEarlyClicks(Control* c) {
    const auto down = c->MouseDown;
    const auto up = c->MouseUp;
    c->MouseDown = [this, down](int b, int s, double x, double y) {
        pressIgnored_ = tooSoonAfterShowing();
        // A control with no handler of its own just takes part in the timing.
        if (!pressIgnored_ && down) down(b, s, x, y);
    };
    c->MouseUp = [this, up](int b, int s, double x, double y) {
        if (pressIgnored_) {
            pressIgnored_ = false;
            return;
        }
        if (up) up(b, s, x, y);
    };
}

// The window after showing is the platform's double-click interval, read each time from the style
// hints.
bool CommandPanel::tooSoonAfterShowing() const {
    return rt::scheduler().nowMs() - shownAtMs_ < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// The time is taken on activation, so every activation opens a new window of ignored clicks. A
// pending ignore is cleared, so the first release after activation is not swallowed for a press
// made before it.
void CommandPanel::Form_Activate() {
    shownAtMs_ = rt::scheduler().nowMs();
    pressIgnored_ = false;
}

// Relies on the constructor having filled the holders: every item and dictionary-block button
// takes its normal face from them.
void CommandPanel::Form_Load() {
    QFont itemFont(UiFontName());
    itemFont.setPointSize(8);
    itemFont.setBold(false);
    for (int i = 0; i < ItemCount; ++i) {
        Picture2(i)->SetPicture(Picture7(0)->Picture());
        Label1(i)->setFont(itemFont);
    }
    Picture3->SetPicture(Picture8(0)->Picture());
    Picture4->SetPicture(Picture9(0)->Picture());
    Picture5->SetPicture(Picture10(0)->Picture());
    // Runs after the faces are set and before the captions are written; it only sets Picture1.
    ChooseDecoration();
    for (int i = 0; i < ItemCount; ++i)
        Label1(i)->SetCaption(QString::fromUtf8(ItemCaptions[i]));
    Label2->SetCaption(QStringLiteral("辞書"));
    Label3->SetCaption(QStringLiteral("やめる"));
    Label4->SetCaption(QStringLiteral("登録"));
    // Last, because the caption colours are read from the faces set above.
    fitCaptionColours();
}

// k = int(count × random value); e.g. count 4 and a value of 0.6 give int(2.4) = 2. Any k outside
// 0..PanelDecorationPictures-1 leaves the current picture as it is.
void CommandPanel::ChooseDecoration() {
    // Keeps the decoration exactly behind the search box wherever the box was placed.
    Picture1->Move(Text1->Left(), Text1->Top(), Text1->Width(), Text1->Height());
    const int count = int(rt::Val(OptionField(PanelDecorationCountField)));
    const int k = int(count * plat::services().random->next());
    if (k >= 0 && k < PanelDecorationPictures) Picture1->SetPicture(PanelDecorationPicture(k));
}

// Both the holders and the visible buttons are set, so a button showing its pressed face goes back
// to the new normal face.
void CommandPanel::SetSkinPictures(const MenuSkinPictures& skin) {
    Picture7(0)->SetPicture(skin.item[0]);
    Picture7(1)->SetPicture(skin.item[1]);
    for (int i = 0; i < ItemCount; ++i)
        Picture2(i)->SetPicture(skin.item[0]);
    Picture8(0)->SetPicture(skin.dictionary[0]);
    Picture9(0)->SetPicture(skin.cancel[0]);
    Picture10(0)->SetPicture(skin.registerButton[0]);
    Picture8(1)->SetPicture(skin.dictionary[1]);
    Picture9(1)->SetPicture(skin.cancel[1]);
    Picture10(1)->SetPicture(skin.registerButton[1]);
    Picture3->SetPicture(skin.dictionary[0]);
    Picture4->SetPicture(skin.cancel[0]);
    Picture5->SetPicture(skin.registerButton[0]);
    fitCaptionColours();
    // The window's outline follows the buttons' outlines, which a skin may draw differently.
    ysTransForm1->TransForm(true);
}

// Each caption's colour comes from CaptionColourFor over a pixel rectangle of its button's normal
// face. For register, the rectangle starts at the caption's own position, layout_.registerCaption
// converted to pixels, because that position differs between layouts.
void CommandPanel::fitCaptionColours() {
    const QColor items = CaptionColourFor(Picture7(0)->Picture(), QRect(8, 8, 73, 12));
    for (rt::Label* l : Label1)
        SetCaptionColour(l, items);
    SetCaptionColour(Label2, CaptionColourFor(Picture8(0)->Picture(), QRect(8, 28, 73, 12)));
    SetCaptionColour(Label3, CaptionColourFor(Picture9(0)->Picture(), QRect(4, 28, 41, 12)));
    const QPoint c = layout_.registerCaption / rt::TwipsPerPixel;
    SetCaptionColour(Label4, CaptionColourFor(Picture10(0)->Picture(), QRect(c, QSize(73, 12))));
}

// ---- Item buttons

void CommandPanel::Picture2_MouseDown(int index) {
    // Shown until RunCommandItem puts the normal face back on release.
    Picture2(index)->SetPicture(Picture7(1)->Picture());
}

void CommandPanel::Picture2_MouseUp(int index) {
    // RunCommandItem checks the index, restores the normal face and hides the panel for items 0 to
    // 11.
    RunCommandItem(index);
}

// ---- The dictionary block

CommandPanel::DictionaryState CommandPanel::dictionaryState() const {
    // The state is read from the controls, not stored: search box shown means Open, else an
    // enabled dictionary button means Closed, else Busy, as left after the search or register
    // window was opened.
    if (Text1->Visible()) return DictionaryState::Open;
    return Picture3->Enabled() ? DictionaryState::Closed : DictionaryState::Busy;
}

// Three patterns are used: (true, false, false) for Closed, (true, true, true) for Open, (false,
// false, false) for Busy. While the search box is shown the dictionary button carries the search
// caption.
void CommandPanel::setDictionaryBlock(bool dictionaryEnabled, bool cancelAndRegisterEnabled,
                                      bool searchShown) {
    enableButton(Picture3, Label2, dictionaryEnabled);
    enableButton(Picture4, Label3, cancelAndRegisterEnabled);
    enableButton(Picture5, Label4, cancelAndRegisterEnabled);
    Text1->SetVisible(searchShown);
    Label2->SetCaption(searchShown ? QStringLiteral("検索") : QStringLiteral("辞書"));
}

void CommandPanel::Picture3_MouseDown() {
    Picture3->SetPicture(Picture8(1)->Picture());
}

// The button works in two steps: a release while Closed opens the search box; a release while Open
// searches for what it holds. The face is restored even on a disabled button.
void CommandPanel::Picture3_MouseUp() {
    Picture3->SetPicture(Picture8(0)->Picture());
    if (!Picture3->Enabled()) return;
    if (dictionaryState() == DictionaryState::Closed) {
        // Layouts with emptySearchText (CompactLayout) offer no key; the others offer a default
        // one.
        Text1->SetText(layout_.emptySearchText ? QString() : QStringLiteral("すべての情報"));
        setDictionaryBlock(true, true, true);
        // Brings the box above the decoration and any item reaching over it.
        Text1->raise();
        // Typing replaces the offered key at once.
        Text1->SetFocus();
        Text1->SetSelStart(0);
        if (Text1->lineEdit()) Text1->lineEdit()->selectAll();
        QueueMessage(QStringLiteral("0810"));
        return;
    }
    const QString key = Text1->Text();
    rt::form<Form1>().Text1->SetText(key);
    // The block goes back to Closed first, so an empty key ends there; a search then turns it
    // Busy. The key reaches Form1's Text1 even when empty.
    setDictionaryBlock(true, false, false);
    if (key.isEmpty()) {
        QueueMessage(QStringLiteral("0811"), {key});
        return;
    }
    QueueMessage(QStringLiteral("0812"), {key});
    OpenDictionarySearch(key);
    setDictionaryBlock(false, false, false);
}

void CommandPanel::OpenDictionarySearch(const QString& key) {
    Form1& f1 = rt::form<Form1>();
    Form2& search = rt::form<Form2>();
    search.Label1->SetCaption(QStringLiteral("検索キー『") + key + QStringLiteral("』で検索。"));
    // The search window opens 2500 units right of and below Form1's top-left corner.
    search.SetTop(f1.Top() + 2500);
    search.SetLeft(f1.Left() + 2500);
    search.Show();
}

void CommandPanel::Picture4_MouseDown() {
    Picture4->SetPicture(Picture9(1)->Picture());
}

void CommandPanel::Picture4_MouseUp() {
    Picture4->SetPicture(Picture9(0)->Picture());
    // Cancel acts only while Open; otherwise the release just restores the face.
    if (dictionaryState() != DictionaryState::Open) return;
    setDictionaryBlock(true, false, false);
    QueueMessage(QStringLiteral("0807"));
}

void CommandPanel::Picture5_MouseDown() {
    Picture5->SetPicture(Picture10(1)->Picture());
}

void CommandPanel::Picture5_MouseUp() {
    Picture5->SetPicture(Picture10(0)->Picture());
    if (dictionaryState() != DictionaryState::Open) return;
    // Busy before the register window opens; the block stays so until EnableDictionaryButton.
    setDictionaryBlock(false, false, false);
    OpenDictionaryRegister();
}

void CommandPanel::OpenDictionaryRegister() {
    Form1& f1 = rt::form<Form1>();
    Form3& editor = rt::form<Form3>();
    editor.SetTop(f1.Top() + 2500);
    editor.SetLeft(f1.Left() + 2500);
    QueueMessage(QStringLiteral("0831"));
    editor.Show();
}

void CommandPanel::EnableDictionaryButton() {
    // Re-enables only the dictionary button, turning Busy into Closed; cancel, register and the
    // search box are untouched.
    enableButton(Picture3, Label2, true);
}

// ---- The quit button

void CommandPanel::Picture6_MouseDown() {
    Picture6->SetPicture(Picture11->Picture());
}

void CommandPanel::Picture6_MouseUp() {
    // It keeps its pressed face: the panel stays as the last thing she shows.
    dictionaryAtQuit_ = dictionaryState();
    // dictionaryAtQuit_ is taken before Picture3 is disabled below; read afterwards,
    // dictionaryState would always give Busy.
    quitPressed_ = true;
    for (rt::PictureBox* p : {Picture3, Picture4, Picture5, Picture6})
        p->SetEnabled(false);
    for (rt::Label* l : {Label2, Label3, Label4}) {
        l->SetEnabled(false);
        l->SetCaption(Cross);
    }
    for (int i = 0; i < ItemCount; ++i) {
        Picture2(i)->SetEnabled(false);
        Label1(i)->SetCaption(Cross);
        Label1(i)->SetEnabled(false);
    }
    Form25& bar = rt::form<Form25>();
    // Bounded by both arrays, so a bar with fewer captions than buttons, or the other way round,
    // is not overrun.
    for (int i = 0; i < bar.Picture1.size() && i < bar.Label1.size(); ++i) {
        bar.Picture1(i)->SetEnabled(false);
        bar.Label1(i)->SetCaption(Cross);
        bar.Label1(i)->SetEnabled(false);
    }
    // The flag is set, and the assistant's timers stopped, before the parting messages are queued.
    Module().QuittingFlag = 1;
    StopAssistantTimers();
    QueueMessage(QStringLiteral("0821"));
    QueueMessage(QStringLiteral("0822"));
    Form1& f1 = rt::form<Form1>();
    // Form1's QuitTimer is given the wait of Form1::QuitWaitMs.
    f1.QuitTimer.SetInterval(Form1::QuitWaitMs);
}

void CommandPanel::TakeBackQuit() {
    // A panel whose quit was not pressed is left as it is, so TakeBackPanelQuit may call every
    // loaded panel.
    if (!quitPressed_) return;
    quitPressed_ = false;
    Picture6->SetPicture(QuitButtonPicture(false));
    Picture6->SetEnabled(true);
    for (int i = 0; i < ItemCount; ++i) {
        Picture2(i)->SetEnabled(true);
        Label1(i)->SetCaption(QString::fromUtf8(ItemCaptions[i]));
        Label1(i)->SetEnabled(true);
    }
    Label3->SetCaption(QStringLiteral("やめる"));
    Label4->SetCaption(QStringLiteral("登録"));
    DictionaryState state = dictionaryAtQuit_;
    // A dictionary window that closed meanwhile has made the dictionary button usable.
    if (state == DictionaryState::Busy && Picture3->Enabled()) state = DictionaryState::Closed;
    // Open gives all three buttons and the search box back; Closed the dictionary button only;
    // Busy none.
    setDictionaryBlock(state != DictionaryState::Busy, state == DictionaryState::Open,
                       state == DictionaryState::Open);
}

void TakeBackPanelQuit() {
    // Only panels already loaded are visited, so taking back the quit never creates a panel.
    // Form10_a is visited too, though ActiveCommandPanel never returns it.
    for (CommandPanel* p : std::initializer_list<CommandPanel*>{
             rt::isLoaded<Form10>() ? &rt::form<Form10>() : nullptr,
             rt::isLoaded<Form10_0>() ? &rt::form<Form10_0>() : nullptr,
             rt::isLoaded<Form10_8>() ? &rt::form<Form10_8>() : nullptr,
             rt::isLoaded<Form10_a>() ? &rt::form<Form10_a>() : nullptr})
        if (p) p->TakeBackQuit();
    // The bar's captions are rewritten by ShowLauncherTitles, which replaces the crosses left by
    // Picture6_MouseUp.
    if (rt::isLoaded<Form25>()) {
        Form25& bar = rt::form<Form25>();
        for (int i = 0; i < bar.Picture1.size() && i < bar.Label1.size(); ++i) {
            bar.Picture1(i)->SetEnabled(true);
            bar.Label1(i)->SetEnabled(true);
        }
        bar.ShowLauncherTitles();
    }
}

// ---- Operations of the module

CommandPanel* ActiveCommandPanel() {
    // MenuLayout "0", "1" and "2" pick the three panels; any other value gives nullptr, which
    // callers must check. Unlike HideCommandPanel, this does not first check whether the panel is
    // loaded.
    const QString layout = MenuLayout();
    if (layout == QLatin1String("0")) return &rt::form<Form10>();
    if (layout == QLatin1String("1")) return &rt::form<Form10_0>();
    if (layout == QLatin1String("2")) return &rt::form<Form10_8>();
    return nullptr;
}

void HideCommandPanel() {
    // Hiding a panel that was never loaded has nothing to hide.
    const QString layout = MenuLayout();
    // At most one line matches, since the layout value is read once.
    if (layout == QLatin1String("0") && rt::isLoaded<Form10>()) rt::form<Form10>().HideCommandPanel();
    if (layout == QLatin1String("1") && rt::isLoaded<Form10_0>()) rt::form<Form10_0>().HideCommandPanel();
    if (layout == QLatin1String("2") && rt::isLoaded<Form10_8>()) rt::form<Form10_8>().HideCommandPanel();
}

void EnableDictionaryButton() {
    // With no panel for the current layout this does nothing.
    if (CommandPanel* panel = ActiveCommandPanel()) panel->EnableDictionaryButton();
}

void StopAssistantTimers() {
    // Stopping the assistant's timers is left entirely to Form1's StopForGoodbye.
    rt::form<Form1>().StopForGoodbye();
}
