#pragma once
// The habitual schedule of one weekday: the entries that recur every week, edited like a
// day of the schedule book and kept in the weekday's file. Opened only from the schedule
// book's weekday headers; closing it only hides it.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "schedule/ScheduleEntryEditor.h"

class Form12 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "170") // its place in the exit's close order (core/Exit.h)
  public:
    Form12();
    void Form_Unload(int& cancel) override;

    rt::Label* Label2; // the weekday whose file is edited: "日曜日" … "土曜日"
    rt::Label* Label1; // "の習慣ｽｹｼﾞｭｰﾙ設定"
    rt::CommandButton* Command1; // "閉じる"
    rt::CommandButton* Command4; // "?"

    ScheduleEntryEditor Editor;
    rt::TextBox *Text1, *Text2, *Text3, *Text4;
    rt::ScrollBar *HScroll1, *HScroll2;
    rt::ListBox* List1;
    rt::CommandButton *Command3, *Command5, *Command6, *Command7, *Command8, *Command9;

    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void Command1_Click();
    void Command4_Click();
};
