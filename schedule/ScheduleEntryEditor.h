#pragma once
// The entry editor that the schedule book and the habitual schedule editor share: the hour
// and minute pickers, the heading and details boxes, the sorted entry list and its add,
// delete and save buttons. Each window places it, names its messages and decides what a
// save writes; the editor keeps the rules that are the same in both.

#include "runtime/controls.h"
#include "schedule/KeptLines.h"

#include <QColor>
#include <QRect>
#include <QStringList>

namespace rt {
class Form;
}

class ScheduleEntryEditor {
  public:
    // Where the controls stand in their window (twips) and how the two windows differ.
    struct Layout {
        QRect heading, hour, minute, colon, hourBar, minuteBar, reset, clear, toggle, list, details, add, remove,
            save;
        QString toggleCaption;
        QString headingTip;
        // 0: the heading box takes any length and the line keeps its first 20 characters.
        int headingMaxLength = 0;
    };

    ScheduleEntryEditor(rt::Form* window, const Layout& layout);

    rt::TextBox* Text1;       // heading
    rt::TextBox* Text2;       // hour, "99" without a time
    rt::TextBox* Text3;       // minute
    rt::TextBox* Text4;       // details, over the list
    rt::ScrollBar* HScroll1;  // hour bar
    rt::ScrollBar* HScroll2;  // minute bar
    rt::ListBox* List1;       // the entries, sorted
    rt::CommandButton* Command3; // "ｽｹｼﾞｭｰﾙに追加"
    rt::CommandButton* Command5; // "ｽｹｼﾞｭｰﾙから削除"
    rt::CommandButton* Command6; // "ｽｹｼﾞｭｰﾙの保存"
    rt::CommandButton* Command7; // list or details
    rt::CommandButton* Command8; // "ﾘｾｯﾄ 99:99"
    rt::CommandButton* Command9; // "クリア"
    rt::Label* Colon;

    // The time: a bar that moves writes its box, and a box set to a time moves its bar.
    void HScroll1_Change() { barChanged(HScroll1, Text2, HScroll2, Text3); }
    void HScroll2_Change() { barChanged(HScroll2, Text3, HScroll1, Text2); }
    void Text2_Change() { boxChanged(Text2, HScroll1); }
    void Text3_Change() { boxChanged(Text3, HScroll2); }
    void Command8_Click();
    // Shows the picked entry in the boxes, details shown.
    void ShowEntryInEditor();
    void Command7_Click() { SetDetailsVisible(!Text4->Visible()); }
    void Command9_Click();

    // Adds the entry of the boxes to the list; the list shows it is unsaved.
    void AddEntry();
    // Removes the picked entry; false when none is picked.
    bool DeleteSelected();
    // After a save: save button off, details hidden, list back to the window colour.
    void MarkSaved();
    // The list replaced by lines (as read from a file), in their order.
    void LoadList(const QStringList& lines);
    QStringList Items() const;
    // The bytes of the lines read from the file that would not encode back to them (not code
    // page 932, or a character it holds under two codes): saving writes an untouched one back as
    // it was, so a damaged byte never blocks the save of the other entries.
    RawLineBytes rawLines;
    // Empties the heading and details boxes.
    void ClearEntryBoxes();

    void SetDetailsVisible(bool on);
    void SetListBackColor(const QColor& c);
    QColor ListBackColor() const { return listColor_; }
    bool ShowsUnsaved() const { return listColor_ == UnsavedColor(); }
    static QColor UnsavedColor() { return QColor(255, 192, 192); }
    static QColor WindowColor();

  private:
    void barChanged(rt::ScrollBar* bar, rt::TextBox* box, rt::ScrollBar* otherBar, rt::TextBox* otherBox);
    void boxChanged(rt::TextBox* box, rt::ScrollBar* bar);
    QColor listColor_;
};
