#include "core/ClockMascot.h"

#include "platform/services.h"
#include "platform/windowmove.h"
#include "runtime/text/numtext.h"
#include "runtime/twips.h"
#include "platform/builtinpictures.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <utility>

namespace {

// The hands' gold, &H0000C0C0&.
const QColor HandGold(0xC0, 0xC0, 0x00);

QImage framePicture(int n) {
    return builtin::Picture(QStringLiteral("clock_frame%1.png").arg(n)).convertToFormat(QImage::Format_RGB32);
}

// The old formula's pi, kept so the hands stand exactly where they always stood.
constexpr double HandPi = 3.1415;

// Cosine and sine by their series, for the table below, which the compiler works out.
constexpr std::pair<double, double> cosSin(double a) {
    constexpr double pi = 3.14159265358979323846;
    while (a > pi) a -= 2 * pi;
    while (a < -pi) a += 2 * pi;
    double c = 0, s = 0, term = 1; // a^n / n!
    for (int n = 0; n < 40; ++n) {
        (n % 2 ? s : c) += (n % 4 < 2 ? term : -term);
        term *= a / (n + 1);
    }
    return {c, s};
}

// The hands only point at whole minutes of the dial: every 6 degrees from -90 (twelve
// o'clock). Taking them from a table keeps the mathematics library's sine, whose code and
// tables would stay mapped for as long as she rests, out of the clock's every second.
constexpr auto HandDirections = [] {
    std::array<std::pair<double, double>, 60> t{};
    for (int i = 0; i < 60; ++i) t[size_t(i)] = cosSin((i * 6 - 90) * HandPi / 180);
    return t;
}();

// A hand's free end at `degrees` (0 = three o'clock, growing clockwise as pixel y grows
// downwards) and `length` pixels from the face's centre.
QPointF handEnd(int degrees, double length) {
    const int step = degrees + 90;
    if (step >= 0 && step < 360 && step % 6 == 0) {
        const auto [c, s] = HandDirections[size_t(step / 6)];
        return {Form23::CentreX + length * c, Form23::CentreY + length * s};
    }
    const double a = degrees * HandPi / 180;
    return {Form23::CentreX + length * std::cos(a), Form23::CentreY + length * std::sin(a)};
}

// The number in the two characters of the time text at `at`: two plain digits are read
// at once (twice a second), anything else as any number is read.
int timeField(const QString& timeText, int at) {
    if (timeText.size() >= at + 2) {
        const QChar a = timeText.at(at), b = timeText.at(at + 1);
        if (a >= u'0' && a <= u'9' && b >= u'0' && b <= u'9') return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    }
    return int(rt::Val(timeText.mid(at, 2)));
}

// How far a hand's pixels reach from its line: half its width, the rim, the round caps and
// the antialiasing.
QRect handBounds(const LineShape& h) {
    const double reach = h.BorderWidth / 2.0 + 0.8 + 1.5;
    return QRectF(QPointF(h.X1, h.Y1), QPointF(h.X2, h.Y2))
        .normalized()
        .translated(0.5, 0.5)
        .adjusted(-reach, -reach, reach, reach)
        .toAlignedRect();
}

} // namespace

MascotPicture::MascotPicture(QWidget* parent) : rt::PictureBox(parent) {
    // The face covers the whole box: nothing beneath it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& MascotPicture::face() {
    const QImage& picture = Picture();
    const qint64 id = picture.cacheKey();
    // The frame shown last stays first, the other frame second.
    if (faces_[0].picture != id) std::swap(faces_[0], faces_[1]);
    Face& f = faces_[0];
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (f.picture == id && f.hourAndMinute[0] == hands[0] && f.hourAndMinute[1] == hands[1] &&
        f.image.size() == pixels && f.image.devicePixelRatio() == ratio)
        return f.image;
    f.picture = id;
    f.hourAndMinute = {hands[0], hands[1]};
    // Drawn into the same image again, which keeps its paint engine.
    if (f.image.size() != pixels) f.image = QImage(pixels, QImage::Format_RGB32);
    f.image.setDevicePixelRatio(ratio);
    f.image.fill(palette().color(QPalette::Window));
    QPainter p(&f.image);
    if (!picture.isNull()) p.drawImage(0, 0, picture);
    p.setRenderHint(QPainter::Antialiasing);
    drawHand(p, hands[0]);
    drawHand(p, hands[1]);
    return f.image;
}

void MascotPicture::drawHand(QPainter& p, const LineShape& h) {
    const QLineF line(h.X1 + 0.5, h.Y1 + 0.5, h.X2 + 0.5, h.Y2 + 0.5);
    // A thin dark rim keeps the gold hands readable on the pale face.
    if (h.BorderColor == HandGold) {
        p.setPen(QPen(QColor(0x5a, 0x4a, 0x10), h.BorderWidth + 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(line);
    }
    p.setPen(QPen(h.BorderColor, h.BorderWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(line);
}

void MascotPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, face());
    // The second hand moves every second: a thin line drawn over the kept face.
    p.setRenderHint(QPainter::Antialiasing);
    drawHand(p, hands[2]);
}

void MascotPicture::showFrame(const QImage& frame) {
    const QImage& was = Picture();
    if (frame.cacheKey() == was.cacheKey()) return;
    const qint64 a = std::min(was.cacheKey(), frame.cacheKey()), b = std::max(was.cacheKey(), frame.cacheKey());
    if (difference_.a != a || difference_.b != b) {
        // The frames share the face and differ in the feet and arms (and the outline
        // there); a whole repaint would be cut by the outline into a request per row.
        QRegion region;
        const int w = width(), h = height();
        if (was.isNull() || frame.isNull() || was.size() != frame.size() || was.format() != frame.format()) {
            region = rect();
        } else {
            for (int y = 0; y < std::min(h, frame.height()); ++y) {
                const auto* p = reinterpret_cast<const QRgb*>(was.constScanLine(y));
                const auto* q = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
                const int n = std::min(w, frame.width());
                int first = 0, last = n - 1;
                while (first < n && p[first] == q[first]) ++first;
                while (last > first && p[last] == q[last]) --last;
                if (first < n) region += QRect(first, y, last - first + 1, 1);
            }
        }
        difference_ = {a, b, region};
    }
    takePicture(frame);
    update(difference_.region);
}

void MascotPicture::handsMoved(const std::array<LineShape, 3>& before) {
    // Only where a hand was or is now: the window's outline cuts a whole repaint into a
    // request per row of pixels.
    QRegion changed;
    for (size_t i = 0; i < hands.size(); ++i)
        if (!(before[i] == hands[i])) changed += QRegion(handBounds(before[i])) + handBounds(hands[i]);
    if (!changed.isEmpty()) update(changed);
}

Form23::Form23() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form23"));
    SetCaption(QStringLiteral("watch"));
    Move(0, 0, 915, 960);
    ysTransForm1 = new plat::TransFormControl(this);

    for (int i = 0; i < 2; ++i) {
        auto* frame = new rt::PictureBox(this);
        frame->Move(1200, 1000 * i, 1155, 975);
        frame->SetPicture(framePicture(i));
        frame->SetVisible(false);
        Picture2.add(frame);
    }
    Picture1 = new MascotPicture(this);
    Picture1->Move(0, 0, 960, 960);
    Picture1->SetPicture(framePicture(0));
    // At design the clock reads twelve o'clock.
    Line1() = {CentreX, CentreY, CentreX, CentreY - 6, HandGold, 3};
    Line2() = {CentreX, CentreY, CentreX, CentreY - 10, HandGold, 2};
    Line3() = {CentreX, CentreY - 1, CentreX, CentreY - 10, Qt::black, 1};

    Text1 = rt::TextBox::field(this, QStringLiteral("1000"));
    Text1->Move(1200, 2000, 600, 300);
    Text1->SetVisible(false);

    // It walks in steps ten times a second: only its position goes to the window system.
    MoveShown = [this](QPoint at) { return plat::MoveShownWindow(this, at); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    // Loaded for its place while the clock is switched off, it does not walk unseen; shown,
    // it goes on from where it stood.
    Timer1.idle = [this] { return !Visible(); };
    wakeWhileShown(Timer1);
    Picture1->MouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
    Picture1->MouseMove = [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); };
    Picture1->MouseUp = [this](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y); };
}

void Form23::Form_Load() {
    ysTransForm1->TransForm(true);
    PaintFrame();
}

void Form23::PaintFrame() {
    // The same frame again is the same picture and the same outline: nothing to redraw.
    if (MascotFrame == shownFrame_) return;
    shownFrame_ = MascotFrame;
    Picture1->showFrame(Picture2(MascotFrame)->Picture());
    // The two frames have different outlines (the feet and arms move), so the window
    // follows the frame it shows.
    ysTransForm1->TransForm(true);
}

void Form23::SetHands(const QString& timeText) {
    const int h = timeField(timeText, 0);
    const int m = timeField(timeText, 3);
    const int s = timeField(timeText, 6);
    // The hour hand jumps from hour to hour; the minutes do not move it.
    const QPointF hour = handEnd((h <= 11 ? h : h - 12) * 30 - 90, 6);
    const QPointF minute = handEnd(m * 6 - 90, 10);
    const QPointF second = handEnd(s * 6 - 90, 10);
    // Asked twice a second, the hands move once a second: repaint only when they moved.
    const std::array<LineShape, 3> before = Picture1->hands;
    Line1().X2 = hour.x(), Line1().Y2 = hour.y();
    Line2().X2 = minute.x(), Line2().Y2 = minute.y();
    Line3().X2 = second.x(), Line3().Y2 = second.y();
    Picture1->handsMoved(before);
}

// One step of the drop, walk and climb, or the end of a rest.
void Form23::Timer1_Timer() {
    const QString restText = Text1->Text();
    if (restText != restText_) restText_ = restText, rest_ = rt::Val(restText);
    const double rest = rest_;
    const double top = Top();
    if (Timer1.Interval() >= 1000) Timer1.SetInterval(100);
    if (top > rest + 1300) MascotClimbing = 1;
    if (MascotClimbing == 1) {
        // It climbs on every second tick, when its feet are together.
        if (MascotFrame == 0) SetTop(Top() - 50);
        MascotAnimating = 1;
        if (Top() <= rest) {
            MascotClimbing = 0;
            MascotAnimating = 0;
            // A rest of 1.0 to 30.7 seconds.
            Timer1.SetInterval(int(plat::services().random->next() * 100) * 300 + 1000);
        }
    } else {
        if (top > rest + 800) MascotAnimating = 1;
        SetTop(Top() + 50);
    }
    MascotFrame = MascotFrame == 0 ? 1 : 0;
    if (MascotAnimating == 0) MascotFrame = 0;
    PaintFrame();
}

void Form23::Picture1_MouseDown(int, int, double x, double y) {
    MascotGrabX = x / rt::TwipsPerPixel;
    MascotGrabY = y / rt::TwipsPerPixel;
}

// The pointer's offset in pixels moves the window by as many twips, so the clock creeps
// after the pointer rather than jumping to it, walking all the way.
void Form23::Picture1_MouseMove(int button, int, double x, double y) {
    if (button == 0) return;
    SetTop(Top() + (y / rt::TwipsPerPixel - MascotGrabY));
    SetLeft(Left() + (x / rt::TwipsPerPixel - MascotGrabX));
    MascotAnimating = 1;
}

// Where it is let go becomes the line it rests on.
void Form23::Picture1_MouseUp(int, int, double, double) {
    MascotAnimating = 0;
    plat::SettleShownWindow(this);
    Hide();
    Show();
    Text1->SetText(rt::numberText(Top()));
}
