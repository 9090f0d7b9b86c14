/*
 * The log viewer window: a locked, non-wrapping text box under three buttons that clear the log
 * file, reload it into the box, or hide the window. Reloading and clearing both pause the activity
 * log around their file access through suspendLog and resumeLog. Those two keep their state in
 * Form1's Text6 field. A busy_ flag stops either action from starting while the other is still
 * running, and unloading is cancelled so the window only ever hides.
 */
#include "panel/LogViewer.h"

#include "core/ActivityLog.h"
#include "core/AssistantWindow.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>

Form11::Form11() : rt::Form(Border::Sizable) {
    setObjectName(QStringLiteral("Form11"));
    SetCaption(QStringLiteral("ログ参照ウィンドウ"));
    Move(0, 0, 5160, 3255);
    const QFont font(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    Command1 = new rt::CommandButton(this, QStringLiteral("ログを初期化する"));
    Command1->Move(120, 120, 1575, 375);
    Command2 = new rt::CommandButton(this, QStringLiteral("ログの更新表示"));
    Command2->Move(1800, 120, 1575, 375);
    Command3 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command3->Move(3480, 120, 1575, 375);
    Text1 = new rt::TextBox(this, true);
    Text1->Move(0, 600, 5175, 2655);
    Text1->SetLocked(true);
    // With wrapping off, each log line stays one row and long lines scroll sideways.
    Text1->textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                       static_cast<QWidget*>(Command3), static_cast<QWidget*>(Text1->textEdit())})
        w->setFont(font);
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
}

// Setting cancel to 1 keeps the form alive, so the loaded text and busy_ outlive each close.
void Form11::Form_Unload(int& cancel) {
    Hide();
    cancel = 1;
}

// Text6 "1" means logging is on; it becomes "a" so resumeLog knows to reopen it. The log is closed
// whatever the state, so the file is not held open while it is read or truncated. Any other value,
// such as "0", is left as it is.
void Form11::suspendLog() {
    rt::TextBox* state = rt::form<Form1>().Text6;
    if (state->Text() == QLatin1String("1")) state->SetText(QStringLiteral("a"));
    CloseActivityLog();
}

// Only the "a" mark reopens the log. The mark stays "a" afterwards, so the next suspend still
// closes the log and the next resume reopens it.
void Form11::resumeLog() {
    rt::TextBox* state = rt::form<Form1>().Text6;
    if (state->Text() == QLatin1String("a")) OpenActivityLog();
}

void Form11::Command2_Click() {
    // A second press (or the clear button) while a long read still lets events run must
    // not open the file again.
    if (busy_) return;
    busy_ = true;
    suspendLog();
    Text1->SetVisible(false);
    Text1->SetText(QString());
    // The whole file at once: a missing log is an empty one.
    QFile f(AppFolder() + QStringLiteral("/log_data.log"));
    QString text;
    if (f.open(QIODevice::ReadOnly)) {
        text = rt::decodeCp932(f.readAll());
        // CRLF pairs are first folded to LF so they are not doubled; then every LF becomes CRLF.
        // For example, "a\r\nb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc", and the next line adds
        // the final "\r\n".
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        // An empty or missing file stays empty instead of becoming a lone line break.
        if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n"))) text += QLatin1String("\r\n");
    }
    Text1->SetText(text);
    Text1->SetVisible(true);
    resumeLog();
    busy_ = false;
}

void Form11::Command1_Click() {
    if (busy_) return;
    busy_ = true;
    suspendLog();
    QString error;
    // The log is replaced by an empty file. The error text is not checked, and the box is cleared
    // either way.
    rt::writeTextFileAtomic(AppFolder() + QStringLiteral("/log_data.log"), QString(), &error);
    Text1->SetText(QString());
    resumeLog();
    busy_ = false;
}

void Form11::resizeEvent(QResizeEvent* e) {
    rt::Form::resizeEvent(e);
    const int innerHeight = rt::toTwips(height()), innerWidth = rt::toTwips(width());
    // The box follows the window only while it is taller than 1200 twips, so it keeps a positive
    // height under the 600-twip button row. At 3255 twips high, the box is 2655 high. A smaller
    // window keeps the last layout.
    if (innerHeight > 2 * 600) Text1->Move(0, 600, innerWidth, innerHeight - 600);
}
