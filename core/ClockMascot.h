#pragma once
// The clock mascot: a small clock with moving hands that drops, climbs and rests on the desktop.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <QColor>
#include <array>

// A straight line drawn over a picture box, in the box's pixels.
struct LineShape {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QColor BorderColor = Qt::black;
    int BorderWidth = 1;
};

// The clock's face: the current frame with the three hands over it.
class MascotPicture : public rt::PictureBox {
  public:
    explicit MascotPicture(QWidget* parent) : rt::PictureBox(parent) {}
    // Hour, minute and second hand, drawn in that order.
    std::array<LineShape, 3> hands;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

class Form23 : public rt::Form {
    Q_OBJECT
  public:
    // Both frames keep the face's centre here; the hands turn around it.
    static constexpr double CentreX = 32, CentreY = 35;

    Form23();
    void Form_Load() override;

    MascotPicture* Picture1;                          // the visible clock
    rt::ControlArray<rt::PictureBox> Picture2;        // the two frames
    LineShape& Line1() { return Picture1->hands[0]; } // hour hand
    LineShape& Line2() { return Picture1->hands[1]; } // minute hand
    LineShape& Line3() { return Picture1->hands[2]; } // second hand
    rt::TextBox* Text1;                               // RestLine: the top, in twips, it comes to rest at
    rt::Timer Timer1{300};
    plat::TransFormControl* ysTransForm1;

    double MascotGrabX = 0, MascotGrabY = 0; // pixels in Picture1 at the last mouse-down
    int MascotFrame = 0;
    int shownFrame_ = -1; // the frame Picture1 holds
    int MascotClimbing = 0;
    int MascotAnimating = 0;

    void Timer1_Timer();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);
    // Puts the hands at the time "hh:mm:ss".
    void SetHands(const QString& timeText);
    // Paints frame MascotFrame into Picture1.
    void PaintFrame();
};
