// The clock-driven events of the assistant window and the clock mascot's keeper.

#include "core/Forms.h"
#include "core/Module1.h"

void Form1::Timer3_Timer() {}
void KeepClockMascot() {}
