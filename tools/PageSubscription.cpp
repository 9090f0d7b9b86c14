#include "tools/PageSubscription.h"

#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <array>

Form17::Form17() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("Form17"));
    SetCaption(QStringLiteral("ホームページ定期購読設定"));
    Move(0, 0, 5250, 3285);
    Check2 = new rt::CheckBox(this, QStringLiteral("ホームページの定期購読機能を使用する"));
    Check2->Move(60, 60, 5115, 255);
    Text1 = new rt::TextBox(this);
    Text1->Move(60, 600, 5115, 300);
    Check4 = new rt::CheckBox(this, QStringLiteral("戻るボタンなどの表示有り"));
    Check4->Move(60, 960, 3000, 255);
    Check3 = new rt::CheckBox(this, QStringLiteral("閉じられないウィンドウで起動する"));
    Check3->Move(-6000, 0, 3000, 255);
    Check3->SetVisible(false);
    Check1 = new rt::CheckBox(this, QStringLiteral("起動時間帯の設定"));
    Check1->Move(60, 1320, 3000, 255);
    std::array<rt::Label**, 8> digits{&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 8; ++i) {
        *digits[size_t(i)] = new rt::Label(this, QStringLiteral("0"));
        (*digits[size_t(i)])->Move(300 + 540 * i + (i >= 4 ? 300 : 0), 1680, 240, 315);
    }
}

// Thirteen lines: the address, the four switches, the eight digits. A file that is missing
// or stops short leaves the design values, so the subscription stays off.
void Form17::Form_Load() {
    auto in = rt::FieldReader::open(rt::appPath(QStringLiteral("\\i_sys.ini")));
    if (!in) return;
    QStringList items;
    for (int i = 0; i < 13; ++i)
        items << in->input();
    if (in->pastEnd()) return;
    Text1->SetText(items[0]);
    Check2->SetValue(int(rt::Val(items[1])));
    Check1->SetValue(int(rt::Val(items[2])));
    Check3->SetValue(int(rt::Val(items[3])));
    Check4->SetValue(int(rt::Val(items[4])));
    rt::Label* digits[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8};
    for (int i = 0; i < 8; ++i)
        digits[i]->SetCaption(items[5 + i]);
}
