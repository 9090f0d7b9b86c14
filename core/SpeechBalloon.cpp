/*
 * Builds the two balloon windows: Form15 beside the full-size assistant and Form19 beside the mini
 * window. Both are disabled and shown without activation, so they take no input. Their pictures
 * come through BuiltinPicture, which falls back to a drawn panel when a picture is missing.
 * PlaceSpeechBalloon lines the large balloon's top up with Form1 and picks a side from where her
 * centre falls; PointTail then moves the body and the tail to match.
 */
#include "core/SpeechBalloon.h"
#include "core/OptionStore.h"

#include "core/AssistantState.h"
#include "core/AssistantWindow.h"
#include "platform/services.h"
#include "platform/builtinpictures.h"

#include <QFile>
#include <QPainter>

QImage BuiltinPicture(const QString& name, QSize fallbackSize) {
    const QImage img = builtin::Picture(name);
    if (!img.isNull()) return img.convertToFormat(QImage::Format_RGB32);
    // Missing picture: a plain rounded panel keeps the window usable.
    QImage fallback(fallbackSize, QImage::Format_RGB32);
    // The corners outside the rounded rectangle keep this fill, the key colour.
    fallback.fill(qRgb(255, 0, 255));
    QPainter p(&fallback);
    p.setBrush(QColor(255, 253, 245));
    p.setPen(QPen(QColor(138, 109, 90), 2));
    p.drawRoundedRect(QRectF(1, 1, fallbackSize.width() - 2, fallbackSize.height() - 2), 8, 8);
    return fallback;
}

Form15::Form15() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form15"));
    setEnabled(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    Move(0, 0, 5340, 1050);
    ysTransForm1 = new plat::TransFormControl(this);
    Picture1 = new rt::PictureBox(this);
    Picture1->Move(180, 180, 4860, 675);
    Picture1->SetPicture(BuiltinPicture(QStringLiteral("balloon.png"), QSize(324, 45)));
    Label1 = new rt::Label(Picture1);
    Label1->Move(60, 60, 4755, 615);
    Label1->setFont(QFont(QStringLiteral("ＤＦＰPOP体"), 12));
    // The text keeps off the balloon's rounded border.
    Label1->setStyleSheet(QStringLiteral("color: #4a3a34; background: transparent; padding-left: 6px;"));
    TailLeft = new rt::PictureBox(this);
    TailLeft->SetPicture(KeyColourSeeThrough(BuiltinPicture(QStringLiteral("balloon_tail_left.png"), QSize(24, 24))));
    TailRight = new rt::PictureBox(this);
    TailRight->SetPicture(KeyColourSeeThrough(BuiltinPicture(QStringLiteral("balloon_tail_right.png"), QSize(24, 24))));
    TailLeft->SetVisible(false);
    TailRight->SetVisible(false);
}

void Form15::Form_Load() {
    rt::setFontName(Label1, UiFontName());
    PointTail(false);
}

void Form15::PointTail(bool towardsLeft) {
    const int side = towardsLeft ? -1 : 1;
    // A repeat of the current side returns without moving anything. tailSide_ starts at 0, so the
    // first call always lays the balloon out.
    if (side == tailSide_) return;
    tailSide_ = side;
    // The body keeps its place and the tail sits on the side towards her, over the body's
    // edge so that the outline runs on into the tail.
    const int bodyLeft = towardsLeft ? 450 : 180;
    Picture1->Move(bodyLeft, 180, 4860, 675);
    TailLeft->Move(bodyLeft - 315, 405, 360, 360);
    TailRight->Move(bodyLeft + 4860 - 45, 405, 360, 360);
    TailLeft->SetVisible(towardsLeft);
    TailRight->SetVisible(!towardsLeft);
    (towardsLeft ? TailLeft : TailRight)->raise();
    ysTransForm1->TransForm(true);
}

Form19::Form19() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form19"));
    setEnabled(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    Move(0, 0, OpenWidth, 435);
    Picture1 = new rt::PictureBox(this);
    Picture1->Move(0, 0, OpenWidth, 435);
    Picture1->SetBackColor(Qt::white);
    Picture1->SetPicture(BuiltinPicture(QStringLiteral("mini_balloon.png"), QSize(197, 29)));
    Label1 = new rt::Label(Picture1);
    Label1->Move(60, 60, 2835, 315);
    Label1->setFont(QFont(QStringLiteral("ＤＦＰPOP体"), 6.75));
    Label1->setStyleSheet(QStringLiteral("color: #4a3a34; background: transparent;"));
}

void Form19::Form_Load() {
    // Starts closed at width 0.
    SetWidth(0);
    Show();
    rt::setFontName(Label1, UiFontName());
    // Its picture has rounded corners on the key colour; cut them away like the others.
    plat::services().shaper->setShape(this, plat::TransFormControl::outline(Picture1->Picture()));
}

void PlaceSpeechBalloon() {
    Form1& f1 = rt::form<Form1>();
    Form15& b = rt::form<Form15>();
    const double L = f1.Left(), T = f1.Top(), W = f1.Width();
    const double S = plat::services().screen->screenTwips().width();
    b.SetTop(T);
    // Example: on a screen 15360 wide, with L = 3000 and W = 3000, her centre at 4500 is at most
    // 5120. The balloon then starts at 5000 with its tail on the left. Otherwise its right edge
    // sits at L + W/3.
    const bool toHerRight = L + W / 2 <= S / 3;
    if (toHerRight)
        b.SetLeft(L + W - W / 3);
    else
        b.SetLeft(L + W / 3 - b.Width());
    b.PointTail(toHerRight);
}
