// Schedule reminders, the notice memo's alarm and the weekly notices.

#include "core/Forms.h"
#include "core/Module1.h"

void Form1::Timer6_Timer() {}
void CheckMemoAlarm() {}
void CheckTimedNotices() {}
