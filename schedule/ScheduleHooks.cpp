// The schedule's windows as the core reaches them.

#include "schedule/ScheduleHooks.h"

#include "core/AssistantState.h"
#include "core/AssistantWindow.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"
#include "schedule/QuickMemo.h"
#include "schedule/Reminders.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodaySchedule.h"
#include "schedule/TodayScheduleWindow.h"
#include "schedule/WeeklyNoticeEditor.h"
#include "schedule/WeeklyNoticePopup.h"
#include "platform/services.h"

#include <QAbstractItemModel>

namespace {

// The weekly notices and their pop-up: a notice written or the windows closing wake her
// resting queue timer (the next tick would load them again).
void watchTimedNotices(Form1& f, const std::function<void()>& wake) {
    Form20& notices = rt::form<Form20>();
    if (f.watchedNotices_ != &notices) {
        f.watchedNotices_ = &notices;
        QAbstractItemModel* model = notices.List1->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &f, wake);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &f, wake);
        QObject::connect(model, &QAbstractItemModel::modelReset, &f, wake);
        QObject::connect(&notices, &QObject::destroyed, &f, wake);
    }
    Form21& popup = rt::form<Form21>();
    if (f.watchedPopup_ != &popup) {
        f.watchedPopup_ = &popup;
        QObject::connect(&popup, &QObject::destroyed, &f, wake);
    }
}

void moveTopThenLeft(rt::Form& f, double left, double top) {
    f.SetTop(top);
    f.SetLeft(left);
}

} // namespace

void InstallScheduleHooks() {
    WindowHooks& h = Hooks();
    // Reading whether the book is shown opens it hidden.
    h.scheduleBookShown = [] { return rt::form<sr001>().Visible(); };
    h.fillTodaySchedule = [] {
        rt::form<sr001>();
        rt::unload<sr001>();
    };
    h.closeTodaySchedule = [] { rt::unload<Form9>(); };
    h.rebuildTodaySchedule = [] { RebuildTodayScheduleList(); };
    h.scheduleReminders = ScheduleRemindersStep;
    h.scheduleRemindersQuietMs = ScheduleRemindersQuietMs;
    h.checkMemoAlarm = CheckMemoAlarm;
    h.checkTimedNotices = CheckTimedNotices;
    h.timedNoticesIdle = TimedNoticesIdle;
    h.watchTimedNotices = watchTimedNotices;
    // The notice card stays above other windows only while hers do.
    h.onTop.emplace(OnTopNoticeCard, [](bool on) {
        if (rt::isLoaded<Form21>()) plat::services().topmost->setTopmost(&rt::form<Form21>(), on);
    });

    // The quick memo: its place (touching it loads it), its first place, opened when her
    // message about it is spoken while its box is still ticked, closed at once when unticked.
    h.quickMemoPlace = [] {
        MultiText& memo = rt::form<MultiText>();
        return QPointF(memo.Left(), memo.Top());
    };
    h.quickMemoToFirstPlace = [](const QRect& screen) {
        MultiText& memo = rt::form<MultiText>();
        const double sw = screen.width(), sh = screen.height();
        moveTopThenLeft(memo, sw - memo.Width(), sh / 2);
        // It comes back closed: its close tab goes.
        memo.Command3->SetVisible(false);
    };
    h.messageActions[QStringLiteral("1423*")] = [] {
        if (!OptionTicked(17)) return;
        rt::form<MultiText>().Show();
        Module().QuickMemoOn = 1;
    };
    h.optionTickEffects.emplace(17, [](int value) {
        if (value != 1) rt::unload<MultiText>(rt::FormCode);
    });
}
