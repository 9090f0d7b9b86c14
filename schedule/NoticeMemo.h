#pragma once
// The notice memo: one free memo text and one alarm time of day. Closed with its timer
// switched on, it hides and leaves the time with the assistant, who brings it back at that
// minute; closed with the switch off, it goes and keeps only its text for the next opening.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form4 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "100") // its place in the exit's close order (core/Exit.h)
  public:
    static inline const QString TimerOff = QStringLiteral("ＴＩＭＥＲ ＯＦＦ");
    static inline const QString TimerOn = QStringLiteral("ＴＩＭＥＲ ＯＮ");

    Form4();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    rt::Label* Label3;
    rt::TextBox* Text2; // alarm hour
    rt::Label* Label1;
    rt::ScrollBar* VScroll1;
    rt::TextBox* Text3; // alarm minute
    rt::Label* Label2;
    rt::ScrollBar* VScroll2;
    rt::CommandButton* Command1; // the timer switch: its caption is the switch
    rt::TextBox* Text1;          // the memo text
    rt::CommandButton* Command3; // the weekly notices
    rt::CommandButton* Command8; // help page
    rt::CommandButton* Command2; // close

    bool TimerSwitchOn() const { return Command1->Caption() == TimerOn; }

    void VScroll1_Change();
    void VScroll2_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command8_Click();

  private:
    // Whether the fields' numeric values are the current hour and minute.
    bool timeIsNow() const;
};
