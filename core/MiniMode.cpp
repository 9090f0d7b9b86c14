// The mini assistant window: entering and leaving mini mode.

#include "core/Forms.h"
#include "core/Module1.h"
#include "core/Startup.h"

void EnterMiniMode() {
    rt::form<Form1>().Hide();
    rt::form<Form15>().SetWidth(0);
    rt::form<Form5>().Show();
}

void LeaveMiniMode() {
    rt::form<Form5>().Hide();
    rt::form<Form1>().Show();
}

void RestoreMiniModeAtStart() { EnterMiniMode(); }
