#include "core/TaskbarTitle.h"

#include "core/AssistantWindow.h"
#include "core/SpeechBalloon.h"
#include "core/MessageTable.h"

#include <QIcon>
#include <QPixmap>
#include <QRegion>

const QString Form14::MarqueeText = QStringLiteral("Merrowin Merrowin  by 『Brisklow』 Merrowin");

Form14::Form14() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("Form14"));
    // An ordinary window, so that it gets a taskbar button (whose menu closes it); it stands
    // off the screen, where only that button shows. A window manager keeps a piece of every
    // window on the screen (openbox a tenth of it, frame included), which would show at the
    // top-left corner: the window has no frame, and it is cut down to its own top-left
    // pixel, the one farthest off the screen, so nothing of it can be seen.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("Merrowin"));
    Move(-960, -675, 780, 30);
    setMask(QRegion(0, 0, 1, 1));
    // Her face as the button's icon.
    const QImage face = BuiltinPicture(QStringLiteral("char0_preview.png"), QSize(120, 160));
    if (!face.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(face.copy(10, 10, 100, 100))));
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form14::Timer1_Timer() {
    ++ScrollPosition;
    if (ScrollPosition > MarqueeText.size() - MarqueeWidth) ScrollPosition = 1;
    SetCaption(MarqueeText.mid(ScrollPosition - 1, MarqueeWidth));
}

void Form14::Form_QueryUnload(int&, int unloadMode) {
    CloseReason = unloadMode;
}

void Form14::Form_Unload(int&) {
    // The program's own close (the option cleared, the exit, the exit at the session's end)
    // is no request to end.
    if (CloseReason == rt::FormCode || CloseReason == rt::AppWindows) return;
    // Closing her taskbar button is how the user asks her to leave: she stops keeping
    // her place and watching the clock, and says goodbye; the goodbye ends the program.
    rt::form<Form1>().StopForGoodbye();
    QueueMessage(QStringLiteral("0821"));
    QueueMessage(QStringLiteral("0822"));
}
