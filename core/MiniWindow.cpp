// The mini assistant window: switching between her full figure and the mini one, the
// mini window's own mouse handling and the speech strip that follows it.

#include "core/MiniWindow.h"
#include "core/AssistantWindow.h"
#include "core/OptionStore.h"
#include "core/SpeechBalloon.h"
#include "core/AssistantState.h"
#include "core/Startup.h"
#include "core/WindowHooks.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>

Form5::Form5() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form5"));
    SetCaption(QStringLiteral("Glimwick　Mini"));
    Move(0, 0, 1305, 3015);
    ysTransForm1 = new plat::TransFormControl(this);
    ysTransForm1->MouseDown = [this](int b, int s, double x, double y) {
        ysTransForm1_MouseDown(b, s, x, y);
    };
    ysTransForm1->MouseMove = [this](int b, int s, double x, double y) {
        ysTransForm1_MouseMove(b, s, x, y);
    };
    ysTransForm1->MouseUp = [this](int b, int s, double x, double y) { ysTransForm1_MouseUp(b, s, x, y); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    // Hidden, with its strip closed, it has nothing to follow until it is shown again.
    Timer1.idle = [this] {
        return !Visible() && rt::isLoaded<Form19>() && rt::form<Form19>().Width() == 0;
    };
    wakeWhileShown(Timer1);
}

void EnterMiniMode() {
    Form5& mini = rt::form<Form5>();
    const int pin1 = OptionTick(9), pin2 = OptionTick(10);
    if (pin1 != 0 || pin2 != 0) {
        const double screenWidth = plat::services().screen->screenTwips().width();
        mini.SetTop(0);
        if (pin1 == 1) mini.SetLeft(screenWidth - mini.Width());
        if (pin2 == 1) mini.SetLeft(screenWidth - mini.Width() - 950);
    }
    rt::form<Form1>().Hide();
    mini.Show();
}

void LeaveMiniMode() {
    // She reappears where she stands: the home keeper has kept her at home meanwhile.
    rt::form<Form1>().Show();
    rt::form<Form5>().Hide();
    HideCompactPanel();
}

void RestoreMiniModeAtStart() {
    rt::form<Form1>().DragMoved = 0;
    PlaceSpeechBalloon();
    HideActivePanel();
    rt::form<Form15>().SetWidth(0);
    EnterMiniMode();
}

void Form5::ysTransForm1_MouseDown(int button, int, double x, double y) {
    pressed_ = true;
    MiniDragStartY = y / 12;
    MiniDragStartX = x / 12;
    if (button == 1) HideCompactPanel();
    // The switch back happens at the press; the release that follows does nothing.
    if (Module().QuittingFlag == 0 && button == 2) LeaveMiniMode();
    MiniDragMoved = 0;
    pressPixels_ = QPoint(rt::toPixels(Left()), rt::toPixels(Top()));
}

// A slower drag than hers: a twelfth of the offset per step, no final jump to the pointer.
void Form5::ysTransForm1_MouseMove(int button, int, double x, double y) {
    if (button == 0 || !pressed_) return;
    SetTop(Top() + y / 12 - MiniDragStartY);
    SetLeft(Left() + x / 12 - MiniDragStartX);
    // Only a window that moved on screen, by whole pixels from where it was pressed, was
    // dragged: a hand's one-pixel jitter moves it a twip or two and is still a click.
    if (QPoint(rt::toPixels(Left()), rt::toPixels(Top())) != pressPixels_) MiniDragMoved = 1;
}

void Form5::ysTransForm1_MouseUp(int button, int, double, double) {
    if (!pressed_) return;
    pressed_ = false;
    if (MiniDragMoved == 0 && button == 1) {
        if (rt::Form* panel = CallHook<rt::Form*>(Hooks().compactPanel)) {
            // At its left, top edges aligned; whole on the screen, as her full panel is, so
            // that every item (quit among them) can be reached: with no room at its left (the
            // mini window at the screen's left edge) the panel opens at its right, and it
            // never reaches past the screen's edges.
            const QRect screen = plat::services().screen->screenTwips();
            const double w = panel->Width(), h = panel->Height();
            const double right = double(screen.left()) + screen.width(), bottom = double(screen.top()) + screen.height();
            double left = Left() - w;
            if (left < screen.left()) left = double(Left()) + Width();
            left = std::max<double>(screen.left(), std::min(left, right - w));
            const double top = std::max<double>(screen.top(), std::min<double>(Top(), bottom - h));
            panel->SetTop(top);
            panel->SetLeft(left);
            panel->Show();
        }
    }
}

void Form5::Timer1_Timer() {
    Form19& strip = rt::form<Form19>();
    if (Visible()) {
        strip.Label1->SetCaption(rt::form<Form1>().Label1->Caption());
        // Only real changes reach the window: this runs a hundred times a second.
        if (strip.Left() != Left() - 3000) strip.SetLeft(Left() - 3000);
        if (strip.Top() != Top()) strip.SetTop(Top());
        if (Timer1.Interval() == 1000) Timer1.SetInterval(10);
        if (strip.Width() == 0 && !strip.Label1->Caption().isEmpty()) {
            strip.SetWidth(Form19::OpenWidth);
            strip.raise();
        }
    } else {
        if (Timer1.Interval() == 10) Timer1.SetInterval(1000);
        strip.SetWidth(0);
    }
}
