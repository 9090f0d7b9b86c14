#pragma once
// The system information control's two events: a changed desktop setting and a wall clock
// that was set. It lives on a window like any control and reports through handlers. (The
// mains and battery state it also gave are the power service's.)

#include "runtime/controls.h"
#include "runtime/timer.h"

#include <QObject>

class QScreen;

namespace plat {

class SysInfoControl : public QObject {
  public:
    explicit SysInfoControl(QObject* owner);
    ~SysInfoControl() override;

    // The desktop's look or behaviour settings changed: theme, palette, fonts, input timings,
    // screen resolution in dots per inch. A burst of notices for one change is one event.
    rt::Handler SettingChanged;
    // The wall clock was set.
    rt::Handler TimeChanged;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void settingNoticed();
    void watchScreen(QScreen* screen);

    // Gathers the notices of one change (Qt tells every window) into one event.
    rt::Timer settle_{0};
};

} // namespace plat
