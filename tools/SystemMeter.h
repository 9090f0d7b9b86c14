#pragma once
// What the CPU meter and the memory meter share: a borderless strip with one gauge picture,
// an opening animation through the eleven gauge frames, a glide to the meter's home, then
// a measurement every 100 ms. The interval of Timer1 is the meter's state.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

struct TwipsPoint;

// The gauge frame for a reading X on the 0..10 scale: rounded to the nearest frame, halves
// to the even one, and kept within 0..10.
int GaugeFrame(double x);

// The smallest rectangle holding every pixel in which two pictures of the same size differ
// (empty when they are alike); both whole when they cannot be compared pixel by pixel.
QRect ChangedPart(const QImage& a, const QImage& b);

class SystemMeter : public rt::Form {
    Q_OBJECT
  public:
    // The states, as intervals of Timer1 in milliseconds.
    static constexpr int Waiting = 10001; // before the opening: about ten seconds
    static constexpr int Settled = 45;    // arrived at home
    static constexpr int Resting = 999;   // a second's rest before the first measurement
    static constexpr int Measuring = 100;
    static constexpr int FrameCount = 11;

    // Picture1 and its frames come from the built-in gauge pictures; the name plate shows
    // until the first frame.
    SystemMeter(const QString& caption, int heightTwips, const QString& namePlate);
    ~SystemMeter() override;

    rt::PictureBox* Picture1;              // the gauge on show
    rt::ControlArray<rt::PictureBox> Picture2; // the eleven gauge frames, hidden
    rt::Timer Timer1{0};                   // the state machine
    plat::TransFormControl* ysTransForm1;

    void Form_Load() override;
    // An unloaded meter's timers stop at once, before the window itself goes.
    void Form_Unload(int& cancel) override;
    void Timer1_Timer();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);

    int State() const { return Timer1.Interval(); }
    // The frame Picture1 shows; -1 for the name plate.
    int ShownFrame() const { return shownFrame_; }
    // The window's place as the glide keeps it, in single-precision twips.
    float MeterLeft() const;
    float MeterTop() const;

  protected:
    // What differs between the two meters.
    virtual double StartTopOffset() const = 0;   // added to screen height / 2
    virtual double HomeTopOffset() const = 0;    // added to screen height / 1.3
    virtual int GlideState() const = 0;
    virtual TwipsPoint& Home() const = 0;
    virtual void Measure() = 0;
    // The CPU meter's own work at the rest state and at load.
    virtual void Rested() {}
    virtual void Loaded() {}
    virtual void Unloaded() {}
    virtual struct MeterDragStart& dragStart() const = 0;

    void ShowFrame(int k);
    void SetMeterPosition(double left, double top);

  private:
    // True when the meter must wait: it is hidden, or she is on neither of her windows.
    bool Paused() const;
    // One eighth of the way home; true once both gaps are under 10 twips.
    bool GlideStep();

    int shownFrame_ = -1;
    float left_ = 0, top_ = 0;
    // Came to measuring while another meter measured: takes up that meter's beat at its
    // next tick.
    bool joinsBeat_ = false;
};

// The drag start of each meter: kept while the program runs, across closing and loading
// the window again.
struct MeterDragStart {
    float x = 0;
    float y = 0;
};
