#pragma once
// The clock mascot: a small clock with moving hands that drops, climbs and rests on the desktop.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <array>

class QPainter;

// A straight line drawn over a picture box, in the box's pixels.
struct LineShape {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QColor BorderColor = Qt::black;
    int BorderWidth = 1;
    bool operator==(const LineShape&) const = default;
};

// The clock's face: the current frame with the three hands over it.
class MascotPicture : public rt::PictureBox {
  public:
    explicit MascotPicture(QWidget* parent);
    // Hour, minute and second hand, drawn in that order.
    std::array<LineShape, 3> hands;
    // Repaints what the hands covered before they moved and what they cover now.
    void handsMoved(const std::array<LineShape, 3>& before);
    // Shows another frame, repainting only the pixels in which it differs from the one shown.
    void showFrame(const QImage& frame);
    // The face without the second hand: the picture with the hour and minute hands over it.
    const QImage& face();

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    static void drawHand(QPainter& p, const LineShape& hand);
    // The faces drawn last, one per frame picture (by its identity), kept while the hour and
    // minute hands stand still: a step that only moves the window or swaps the frame, or a
    // new second, draws no thick hand anew.
    struct Face {
        qint64 picture = 0;
        std::array<LineShape, 2> hourAndMinute;
        QImage image;
    };
    std::array<Face, 2> faces_;
    // Where the last two pictures shown one after the other differ, by their identities.
    struct Difference {
        qint64 a = 0, b = 0;
        QRegion region;
    } difference_;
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
    // RestLine read last, kept while its text stays the same: it is read on every step.
    QString restText_;
    double rest_ = 0;

    void Timer1_Timer();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);
    // Puts the hands at the time "hh:mm:ss".
    void SetHands(const QString& timeText);
    // Paints frame MascotFrame into Picture1.
    void PaintFrame();
};
