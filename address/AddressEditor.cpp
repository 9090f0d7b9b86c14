#include "address/AddressEditor.h"

#include "address/Dialler.h"
#include "address/LineSettings.h"

#include "address/AddressBook.h"
#include "address/AddressRecord.h"
#include "address/AddressSettings.h"
#include "platform/services.h"
#include "runtime/text/numtext.h"

#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

#include <vector>

using namespace address;

namespace {

int say(const QString& text, int style = plat::mb::OkOnly) {
    return plat::services().messageBoxes->show(text, style);
}

// A custom field in use shows the window background; one not in use the button face.
void showInUse(rt::TextBox* b, bool on) {
    b->SetEnabled(on);
    if (QLineEdit* e = b->lineEdit()) {
        QPalette p = e->palette();
        const QColor c = b->palette().color(on ? QPalette::Base : QPalette::Button);
        p.setColor(QPalette::Active, QPalette::Base, c);
        p.setColor(QPalette::Inactive, QPalette::Base, c);
        p.setColor(QPalette::Disabled, QPalette::Base, c);
        e->setPalette(p);
    }
}

// The caption of a field's box, to name it to the user.
QString fieldCaption(int field) {
    static const char* const captions[RecordFields] = {
        "ｶﾅ", "氏名", "〒", "住所", "ＴＥＬ", "ＦＡＸ", "生年月日", "社名", "役職", "〒（職場）", "住所（職場）",
        "E-mail", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "連名１", "連名２", "連名３", "連名４",
        "URL", "携帯", "年賀状", "備考", "宛名書き"};
    if (field >= 12 && field <= 17) return rt::form<add_setup>().Text1(field - 11)->Text();
    if (field >= 0 && field < RecordFields && captions[field]) return QString::fromUtf8(captions[field]);
    return QStringLiteral("予備%1").arg(field);
}

} // namespace

add_edit::add_edit() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("add_edit"));
    SetCaption(QStringLiteral("個人別情報"));
    const QRect screen = plat::services().screen->screenTwips();
    const int w = 11775, h = 7980;
    Move(std::max(0, (screen.width() - w) / 2), std::max(0, (screen.height() - h) / 2), w, h);

    auto label = [this](const QString& caption, int l, int t, int lw = 600) {
        auto* x = new rt::Label(this, caption);
        x->Move(l, t + 45, lw, 240);
        return x;
    };
    auto button = [this](const QString& caption, int l, int t, int bw, int bh = 330) {
        auto* b = new rt::CommandButton(this, caption);
        b->Move(l, t, bw, bh);
        return b;
    };
    auto line = [this](int l, int t, int lw, int lh) {
        auto* f = new QFrame(this);
        f->setFrameShape(lw > lh ? QFrame::HLine : QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setGeometry(rt::toPixels(l), rt::toPixels(t), std::max(2, rt::toPixels(lw)), std::max(2, rt::toPixels(lh)));
    };

    // Field boxes, by field number; placed below.
    for (int i = 0; i <= 23; ++i) Text1.add(new rt::TextBox(this));
    auto place = [this](int field, int l, int t, int fw) { Text1(field)->Move(l, t, fw, 330); };

    // Captions: 0 氏名, 1 ｶﾅ, 2 ＴＥＬ, 3 ＦＡＸ, 4 携帯, 5 生年月日; 6 is the custom group title.
    Label1.add(label(QStringLiteral("氏名"), 120, 120));
    place(1, 720, 120, 2400);
    Label1.add(label(QStringLiteral("ｶﾅ"), 3240, 120, 360));
    place(0, 3600, 120, 2400);
    Command2 = button(QStringLiteral("書換え"), 6180, 120, 1080);
    Command3 = button(QStringLiteral("削除"), 7320, 120, 1080);
    Command4 = button(QStringLiteral("閉じる"), 8460, 120, 1080);
    Label2 = new rt::Label(this, QStringLiteral("編集"));
    Label2->Move(9720, 165, 1920, 240);
    Command10 = button(QStringLiteral("電話を切る。"), 9720, 120, 1920);
    Command10->SetVisible(false);

    // Telephone, mobile and fax, each with its dial button; the date of birth.
    Label1.add(label(QStringLiteral("ＴＥＬ"), 120, 600));
    place(4, 720, 600, 1800);
    Label1.add(label(QStringLiteral("ＦＡＸ"), 3240, 600));
    place(5, 3840, 600, 1800);
    Label1.add(label(QStringLiteral("携帯"), 6360, 600));
    place(23, 6960, 600, 1800);
    Label1.add(label(QStringLiteral("生年月日"), 9480, 600, 900));
    place(6, 10380, 600, 1260);
    for (int i = 0; i < 3; ++i) Command5.add(button(QStringLiteral("☎"), 0, 600, 420));
    Command5(0)->SetLeft(2550);
    Command5(2)->SetLeft(5670);
    Command5(1)->SetLeft(8790);
    for (int i = 0; i < 3; ++i) Command5(i)->SetToolTipText(QStringLiteral("この番号に電話をかけます"));

    Label1.add(new rt::Label(this)); // keeps Label1(6) the custom group title
    line(120, 1020, 11520, 2);

    // Left: e-mail, web address, New Year's card, joint names.
    label(QStringLiteral("E-mail"), 120, 1140);
    place(11, 840, 1140, 3600);
    label(QStringLiteral("URL"), 120, 1500);
    place(22, 840, 1500, 3600);
    Check1.add(new rt::CheckBox(this, QStringLiteral("年賀状")));
    Check1(0)->Move(840, 1890, 1500, 300);
    label(QStringLiteral("連名"), 120, 2280);
    for (int k = 0; k < 4; ++k) place(18 + k, 840, 2280 + k * 360, 3600);
    line(4620, 1080, 2, 2700);

    // Right: home and work addresses.
    label(QStringLiteral("自宅"), 4800, 1140);
    label(QStringLiteral("〒"), 5520, 1140, 300);
    place(2, 5880, 1140, 1320);
    Option1.add(new rt::OptionButton(this, QStringLiteral("こちらを宛名書きにする。")));
    Option1(0)->Move(7380, 1140, 3000, 330);
    label(QStringLiteral("住所"), 5520, 1500);
    place(3, 6120, 1500, 5520);
    line(4800, 1920, 6840, 2);
    label(QStringLiteral("職場"), 4800, 2040);
    label(QStringLiteral("社名"), 5520, 2040);
    place(7, 6120, 2040, 2880);
    label(QStringLiteral("役職"), 9120, 2040);
    place(8, 9720, 2040, 1920);
    label(QStringLiteral("〒"), 5520, 2400, 300);
    place(9, 5880, 2400, 1320);
    Option1.add(new rt::OptionButton(this, QStringLiteral("こちらを宛名書きにする。")));
    Option1(1)->Move(7380, 2400, 3000, 330);
    label(QStringLiteral("住所"), 5520, 2760);
    place(10, 6120, 2760, 5520);
    line(120, 3780, 11520, 2);

    // The custom fields: a tick box and its field box a row.
    Label1(6)->SetCaption(QStringLiteral("登録先"));
    Label1(6)->Move(120, 3870, 3000, 240);
    for (int k = 1; k <= 6; ++k) {
        auto* c = new rt::CheckBox(this, QStringLiteral("-"));
        c->Move(240, 4140 + (k - 1) * 345, 2280, 330);
        Check1.add(c);
        place(11 + k, 2640, 4140 + (k - 1) * 345, 9000);
        showInUse(Text1(11 + k), false);
    }

    label(QStringLiteral("備考"), 120, 6210);
    Text10 = new rt::TextBox(this, true);
    Text10->Move(120, 6480, 11520, 1380);

    // The hand-off from the main window; not for the user's eyes.
    Text2 = new rt::TextBox(this);
    Text2->Move(120, 7900, 600, 300);
    Text2->SetText(QStringLiteral("0"));
    Text2->SetVisible(false);
    Text3 = new rt::TextBox(this);
    Text3->Move(840, 7900, 600, 300);
    Text3->SetText(QStringLiteral("-1"));
    Text3->SetVisible(false);

    // Tab goes through the boxes as they stand on screen: the name row, the telephone row,
    // the left column, the home and work blocks, the custom fields, the remarks.
    auto box = [](rt::TextBox* b) -> QWidget* {
        if (QPlainTextEdit* m = b->textEdit()) return m;
        return b->lineEdit();
    };
    std::vector<QWidget*> order = {box(Text1(1)), box(Text1(0)), Command2, Command3, Command4, Command10,
                                   box(Text1(4)), Command5(0), box(Text1(5)), Command5(2), box(Text1(23)),
                                   Command5(1), box(Text1(6)), box(Text1(11)), box(Text1(22)), Check1(0)};
    for (int k = 18; k <= 21; ++k) order.push_back(box(Text1(k)));
    for (QWidget* w : {box(Text1(2)), static_cast<QWidget*>(Option1(0)), box(Text1(3)), box(Text1(7)), box(Text1(8)),
                       box(Text1(9)), static_cast<QWidget*>(Option1(1)), box(Text1(10))})
        order.push_back(w);
    for (int k = 1; k <= 6; ++k) {
        order.push_back(Check1(k));
        order.push_back(box(Text1(11 + k)));
    }
    order.push_back(box(Text10));
    for (size_t n = 1; n < order.size(); ++n) QWidget::setTabOrder(order[n - 1], order[n]);

    Option1(0)->SetValue(true);
    for (int k = 0; k <= 6; ++k) Check1(k)->Click = [this, k] { Check1_Click(k); };
    for (int i = 12; i <= 17; ++i) Text1(i)->Change = [this, i] { Text1_Change(i); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    for (int i = 0; i < 3; ++i) Command5(i)->Click = [this, i] { Command5_Click(i); };
    Command10->Click = [this] { Command10_Click(); };
}

void add_edit::Form_Load() {
    // The line settings' port and dialling mode serve the dial buttons.
    rt::form<Form18>();
    Dialer().ShowHangUp = [this](bool on) { Command10->SetVisible(on); };
    Dialer().EnableDialButtons = [this](bool on) {
        for (int i = 0; i < 3; ++i) Command5(i)->setEnabled(on);
    };
    add_setup& s = rt::form<add_setup>();
    Label1(6)->SetCaption(s.Text1(0)->Text());
    for (int k = 1; k <= 6; ++k) Check1(k)->SetCaption(s.Text1(k)->Text());
}

void add_edit::Check1_Click(int k) {
    if (k < 1 || k > 6) return;
    rt::TextBox* b = Text1(k + 11);
    if (Check1(k)->Value() == 1) {
        if (!b->Text().isEmpty()) return;
        showInUse(b, true);
        b->SetText(Check1(k)->Caption());
    } else {
        // A custom field cannot be switched off while it holds text.
        if (!b->Text().isEmpty())
            Check1(k)->SetValue(1);
        else
            showInUse(b, false);
    }
}

void add_edit::Text1_Change(int index) {
    if (index < 12 || index > 17) return;
    const int k = index - 11;
    rt::TextBox* b = Text1(index);
    if (!b->Text().isEmpty()) {
        Check1(k)->SetValue(1);
        showInUse(b, true);
    } else {
        Check1(k)->SetValue(0);
        showInUse(b, false);
    }
}

bool add_edit::stillThere(int listPos, int extractPos) {
    add_main& m = rt::form<add_main>();
    bool ok = listPos >= 0 && listPos < m.List1->ListCount() && m.List1->List(listPos) == openedRecord_;
    if (ok && extractPos >= 0)
        ok = m.ExtractView() && extractPos < m.List2->ListCount() && m.List2->List(extractPos) == openedExtractItem_ &&
             (m.List2->ItemData(extractPos) < 0 || m.List2->ItemData(extractPos) == listPos);
    if (!ok)
        say(QStringLiteral("このデータは、開いたあとで一覧から変わったか、なくなっています。\r\n"
                           "書き換えも削除もしませんでした。一覧からもう一度開いてください。"),
            plat::mb::Exclamation);
    return ok;
}

void add_edit::Command2_Click() {
    const auto shortPostcode = [](const QString& p) { return p.size() >= 1 && p.size() <= 6; };
    if (shortPostcode(Text1(2)->Text()) || shortPostcode(Text1(9)->Text())) {
        say(QStringLiteral("郵便番号が間違っています。"));
        return;
    }
    if (!rt::isLoaded<add_main>()) {
        say(QStringLiteral("アドレス帳が閉じられているため、書き換えできません。\r\nアドレス帳を開いてから、もう一度入力してください。"),
            plat::mb::Exclamation);
        return;
    }
    if (rt::form<add_main>().Busy()) {
        say(QStringLiteral("検索中です。終わってから、もう一度押してください。"), plat::mb::Exclamation);
        return;
    }
    // The fields as they will be stored: a "," would move every later field, a lone LF is a line
    // break like CR LF, and a character the file's code page lacks is refused by name.
    QStringList f;
    for (int i = 0; i < SlotCount; ++i) f.append(QString());
    for (int i = 0; i <= 23; ++i) f[i] = StorableField(NormalizeForCp932(Text1(i)->Text()));
    f[24] = rt::Str(Check1(0)->Value());
    f[RemarksSlot] = StorableRemarks(NormalizeForCp932(Text10->Text()));
    f[26] = Option1(0)->Value() ? QStringLiteral("自宅") : QStringLiteral("職場");
    // Text read from bytes that are no code page 932 text shows as U+FFFD; it is dealt with below.
    const QString bad = UnstorableCharacters(f.join(QString())).remove(QChar(UnreadableChar));
    if (!bad.isEmpty()) {
        say(QStringLiteral("「%1」はアドレス帳に保存できない文字です。\r\n別の文字に置き換えてから書き換えてください。").arg(bad),
            plat::mb::Exclamation);
        return;
    }
    const int i = Text2->Text().toInt();
    const int j = Text3->Text().toInt();
    const bool isNew = Text2->Text() == QLatin1String("-1") && Text3->Text() == QLatin1String("-1");
    if (!isNew && !stillThere(i, j)) return;
    add_main& m = rt::form<add_main>();
    // A field the edit left as it was is written back with the bytes it was read from; a changed
    // field holding unreadable text cannot be, so the user hears first what the save will write.
    const QStringList was = SplitAddressRecord(openedRecord_);
    const QByteArray wasBytes = isNew ? QByteArray() : m.OriginalBytes(openedRecord_);
    QStringList lost;
    QList<int> lostFields;
    for (int k = 0; k < RecordFields; ++k) {
        if (!f.at(k).contains(QChar(UnreadableChar)) || (!wasBytes.isEmpty() && f.at(k) == was.at(k))) continue;
        lost << fieldCaption(k);
        lostFields << k;
    }
    if (!lost.isEmpty()) {
        const int answer = say(QStringLiteral("読めない文字（%1）のある項目が書き換えられています：%2\r\n"
                                              "この文字は「?」に置き換えて保存します。よろしいですか？")
                                   .arg(QString(QChar(UnreadableChar)), lost.join(QStringLiteral("、"))),
                               int(plat::mb::OkCancel) + plat::mb::Exclamation);
        if (answer != plat::mb::Ok) return;
        for (int k : lostFields) f[k].replace(QChar(UnreadableChar), QChar(u'?'));
    }
    f[TagSlot] = MakeListIndexTag(i);
    const QString d = JoinRecordText(f);
    if (!wasBytes.isEmpty()) m.KeepOriginalBytes(d, EditedLineBytes(openedRecord_, wasBytes, d));

    const QString name = Text1(1)->Text();
    if (isNew) {
        if (m.ExtractView())
            m.List1->InsertAt(d, m.List1->ListCount());
        else
            m.List1->AddItem(d);
        m.SetStatus(QStringLiteral("新規追加完了。 【") + name + QStringLiteral("】 総データ件数【") +
                    rt::Str(m.List1->ListCount()) + QStringLiteral("】"));
    } else if (m.ExtractView()) {
        // While an extraction is shown every List1 position stays put, so that its tags stay true;
        // the same record in the extraction is rewritten in place too.
        m.List1->SetList(i, d);
        int at = j;
        if (at < 0)
            for (int r = 0; r < m.List2->ListCount(); ++r)
                if (m.List2->ItemData(r) == i) at = r;
        if (at >= 0) m.List2->SetList(at, d + u',' + f[TagSlot]);
        m.SetStatus(QStringLiteral("書換え完了。 【") + name + QStringLiteral("】 "));
    } else {
        m.List1->RemoveItem(i);
        m.List1->AddItem(d);
        m.SetStatus(QStringLiteral("書換え完了。 【") + name + QStringLiteral("】 "));
    }
    // The name column follows the shown list, so a click on a name picks its own record.
    if (m.ExtractView())
        m.RebuildNameColumnFromExtract();
    else
        m.RebuildNameColumnFromAll();
    rt::unloadForm(this, rt::FormCode);
}

void add_edit::Command3_Click() {
    if (!rt::isLoaded<add_main>()) {
        say(QStringLiteral("アドレス帳が閉じられているため、削除できません。"), plat::mb::Exclamation);
        return;
    }
    if (rt::form<add_main>().Busy()) {
        say(QStringLiteral("検索中です。終わってから、もう一度押してください。"), plat::mb::Exclamation);
        return;
    }
    const int i = Text2->Text().toInt();
    const int j = Text3->Text().toInt();
    if (Text2->Text() == QLatin1String("-1") || !stillThere(i, j)) return;
    add_main& m = rt::form<add_main>();
    if (m.ExtractView()) {
        // The deletion mark keeps every other position, and every tag, as it was.
        m.List1->SetList(i, DeletionMark);
        int at = j;
        if (at < 0)
            for (int r = 0; r < m.List2->ListCount(); ++r)
                if (m.List2->ItemData(r) == i) at = r;
        if (at >= 0) m.List2->RemoveItem(at);
        m.RebuildNameColumnFromExtract();
    } else {
        m.List1->RemoveItem(i);
        m.RebuildNameColumnFromAll();
    }
    m.SetStatus(QStringLiteral("削除完了。 【") + Text1(1)->Text() + QStringLiteral("】 要再検索/再抽出！"));
    rt::unloadForm(this, rt::FormCode);
}

void add_edit::Form_Unload(int& cancel) {
    (void)cancel;
    // A dial still waiting for the modem hangs up with the editor.
    Dialer().Detach();
}

void add_edit::Command4_Click() {
    rt::unload<Form18>(rt::FormCode);
    rt::unloadForm(this, rt::FormCode);
}

void add_edit::Command5_Click(int index) {
    static const int boxes[3] = {4, 23, 5}; // telephone, mobile, fax
    if (index < 0 || index > 2) return;
    Dialer().DialButton(Text1(boxes[index])->Text());
}

void add_edit::Command10_Click() { Dialer().HangUpButton(); }
