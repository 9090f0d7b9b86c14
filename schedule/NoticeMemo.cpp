/*
 * Runs the notice memo window: an hour and a minute picked with two vertical scroll bars into
 * locked fields, a memo text, and a timer switch whose caption is its state. Form_Load centres the
 * window and fills the fields with the current time and the text kept in the module state.
 * Command1_Click arms or disarms the switch. Form_QueryUnload reads the switch to decide whether
 * closing only hides the window and leaves the alarm time in the module for CheckMemoAlarm, or
 * lets it go with the alarm cleared.
 */
#include "schedule/NoticeMemo.h"

#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/WindowStacking.h"
#include "platform/services.h"
#include "runtime/twips.h"

#include <QFontMetrics>
#include <QLineEdit>
#include "runtime/text/numtext.h"
#include "schedule/NoticeParts.h"
#include "schedule/WeeklyNoticeEditor.h"
#include "tools/SimpleBrowser.h"

using notice::uiFont;
using notice::twoDigits;
using notice::timeField;

Form4::Form4() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("Form4"));
    SetClosesOnEscape(true);
    SetCaption(QStringLiteral("お知らせメモ"));
    setFont(uiFont("ＭＳ ゴシック", 9));
    Move(0, 0, 4260, 3420);
    notice::closeBoxOnlyFrame(this, 4260, 3420);

    Label3 = new rt::Label(this, QStringLiteral("お知らせ時間"));
    Label3->Move(75, 120, 1100, 300);
    Text2 = timeField(this, 1200, 15);
    Label1 = new rt::Label(this, QStringLiteral("時"));
    Label1->Move(1740, 60, 300, 300);
    Label1->setFont(uiFont("ＭＳ ゴシック", 12, true));
    VScroll1 = new rt::ScrollBar(this, Qt::Vertical);
    VScroll1->Move(1260, 300, 400, 255);
    VScroll1->SetMin(0);
    VScroll1->SetMax(23);
    Text3 = timeField(this, 2040, 15);
    Label2 = new rt::Label(this, QStringLiteral("分"));
    Label2->Move(2535, 60, 300, 300);
    Label2->setFont(uiFont("ＭＳ ゴシック", 12, true));
    VScroll2 = new rt::ScrollBar(this, Qt::Vertical);
    VScroll2->Move(2100, 300, 400, 255);
    VScroll2->SetMin(0);
    VScroll2->SetMax(59);
    Command1 = new rt::CommandButton(this, TimerOff);
    Command1->Move(2976, 60, 1212, 372);
    // The full-width caption is wider than the button at the window's size: a smaller size
    // keeps both captions whole.
    QFont switchFont = uiFont("ＭＳ ゴシック", 9);
    while (switchFont.pointSizeF() > 6 &&
           QFontMetrics(switchFont).horizontalAdvance(TimerOff) > rt::toPixels(1212) - 8)
        switchFont.setPointSizeF(switchFont.pointSizeF() - 0.5);
    Command1->setFont(switchFont);
    Text1 = new rt::TextBox(this, true);
    Text1->Move(0, 540, 4212, 2355);
    Command3 = new rt::CommandButton(this, QStringLiteral("定時お知らせ"));
    Command3->Move(120, 3000, 1335, 375);
    Command8 = new rt::CommandButton(this, QStringLiteral("?"));
    Command8->Move(3000, 3120, 255, 255);
    Command8->setFont(uiFont("ＭＳ ゴシック", 9, true));
    Command8->setStyleSheet(QStringLiteral("background-color: #8080ff;"));
    Command2 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command2->Move(3360, 3000, 732, 372);

    VScroll1->Change = [this] { VScroll1_Change(); };
    VScroll2->Change = [this] { VScroll2_Change(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command8->Click = [this] { Command8_Click(); };
}

void Form4::Form_Load() {
    // Centred on the screen when it first shows.
    const QRect screen = plat::services().screen->screenTwips();
    // For a 19200-twip-wide screen and this 4260-twip window, the left edge is 9600 - 2130 = 7470.
    Move(screen.width() / 2.0 - Width() / 2.0, screen.height() / 2.0 - Height() / 2.0);
    const QString now = TimeText();
    // The first two characters of the time text are the hour and the two after the separator are
    // the minute, the same split timeIsNow uses.
    Text2->SetText(now.mid(0, 2));
    Text3->SetText(now.mid(3, 2));
    VScroll1->SetValue(int(rt::Val(Text2->Text())));
    VScroll2->SetValue(int(rt::Val(Text3->Text())));
    Text1->SetText(Module().MemoText);
}

void Form4::VScroll1_Change() {
    // Padding keeps a value within the field's two-character limit: 7 becomes "07".
    Text2->SetText(twoDigits(VScroll1->Value()));
}
void Form4::VScroll2_Change() {
    Text3->SetText(twoDigits(VScroll2->Value()));
}

// Numeric comparison, so a field showing "7" and one showing "07" both match hour 7.
bool Form4::timeIsNow() const {
    const QString now = TimeText();
    return rt::Val(Text2->Text()) == rt::Val(now.mid(0, 2)) &&
           rt::Val(Text3->Text()) == rt::Val(now.mid(3, 2));
}

void Form4::Command1_Click() {
    // The fields are rewritten as plain numbers, so "07" becomes "7".
    Text2->SetText(QString::number(int(rt::Val(Text2->Text()))));
    Text3->SetText(QString::number(int(rt::Val(Text3->Text()))));
    if (TimerSwitchOn()) {
        Command1->SetCaption(TimerOff);
        // Off means off: an alarm armed at an earlier close must not still ring.
        Module().MemoAlarmHour = QStringLiteral("-1");
        Module().MemoAlarmMinute = QStringLiteral("-1");
        return;
    }
    const int hour = int(rt::Val(Text2->Text())), minute = int(rt::Val(Text3->Text()));
    // Only an hour from 0 to 23 and a minute from 0 to 59 turn the switch on; otherwise it stays
    // off.
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) Command1->SetCaption(TimerOn);
    // A time equal to the current minute is not armed: its messages are queued at once and the
    // switch goes back off.
    if (timeIsNow()) {
        QueueMessage(QStringLiteral("0301"));
        QueueMessage(QStringLiteral("0302"));
        Command1->SetCaption(TimerOff);
    }
}

void Form4::Command2_Click() {
    rt::unloadForm(this, rt::FormCode);
}

void Form4::Form_QueryUnload(int& cancel, int) {
    auto& m = Module();
    // Closing with the switch on at the current minute behaves like the switch: the messages are
    // queued, the switch turns off, and the window stays open.
    if (TimerSwitchOn() && timeIsNow()) {
        QueueMessage(QStringLiteral("0301"));
        QueueMessage(QStringLiteral("0302"));
        Command1->SetCaption(TimerOff);
        cancel = 1;
        return;
    }
    if (TimerSwitchOn()) {
        QueueMessage(QStringLiteral("0303"));
        QueueMessage(QStringLiteral("0304"));
        // CheckMemoAlarm compares these texts numerically, so either "07" or "7" works.
        m.MemoAlarmHour = Text2->Text();
        m.MemoAlarmMinute = Text3->Text();
        WakeQueueTimer(); // the alarm is checked on the queue timer's ticks
        m.MemoText = Text1->Text();
        // The close is cancelled and the window is only hidden, so the same form object, with its
        // fields and text, is shown again when the alarm rings.
        cancel = 1;
        Hide();
        return;
    }
    QueueMessage(QStringLiteral("0304"));
    // Clearing the hour alone is enough, because CheckMemoAlarm returns when either value is "-1".
    m.MemoAlarmHour = QStringLiteral("-1");
    m.MemoText = Text1->Text();
}

void Form4::Command3_Click() {
    Form20& notices = rt::form<Form20>();
    // Beside the memo rather than over it, where both can be read and their buttons told apart.
    const double sw = plat::services().screen->screenTwips().width();
    // Their outer width is their client width plus the same frame overhead the memo's own frame
    // adds.
    const double width = rt::toTwips(frameGeometry().width()), theirs = notices.Width() + (width - Width());
    const double right = Left() + width + 60, left = Left() - theirs - 60;
    // The notices go to the right of the memo, 60 twips from it, unless they would pass the
    // screen's right edge while the left side still fits. Example: memo Left 1000, frame width
    // 4400, theirs 4500, screen 19200: right = 5460 and 5460 + 4500 fits, so they go right.
    notices.Move(right + theirs <= sw || left < 0 ? right : left, Top());
    notices.Show();
    PlaceClearOfHer(notices, {frameGeometry()});
    notices.raise();
}

void Form4::Command8_Click() {
    ShowHelpPage(QStringLiteral("Help_memo.html"));
}
