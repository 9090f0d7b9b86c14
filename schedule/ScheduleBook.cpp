#include "schedule/ScheduleBook.h"

#include "schedule/TodaySchedule.h"

void sr001::Form_Load() {
    RebuildTodayScheduleList();
}

void sr001::Form_QueryUnload(int&, int) {
    RebuildTodayScheduleList();
}
