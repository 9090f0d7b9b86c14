// The clock-driven events of the assistant window and the clock mascot's keeper.

#include "core/ClockEvents.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"

#include "core/AssistantWindow.h"
#include "core/ClockMascot.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "platform/sysinfo.h"
#include "runtime/text/numtext.h"

namespace {


// The system-information control of her window, when it has one.
plat::SysInfoControl* sysInfo(Form1& f) {
    return f.findChild<plat::SysInfoControl*>(QStringLiteral("SysInfo1"), Qt::FindDirectChildrenOnly);
}

// Whether the pipeline has nothing waiting: no staged message and nothing pending.
bool pipelineIdle(const Form1& f) {
    return f.PendingMessage.isEmpty() && f.Text2->Text().isEmpty();
}

// Half past each hour the command panel of the current layout gets another decoration.
void ChangePanelDecoration() { CallHook(Hooks().changePanelDecoration); }

// A new day: when the schedule book is not open she beeps, closes yesterday's schedule,
// takes the new date and says so. Reading whether the book is shown opens it hidden.
void NoticeDateChange(Form1& f) {
    if (CallHook<bool>(Hooks().scheduleBookShown)) return; // she waits until the book is closed
    if (OptionTicked(16)) plat::services().beep->beep();
    CallHook(Hooks().closeTodaySchedule);
    f.Text7->SetText(DateText());
    // Closing yesterday's window took its list with it; without a new one the reminders
    // would find nothing all day.
    CallHook(Hooks().rebuildTodaySchedule);
    QueueMessage(QStringLiteral("1409"));
}

// A meter whose flag is set comes back whenever something has hidden it.
void KeepMetersShown() { CallHook(Hooks().keepMetersShown); }

} // namespace

QString TimeReportText(const QString& timeText) {
    const QString minuteAndSecond = timeText.mid(3, 5);
    const bool longer =
        minuteAndSecond == QLatin1String("00:00") || minuteAndSecond == QLatin1String("30:00");
    return rt::Str(rt::Val(timeText.mid(0, 2))) + QStringLiteral("時") +
           rt::Str(rt::Val(timeText.mid(3, 2))) + QStringLiteral("分です。") +
           (longer ? QString(6, QLatin1Char(' ')) : QString()) + QLatin1Char('|');
}

void Form1::Timer3_Timer() {
    const QString time = TimeText();

    // The time at each full minute; it goes straight to the typewriter, ahead of the queue.
    if (OptionTicked(3)) {
        if (time.mid(3, 5) == QLatin1String("00:00") && pipelineIdle(*this))
            PendingMessage = TimeReportText(time);
        if (time.mid(3, 5) == QLatin1String("30:00") && pipelineIdle(*this))
            PendingMessage = TimeReportText(time);
        if (time.mid(6, 2) == QLatin1String("00") && pipelineIdle(*this))
            PendingMessage = TimeReportText(time);
    }

    if (time.mid(3, 5) == QLatin1String("30:00")) ChangePanelDecoration();

    if (Text7->Text() != DateText()) NoticeDateChange(*this);

    // The battery at thirty seconds past every fifth minute.
    if (OptionTicked(4) &&
        (time.mid(4, 4) == QLatin1String("0:30") || time.mid(4, 4) == QLatin1String("5:30")) &&
        Text2->Text().isEmpty())
        ReportBatteryStatus();

    CallHook(Hooks().keepPageSubscription, *this, time);
    KeepMetersShown();
}

// Every clock event falls on a whole or half minute (the time report at second 0, the
// battery at second 30, the date at midnight, the subscription's band at its minute); the
// ticks between can only find work a window's change brings, and that wakes the timer. It
// ticks again a little before the mark, so a beat that falls just before it is never
// skipped, and on every beat while the date it last saw is not today's (the schedule book
// holds the new day back) or the subscription settings are open.
qint64 Form1::clockEventsQuietMs() {
    if (Text7->Text() != DateText()) return 0;
    if (CallHook<bool>(Hooks().subscriptionSettingsShown)) return 0;
    return MsToWallMark(30) - 200;
}

// The staging step has work when a message is staged, and the clock's hands move with
// each new second: between those it rests. With the clock switched off and gone it rests
// until a message is staged, the clock is switched on or a window changes.
bool Form1::stagingIdle() {
    return Text2->Text().isEmpty() && !OptionTicked(2) && !(rt::isLoaded<Form23>() && rt::form<Form23>().Visible());
}

qint64 Form1::stagingQuietMs() {
    if (!Text2->Text().isEmpty()) return 0;
    return MsToWallMark(1) - 5;
}

void ReportBatteryStatus() {
    const plat::PowerState power = plat::services().power->read();
    switch (power.acLineStatus) {
    case 0:
        QueueMessage(QStringLiteral("1410"));
        break;
    case 1:
        QueueMessage(QStringLiteral("1411"));
        break;
    case 255:
        QueueMessage(QStringLiteral("1412"));
        break;
    default:
        break;
    }
    if (power.batteryPercent == 255)
        QueueMessage(QStringLiteral("1413"));
    else if (power.batteryPercent < 100)
        QueueMessage(QStringLiteral("1414"), {power.batteryPercent});
    else
        QueueMessage(QStringLiteral("1415"));
}

void SysInfo1_SettingChanged() {
    QueueMessage(QStringLiteral("1406"));
}
void SysInfo1_TimeChanged() {
    QueueMessage(QStringLiteral("1408"));
}

void ConnectSystemInformation(Form1& f) {
    if (sysInfo(f)) return;
    auto* control = new plat::SysInfoControl(&f);
    control->setObjectName(QStringLiteral("SysInfo1"));
    control->SettingChanged = [] { SysInfo1_SettingChanged(); };
    control->TimeChanged = [] { SysInfo1_TimeChanged(); };
}

void KeepClockMascot() {
    if (OptionTicked(2)) {
        Form23& clock = rt::form<Form23>();
        if (!clock.Visible()) clock.Show();
        clock.SetHands(TimeText());
    } else if (rt::isLoaded<Form23>() && rt::form<Form23>().Visible()) {
        // Gone with it are its place and its rest line: shown again, it starts from the
        // corner with the design rest line.
        rt::unload<Form23>(rt::FormCode);
    }
}
