#include "schedule/DictionarySearch.h"

#include "core/AssistantWindow.h"
#include "core/MessageTable.h"
#include "core/WindowHooks.h"
#include "platform/services.h"
#include "runtime/text/cp932.h"
#include "schedule/DictionaryFiles.h"
#include "schedule/DictionaryRegister.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

// How much of the index one read takes; whole lines only are decoded.
constexpr qint64 ReadChunk = 256 * 1024;

QFont pFont(double size) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(size);
    return f;
}

rt::Label* whiteLabel(QWidget* parent, const QString& caption) {
    auto* l = new rt::Label(parent, caption);
    l->setWordWrap(false);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #7a7a7a; padding-left: 2px; }"));
    return l;
}

} // namespace

Form2::Form2() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("Form2"));
    // A fixed dialog frame: a title and a close box, no minimise or maximise buttons.
    setWindowFlags(Qt::Window | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("検索"));
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPointSizeF(9);
    setFont(font);
    Move(0, 0, 4335, 3765);
    setFixedSize(size()); // not resizable: the window manager offers no maximise either

    Label1 = whiteLabel(this, QStringLiteral("Label1"));
    Label1->Move(360, 120, 3372, 252);
    Label3 = new rt::Label(this, QStringLiteral("検索キー"));
    Label3->setWordWrap(false);
    Label3->Move(84, 504, 750, 252);
    Label2 = whiteLabel(this, QString());
    Label2->Move(840, 480, 2892, 252);
    Label2->setFont(pFont(7.5));

    List1 = new rt::ListBox(this);
    List1->Move(240, 840, 3612, 2220);
    // Every row is one line of one font: the list need not measure ten thousand of them.
    List1->setUniformItemSizes(true);
    List2 = new rt::ListBox(this);
    List2->Move(4440, 840, 972, 1860); // beyond the right edge: never seen
    List2->SetVisible(false);
    List2->setUniformItemSizes(true);

    Text1 = new rt::TextBox(this, true);
    Text1->Move(0, 840, 4332, 2412);
    Text1->textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->SetVisible(false);

    Command3 = new rt::CommandButton(this, QStringLiteral("修正/削除"));
    Command3->Move(120, 3360, 852, 372);
    Command3->setFont(pFont(7.5));
    Command3->SetVisible(false);
    Command2 = new rt::CommandButton(this, QStringLiteral("戻る"));
    Command2->Move(2400, 3360, 852, 372);
    Command2->SetVisible(false);
    Command1 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command1->Move(3360, 3360, 852, 372);

    List1->DblClick = [this] { List1_DblClick(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form2::Form_Load() {
    // Keys are stored folded to code page 932's own characters (〜 as ～): the search key is
    // folded the same way, or a key typed with them could never be found.
    SearchKey = rt::foldToCp932(rt::form<Form1>().Text1->Text());
    List1->Clear();
    List2->Clear();
    Text1->SetText(QString());
    Label2->SetCaption(QString());
    // A dictionary that was never written is an empty one: the scan ends at once.
    index_.setFileName(dict::indexPath());
    if (!index_.open(QIODevice::ReadOnly)) index_.setFileName(QString());
    Timer1.SetInterval(10);
    Timer1.SetEnabled(true);
}

bool Form2::readMoreLines() {
    if (!index_.isOpen()) return false;
    QByteArray bytes = index_.read(ReadChunk);
    const bool atEnd = bytes.isEmpty() || index_.atEnd();
    bytes.prepend(carry_);
    carry_.clear();
    if (!atEnd) {
        // Line ends are single bytes that never occur inside a character.
        const qsizetype cut = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        if (cut < 0) {
            carry_ = bytes;
            return true;
        }
        carry_ = bytes.mid(cut + 1);
        bytes.truncate(cut + 1);
    }
    text_ = rt::decodeCp932(bytes);
    next_ = 0;
    return !atEnd || !text_.isEmpty();
}

void Form2::Timer1_Timer() {
    QElapsedTimer budget;
    budget.start();
    QStringList keys, numbers;
    int done = 0;
    bool finished = false;
    while (true) {
        if (next_ >= text_.size()) {
            if (!readMoreLines()) {
                finished = true;
                break;
            }
            continue;
        }
        // The next line, looked at in place: only what is listed is copied.
        const QChar* d = text_.constData();
        const qsizetype n = text_.size();
        qsizetype end = next_;
        while (end < n && d[end] != u'\r' && d[end] != u'\n') ++end;
        const QStringView line(d + next_, end - next_);
        next_ = end + ((end + 1 < n && d[end] == u'\r' && d[end + 1] == u'\n') ? 2 : 1);
        if (dict::namesEntry(line) && dict::keyMatches(line.mid(8), SearchKey)) {
            keys.append(line.mid(8).toString());
            numbers.append(line.left(8).toString());
        }
        ++done;
        if (MaxLinesPerTick > 0 && done >= MaxLinesPerTick) break;
        if ((done & 63) == 0 && budget.elapsed() >= TickBudgetMs) break;
    }
    // The list grows once per tick, not once per line.
    if (!keys.isEmpty()) {
        List1->addItems(keys);
        List2->addItems(numbers);
    }
    if (finished) {
        closeFiles();
        Timer1.SetEnabled(false);
        QueueMessage(QStringLiteral("1103"));
    }
}

void Form2::List1_DblClick() {
    if (List1->ListCount() == 0 || List1->ListIndex() < 0) return;
    const int row = List1->ListIndex();
    const QString number = List2->List(row);
    bool found = false;
    const QString text = dict::readEntryText(number, &found);
    if (!found)
        plat::services().messageBoxes->show(
            QStringLiteral("「%1」の本文が見つかりませんでした。\n修正/削除から書き直すか、削除できます。")
                .arg(List1->List(row)),
            plat::mb::Exclamation);
    shownRow_ = row;
    Text1->SetText(text);
    Label2->SetCaption(List1->List(row));
    Text1->SetVisible(true);
    Text1->raise();
    Command2->SetVisible(true);
    Command3->SetVisible(true);
}

void Form2::Command2_Click() {
    Text1->SetText(QString());
    Label2->SetCaption(QString());
    Text1->SetVisible(false);
    Command2->SetVisible(false);
    Command3->SetVisible(false);
    shownRow_ = -1;
}

void Form2::Command3_Click() {
    if (shownRow_ < 0 || shownRow_ >= List1->ListCount()) return;
    Form3& editor = rt::form<Form3>();
    editor.Command4->SetVisible(true);
    editor.Text3->SetText(List2->List(shownRow_));
    editor.Text1->SetText(List1->List(shownRow_));
    editor.Text2->SetText(Text1->Text());
    Form1& f1 = rt::form<Form1>();
    editor.SetTop(f1.Top() + 2500);
    editor.SetLeft(f1.Left() + 2500);
    QueueMessage(QStringLiteral("1101"));
    QueueMessage(QStringLiteral("1102"));
    editor.Show();
    Timer1.SetEnabled(false);
    closeFiles();
    Hide();
    rt::unloadForm(this, rt::FormCode);
}

void Form2::Command1_Click() {
    rt::unloadForm(this, rt::FormCode);
}

void Form2::closeFiles() {
    index_.close();
    carry_.clear();
    text_.clear();
    next_ = 0;
}

void Form2::Form_Unload(int&) {
    Timer1.SetEnabled(false);
    closeFiles();
    Text1->SetVisible(false);
    // While the register window is open it holds the panel's dictionary button: it gives it
    // back when it closes.
    if (rt::isLoaded<Form3>() && rt::form<Form3>().Visible()) return;
    CallHook(Hooks().enableDictionaryButton);
}
