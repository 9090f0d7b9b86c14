#pragma once
// Today's schedule list: the weekday's habitual entries and today's own entries, gathered
// from the schedule folder into today's schedule window.

#include <QStringList>

// The lines of today's list, in order: today's weekday file, then today's day file. Entries
// without a time come marked as confirmed; timed entries of hours already past are left out.
QStringList BuildTodayEntries();

// Empties today's schedule window's list and fills it with BuildTodayEntries().
void RebuildTodayScheduleList();
