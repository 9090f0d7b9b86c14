/*
 * Form20 edits the timed notices kept in memo2.ini. Its controls are a comment box, seven weekday
 * boxes, hour and minute boxes driven by scrollbars, and a hidden list toggled by the list button.
 * Loading sets the time boxes to the current time and reads the file, keeping the raw bytes of
 * undecodable lines and whether the read failed. A failed read is reported later by
 * UnreadableBoxTimer, once the assistant is quiet. Registering and deleting change the list and
 * set changed_. Closing by the button or by the window's own close saves through SaveList and only
 * hides the form.
 */
#include "schedule/WeeklyNoticeEditor.h"

#include "core/AssistantWindow.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "runtime/twips.h"

#include <QLineEdit>
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"
#include "schedule/NoticeParts.h"
#include "schedule/WeeklyNoticeFile.h"
#include "tools/SimpleBrowser.h"

using notice::uiFont;
using notice::twoDigits;
using notice::timeField;

namespace {

QString noticeFile() {
    return rt::appPath(QStringLiteral("\\memo2.ini"));
}

} // namespace

Form20::Form20() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("Form20"));
    SetClosesOnEscape(true);
    SetCaption(QStringLiteral("お知らせメモ（定時）"));
    setFont(uiFont("ＭＳ ゴシック", 9));
    Move(0, 0, 4260, 2370);
    notice::closeBoxOnlyFrame(this, 4260, 2370);

    // The list comes first so that, shown, it lies over the lower row of boxes and the comment.
    Text1 = new rt::TextBox(this);
    Text1->Move(0, 900, 4212, 915);
    List1 = new rt::ListBox(this);
    List1->Move(0, 420, 2895, 1500);
    List1->SetVisible(false);

    // Index 0 holds a null entry, so Check(d) is the box for weekday d, from 1 for Monday to 7 for
    // Sunday, as Command3_Click reads them.
    Check.add(nullptr);
    const QString days = QStringLiteral("月火水木金土日");
    const int lefts[] = {60, 600, 1140, 60, 600, 1140, 1740};
    for (int d = 0; d < 7; ++d) {
        auto* c = new rt::CheckBox(this, days.mid(d, 1));
        // Monday to Wednesday sit on the top row and Thursday to Sunday on the second; every box
        // starts ticked.
        c->Move(lefts[d], d < 3 ? 0 : 360, 555, 375);
        c->SetValue(1);
        Check.add(c);
    }

    Text2 = timeField(this, 2460, 60);
    Text3 = timeField(this, 3360, 60);
    Label1 = new rt::Label(this, QStringLiteral("時"));
    Label1->Move(3060, 105, 300, 300);
    Label1->setFont(uiFont("ＭＳ ゴシック", 12, true));
    Label2 = new rt::Label(this, QStringLiteral("分"));
    Label2->Move(3900, 105, 300, 300);
    Label2->setFont(uiFont("ＭＳ ゴシック", 12, true));
    VScroll1 = new rt::ScrollBar(this, Qt::Vertical);
    VScroll1->Move(2520, 360, 400, 315);
    // The scrollbar ranges bound the hour to 0–23 and the minute to 0–59. Their Change handlers
    // write the value into the boxes as two digits.
    VScroll1->SetMin(0);
    VScroll1->SetMax(23);
    VScroll2 = new rt::ScrollBar(this, Qt::Vertical);
    VScroll2->Move(3420, 360, 400, 315);
    VScroll2->SetMin(0);
    VScroll2->SetMax(59);

    Command1 = new rt::CommandButton(this, QStringLiteral("リスト"));
    Command1->Move(120, 1920, 615, 315);
    Command5 = new rt::CommandButton(this, QStringLiteral("?"));
    Command5->Move(720, 1920, 315, 315);
    Command5->setFont(uiFont("ＭＳ ゴシック", 9, true));
    Command3 = new rt::CommandButton(this, QStringLiteral("登録"));
    Command3->Move(1200, 1920, 735, 315);
    Command4 = new rt::CommandButton(this, QStringLiteral("削除"));
    Command4->Move(1920, 1920, 735, 315);
    Command4->SetEnabled(false);
    Command8 = new rt::CommandButton(this, QStringLiteral("?"));
    Command8->Move(3000, 2040, 255, 255);
    Command8->setFont(uiFont("ＭＳ ゴシック", 9, true));
    Command8->setStyleSheet(QStringLiteral("background-color: #8080ff;"));
    Command2 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command2->Move(3360, 1920, 732, 372);
    List1->raise();

    VScroll1->Change = [this] { VScroll1_Change(); };
    VScroll2->Change = [this] { VScroll2_Change(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    Command8->Click = [this] { Command8_Click(); };
    UnreadableBoxTimer.onTimer = [this] { UnreadableBoxTimer_Timer(); };
}

void Form20::Form_Load() {
    const QString now = TimeText();
    // The boxes take characters 0–1 and 3–4 of TimeText(), and the scrollbars are set from the
    // boxes.
    Text2->SetText(now.mid(0, 2));
    Text3->SetText(now.mid(3, 2));
    VScroll1->SetValue(int(rt::Val(Text2->Text())));
    VScroll2->SetValue(int(rt::Val(Text3->Text())));

    const TimedNoticeFileContent file = ReadTimedNoticeFile(noticeFile());
    // rawLines_ goes back to the writer on save, so lines that would not encode are written back
    // unchanged.
    rawLines_ = file.rawLines;
    readFailed_ = file.readFailed;
    for (const QString& line : file.lines)
        List1->AddItem(line);
    if (readFailed_) {
        unreadableText_ = QStringLiteral("定時お知らせのファイル「memo2.ini」を読めませんでした。\r\n%1\r\n"
                                         "このファイルは書き換えずに残しておきます。")
                              .arg(file.error);
        // The message waits for the timer rather than appearing during loading; the timer checks
        // every 500 ms.
        UnreadableBoxTimer.SetInterval(500);
    }
}

void Form20::UnreadableBoxTimer_Timer() {
    if (rt::isLoaded<Form1>()) {
        const Form1& her = rt::form<Form1>();
        // This waits while the assistant has anything queued or showing: items in her List1, text
        // in Text2, a pending message or typing left. Without the assistant window loaded, the
        // message shows at once.
        if (her.List1->ListCount() > 0 || !her.Text2->Text().isEmpty() || !her.PendingMessage.isEmpty() ||
            !her.TypingRemainder.isEmpty())
            return;
    }
    UnreadableBoxTimer.SetInterval(0);
    // The timer is stopped and the text taken out before the box opens, so the message cannot
    // appear twice.
    const QString text = std::exchange(unreadableText_, QString());
    plat::services().messageBoxes->show(text, plat::mb::Exclamation);
}

void Form20::Form_Unload(int& cancel) {
    SaveList();
    Hide();
    // The form is never unloaded, so the list, rawLines_ and the flags survive to the next time it
    // is shown.
    cancel = 1;
}

void Form20::VScroll1_Change() {
    Text2->SetText(twoDigits(VScroll1->Value()));
}
void Form20::VScroll2_Change() {
    Text3->SetText(twoDigits(VScroll2->Value()));
}

void Form20::Command1_Click() {
    List1->SetVisible(!List1->Visible());
    // Delete is enabled only while the list is shown.
    Command4->SetEnabled(List1->Visible());
}

void Form20::Command2_Click() {
    SaveList();
    Hide();
}

void Form20::Command3_Click() {
    // foldToCp932 first replaces the characters it can. Anything that still cannot be encoded is
    // reported by name, and nothing is added to the list.
    const QString comment = rt::foldToCp932(Text1->Text());
    bool ok = true;
    QString bad;
    rt::encodeCp932(comment, &ok, &bad);
    if (!ok) {
        // Refused here, where it was typed, rather than lost when the list is saved.
        plat::services().messageBoxes->show(
            QStringLiteral("コメントに保存できない文字があります：%1\r\n別の文字に置き換えてください。")
                .arg(bad),
            plat::mb::Exclamation);
        return;
    }
    bool days[7];
    for (int d = 0; d < 7; ++d)
        days[d] = Check(d + 1)->Value() == 1;
    List1->AddItem(MakeTimedNoticeLine(Text2->Text(), Text3->Text(), days, comment));
    List1->viewport()->update();
    // changed_ lets SaveList overwrite a file that failed to read once the user has edited the
    // list.
    changed_ = true;
}

void Form20::Command4_Click() {
    const int i = List1->ListIndex();
    // Nothing is removed without a selection.
    if (i < 0) return;
    List1->RemoveItem(i);
    changed_ = true;
}

void Form20::Command5_Click() {
    plat::services().messageBoxes->show(
        QStringLiteral("コメント設定について。＞\r\n\r\n"
                       "１）2つ以上の同じコメントを１分刻みに続けて\r\n"
                       "設定する事はできません。\r\n"
                       "２）改行は出来ません。\r\n"
                       "３）長いコメントは、文章の一部が表示出来ない事が有ります。"),
        plat::mb::OkOnly);
}

void Form20::Command8_Click() {
    ShowHelpPage(QStringLiteral("Help_memo.html"));
}

bool Form20::SaveList() {
    // A file that was there but could not be read is left alone until the user has made a
    // list of their own: writing the empty list over it would lose every notice.
    if (readFailed_ && !changed_) return true;
    // Each list item is written as one line, with the raw bytes kept from loading. Success clears
    // readFailed_, so later saves write normally. A failure shows the writer's error, leaves
    // readFailed_ as it was, and returns false.
    QStringList lines;
    for (int i = 0; i < List1->ListCount(); ++i)
        lines << List1->List(i);
    QString error;
    if (!WriteTimedNoticeFile(noticeFile(), lines, rawLines_, &error)) {
        plat::services().messageBoxes->show(
            QStringLiteral("定時お知らせを保存できませんでした。\r\n%1").arg(error), plat::mb::Exclamation);
        return false;
    }
    readFailed_ = false;
    return true;
}
