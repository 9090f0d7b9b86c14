#pragma once
// What comes due by the clock: the schedule reminders (her reminder timer), the notice
// memo's alarm and the weekly notices (both run from every queue-timer tick).

#include "runtime/form.h"

#include <QChar>
#include <QDate>
#include <QPointer>

// The assistant window of this run, when loaded.
rt::Form* CurrentAssistantWindow();

// A value that lasts for one run of the assistant: it starts afresh with each new
// assistant window, so nothing of an earlier run (or an earlier test) leaks into this one.
template <class T> class RunValue {
  public:
    explicit RunValue(T start = T()) : start_(start), value_(start) {}
    T& get() {
        rt::Form* owner = CurrentAssistantWindow();
        if (owner != owner_) {
            owner_ = owner;
            value_ = start_;
        }
        return value_;
    }

  private:
    T start_;
    T value_;
    QPointer<rt::Form> owner_;
};

// The weekday's own character, Monday 月 to Sunday 日, whatever the system's language.
QChar WeekdayMark(const QDate& date);

// The point size of the weekly notice pop-up for a comment of `length` characters; an empty
// comment keeps the size it had.
int NoticeFontSize(qsizetype length, int current);

// How far back a late reminder tick still says what it passed: a tick held up by a busy
// machine or a small clock step catches up, a machine woken after hours does not announce
// the morning's reminders in the afternoon.
constexpr int LateReminderMinutes = 15;

class Form1;
// Her reminder timer's step, and how long it is sure to find nothing (ms; 0: tick on).
void ScheduleRemindersStep(Form1& f);
qint64 ScheduleRemindersQuietMs(Form1& f);
// The notice memo's alarm and the weekly notices (every queue-timer tick).
void CheckMemoAlarm();
void CheckTimedNotices();
// Whether the weekly notices can find nothing to do whatever the time: no timed notice, no
// popup caption left to clear (and the windows the check loads are loaded).
bool TimedNoticesIdle();

// The weekly notice pop-up, while shown, stays in front of today's schedule window brought up
// by a reminder of the same minute: a card clicked away leaves the reminder to be read.
void KeepNoticeInFrontOfToday();
