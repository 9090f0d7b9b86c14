#pragma once
// The page subscription settings: the subscribed address, the on/off switch and the daily
// time band, kept in "\i_sys.ini". While it stays loaded (hidden) it is the live store the
// clock events read every second.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form17 : public rt::Form {
    Q_OBJECT
  public:
    Form17();
    void Form_Load() override;

    rt::TextBox* Text1;   // the subscribed address
    rt::CheckBox* Check2; // the subscription is on
    rt::CheckBox* Check1; // only within the time band
    rt::CheckBox* Check3; // never shown
    rt::CheckBox* Check4; // the internet window shows its button row
    // The band's digits: start hour tens and units, start minute tens and units, then the end.
    rt::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
};
