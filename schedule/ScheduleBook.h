#pragma once
// The schedule book: a month calendar with today framed and the days that have entries
// coloured, the entry editor of the selected day, and the weekday headers that open the
// habitual schedule of their weekday. Opening and closing the book gather today's schedule
// anew.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"
#include "schedule/ScheduleEntryEditor.h"

#include <array>

class QFrame;

class sr001 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "10") // its place in the exit's close order (core/Exit.h)
  public:
    sr001();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    static constexpr int CellCount = 37;

    // The month shown.
    int ShownYear = 0;
    int ShownMonth = 0;

    rt::Label* Label1; // year "2001年"
    rt::Label* Label3; // month " 3月"
    rt::Label* Label4; // selected day "15日"
    rt::ControlArray<rt::Label> Label2; // the day cells, Sunday first, six rows
    // Label5 … Label11: the weekday headers "日" … "土".
    rt::ControlArray<rt::Label> Headers;
    QFrame* Shape1; // today's frame
    rt::CommandButton* Command1;  // ">"
    rt::CommandButton* Command2;  // "<"
    rt::CommandButton* Command4;  // "閉じる"
    rt::CommandButton* Command10; // "?"
    rt::Timer Timer1{0, false};    // loads the selected day once, 100 ms after it changed

    ScheduleEntryEditor Editor;
    // The editor's controls by their window names.
    rt::TextBox *Text1, *Text2, *Text3, *Text4;
    rt::ScrollBar *HScroll1, *HScroll2;
    rt::ListBox* List1;
    rt::CommandButton *Command3, *Command5, *Command6, *Command7, *Command8, *Command9;

    // The day file of the selected day: "sr" + year + month + day labels + ".txt".
    QString SelectedDayFileName() const;
    // The text colour of a day cell: marked days have a day file.
    QColor CellForeColor(int i) const { return cellColors_[size_t(i)]; }
    static QColor MarkedDayColor() { return QColor(255, 128, 0); }
    bool FrameShown() const;
    // The cell the frame stands on, or -1.
    int FrameCell() const { return FrameShown() ? frameCell_ : -1; }

    void RefreshCalendar() { DrawCalendar(false); }
    void DrawCalendar(bool withTodayFrame);
    void LoadHabitList();

    void Command1_Click();
    void Command2_Click();
    void Label2_Click(int index);
    void Label4_Change();
    void Timer1_Timer();
    void Text1_Change();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void Command4_Click();
    void Command10_Click();
    // A weekday header: 0 "日" … 6 "土".
    void Header_Click(int column);

  private:
    void showMonthLabels();
    void setCellColor(int i, const QColor& c);
    std::array<QColor, CellCount> cellColors_;
    int frameCell_ = -1;
};
