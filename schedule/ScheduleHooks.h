#pragma once
// Fills the core's hooks with the schedule's part: today's schedule, the reminders, the
// notice memo's alarm, the weekly notices and the quick memo (run at start).
void InstallScheduleHooks();
