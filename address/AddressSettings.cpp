#include "address/AddressSettings.h"

#include "address/LineSettings.h"

#include "address/AddressBook.h"
#include "address/AddressRecord.h"
#include "core/MessageTable.h"
#include "postcard/PostcardWindow.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int SettingLines = 42;

const char* const ColumnCaptions[14] = {"カナ", "住所", "ＴＥＬ ", "ＦＡＸ", "生年月日", "会社名", "役職",
                                        "住所（職場）", "Ｅ－ｍａｉｌ", "ＵＲＬ", "年賀状", "連名", "携帯", "備考"};

const char* const SearchEntries[16] = {
    "カナ：？？？？？",     "氏名：？？？？？",   "ＴＥＬ：？？？？？", "ＦＡＸ：？？？？？",
    "携帯：？？？？？",     "郵便番号：？？？？？", "住所：？？？？？", "会社名：？？？？？",
    "郵便番号（職場）：？？？？？", "住所（職場）：？？？？？", "Ｅ－ｍａｉｌ：？？？？？", "ＵＲＬ：？？？？？",
    "生年月日：？？？？？", "《年賀状》",         "《選択したデータ》", "《すべてのデータ》"};

int say(const QString& text, int style = plat::mb::OkOnly) { return plat::services().messageBoxes->show(text, style); }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A text as a line that reads back whole: one holding "," or '"', or with blanks at either end,
// is put in double quotes with its own quotes doubled.
QString settingText(const QString& text) {
    // One value a line: a line break inside a text would shift every later line.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const bool plain = !t.contains(u',') && !t.contains(u'"') && (t.isEmpty() || (!isBlank(t.front()) && !isBlank(t.back())));
    if (plain) return t;
    return u'"' + QString(t).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

// The text of one line: blanks at either end dropped; a quoted text without its quotes.
QString readSettingText(const QString& line) {
    qsizetype a = 0, b = line.size();
    while (a < b && isBlank(line.at(a))) ++a;
    while (b > a && isBlank(line.at(b - 1))) --b;
    const QString t = line.mid(a, b - a);
    if (t.size() >= 2 && t.front() == u'"' && t.back() == u'"')
        return t.mid(1, t.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t;
}

// A box value as the file holds it; anything but 0, 1 or 2 is an unticked box.
int readBoxValue(const QString& line) {
    const double v = rt::Val(line);
    return (v == 1 || v == 2) ? int(v) : 0;
}

} // namespace

QString AddressSetupPath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\add_setup.ini")); }

add_setup::add_setup() : rt::Form(Border::Dialog) {
    setObjectName(QStringLiteral("add_setup"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("アドレス管理　設定"));
    const QRect screen = plat::services().screen->screenTwips();
    const int w = 9645, h = 4890;
    Move(std::max(0, (screen.width() - w) / 2), std::max(0, (screen.height() - h) / 2), w, h);

    auto label = [this](const QString& caption, int l, int t, int lw, int lh = 240) {
        auto* x = new rt::Label(this, caption);
        x->Move(l, t, lw, lh);
        return x;
    };
    auto* title = label(QStringLiteral("アドレス管理　Merrowin "), 120, 90, 4000, 360);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setItalic(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);

    auto* columns = new rt::Frame(this, QStringLiteral("リスト表示初期設定"));
    columns->Move(120, 540, 2940, 3000);
    for (int i = 0; i < 20; ++i) {
        auto* c = new rt::CheckBox(this, i < 14 ? QString::fromUtf8(ColumnCaptions[i]) : QString());
        c->Move(i < 10 ? 240 : 1620, 840 + (i % 10) * 255, 1380, 255);
        Check1.add(c);
    }
    Check1(1)->SetValue(1);

    auto* custom = new rt::Frame(this, QStringLiteral("管理情報設定"));
    custom->Move(3180, 540, 4080, 3000);
    label(QStringLiteral("管理情報 タイトル"), 3300, 870, 1500);
    label(QStringLiteral("検索キー"), 5700, 1200, 1400);
    for (int i = 0; i <= 6; ++i) {
        auto* t = new rt::TextBox(this);
        t->SetText(i == 0 ? QStringLiteral("登録先") : QStringLiteral("登録先") + QChar(0xFF10 + i));
        if (i == 0)
            t->Move(4800, 840, 2340, 300);
        else {
            label(QStringLiteral("管理情報 ") + QChar(0xFF10 + i), 3300, 1470 + (i - 1) * 330, 1000);
            t->Move(4260, 1440 + (i - 1) * 330, 1380, 300);
        }
        Text1.add(t);
    }
    for (int i = 0; i < 6; ++i) {
        auto* t = new rt::TextBox(this);
        t->SetText(QStringLiteral("？？？？？"));
        t->Move(5700, 1440 + i * 330, 1440, 300);
        Text2.add(t);
    }

    label(QStringLiteral("ﾘｽﾄﾀｲﾄﾙ"), 120, 3690, 840);
    for (int i = 0; i < 4; ++i) {
        auto* t = new rt::TextBox(this);
        Text3.add(t);
    }
    Text3(0)->SetText(QStringLiteral("作成するリストのタイトル　（初期設定）"));
    Text3(0)->Move(960, 3660, 6300, 300);
    Text3(1)->Move(-3000, -3000, 600, 300);
    Text3(1)->SetLocked(true);
    Text3(1)->SetVisible(false);
    for (int i = 2; i < 4; ++i) {
        Text3(i)->SetText(QStringLiteral("・"));
        Text3(i)->SetVisible(false);
    }

    const char* const checkCaptions[5] = {"今後このｳｨﾝﾄﾞｳの設定を保存しない", "印刷文字サイズを少し小さくする", "Check2",
                                          "住所の長さのチェックをする", "ＣＳＶファイルにﾀｲﾄﾙ・見出しを出力する"};
    for (int i = 0; i < 5; ++i) Check2.add(new rt::CheckBox(this, QString::fromUtf8(checkCaptions[i])));
    Check2(1)->Move(120, 4050, 3600, 300);
    Check2(1)->SetToolTipText(QStringLiteral("印刷範囲内に収まらない時に有効です。"));
    Check2(4)->Move(3840, 4050, 4200, 300);
    Check2(0)->Move(120, 4410, 4200, 300);
    Check2(2)->SetVisible(false);
    Check2(3)->SetVisible(false);

    auto button = [this](const char* caption, int t) {
        auto* b = new rt::CommandButton(this, QString::fromUtf8(caption));
        b->Move(7440, t, 2040, 420);
        return b;
    };
    Command1 = button("保存／閉じる", 600);
    Command2 = button("電話回線の設定", 1140);
    Command3 = button("重複データの抽出", 1680);
    Command3->SetEnabled(false);
    Command4 = button("宛名フォント", 2220);
    Label2 = label(QStringLiteral("Label2"), 7440, 2700, 2040, 480);
    Label2->setWordWrap(true);

    List1 = new rt::ListBox(this, true);
    List1->Move(5160, 2100, 2595, 2400);
    List1->SetToolTipText(QStringLiteral("ダブルクリックで選択して下さい。"));
    List1->SetVisible(false);

    for (int i = 1; i <= 6; ++i) Text1(i)->Change = [this, i] { Check1(13 + i)->SetCaption(Text1(i)->Text()); };
    for (int i = 0; i < 4; ++i) Text3(i)->Change = [this] { Label2->SetCaption(Text3(1)->Text()); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    List1->DblClick = [this] { List1_DblClick(); };
    List1->MouseDownRight = [this] { List1->SetVisible(false); };
}

void add_setup::Form_Load() {
    // A missing address folder or list folder is made, so that the book can always be saved.
    QDir().mkpath(rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\list")));
    // 1. The older address file, once.
    QString error;
    int imported = 0, left = 0;
    bool notCp932 = false;
    if (!address::ImportLegacyAddressFile(&error, &imported, &left, &notCp932))
        say(QStringLiteral("以前のアドレスファイルを取り込めませんでした。\r\n%1").arg(error),
            plat::mb::Exclamation);
    else if (notCp932)
        say(QStringLiteral("以前のアドレスファイル（add.dat）は UTF-8 で保存されていて、このファイルの形式（シフトJIS）ではないため、"
                           "取り込みませんでした。そのまま取り込むと、文字が化けてしまいます。\r\n"
                           "add.dat はそのまま残してあります。シフトJIS で保存し直してから、アドレス帳を開き直してください。"),
            plat::mb::Exclamation);
    else if (left > 0)
        say(QStringLiteral("以前のアドレスファイル（add.dat）から %1 件を取り込みました。\r\n"
                           "形の合わない %2 件は取り込まずに、add.dat に残してあります。")
                .arg(imported)
                .arg(left),
            plat::mb::Exclamation);
    // 2. She says the book is opening.
    QueueMessage(QStringLiteral("0607"));
    // 3. The first run shows the settings first.
    if (!QFileInfo(AddressSetupPath()).isFile()) {
        Show();
        QString emptyLines;
        for (int i = 0; i < SettingLines; ++i) emptyLines += QLatin1String("\r\n");
        if (!rt::writeTextFileAtomic(AddressSetupPath(), emptyLines, &error))
            say(QStringLiteral("アドレス帳の設定を保存できませんでした。\r\n%1").arg(error),
                plat::mb::Exclamation);
        return;
    }
    // 4. Otherwise the book itself.
    add_main::ReadAhead();
    LoadAddressSetup();
    add_main& m = rt::form<add_main>();
    FillMainWindow();
    m.Show();
}

void OpenAddressBook() {
    // When the settings window will open the book itself (its settings saved, no older file to
    // take in first), the records are read while the windows are made.
    if (!rt::isLoaded<add_setup>() && QFileInfo(AddressSetupPath()).isFile() &&
        !QFileInfo::exists(address::LegacyFilePath()))
        add_main::ReadAhead();
    rt::form<add_setup>();
}

void add_setup::LoadAddressSetup() {
    QFile f(AddressSetupPath());
    if (!f.open(QIODevice::ReadOnly)) return; // the design values stand
    // One value a line; a line ends at CR LF, LF or CR, and an empty line is a value too.
    const QByteArray bytes = f.readAll();
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\r' && bytes.at(i) != '\n') continue;
        lines.append(bytes.mid(start, i - start));
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.append(bytes.mid(start));
    // A short file sets what it holds; the rest keeps the design values. A line that is not
    // code page 932 text is damaged: that setting alone keeps its design value.
    for (int n = 0; n < std::min<qsizetype>(lines.size(), SettingLines); ++n) {
        bool ok = true;
        const QString line = rt::decodeCp932(lines.at(n), &ok);
        if (!ok) continue;
        if (n < 4)
            Text3(n)->SetText(readSettingText(line));
        else if (n < 9)
            Check2(n - 4)->SetValue(readBoxValue(line));
        else if (n < 29)
            Check1(n - 9)->SetValue(readBoxValue(line));
        else if (n < 36)
            Text1(n - 29)->SetText(readSettingText(line));
        else
            Text2(n - 36)->SetText(readSettingText(line));
    }
}

QStringList AddressSetupLines(const add_setup& w) {
    QStringList lines;
    for (int i = 0; i < 4; ++i) lines << settingText(w.Text3(i)->Text());
    for (int i = 0; i < 5; ++i) lines << QString::number(w.Check2(i)->Value());
    for (int i = 0; i < 20; ++i) lines << QString::number(w.Check1(i)->Value());
    for (int i = 0; i < 7; ++i) lines << settingText(w.Text1(i)->Text());
    for (int i = 0; i < 6; ++i) lines << settingText(w.Text2(i)->Text());
    return lines;
}

void add_setup::SaveAddressSetup() {
    if (Check2(0)->Value() != 0) return;
    QString error;
    if (!rt::writeTextFileAtomic(AddressSetupPath(), AddressSetupLines(*this).join(QLatin1String("\r\n")) + QLatin1String("\r\n"), &error))
        say(QStringLiteral("アドレス帳の設定を保存できませんでした。\r\n%1").arg(error),
            plat::mb::Exclamation);
}

void add_setup::FillMainWindow() {
    add_main& m = rt::form<add_main>();
    auto setEntry = [&m](int i, const QString& text) {
        while (m.Combo1->ListCount() <= i) m.Combo1->AddItem(QString());
        m.Combo1->setItemText(i, text);
    };
    // The entries fill the list only: the search text stays as it was (empty when the book
    // opens, so that a search at once finds every record).
    const QString typed = m.Combo1->Text();
    for (int i = 0; i < 16; ++i) setEntry(i, QString::fromUtf8(SearchEntries[i]));
    m.Text2->SetText(Text3(0)->Text());
    for (int i = 1; i <= 6; ++i) {
        setEntry(15 + i, Text1(i)->Text() + QStringLiteral("：") + Text2(i - 1)->Text());
        m.Check1(13 + i)->SetCaption(Text1(i)->Text());
        Check1(13 + i)->SetCaption(Text1(i)->Text());
    }
    m.Combo1->SetText(typed);
    for (int i = 0; i < 20; ++i) m.Check1(i)->SetValue(Check1(i)->Value() == 1 ? 1 : 0);
}

void add_setup::ApplyAddressSetup() {
    FillMainWindow();
    Hide();
    rt::form<add_main>().Show();
    SaveAddressSetup();
}

void add_setup::Form_QueryUnload(int& cancel, int unloadMode) {
    SaveAddressSetup();
    if (unloadMode == rt::FormControlMenu) {
        // The user's close hides the settings; the book stays open.
        cancel = 1;
        rt::form<add_main>().Show();
        Hide();
    }
}

void add_setup::Command2_Click() {
    rt::form<Form18>().Show();
    QueueMessage(QStringLiteral("0602"));
    QueueMessage(QStringLiteral("0603"));
}

void add_setup::Command3_Click() {
    rt::form<add_main>().ExtractDuplicates();
    ApplyAddressSetup();
}

void add_setup::Command4_Click() {
    List1->Clear();
    for (const QString& family : plat::services().fonts->families()) List1->AddItem(family);
    List1->SetVisible(true);
    List1->raise();
}

void add_setup::List1_DblClick() {
    if (List1->ListIndex() < 0) return;
    Text3(1)->SetText(List1->Text());
    List1->SetVisible(false);
    // A shown postcard window takes the new font at once; a hidden one is closed and takes it
    // from here when it is built again.
    AddressFontChanged(AddressFontName());
}
