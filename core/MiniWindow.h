#pragma once
// The mini window: her mini figure alone, cut to its outline, with a one-line speech
// strip at its left and its own compact command panel.

#include "platform/transform.h"
#include "runtime/form.h"
#include "runtime/timer.h"
#include "runtime/twips.h"

#include <QPoint>

class Form5 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "110") // its place in the exit's close order (core/Exit.h)
  public:
    Form5();

    plat::TransFormControl* ysTransForm1;
    // Keeps the speech strip beside the mini window: every 10 ms while it is shown,
    // once a second while it is hidden. It runs from the moment the window is loaded.
    rt::Timer Timer1{10};

    // Where the pointer was pressed, in twelfths of a twip's offset (X / 12, Y / 12).
    double MiniDragStartX = 0, MiniDragStartY = 0;
    // 1 once a drag step has moved the window since the last press.
    int MiniDragMoved = 0;

    void ysTransForm1_MouseDown(int button, int shift, double x, double y);
    void ysTransForm1_MouseMove(int button, int shift, double x, double y);
    void ysTransForm1_MouseUp(int button, int shift, double x, double y);
    void Timer1_Timer();

  private:
    // A move or release only counts after a press on this window: a window shown under a
    // pointer whose button is already down must not take that button's release as a click.
    bool pressed_ = false;
    QPoint pressPixels_; // the window's place on screen at the press
};
