#pragma once
// The page subscription settings: the subscribed address, the on/off switch, the daily time
// band and the internet window's button row, kept in "\i_sys.ini". While it stays loaded
// (hidden) it is the live store the clock events read every second.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form17 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "210") // its place in the exit's close order (core/Exit.h)
  public:
    Form17();
    void Form_Load() override;

    rt::CheckBox* Check2; // the subscription is on
    rt::Label* Label9;    // "ＵＲＬの指定"
    rt::TextBox* Text1;   // the subscribed address
    rt::CheckBox* Check4; // the internet window shows its button row
    rt::PictureButton* Command4; // puts the preset page into Text1
    rt::CheckBox* Check3; // never shown
    rt::CheckBox* Check1; // only within the time band
    // The band's digits: start hour tens and units, start minute tens and units, then the end.
    rt::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    rt::ScrollBar *VScroll1, *VScroll2, *VScroll3, *VScroll4;
    rt::Label *Label10, *Label11;
    rt::CommandButton *Command1, *Command2;

    void Check2_Click();
    void Check1_Click();
    void VScroll_Change(int pair);
    void Command1_Click();
    void Command2_Click();

  private:
    void enableScrollBars(bool on);
};
