#include "core/ShutdownConfirm.h"
#include "core/WindowStacking.h"
#include "runtime/timer.h"

#include "core/SpeechBalloon.h"
#include "core/LauncherBar.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "runtime/twips.h"

#include <QPointer>
#include <algorithm>

Form22::Form22() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("Form22"));
    // A small tool frame without a close box: the only ways out are its two buttons.
    setWindowFlags(Qt::Window | Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    SetCaption(QStringLiteral("Ｗｉｎｄｏｗｓ終了確認  (Merrowin)"));
    // A little wider than the old design, so that a title bar font of today shows the
    // whole caption.
    Move(0, 0, DesignWidth, 2280);
    setFixedSize(rt::toPixels(DesignWidth), rt::toPixels(2280));

    Image1 = new rt::Image(this);
    Image1->Move(180, 150, 480, 480);
    Image1->SetPicture(KeyColourSeeThrough(BuiltinPicture(QStringLiteral("shutdown_icon.png"), QSize(32, 32))));

    Label1 = new rt::Label(this, QStringLiteral("Ｗｉｎｄｏｗｓをシャットダウンしますか？。"));
    Label1->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->Move(780, 150, DesignWidth - 900, 480);

    Label2 = new rt::Label(this, QStringLiteral("自動シャットダウンまで"));
    Label2->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: #404040;"));
    Label2->Move(0, 720, DesignWidth, 360);

    Label3 = new rt::Label(this);
    QFont big(QStringLiteral("ＭＳ Ｐゴシック"));
    big.setPointSizeF(20.25);
    big.setBold(true);
    Label3->setFont(big);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setStyleSheet(QStringLiteral("color: #e00000;"));
    Label3->Move(0, 1080, DesignWidth, 540);

    Command1 = new rt::CommandButton(this, QStringLiteral("シャットダウン"));
    Command1->Move(DesignWidth / 2 - 1800, 1740, 1650, 405);
    Command2 = new rt::CommandButton(this, QStringLiteral("キャンセル"));
    Command2->Move(DesignWidth / 2 + 150, 1740, 1650, 405);

    Timer1.onTimer = [this] { Timer1_Timer(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
}

void Form22::Form_Load() {
    const QRect screen = plat::services().screen->screenTwips();
    Move(screen.width() / 2.0 - Width() / 2.0, screen.height() / 2.0 - Height() / 2.0);
    // The last window of the run stands in the screen's middle, whatever else is left there.
    KeepOwnPlace(*this);
    plat::services().topmost->setTopmost(this, true);
    Show();
    Countdown = 999;
    started_ = rt::scheduler().nowMs();
    Timer1.SetInterval(1);
}

void Form22::Form_QueryUnload(int& cancel, int) {
    // It goes only with the end of the program.
    cancel = 1;
}

QString Form22::CountdownText(int hundredths) {
    const auto digit = [](int d) { return QChar(0xFF10 + d); };
    return QString(digit(hundredths / 100 % 10)) + QLatin1Char('.') + digit(hundredths / 10 % 10) +
           digit(hundredths % 10);
}

void Form22::Timer1_Timer() {
    if (Countdown <= 0) {
        Timer1.SetInterval(0);
        Countdown = 0;
        Command1->SetEnabled(false);
        Command2->SetEnabled(false);
        ShutDownWindows();
        return;
    }
    // The count follows the clock, not the number of ticks: a busy or coarse timer must
    // not stretch ten seconds into twenty. The clock is the timers' monotonic one, so
    // setting the wall clock forward cannot cut the user's time to cancel.
    const qint64 elapsedMs = rt::scheduler().nowMs() - started_;
    const int byClock = 999 - int(std::min<qint64>(elapsedMs / 10, 999));
    Countdown = std::max(0, std::min(Countdown - 1, byClock));
    Label3->SetCaption(CountdownText(Countdown));
    Label2->SetCaption(QStringLiteral("自動シャットダウンまで"));
}

void Form22::Command1_Click() {
    Timer1.SetInterval(0);
    Command1->SetEnabled(false);
    Command2->SetEnabled(false);
    ShutDownWindows();
}

void Form22::Command2_Click() {
    Timer1.SetInterval(0);
    Label2->SetCaption(QStringLiteral("シャットダウン中止"));
    Command1->SetEnabled(false);
    Command2->SetEnabled(false);
    if (ended_) return;
    ended_ = true;
    EndSystem();
}

void Form22::ShutDownWindows() {
    if (ended_) return;
    ended_ = true;
    // The system is asked and she goes on meanwhile; its answer ends her.
    Label2->SetCaption(QStringLiteral("シャットダウン中"));
    plat::services().shutDown->request([self = QPointer<Form22>(this)](const QString& failure) {
        if (self && !failure.isEmpty()) {
            // A refused shut-down must not look like one under way; the box that says why
            // must not end up behind this topmost window.
            self->Label2->SetCaption(QStringLiteral("シャットダウン中止"));
            plat::services().topmost->setTopmost(self, false);
            plat::services().messageBoxes->show(QStringLiteral("シャットダウンできませんでした。\n%1").arg(failure),
                                                plat::mb::Exclamation);
        }
        EndSystem();
    });
}

void ShowShutDownConfirmation() {
    rt::form<Form22>();
}
