/*
 * Runs the dictionary's register window. The constructor places every control and connects the
 * buttons. The search window may fill Text3 with an entry number before showing it. Form_Load uses
 * Text3 to choose the mode: with a number the window edits that entry and offers delete, and empty
 * means a new entry. Saving and deleting each take two presses, and the button's caption records
 * which press comes next. The files are changed only through the dict functions. On unload the
 * window calls the hook that turns the dictionary button back on.
 */
#include "schedule/DictionaryRegister.h"

#include "core/MessageTable.h"
#include "core/WindowHooks.h"
#include "platform/services.h"
#include "schedule/DictionaryFiles.h"

#include <QPlainTextEdit>

namespace {

QFont sized(const QString& family, double size) {
    QFont f(family);
    f.setPointSizeF(size);
    return f;
}

} // namespace

Form3::Form3() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("Form3"));
    // A fixed dialog frame: a title and a close box, no minimise or maximise buttons.
    setWindowFlags(Qt::Window | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("登録"));
    setFont(sized(QStringLiteral("ＭＳ ゴシック"), 9));
    // The position and size are in twips. 4395 by 3660 twips is 293 by 244 pixels at 15 twips per
    // pixel.
    Move(0, 0, 4395, 3660);
    setFixedSize(size()); // not resizable: the window manager offers no maximise either

    Label1 = new rt::Label(this, QStringLiteral("検索キー"));
    Label1->setWordWrap(false);
    Label1->Move(120, 192, 840, 252);
    Text1 = new rt::TextBox(this);
    Text1->Move(960, 120, 3252, 264);
    Text2 = new rt::TextBox(this, true);
    Text2->Move(0, 600, 4332, 2532);
    Text2->textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text3 = new rt::TextBox(this);
    Text3->Move(240, 3240, 1572, 372);
    Text3->SetVisible(false);

    Command4 = new rt::CommandButton(this, QStringLiteral("削除"));
    Command4->Move(120, 3240, 852, 372);
    Command4->setFont(sized(QStringLiteral("ＭＳ Ｐゴシック"), 7.5));
    Command4->SetVisible(false);
    Command2 = new rt::CommandButton(this, QStringLiteral("やめる"));
    Command2->Move(1920, 3240, 1092, 372);
    Command2->setFont(sized(QStringLiteral("ＭＳ ゴシック"), 7.5));
    Command1 = new rt::CommandButton(this, QStringLiteral("登録"));
    Command1->Move(3120, 3240, 1092, 372);

    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command4->Click = [this] { Command4_Click(); };
}

void Form3::Form_Load() {
    Command1->SetCaption(QStringLiteral("登録"));
    Command4->SetCaption(QStringLiteral("削除"));
    // Deleting needs an entry number, so the delete button is shown only when the search window
    // has put one in Text3.
    Command4->SetVisible(!Text3->Text().isEmpty());
}

// The caption is the press state. The first press with both fields filled switches it to Confirm
// and queues 1201. With a field empty it queues 1202 and leaves the caption as it was, so the next
// press is a first press again.
void Form3::Command1_Click() {
    const bool filled = !Text1->Text().isEmpty() && !Text2->Text().isEmpty();
    if (Command1->Caption() != Confirm) {
        if (filled) {
            Command1->SetCaption(Confirm);
            QueueMessage(QStringLiteral("1201"));
        } else {
            QueueMessage(QStringLiteral("1202"));
        }
        return;
    }
    // The fields may have changed since the first press: an emptied key would give a line
    // the search never finds, an emptied text an entry with nothing in it.
    if (!filled) {
        Command1->SetCaption(QStringLiteral("登録"));
        QueueMessage(QStringLiteral("1202"));
        return;
    }
    QString error;
    bool saved = false;
    // A number in Text3 keeps that entry's number through replaceEntry. Otherwise a new number is
    // taken, and it is empty once all eight-digit numbers are used.
    if (!Text3->Text().isEmpty()) {
        saved = dict::replaceEntry(Text3->Text(), Text1->Text(), Text2->Text(), &error);
    } else {
        const QString number = dict::nextEntryNumber();
        if (number.isEmpty())
            error = QStringLiteral("辞書の項目番号（8けた）を使い切りました。");
        else
            saved = dict::registerEntry(number, Text1->Text(), Text2->Text(), &error);
    }
    // Resetting the caption means the next try starts with a fresh confirmation. The typed key and
    // text stay in their fields.
    if (!saved) {
        Command1->SetCaption(QStringLiteral("登録"));
        reportFailure(error);
        return;
    }
    // Text3 is cleared as well, so a reopened window starts as a new entry and Form_Load hides the
    // delete button.
    Text1->SetText(QString());
    Text2->SetText(QString());
    Text3->SetText(QString());
    QueueMessage(QStringLiteral("1203"));
    rt::unloadForm(this, rt::FormCode);
}

// Takes two presses, like saving. Only the second press calls deleteEntry with the number in
// Text3, and that function rejects anything that is not eight digits.
void Form3::Command4_Click() {
    if (Command4->Caption() != Confirm) {
        Command4->SetCaption(Confirm);
        QueueMessage(QStringLiteral("1205"));
        return;
    }
    QString error;
    if (!dict::deleteEntry(Text3->Text(), &error)) {
        Command4->SetCaption(QStringLiteral("削除"));
        reportFailure(error);
        return;
    }
    rt::unloadForm(this, rt::FormCode);
    QueueMessage(QStringLiteral("1206"));
}

void Form3::Command2_Click() {
    Text1->SetText(QString());
    Text2->SetText(QString());
    QueueMessage(QStringLiteral("1204"));
    rt::unloadForm(this, rt::FormCode);
}

void Form3::reportFailure(const QString& error) {
    plat::services().messageBoxes->show(
        QStringLiteral("辞書を書き換えられませんでした。前の内容はそのまま残っています。\n\n%1").arg(error),
        plat::mb::Exclamation);
}

// While this window is open it holds the panel's dictionary button, and here it gives it back.
void Form3::Form_Unload(int&) {
    CallHook(Hooks().enableDictionaryButton);
}
