#include "tools/SystemMeter.h"

#include "core/AssistantWindow.h"
#include "core/FirstPlaces.h"
#include "core/MiniWindow.h"
#include "core/AssistantState.h"
#include "core/SpeechBalloon.h"
#include "core/OptionStore.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <vector>

int GaugeFrame(double x) {
    if (!(x > 0)) return 0; // also a reading that is not a number
    if (x >= 10) return 10;
    return int(std::nearbyint(x)); // the default rounding: halves to the even frame
}

QRect ChangedPart(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32) return a.rect() | b.rect();
    int top = -1, bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const quint32*>(b.constScanLine(y));
        int x0 = 0, x1 = a.width() - 1;
        while (x0 <= x1 && p[x0] == q[x0]) ++x0;
        if (x0 > x1) continue;
        while (p[x1] == q[x1]) --x1;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {

template <class T> bool loadedAndShown() {
    return rt::isLoaded<T>() && rt::form<T>().Visible();
}

// Every meter window there is, for the shared beat.
std::vector<SystemMeter*>& allMeters() {
    static std::vector<SystemMeter*> meters;
    return meters;
}

} // namespace

SystemMeter::SystemMeter(const QString& caption, int heightTwips, const QString& namePlate)
    : rt::Form(Border::None) {
    SetCaption(caption);
    setAutoFillBackground(true);
    // The readings are in the tool tip, and a meter is never the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    Move(0, 0, 2550, heightTwips);

    ysTransForm1 = new plat::TransFormControl(this);

    for (int k = 0; k < FrameCount; ++k) {
        auto* frame = new rt::PictureBox(this);
        frame->SetAutoSize(true);
        frame->SetPicture(BuiltinPicture(QStringLiteral("meter_gauge%1.png").arg(k), {168, 25}));
        frame->SetVisible(false);
        Picture2.add(frame);
    }
    Picture1 = new rt::PictureBox(this);
    Picture1->SetAutoSize(true);
    Picture1->Move(0, 0, 2520, 375);
    Picture1->SetPicture(BuiltinPicture(namePlate, {168, 25}));
    Picture1->SetToolTipText(QStringLiteral("wait"));
    Picture1->setCursor(Qt::SizeAllCursor);
    // Every gauge picture covers the box whole: a new frame repaints only the box, not the
    // black ground of the window behind it.
    Picture1->setAttribute(Qt::WA_OpaquePaintEvent);

    Timer1.onTimer = [this] { Timer1_Timer(); };
    Picture1->MouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
    Picture1->MouseMove = [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); };
    allMeters().push_back(this);
}

SystemMeter::~SystemMeter() {
    std::erase(allMeters(), this);
}

float SystemMeter::MeterLeft() const {
    // Someone else (the display-change handling) may have moved the window meanwhile.
    return std::lround(left_) == Left() ? left_ : float(Left());
}

float SystemMeter::MeterTop() const {
    return std::lround(top_) == Top() ? top_ : float(Top());
}

void SystemMeter::SetMeterPosition(double left, double top) {
    left_ = float(left);
    top_ = float(top);
    Move(left_, top_);
}

void SystemMeter::Form_Load() {
    // 1. No dragging until the meter has settled.
    Picture1->SetEnabled(false);
    // 2. The start point.
    const QRect screen = plat::services().screen->screenTwips();
    const double sw = screen.width(), sh = screen.height();
    SetMeterPosition(sw - Width() - 50, sh / 2 + StartTopOffset());
    // 3. Without the start-at-last-position option the home is worked out anew.
    if (OptionTick(1) == 0) Home() = {sw - Width() - 50 - 3000, sh / 1.3 + HomeTopOffset()};
    // With it, a home never placed (the shipped 0, 0) is decided from this screen.
    else if (Home().Left == 0 && Home().Top == 0) Home() = FirstMeterHome(&Home() == &Module().CpuMeterHome);
    // 4., 5.
    ysTransForm1->TransForm(true);
    if (OptionTicked(8)) plat::services().topmost->setTopmost(this, true);
    // 6. The opening keeps its exact timings.
    Timer1.SetCoarse(false);
    Timer1.SetInterval(Waiting);
    Loaded();
}

void SystemMeter::Form_Unload(int&) {
    Timer1.SetInterval(0);
    Unloaded();
}

bool SystemMeter::Paused() const {
    if (!Visible()) return true;
    return !loadedAndShown<Form1>() && !loadedAndShown<Form5>();
}

void SystemMeter::ShowFrame(int k) {
    // A new reading often falls on the frame already shown: no repaint then.
    if (k == shownFrame_) return;
    shownFrame_ = k;
    const QImage& next = Picture2(k)->Picture();
    const QImage& shown = Picture1->Picture();
    // Neighbouring frames differ in a segment or two of the bar: only that part is drawn,
    // at once, rather than the whole gauge on a later turn of the event loop.
    if (!shown.isNull() && shown.size() == next.size() && shown.format() == next.format())
        Picture1->ReplacePictureNow(next, ChangedPart(shown, next));
    else
        Picture1->SetPicture(next);
}

bool SystemMeter::GlideStep() {
    const TwipsPoint home = Home();
    const float left = float(double(MeterLeft()) + (home.Left - double(MeterLeft())) / 8);
    left_ = left;
    SetLeft(left);
    const float top = float(double(MeterTop()) + (home.Top - double(MeterTop())) / 8);
    top_ = top;
    SetTop(top);
    return std::abs(double(left) - home.Left) < 10 && std::abs(double(top) - home.Top) < 10;
}

void SystemMeter::Timer1_Timer() {
    // A meter that came to measuring while another was at it takes that one's beat from
    // here: both then measure on one wake-up, each still every 100 ms.
    if (State() == Measuring) {
        for (SystemMeter* other : allMeters()) {
            if (other == this || !other->joinsBeat_) continue;
            other->joinsBeat_ = false;
            if (other->State() == Measuring) other->Timer1.SetInterval(Measuring);
        }
    }
    if (Paused()) return;
    const int state = State();
    if (state == Waiting) {
        ShowFrame(0);
        Timer1.SetInterval(59);
    } else if (state >= 50 && state <= 59) {
        // The opening: frames 1 to 10 at ever shorter intervals.
        ShowFrame(60 - state);
        Timer1.SetInterval(state == 50 ? GlideState() : state - 1);
    } else if (state == GlideState()) {
        if (GlideStep()) Timer1.SetInterval(Settled);
    } else if (state == Settled) {
        Timer1.SetInterval(Resting);
    } else if (state == Resting) {
        Rested();
        const TwipsPoint home = Home();
        SetMeterPosition(home.Left, home.Top);
        Picture1->SetEnabled(true);
        // Measuring, both meters tick on the same round tenths of a second, so the program
        // wakes once for the two: a meter that joins the other's beat below is started a
        // little after it (however late that tick came), and two exact timers that far
        // apart would wake it twice.
        Timer1.SetCoarse(true);
        Timer1.SetInterval(Measuring);
        joinsBeat_ = std::any_of(allMeters().begin(), allMeters().end(), [this](const SystemMeter* other) {
            return other != this && other->State() == Measuring && other->Timer1.running();
        });
    } else if (state == Measuring) {
        Measure();
    }
}

void SystemMeter::Picture1_MouseDown(int, int, double x, double y) {
    auto& start = dragStart();
    start.x = float(x);
    start.y = float(y);
}

void SystemMeter::Picture1_MouseMove(int button, int, double x, double y) {
    if (button == 0) return;
    const auto& start = dragStart();
    const double top = MeterTop() + y - start.y;
    top_ = float(top);
    SetTop(top);
    const double left = MeterLeft() + x - start.x;
    left_ = float(left);
    SetLeft(left);
}
