/*
 * Edits the six launcher slots in a form where the option buttons carry the titles and hidden text
 * boxes carry the targets. A desktop entry dropped into the drop folder shows up in the hidden
 * file list. Analyse reads the first entry into the title and target boxes, then empties the
 * folder. Register copies those boxes into the selected slot, edit copies a slot back, and delete
 * resets it to "-" with no target. Apply and save writes all six slots to the launcher file; only
 * once that succeeds does it fill Module().LauncherItems, restyle the bar and unload the editor.
 */
#include "tools/LauncherEditor.h"

#include "core/LauncherBar.h"
#include "core/AssistantState.h"
#include "core/WindowHooks.h"
#include "core/OptionStore.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "tools/DesktopEntry.h"
#include "tools/FolderView.h"
#include "tools/LauncherFile.h"
#include "tools/SimpleBrowser.h"

#include <QDir>
#include <QFile>

namespace {

// Load and apply both use this path, so the editor reads back exactly the file it writes.
QString launcherFilePath() { return rt::appPath(QStringLiteral("\\ランチャ.ini")); }

rt::Label* label(QWidget* parent, const QString& text, int left, int top, int width, int height = 255) {
    auto* l = new rt::Label(parent, text);
    l->Move(left, top, width, height);
    return l;
}

rt::CommandButton* button(QWidget* parent, const QString& text, int left, int top, int width = 1215) {
    auto* b = new rt::CommandButton(parent, text);
    b->Move(left, top, width, 375);
    return b;
}

} // namespace

runtya::runtya() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("runtya"));
    SetClosesOnEscape(true);
    const QString title = QStringLiteral("Brisklow  Merrowin  ランチャエディター");
    SetCaption(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Move(0, 0, 9420, 3570);

    Label1 = label(this, title, 240, 120, 6000, 300);
    QFont heading = Label1->font();
    heading.setBold(true);
    Label1->setFont(heading);

    // The six slots step down from the upper left to the lower right.
    for (int i = 0; i < Slots; ++i) {
        auto* option = new rt::OptionButton(this, QStringLiteral("-"));
        // Each slot sits 330 twips further right and 375 further down than the one before: slot 0
        // is at (240, 540) and slot 5 at (1890, 2415).
        option->Move(240 + 330 * i, 540 + 375 * i, 1800, 300);
        Option1.add(option);
        // Target box i belongs to option i, and the two arrays are always indexed together.
        auto* target = new rt::TextBox(this);
        target->SetVisible(false);
        Text4.add(target);
    }
    // One slot is selected from the start, so SelectedSlot has a button to find.
    Option1(0)->SetValue(true);

    WebBrowser1 = new FolderView(this);
    WebBrowser1->Move(2640, 540, 1215, 1215);
    WebBrowser1->SetListMode(true);
    label(this, QStringLiteral("← 登録したいショートカットをドロップして下さい.。"), 3960, 600, 5300);
    auto* warning = label(this, QStringLiteral("※ドロップしたファイルは、削除されます。"), 3960, 900, 5300);
    warning->setStyleSheet(QStringLiteral("color: #d00000;"));
    File1 = new rt::FileListBox(this);
    File1->SetVisible(false);
    // Only desktop entries are listed, so any other dropped file is never read, only deleted when
    // the folder is emptied.
    File1->SetPattern(QStringLiteral("*.desktop"));
    Command1 = button(this, QStringLiteral("解析"), 2640, 1860);

    label(this, QStringLiteral("ボタンタイトル"), 3960, 1320, 1500);
    label(this, QStringLiteral("（ ５文字まで ）"), 5460, 1320, 1800);
    Text3 = new rt::TextBox(this);
    Text3->Move(3960, 1580, 2200, 330);
    label(this, QStringLiteral("リンク先"), 3960, 2000, 1500);
    Text2 = new rt::TextBox(this);
    Text2->Move(3960, 2260, 5200, 330);

    Command2 = button(this, QStringLiteral("実行テスト"), 3960, 2760);
    Command3 = button(this, QStringLiteral("編集"), 240, 2820 - 60 + 0, 900);
    Command4 = button(this, QStringLiteral("削除"), 1200, 2760, 900);
    Command6 = button(this, QStringLiteral("登録"), 5235, 2760);
    Command5 = button(this, QStringLiteral("適用・保存"), 6510, 2760, 1560);
    Command7 = button(this, QStringLiteral("?"), 8160, 2760, 900);
    Command3->Move(240, 2760, 900, 375);

    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    Command6->Click = [this] { Command6_Click(); };
    Command7->Click = [this] { Command7_Click(); };
    // Whatever lands in the drop folder is looked at at once.
    WebBrowser1->FilesDropped = [this](const QStringList&) { File1->Refresh(); };
}

QString runtya::DropFolder() { return rt::appPath(QStringLiteral("\\temp")); }

void runtya::Form_Load() {
    const QRect screen = plat::services().screen->screenTwips();
    // This sets the position only and keeps the size. The form sits 1000 twips in from the right
    // edge, and its top is the screen height divided by 1.65, e.g. 11520 twips gives about 6981.
    Move(screen.width() - Width() - 1000, screen.height() / 1.65);
    // The drop folder, made when it is missing.
    QDir().mkpath(DropFolder());
    File1->SetPath(DropFolder());
    WebBrowser1->Navigate(DropFolder());
    // A missing or short launcher file gives empty slots.
    const LauncherSlots entries = ReadLauncherSlots(launcherFilePath());
    for (int i = 0; i < Slots; ++i) {
        // Titles from the file are cut to five characters, the same cut that apply makes.
        Option1(i)->SetCaption(entries[size_t(i)].title.left(5));
        Text4(i)->SetText(entries[size_t(i)].target);
    }
    Show();
}

int runtya::SelectedSlot() const {
    for (int i = 0; i < Slots; ++i)
        if (Option1(i)->Value()) return i;
    // If no button is selected, the result falls back to slot 0.
    return 0;
}

void runtya::emptyDropFolder() {
    // Only copies lie here: a drop copies the user's files in.
    QDir dir(DropFolder());
    // Hidden and system files are removed too; subfolders stay, because only files are listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    File1->Refresh();
    WebBrowser1->Refresh();
}

void runtya::Command1_Click() {
    File1->Refresh();
    if (File1->ListCount() == 0) {
        emptyDropFolder(); // files that are no desktop entries go this way
        return;
    }
    // Only the first listed entry is analysed, and emptying the folder afterwards discards any
    // others dropped with it.
    const QString name = File1->List(0);
    QFile f(QDir(DropFolder()).filePath(name));
    // At most 1,048,576 bytes are read. A file that does not open gives no bytes, and so no
    // target.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
    const QString target = DesktopEntryTarget(bytes);
    // When no target is found the box shows NoTarget, which both test run and register refuse.
    Text2->SetText(target.isEmpty() ? NoTarget : target);
    // The proposed title is the first five characters of the file name, e.g. "Editor.desktop"
    // gives "Edito".
    Text3->SetText(name.left(5));
    emptyDropFolder();
}

void runtya::Command2_Click() {
    const QString target = Text2->Text();
    if (target == NoTarget || target.isEmpty()) return;
    QString error;
    // The target is started with AppFolder() as the folder argument; on failure the launcher's
    // reason is shown.
    if (!plat::services().launcher->start(target, AppFolder(), &error))
        plat::services().messageBoxes->show(QStringLiteral("「%1」を起動できませんでした。\n%2").arg(target, error),
                                            plat::mb::Exclamation);
}

void runtya::Command3_Click() {
    const int i = SelectedSlot();
    Text3->SetText(Option1(i)->Caption());
    Text2->SetText(Text4(i)->Text());
}

void runtya::Command4_Click() {
    const int i = SelectedSlot();
    // An emptied slot matches a fresh LauncherSlot: title "-" and no target.
    Option1(i)->SetCaption(QStringLiteral("-"));
    Text4(i)->SetText(QString());
}

void runtya::Command6_Click() {
    const QString target = Text2->Text();
    if (target == NoTarget || target.isEmpty()) return;
    // The launcher file keeps a comma only inside double quotes, which then cannot be in the text too.
    const QString title = Text3->Text();
    // Only the first five characters of the title are checked, because only they are written. A
    // title such as abcde,"x passes, since abcde needs no quotes, while a,"b fails.
    if (!LauncherFieldStorable(title.left(5)) || !LauncherFieldStorable(target)) {
        plat::services().messageBoxes->show(
            QStringLiteral("「,」と「\"」を一緒に含むタイトルやリンク先は登録できません。"), plat::mb::Exclamation);
        return;
    }
    const int i = SelectedSlot();
    Option1(i)->SetCaption(title); // cut to five characters when applied
    Text4(i)->SetText(target);
}

void runtya::Command5_Click() {
    LauncherSlots entries;
    for (int i = 0; i < Slots; ++i)
        entries[size_t(i)] = {Option1(i)->Caption().left(5), Text4(i)->Text()};
    QString error;
    if (!WriteLauncherFile(launcherFilePath(), entries, &error)) {
        // Nothing changes anywhere, and the editor stays open for another try.
        plat::services().messageBoxes->show(QStringLiteral("ランチャの設定を保存できませんでした。\n%1").arg(error),
                                            plat::mb::Exclamation);
        return;
    }
    auto& items = Module().LauncherItems;
    for (int i = 0; i < Slots; ++i) {
        // LauncherItems holds the titles at 0..5 and the targets at 6..11, so slot 2's target goes
        // to index 8.
        items[size_t(i)] = entries[size_t(i)].title;
        items[size_t(i + 6)] = entries[size_t(i)].target;
    }
    Form25& bar = rt::form<Form25>();
    QImage normal = bar.Picture2(0)->Picture(), pressed = bar.Picture2(1)->Picture();
    // The chosen command panel lends its item pictures, as when the bar loads; without a
    // panel (or one whose skin gave none) the bar keeps its own.
    CallHook<bool>(Hooks().panelButtonImages, normal, pressed);
    bar.SetButtonImages(normal, pressed);
    const QString font = UiFontName();
    // Each of the six bar labels gets the interface font at 8 points and keeps its other font
    // settings.
    for (int i = 0; i < Slots; ++i) {
        QFont f = bar.Label1(i)->font();
        f.setFamily(font);
        f.setPointSizeF(8);
        bar.Label1(i)->setFont(f);
    }
    // The editor unloads only after the save has succeeded.
    rt::unloadForm(this);
}

void runtya::Command7_Click() { ShowHelpPage(QStringLiteral("Help_run.html")); }
