/*
 * Runs the habit schedule window. The entry list, time boxes and buttons come from a
 * ScheduleEntryEditor built with this window's own twip layout, and Form12 keeps pointers to those
 * controls under its own names. The window adds the day title, a help button and a close button,
 * and it sends the add, delete and save clicks on to the editor. A save writes the editor's items
 * and raw lines under the day in Label2's caption. Closing a visible window only hides it.
 */
#include "schedule/HabitualSchedule.h"

#include "core/MessageTable.h"
#include "platform/services.h"
#include "schedule/TodaySchedule.h"
#include "tools/SimpleBrowser.h"

#include <QFrame>

namespace {

// These are twip rectangles for the editor's controls. The details box covers nearly the same area
// as the list, and each is shown in place of the other.
ScheduleEntryEditor::Layout habitLayout() {
    ScheduleEntryEditor::Layout l;
    l.heading = {300, 480, 2055, 375};
    l.hour = {2700, 480, 375, 390};
    l.colon = {3075, 480, 225, 390};
    l.minute = {3300, 480, 375, 390};
    l.reset = {3780, 480, 1035, 315};
    l.hourBar = {2700, 840, 435, 195};
    l.minuteBar = {3300, 840, 435, 195};
    l.clear = {360, 840, 855, 255};
    l.toggle = {1200, 840, 1155, 255};
    l.list = {120, 1260, 2895, 1620};
    l.details = {60, 1200, 3075, 1875};
    l.add = {3240, 1260, 1695, 375};
    l.remove = {3240, 1680, 1695, 375};
    l.save = {3240, 2100, 1695, 435};
    l.toggleCaption = QStringLiteral("表示切替");
    l.headingTip = QStringLiteral("スケジュール内容");
    return l;
}

QFont titleFont() {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    return f;
}

} // namespace

// The editor is built in the initialiser list, so its controls already exist when the constructor
// body copies the pointers to them.
Form12::Form12() : rt::Form(Border::Dialog), Editor(this, habitLayout()) {
    setObjectName(QStringLiteral("Form12"));
    SetCaption(QStringLiteral("習慣予定"));
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
    Move(0, 0, 5055, 3120);
    // The fixed size is the twip size in whole pixels: 5055 / 15 = 337 by 3120 / 15 = 208.
    setFixedSize(rt::toPixels(5055), rt::toPixels(3120));

    // The fields are aliases, not new widgets. Any change made through Text1 or Command6 acts on
    // the editor's own controls.
    Text1 = Editor.Text1, Text2 = Editor.Text2, Text3 = Editor.Text3, Text4 = Editor.Text4;
    HScroll1 = Editor.HScroll1, HScroll2 = Editor.HScroll2, List1 = Editor.List1;
    Command3 = Editor.Command3, Command5 = Editor.Command5, Command6 = Editor.Command6;
    Command7 = Editor.Command7, Command8 = Editor.Command8, Command9 = Editor.Command9;

    // The caption is the day the schedule belongs to. The save and message 1301 read it back from
    // here.
    Label2 = new rt::Label(this, QStringLiteral("金曜日"));
    Label2->setWordWrap(false);
    Label2->setFont(titleFont());
    Label2->Move(360, 120, 975, 255);
    Label1 = new rt::Label(this, QStringLiteral("の習慣ｽｹｼﾞｭｰﾙ設定"));
    Label1->setWordWrap(false);
    Label1->setFont(titleFont());
    Label1->Move(1200, 120, 2535, 255);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The rule sits just under the title. It starts at y = 360 / 15 + 1 = 25 pixels, and it is
    // 4455 / 15 = 297 pixels wide.
    line->setGeometry(rt::toPixels(360), rt::toPixels(360) + 1, rt::toPixels(4815 - 360), 3);

    Command4 = new rt::CommandButton(this, QStringLiteral("?"));
    Command4->setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9, QFont::Bold));
    Command4->setStyleSheet(QStringLiteral("QPushButton { background: rgb(128,128,255); border: 1px solid #404080; }"));
    Command4->Move(4545, 45, 255, 255);
    Command1 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command1->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    Command1->Move(3240, 2580, 1695, 495);
    // Widgets created later stack above earlier ones. Raising Text4 keeps it above the title
    // labels, the rule and the buttons that were added after the editor.
    Editor.Text4->raise();

    Command3->Click = [this] { Command3_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    Command6->Click = [this] { Command6_Click(); };
    Command1->Click = [this] { Command1_Click(); };
    Command4->Click = [this] { Command4_Click(); };
}

void Form12::Command3_Click() {
    Editor.AddEntry();
    QueueMessage(QStringLiteral("1302"));
}

void Form12::Command5_Click() {
    if (Editor.DeleteSelected()) QueueMessage(QStringLiteral("1303"));
}

void Form12::Command6_Click() {
    QString error;
    // MarkSaved runs only after the file was written, so on a failure the list still counts as
    // unsaved.
    if (WriteHabitScheduleFile(Label2->Caption(), Editor.Items(), Editor.rawLines, &error)) {
        Editor.MarkSaved();
        QueueMessage(QStringLiteral("1304"));
    } else {
        // The list stays as it is, unsaved, so that the save can be tried again.
        Editor.SetDetailsVisible(false);
        plat::services().messageBoxes->show(
            QStringLiteral("習慣スケジュールを保存できませんでした。\n%1").arg(error), plat::mb::Exclamation);
    }
}

void Form12::Command1_Click() {
    rt::unloadForm(this, rt::FormCode);
}

void Form12::Command4_Click() {
    ShowHelpPage(QStringLiteral("Help_sr.html"));
}

// Shown, the editor only hides, so that its list and time wait for the next header; the
// schedule book hides it first when it really closes it.
void Form12::Form_Unload(int& cancel) {
    if (!Visible()) return;
    Editor.SetDetailsVisible(false);
    Editor.ClearEntryBoxes();
    // Message 1301 gets the day caption as its argument.
    QueueMessage(QStringLiteral("1301"), {Label2->Caption()});
    Hide();
    cancel = 1;
}
