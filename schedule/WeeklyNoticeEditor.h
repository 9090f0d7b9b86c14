#pragma once
// The weekly notices: a list of notices, each a time, a set of weekdays and a one-line
// comment, kept in "memo2.ini". The notice timer reads the list every tick; this window
// adds and removes notices, and saves the list whenever it is closed. It never unloads.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "schedule/KeptLines.h"
#include "runtime/timer.h"

#include <QByteArray>
#include <QHash>

class Form20 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "240") // its place in the exit's close order (core/Exit.h)
  public:
    Form20();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    rt::ControlArray<rt::CheckBox> Check; // Check(1) 月 ... Check(7) 日; index 0 unused
    rt::TextBox* Text2;                   // hour of a new notice
    rt::TextBox* Text3;                   // minute of a new notice
    rt::Label* Label1;
    rt::Label* Label2;
    rt::ScrollBar* VScroll1;
    rt::ScrollBar* VScroll2;
    rt::TextBox* Text1;          // comment of a new notice
    rt::ListBox* List1;          // TimedNoticeList
    rt::CommandButton* Command1; // shows or hides the list
    rt::CommandButton* Command5; // the comment rules
    rt::CommandButton* Command3; // adds a notice
    rt::CommandButton* Command4; // deletes the selected notice
    rt::CommandButton* Command8; // help page
    rt::CommandButton* Command2; // saves and hides

    void VScroll1_Change();
    void VScroll2_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command8_Click();

    // Writes the list to the notices file; a failure is told in a message box.
    bool SaveList();

  private:
    RawLineBytes rawLines_;
    bool readFailed_ = false;
    bool changed_ = false;
    // The box telling that the file could not be read waits until she has finished
    // speaking: the window loads inside the notice duty, and a box open there would hold
    // her greetings until it is answered.
    QString unreadableText_;
    rt::Timer UnreadableBoxTimer{0};
    void UnreadableBoxTimer_Timer();
};
