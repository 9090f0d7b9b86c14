// Dragging the assistant, her home position, the on-screen guard, display changes and
// placing tool windows beside her.

#include "core/Forms.h"
#include "core/Module1.h"

void Form1::ysTransForm1_MouseDown(int, int, double, double) {}
void Form1::ysTransForm1_MouseMove(int, int, double, double) {}
void Form1::ysTransForm1_MouseUp(int, int, double, double) {}
void Form1::Timer2_Timer() {}
void Form1::SysInfo1_DisplayChanged() {}
void KeepAssistantOnScreen() {}
void PlaceBesideAssistant(rt::Form*, BesideRule) {}
