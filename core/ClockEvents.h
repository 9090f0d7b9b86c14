#pragma once
// The assistant's sense of time beyond the clock-event timer itself: the battery report the
// command panel also uses, the system-information events, and the time report's text.

#include <QString>

class Form1;

// Queues the mains message (when the state is one she knows) and the battery message.
void ReportBatteryStatus();

// Lets her hear of a changed desktop setting (1406) and of a wall clock that was set (1408):
// gives her window its system-information control. Call once when her window is made; a
// second call changes nothing.
void ConnectSystemInformation(Form1& f);
void SysInfo1_SettingChanged();
void SysInfo1_TimeChanged();

// What she says at a full minute, " 9時 5分です。|"; at a full hour and at half past the
// report holds six blanks before its end mark, so that it stays a little longer.
QString TimeReportText(const QString& timeText);
