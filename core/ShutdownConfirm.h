#pragma once
// The shut-down confirmation: after an exit with the shut-down option it counts down
// from ９.９９ seconds and then asks the machine to power off; the user may do so at
// once or cancel. Every way out ends the program.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <QDateTime>

class Form22 : public rt::Form {
    Q_OBJECT
  public:
    static constexpr int DesignWidth = 5100;
    Form22();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    rt::Image* Image1;
    rt::Label* Label1;
    rt::Label* Label2;
    rt::Label* Label3;
    rt::CommandButton* Command1; // shut down now
    rt::CommandButton* Command2; // cancel
    rt::Timer Timer1{0, true};

    // The remaining count in hundredths of a second.
    int Countdown = 999;

    void Timer1_Timer();
    void Command1_Click();
    void Command2_Click();

    // "０.５０" for 50: units, point, tenths, hundredths, the digits full-width.
    static QString CountdownText(int hundredths);

  private:
    void ShutDownWindows();
    // Where the count started on the clock.
    qint64 started_ = 0; // on the timers' monotonic clock, in ms
    bool ended_ = false;
};
