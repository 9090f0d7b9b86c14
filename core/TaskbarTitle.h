#pragma once
// The taskbar title window: gives the assistant a taskbar button whose title scrolls.
// It stands off the screen; closing it from the taskbar asks her to say goodbye and end.

#include "runtime/form.h"
#include "runtime/timer.h"

class Form14 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "190") // its place in the exit's close order (core/Exit.h)
  public:
    static const QString MarqueeText;
    static constexpr int MarqueeWidth = 12;

    Form14();
    void Form_Load() override {}
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Timer1_Timer();

    rt::Timer Timer1{300};
    // The marquee's position, 1-based; 0 before the first tick.
    int ScrollPosition = 0;
    int CloseReason = rt::FormCode;
};
