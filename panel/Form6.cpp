/*
 * Builds the options dialog, whose controls double as the live store of every option. The
 * constructor stacks the check boxes from a table, creates hidden off-window text fields holding
 * their starting values, places the slider, labels and previews, and only then wires the change
 * handlers. Form_Load fills the about text and points the file list at the skin files. The readers
 * at the end fetch the dialog through rt::form<Form6>() and return the current contents of its
 * controls.
 */
#include "panel/Form6.h"

#include "core/Forms.h"
#include "core/MessageTable.h"
#include "core/Module1.h"
#include "platform/services.h"

namespace {

// number is the box's CheckN number and its index in checks_; caption is the text it shows.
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

// A text field kept only to hold a value as text: hidden and moved to -3000,-3000, outside the
// dialog, and starting with the text design.
rt::TextBox* hiddenField(QWidget* parent, const QString& design) {
    auto* t = new rt::TextBox(parent);
    t->SetText(design);
    t->Move(-3000, -3000, 600, 300);
    t->SetVisible(false);
    return t;
}

} // namespace

Form6::Form6() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("Form6"));
    SetCaption(QStringLiteral("おぷしょん"));
    Move(0, 0, 5730, 5535);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    int top = 60;
    // Boxes stack 240 twips apart from top 60 in table order but are stored by number, so the
    // third entry (number 2) sits at top 540 and lands in checks_[2].
    for (const OptionBox& b : kBoxes) {
        auto* c = new rt::CheckBox(this, QString::fromUtf8(b.caption));
        c->setFont(f);
        c->Move(3000, top, 2700, 240);
        top += 240;
        checks_[size_t(b.number)] = c;
    }
    // The named pointers are copied once the array is filled; checks_[0] stays null.
    Check1 = checks_[1], Check2 = checks_[2], Check3 = checks_[3], Check4 = checks_[4], Check5 = checks_[5];
    Check6 = checks_[6], Check7 = checks_[7], Check8 = checks_[8], Check9 = checks_[9], Check10 = checks_[10];
    Check11 = checks_[11], Check12 = checks_[12], Check13 = checks_[13], Check14 = checks_[14];
    Check15 = checks_[15], Check16 = checks_[16], Check17 = checks_[17];

    Text1 = new rt::TextBox(this, true);
    Text1->Move(120, 120, 2652, 1995);
    Text1->SetLocked(true);
    // Starting values of the hidden option fields, kept as text and read back by the readers at
    // the end of this file.
    Text2 = hiddenField(this, QStringLiteral("0"));
    Text3 = hiddenField(this, QStringLiteral("0"));
    Text4 = hiddenField(this, QStringLiteral("7"));
    Text5 = hiddenField(this, QStringLiteral("0"));
    Text6 = hiddenField(this, QStringLiteral("0"));
    Text7 = hiddenField(this, QStringLiteral("3"));
    Text8 = hiddenField(this, QStringLiteral("-1"));
    Text9 = hiddenField(this, QStringLiteral("0"));
    Text10 = hiddenField(this, QString());
    Text11 = hiddenField(this, QStringLiteral("ＭＳ Ｐゴシック"));

    Label1 = new rt::Label(this, QStringLiteral("メッセージ速度"));
    Label1->Move(60, 4740, 1500, 240);
    // MessageSpeed reads this value, ranging from 0 to 7 and starting at 7; the label at the left
    // end reads fast and the one at the right end slow.
    Slider1 = new rt::Slider(this);
    Slider1->SetMin(0);
    Slider1->SetMax(7);
    Slider1->SetValue(7);
    Slider1->Move(120, 4980, 1455, 255);
    Label2 = new rt::Label(this, QStringLiteral("速い"));
    Label2->Move(60, 5235, 500, 240);
    Label3 = new rt::Label(this, QStringLiteral("遅い"));
    Label3->Move(1200, 5235, 500, 240);
    Label6 = new rt::Label(this);
    Label6->Move(120, 4440, 2600, 240);
    Picture1 = new rt::PictureBox(this);
    Picture1->Move(120, 2200, 1200, 1600);
    Picture2 = new rt::PictureBox(this);
    Picture2->Move(1440, 2200, 1200, 1600);
    Picture4 = new rt::PictureBox(this);
    Picture4->Move(1440, 3840, 1200, 500);
    File1 = new rt::FileListBox(this);
    File1->Move(-3000, -3000, 600, 600);
    File1->SetVisible(false);

    // Handlers are attached after every field has its starting text, so the SetText calls above
    // start no ApplyMenuSkin or font-label update.
    Check8->Click = [this] { ApplyAlwaysOnTop(); };
    Check9->Click = [this] { Check9_Click(); };
    Check10->Click = [this] { Check10_Click(); };
    Check11->Click = [this] { ApplyTaskbarButton(); };
    Check13->Click = [this] { ApplyMemoryMeterOption(); };
    Check14->Click = [this] { ApplyCpuMeterOption(); };
    Check17->Click = [this] { ApplyQuickMemoOption(); };
    Text11->Change = [this] { ShowUiFontName(); };
    Text8->Change = [this] { Text8_Change(); };
}

void Form6::Form_Load() {
    Text1->SetText(QStringLiteral("Merrowin\r\nあなたのデスクトップの秘書です。\r\nスケジュール、メモ、アドレス帳、"
                                  "ランチャなど、毎日のお手伝いをします。"));
    // The skin list: every cmd_aa*.dat file in dat/cmd under the application folder.
    File1->SetPattern(QStringLiteral("cmd_aa*.dat"));
    File1->SetPath(AppFolder() + QStringLiteral("/dat/cmd"));
    ShowUiFontName();
}

// Applies Check8 to the assistant windows and to the active command panel, then reapplies the
// panel's shape with TransForm(true).
void Form6::ApplyAlwaysOnTop() {
    const bool on = Check8->Value() == 1;
    if (on)
        SetAssistantWindowsTopmost();
    else
        ClearAssistantWindowsTopmost();
    if (rt::Form* panel = ActiveCommandPanel()) {
        plat::services().topmost->setTopmost(panel, on);
        if (auto* shaped = dynamic_cast<CommandPanel*>(panel)) shaped->ysTransForm1->TransForm(true);
    }
}

// Check9 and Check10 exclude each other: ticking one clears the other, and both may be unticked.
void Form6::Check9_Click() {
    if (Check9->Value() == 1 && Check10->Value() == 1) Check10->SetValue(0);
}

void Form6::Check10_Click() {
    if (Check10->Value() == 1 && Check9->Value() == 1) Check9->SetValue(0);
}

void Form6::ApplyTaskbarButton() {
    if (Check11->Value() == 1)
        rt::form<Form14>().Show();
    else
        rt::unload<Form14>(rt::FormCode);
}

// Ticking queues message 1418 instead of opening the meter here; unticking clears MemoryMeterOn
// and unloads Form24.
void Form6::ApplyMemoryMeterOption() {
    if (Check13->Value() == 1) {
        QueueMessage(QStringLiteral("1418"));
    } else {
        Module().MemoryMeterOn = 0;
        rt::unload<Form24>(rt::FormCode);
    }
}

void Form6::ApplyCpuMeterOption() {
    if (Check14->Value() == 1) {
        QueueMessage(QStringLiteral("1419"));
    } else {
        Module().CpuMeterOn = 0;
        rt::unload<cpu_MT>(rt::FormCode);
    }
}

void Form6::ApplyQuickMemoOption() {
    if (Check17->Value() == 1) {
        QueueMessage(QStringLiteral("1423"));
    } else {
        Module().QuickMemoOn = 0;
        rt::unload<MultiText>(rt::FormCode);
    }
}

void Form6::ShowUiFontName() { Label6->SetCaption(Text11->Text()); }

void Form6::Text8_Change() { ApplyMenuSkin(); }

// CharacterNumber gives 0 when Text2 holds no number, since QString::toInt returns 0 on failure;
// OptionTicked takes a CheckN number from 1 to 17.
int MessageSpeed() { return rt::form<Form6>().Slider1->Value(); }
bool OptionTicked(int n) { return rt::form<Form6>().Check(n)->Value() == 1; }
QString UiFontName() { return rt::form<Form6>().Text11->Text(); }
QString MenuLayout() { return rt::form<Form6>().Text3->Text(); }
int CharacterNumber() { return rt::form<Form6>().Text2->Text().toInt(); }
