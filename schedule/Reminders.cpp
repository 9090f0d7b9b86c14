// Schedule reminders, the notice memo's alarm and the weekly notices.

#include "schedule/Reminders.h"
#include "platform/dialogguard.h"

#include "core/OptionStore.h"

#include "core/AssistantWindow.h"
#include "schedule/NoticeMemo.h"
#include "schedule/TodayScheduleWindow.h"
#include "schedule/WeeklyNoticeEditor.h"
#include "schedule/WeeklyNoticeFile.h"
#include "schedule/WeeklyNoticePopup.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "runtime/text/numtext.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QHash>

rt::Form* CurrentAssistantWindow() {
    return rt::FormRegistry::find(typeid(Form1));
}

QChar WeekdayMark(const QDate& date) {
    static const char16_t marks[] = u"月火水木金土日"; // Monday is day 1
    return QChar(marks[date.dayOfWeek() - 1]);
}

int NoticeFontSize(qsizetype length, int current) {
    if (length > 40) return 8;
    if (length > 30) return 10;
    if (length > 20) return 14;
    if (length > 10) return 16;
    if (length > 0) return 28;
    return current;
}

namespace {

// What the reminder timer has said in this run, and up to which minute it has looked.
struct ReminderMemory {
    // The minute of the last tick; invalid before the first.
    QDateTime lastMinute;
    // Each reminder said, by day, entry and threshold, with the day it belongs to.
    QHash<QString, QDate> said;
};

ReminderMemory& memory() {
    static RunValue<ReminderMemory> m;
    return m.get();
}

struct Threshold {
    int minutesBefore;
    const char* code;
};
constexpr Threshold Thresholds[] = {{30, "0406"}, {15, "0407"}, {0, "0408"}};

} // namespace

// Each unconfirmed entry of today's list is said 30, 15 and 0 minutes before its time. A
// tick normally looks at its own minute only; a late tick, or a clock that jumped ahead,
// also looks back over the minutes it passed (up to LateReminderMinutes) and says the
// latest reminder it finds there. Nothing is said twice for the same entry on the same day,
// so a clock set back does not repeat what was already said.
void ScheduleRemindersStep(Form1& f) {
    if (f.Timer6.Interval() > 2000) f.Timer6.SetInterval(2000);
    ReminderMemory& mem = memory();
    const QDateTime now = plat::services().clock->now();
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    QDateTime from = minute.addSecs(-60); // the minutes after `from`, up to this one, are due
    if (mem.lastMinute.isValid() && mem.lastMinute < minute)
        from = std::max(mem.lastMinute, minute.addSecs(-60 * LateReminderMinutes));
    mem.lastMinute = minute;
    // Yesterday's record still guards a clock set back across midnight; older days go.
    for (auto it = mem.said.begin(); it != mem.said.end();)
        it = it.value() < minute.date().addDays(-1) ? mem.said.erase(it) : std::next(it);

    Form9& today = rt::form<Form9>();
    QHash<QString, int> seen; // identical lines are told apart by their order
    for (int i = 0; i < today.List1->ListCount(); ++i) {
        const QString item = today.List1->List(i);
        if (item.startsWith(Form9::ConfirmedMark)) continue;
        const int entryMinute = int(60 * rt::Val(item.mid(0, 2)) + rt::Val(item.mid(3, 2)));
        const QString entry = minute.date().toString(Qt::ISODate) + QLatin1Char('#') +
                              QString::number(seen[item]++) + QLatin1Char('#') + item;
        const QDateTime midnight(minute.date(), QTime(0, 0));
        const Threshold* toSay = nullptr;
        for (const Threshold& t : Thresholds) {
            const QDateTime due = midnight.addSecs(60LL * (entryMinute - t.minutesBefore));
            if (due <= from || due > minute) continue;
            const QString key = entry + QLatin1Char('#') + QString::number(t.minutesBefore);
            if (mem.said.contains(key)) continue;
            mem.said.insert(key, minute.date());
            toSay = &t; // the later threshold wins when a late tick passed two
        }
        if (toSay) {
            QueueMessage(QString::fromLatin1(toSay->code), {item.mid(5, 17)});
            today.ShowReminder(i, toSay->minutesBefore == 0);
            KeepNoticeInFrontOfToday();
        }
        f.Timer6.SetInterval((61 - now.time().second()) * 1000);
    }
}

// Reminders fall due on whole minutes, so the ticks inside a minute find nothing new
// unless today's list changes (an entry added for this very minute is said at once), which
// wakes the timer.
qint64 ScheduleRemindersQuietMs(Form1& f) {
    if (!rt::isLoaded<Form9>()) return 0;
    Form9& today = rt::form<Form9>();
    if (f.watchedToday_ != &today) {
        f.watchedToday_ = &today;
        const auto wake = [&f] { f.Timer6.wake(); };
        QAbstractItemModel* model = today.List1->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &f, wake);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &f, wake);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &f, wake);
        QObject::connect(model, &QAbstractItemModel::modelReset, &f, wake);
    }
    return MsToWallMark(60) - 200;
}

// The notice memo's alarm: once, at its hour and minute.
void CheckMemoAlarm() {
    auto& m = Module();
    if (m.MemoAlarmHour == QLatin1String("-1") || m.MemoAlarmMinute == QLatin1String("-1")) return;
    const QString now = TimeText();
    if (rt::Val(m.MemoAlarmHour) != rt::Val(now.mid(0, 2)) ||
        rt::Val(m.MemoAlarmMinute) != rt::Val(now.mid(3, 2)))
        return;
    if (OptionTicked(16)) plat::services().beep->beep();
    m.MemoAlarmHour = QStringLiteral("-1");
    m.MemoAlarmMinute = QStringLiteral("-1");
    Form4& memo = rt::form<Form4>();
    // To the front, taking the keyboard only from a window of ours: keys the user types into
    // another program stay there.
    plat::ShowByItself(&memo, [&memo] { memo.Show(); });
    memo.raise();
}

bool TimedNoticesIdle() {
    if (!rt::isLoaded<Form20>() || !rt::isLoaded<Form21>()) return false;
    if (!rt::form<Form21>().Label1->Caption().isEmpty()) return false;
    const rt::ListBox* list = rt::form<Form20>().List1;
    for (int i = 0; i < list->ListCount(); ++i)
        if (IsTimedNoticeLine(list->List(i))) return false;
    return true;
}

// The weekly notices: every notice due this minute on this weekday pops up in the notice
// window. Several due together are shown together, so that none hides another and the
// window stays away once clicked away.
void CheckTimedNotices() {
    const QDateTime now = plat::services().clock->now();
    const QString hhmm = now.time().toString(QStringLiteral("HH:mm"));
    const QChar w = WeekdayMark(now.date());
    rt::ListBox* list = rt::form<Form20>().List1;
    QStringList due;
    for (int i = 0; i < list->ListCount(); ++i) {
        const QString item = list->List(i);
        if (!IsTimedNoticeLine(item) || item.left(5) != hhmm) continue;
        if (!item.mid(5, 7).contains(w)) continue;
        due << item.mid(13, 90);
    }
    Form21& popup = rt::form<Form21>();
    const QString comment = due.join(QStringLiteral(" ／ "));
    if (!due.isEmpty() && comment != popup.Label1->Caption()) {
        popup.Label1->SetCaption(comment);
        if (OptionTicked(16)) plat::services().beep->beep();
        popup.Show();
        popup.raise();
        KeepNoticeInFrontOfToday();
    }
    // An emptied caption lets the same comment come again at its next due minute.
    if (due.isEmpty() && !popup.Visible()) popup.Label1->SetCaption(QString());
}

void KeepNoticeInFrontOfToday() {
    // The card stays where it came up, in the screen's middle: a notice is looked for there.
    rt::Form* popup = rt::FormRegistry::find(typeid(Form21));
    if (popup && popup->isVisible()) popup->raise();
}
