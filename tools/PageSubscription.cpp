/*
 * Keeps the page subscription settings in a form and in "\i_sys.ini" as thirteen lines; Form_Load
 * reads them back and 更新 writes them. Other code reads this form's controls too: the internet
 * window takes its address from Text1 and its button row from Check4. Hours and minutes show as
 * eight boxed digits, with each pair set by a scroll bar through VScroll_Change. The digits, not
 * the bars, are what gets saved.
 */
#include "tools/PageSubscription.h"

#include "tools/InternetWindow.h"
#include "platform/services.h"
#include "platform/webview.h"
#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"
#include "platform/builtinpictures.h"

#include <QFileInfo>
#include <QPainter>

namespace {

const QString kSubscriptionFile = QStringLiteral("\\i_sys.ini");

// The two dots between hours and minutes.
class TimeDots : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // The dots are three pixels across, centred in the width at one third and two thirds of the
    // height; a width of 15 pixels puts them at x = 6.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        const int d = 3, x = (width() - d) / 2;
        p.drawEllipse(x, height() / 3 - d / 2, d, d);
        p.drawEllipse(x, height() * 2 / 3 - d / 2, d, d);
    }
};

rt::Label* digitBox(QWidget* parent) {
    auto* l = new rt::Label(parent, QStringLiteral("0"));
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    return l;
}

} // namespace

Form17::Form17() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("Form17"));
    SetClosesOnEscape(true);
    SetCaption(QStringLiteral("ホームページ定期購読設定"));
    Move(0, 0, 5250, 3285);
    // Placed where new windows go, like a dialog that has no place of its own.
    const QRect screen = plat::services().screen->screenTwips();
    // Only the position changes and the size set above stays: on a 15360-twip screen at left 0,
    // the form goes to left 5055.
    Move(screen.left() + (screen.width() - 5250) / 2, screen.top() + (screen.height() - 3285) / 2);

    Check2 = new rt::CheckBox(this, QStringLiteral("ホームページの定期購読機能を使用する"));
    Check2->Move(120, 90, 4935, 285);
    Label9 = new rt::Label(this, QStringLiteral("ＵＲＬの指定"));
    Label9->Move(120, 450, 2000, 255);
    Text1 = new rt::TextBox(this);
    Text1->Move(60, 720, 5115, 315);
    Text1->SetToolTipText(QStringLiteral("ﾋﾝﾄ！：（天気予報や、ニュース関連のアドレスを指定すると便利です。）"));
    Check4 = new rt::CheckBox(this, QStringLiteral("戻るボタンなどの表示有り"));
    Check4->Move(120, 1110, 3000, 285);
    Command4 = new rt::PictureButton(this);
    Command4->Move(3600, 1095, 1515, 315);
    Command4->SetPictures(builtin::Picture(QStringLiteral("preset_page.png")),
                          builtin::Picture(QStringLiteral("preset_page_down.png")));
    Command4->SetToolTipText(QStringLiteral("おすすめのページのアドレスを入れます"));
    Command4->Action = [this] { Text1->SetText(plat::presetHomePage()); };
    Check3 = new rt::CheckBox(this, QStringLiteral("閉じられないウィンドウで起動する"));
    // Check3 lies under Check4 but stays hidden; its value is still loaded and saved as the third
    // switch.
    Check3->Move(120, 1110, 3000, 285);
    Check3->SetVisible(false);
    Check1 = new rt::CheckBox(this, QStringLiteral("起動時間帯の設定"));
    Check1->Move(120, 1470, 3000, 285);
    Check1->SetToolTipText(QStringLiteral("インターネットに接続する時間を設定します。"));

    // Two boxed digits a pair, dots between hours and minutes, a scroll bar under each pair.
    rt::Label** digits[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    rt::ScrollBar** bars[] = {&VScroll1, &VScroll2, &VScroll3, &VScroll4};
    const int pairLeft[] = {240, 1020, 2280, 3060};
    for (int pair = 0; pair < 4; ++pair) {
        for (int k = 0; k < 2; ++k) {
            *digits[2 * pair + k] = digitBox(this);
            (*digits[2 * pair + k])->Move(pairLeft[pair] + 247 * k, 1800, 248, 315);
        }
        auto* bar = new rt::ScrollBar(this, Qt::Vertical);
        bar->Move(pairLeft[pair], 2130, 495, 315);
        bar->SetMin(0);
        // Pairs 0 and 2 are hours (0 to 23) and pairs 1 and 3 are minutes (0 to 59), so every
        // value fits two digits.
        bar->SetMax(pair % 2 == 0 ? 23 : 59);
        bar->Change = [this, pair] { VScroll_Change(pair); };
        *bars[pair] = bar;
    }
    for (int left : {795, 2835}) {
        auto* dots = new TimeDots(this);
        // The first dots fill the gap between pair 0, which ends at 735, and pair 1 at 1020. The
        // second fill the gap between pair 2, which ends at 2775, and pair 3 at 3060.
        dots->setGeometry(rt::toPixels(left), rt::toPixels(1800), rt::toPixels(225), rt::toPixels(315));
    }
    Label10 = new rt::Label(this, QStringLiteral("から"));
    Label10->Move(1680, 1860, 495, 255);
    Label11 = new rt::Label(this, QStringLiteral("までの時間帯のみ表示する。"));
    Label11->Move(2280, 2490, 2800, 255);

    Command1 = new rt::CommandButton(this, QStringLiteral("更新"));
    Command1->Move(2880, 2790, 1035, 435);
    Command2 = new rt::CommandButton(this, QStringLiteral("キャンセル"));
    Command2->Move(4020, 2790, 1035, 435);

    Check2->Click = [this] { Check2_Click(); };
    Check1->Click = [this] { Check1_Click(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    // At design the subscription is off, and so is everything under it.
    Check2_Click();
}

// Thirteen lines: the address, the four switches, the eight digits. A file that is missing
// or stops short leaves the design values, so the subscription stays off. The address is
// the whole first line: an address may hold commas.
void Form17::Form_Load() {
    const QString path = rt::appPath(kSubscriptionFile);
    if (!QFileInfo::exists(path)) return;
    auto in = rt::FieldReader::open(path);
    if (!in) return;
    QString address = in->lineInput();
    QStringList items;
    for (int i = 0; i < 12; ++i)
        items << in->input();
    if (in->pastEnd()) return;
    // A line read whole keeps its quotes, so they are stripped only when both ends have one: "abc"
    // becomes abc, while "abc stays as it is.
    if (address.size() >= 2 && address.startsWith(QLatin1Char('"')) && address.endsWith(QLatin1Char('"')))
        address = address.mid(1, address.size() - 2);
    Text1->SetText(address.trimmed());
    // A switch is on only when the whole part of its value is 1; a stored 2 or 0 leaves it off.
    Check2->SetValue(int(rt::Val(items[0])) == 1 ? 1 : 0);
    Check1->SetValue(int(rt::Val(items[1])) == 1 ? 1 : 0);
    Check3->SetValue(int(rt::Val(items[2])) == 1 ? 1 : 0);
    Check4->SetValue(int(rt::Val(items[3])) == 1 ? 1 : 0);
    rt::Label* digits[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8};
    for (int i = 0; i < 8; ++i)
        digits[i]->SetCaption(items[4 + i]);
    rt::ScrollBar* bars[] = {VScroll1, VScroll2, VScroll3, VScroll4};
    for (int pair = 0; pair < 4; ++pair)
        bars[pair]->SetValue(int(rt::Val(digits[2 * pair]->Caption() + digits[2 * pair + 1]->Caption())));
}

void Form17::enableScrollBars(bool on) {
    for (rt::ScrollBar* b : {VScroll1, VScroll2, VScroll3, VScroll4})
        b->SetEnabled(on);
}

void Form17::Check2_Click() {
    // The scroll bars need both the subscription and the time band switched on, while Check1
    // itself only needs the subscription.
    const bool on = Check2->Value() != 0;
    Label1->SetEnabled(on);
    Text1->SetEnabled(on);
    Check1->SetEnabled(on);
    enableScrollBars(on && Check1->Value() == 1);
}

void Form17::Check1_Click() {
    // This looks only at Check1, because Check2_Click disables Check1 while the subscription is
    // off.
    enableScrollBars(Check1->Value() != 0);
}

void Form17::VScroll_Change(int pair) {
    rt::ScrollBar* bars[] = {VScroll1, VScroll2, VScroll3, VScroll4};
    rt::Label* digits[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8};
    const int v = bars[pair]->Value();
    // The value splits into tens and ones: 23 gives "2" and "3", and 7 gives "0" and "7".
    digits[2 * pair]->SetCaption(QString::number(v / 10));
    digits[2 * pair + 1]->SetCaption(QString::number(v % 10));
}

// "更新": the settings are kept and the internet window closes; the clock events open it
// again from the file within a second when it is due.
void Form17::Command1_Click() {
    // Lines are written in the order Form_Load reads them: the address, then Check2, Check1,
    // Check3 and Check4, then the eight digits from Label1 to Label8.
    rt::LineWriter w;
    w.print(Text1->Text());
    for (rt::CheckBox* c : {Check2, Check1, Check3, Check4})
        w.print(rt::Str(c->Value()));
    for (rt::Label* d : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8})
        w.print(d->Caption());
    QString error;
    // A failed save shows the reason and leaves both windows loaded.
    if (!w.save(rt::appPath(kSubscriptionFile), &error)) {
        plat::services().messageBoxes->show(QStringLiteral("設定を保存できませんでした。\r\n") + error,
                                            plat::mb::Exclamation);
        return;
    }
    rt::unload<Form17>(rt::FormCode);
    // A FormCode unload is not the close box, so Form16's QueryUnload lets it through and its
    // Form_Unload writes the window's placement.
    rt::unload<Form16>(rt::FormCode);
}

void Form17::Command2_Click() {
    // Cancel only hides the form: nothing is written, and the internet window stays as it is.
    Hide();
}
