/*
 * Builds the controls of an entry editor on a given window at the twip rectangles of a Layout and
 * keeps the rules that both windows share. The hour and minute each have a locked box, showing
 * "99" for no time, and a bar: bar changes write the boxes through barChanged, and box changes
 * move the bars through boxChanged. Entry lines are built by BuildScheduleEntryLine when added and
 * split by SplitScheduleEntryLine when picked. The list's background records unsaved work:
 * AddEntry and DeleteSelected turn it to UnsavedColor and enable saving, and MarkSaved turns it
 * back.
 */
#include "schedule/ScheduleEntryEditor.h"

#include "runtime/form.h"
#include "runtime/text/numtext.h"
#include "schedule/TodaySchedule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

const QString NoTime = QStringLiteral("99");

QFont uiFont(double pt, bool bold = false) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

void place(rt::TwipsGeometry* c, const QRect& r) {
    c->Move(r.x(), r.y(), r.width(), r.height());
}

rt::CommandButton* button(rt::Form* w, const QString& caption, const QRect& r, double pt = 9) {
    auto* b = new rt::CommandButton(w, caption);
    b->setFont(uiFont(pt));
    place(b, r);
    return b;
}

rt::TextBox* timeBox(rt::Form* w, const QRect& r) {
    auto* t = new rt::TextBox(w);
    t->SetText(NoTime);
    // The box is locked and takes no focus, so its time changes through its bar, the reset button
    // or code.
    t->SetLocked(true);
    t->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->lineEdit()->setFont(uiFont(12));
    t->lineEdit()->setFocusPolicy(Qt::NoFocus);
    t->SetToolTipText(QStringLiteral("２４時間以外に設定するとスケジュール確認イベントが発生されなくなります。"));
    place(t, r);
    return t;
}

rt::ScrollBar* timeBar(rt::Form* w, int max, const QRect& r) {
    auto* b = new rt::ScrollBar(w, Qt::Horizontal);
    b->SetMin(0);
    b->SetMax(max);
    b->SetLargeChange(1);
    // The bar starts at 1, not 0, so a first step either way produces a change; barChanged counts
    // the step to 2 as the step to 0.
    b->SetValue(1);
    place(b, r);
    return b;
}

} // namespace

ScheduleEntryEditor::ScheduleEntryEditor(rt::Form* window, const Layout& layout) {
    Text1 = new rt::TextBox(window);
    Text1->lineEdit()->setFont(uiFont(12));
    Text1->SetMaxLength(layout.headingMaxLength);
    Text1->SetToolTipText(layout.headingTip);
    place(Text1, layout.heading);

    Text2 = timeBox(window, layout.hour);
    Text3 = timeBox(window, layout.minute);
    Colon = new rt::Label(window, QStringLiteral(":"));
    Colon->setFont(uiFont(12, true));
    Colon->setAlignment(Qt::AlignCenter);
    place(Colon, layout.colon);
    // The hour runs 0–23 and the minute 0–59.
    HScroll1 = timeBar(window, 23, layout.hourBar);
    HScroll2 = timeBar(window, 59, layout.minuteBar);
    Command8 = button(window, QStringLiteral("ﾘｾｯﾄ 99:99"), layout.reset);
    Command9 = button(window, QStringLiteral("クリア"), layout.clear, 8.25);
    Command7 = button(window, layout.toggleCaption, layout.toggle, 8.25);

    List1 = new rt::ListBox(window, true);
    List1->setFont(uiFont(9.75));
    place(List1, layout.list);

    // The details box lies over the list: the window shows one or the other.
    Text4 = new rt::TextBox(window, true);
    Text4->textEdit()->setFont(uiFont(9));
    Text4->textEdit()->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #e0e0e0; }"));
    Text4->SetToolTipText(QStringLiteral("内容"));
    // Longer details could not be stored whole, so the box takes no more.
    Text4->SetMaxLength(ScheduleDetailsMaxLength);
    place(Text4, layout.details);
    Text4->SetVisible(false);
    Text4->raise();

    Command3 = button(window, QStringLiteral("ｽｹｼﾞｭｰﾙに追加"), layout.add);
    Command5 = button(window, QStringLiteral("ｽｹｼﾞｭｰﾙから削除"), layout.remove);
    Command6 = button(window, QStringLiteral("ｽｹｼﾞｭｰﾙの保存"), layout.save);
    // Saving stays off until the list changes.
    Command6->SetEnabled(false);

    SetListBackColor(WindowColor());

    HScroll1->Change = [this] { HScroll1_Change(); };
    HScroll2->Change = [this] { HScroll2_Change(); };
    Text2->Change = [this] { Text2_Change(); };
    Text3->Change = [this] { Text3_Change(); };
    Command8->Click = [this] { Command8_Click(); };
    Command7->Click = [this] { Command7_Click(); };
    Command9->Click = [this] { Command9_Click(); };
    List1->Click = [this] { ShowEntryInEditor(); };
    // A click on the entry already picked shows it again, as the user expects after
    // editing the boxes.
    QObject::connect(List1, &QListWidget::itemClicked, List1, [this] { ShowEntryInEditor(); });
}

QColor ScheduleEntryEditor::WindowColor() {
    // This is the application palette's base colour, not the list's own palette.
    return QApplication::palette().color(QPalette::Base);
}

void ScheduleEntryEditor::SetListBackColor(const QColor& c) {
    // The colour is kept so ShowsUnsaved can compare against it.
    listColor_ = c;
    QPalette p = List1->palette();
    p.setColor(QPalette::Base, c);
    List1->setPalette(p);
}

void ScheduleEntryEditor::SetDetailsVisible(bool on) {
    Text4->SetVisible(on);
    // Raising it when shown puts it above the list it covers.
    if (on) Text4->raise();
}

// From "99:99" the first step of either bar, left or right, gives 0 for both fields: the
// bars rest on 1, and a step to 2 counts as the step to 0.
void ScheduleEntryEditor::barChanged(rt::ScrollBar* bar, rt::TextBox* box, rt::ScrollBar* otherBar,
                                     rt::TextBox* otherBox) {
    if (box->Text() == NoTime && bar->Value() == 2) bar->SetValue(0);
    // From 99:99, moving the hour bar right to 2 sets it to 0, the hour box reads "0", and then
    // the minute is set to 0 too, giving 0:00.
    box->SetText(QString::number(bar->Value()));
    // The other field is filled only while it still reads "99"; a time that is already set stays.
    if (otherBox->Text() == NoTime) {
        otherBox->SetText(QStringLiteral("0"));
        otherBar->SetValue(0);
    }
}

void ScheduleEntryEditor::boxChanged(rt::TextBox* box, rt::ScrollBar* bar) {
    if (box->Text() == NoTime) return;
    // "99" leaves the bar alone; any other text moves the bar to its number, so "15" puts the hour
    // bar on 15.
    bar->SetValue(int(rt::Val(box->Text())));
}

void ScheduleEntryEditor::Command8_Click() {
    // The bars go back to their resting value 1, so the next step again counts as a step away from
    // 99:99.
    HScroll1->SetValue(1);
    HScroll2->SetValue(1);
    Text2->SetText(NoTime);
    Text3->SetText(NoTime);
}

void ScheduleEntryEditor::Command9_Click() {
    ClearEntryBoxes();
}

// The time boxes are left as they were.
void ScheduleEntryEditor::ClearEntryBoxes() {
    Text1->SetText(QString());
    Text4->SetText(QString());
}

void ScheduleEntryEditor::ShowEntryInEditor() {
    const ScheduleEntryParts p = SplitScheduleEntryLine(List1->Text());
    // Writing the time boxes moves the bars through boxChanged.
    Text2->SetText(p.hour);
    Text3->SetText(p.minute);
    Text1->SetText(p.heading);
    Text4->SetText(p.details);
    SetDetailsVisible(true);
}

void ScheduleEntryEditor::AddEntry() {
    // The time is left in its boxes for the next entry.
    List1->AddItem(BuildScheduleEntryLine(Text2->Text(), Text3->Text(), Text1->Text(), Text4->Text()));
    SetListBackColor(UnsavedColor());
    ClearEntryBoxes();
    SetDetailsVisible(false);
    Command6->SetEnabled(true);
}

bool ScheduleEntryEditor::DeleteSelected() {
    SetDetailsVisible(false);
    // With nothing picked, the only effect is that the details are hidden.
    if (List1->ListIndex() < 0) return false;
    List1->RemoveItem(List1->ListIndex());
    {
        // Nothing stays picked, so a second press removes nothing by surprise.
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(-1);
    }
    SetListBackColor(UnsavedColor());
    Command6->SetEnabled(true);
    ClearEntryBoxes();
    return true;
}

void ScheduleEntryEditor::MarkSaved() {
    Command6->SetEnabled(false);
    SetDetailsVisible(false);
    SetListBackColor(WindowColor());
}

void ScheduleEntryEditor::LoadList(const QStringList& lines) {
    // Neither the list colour nor the save button changes; callers set those.
    List1->Clear();
    for (const QString& line : lines)
        List1->AddItem(line);
}

QStringList ScheduleEntryEditor::Items() const {
    QStringList out;
    for (int i = 0; i < List1->ListCount(); ++i)
        out << List1->List(i);
    return out;
}
