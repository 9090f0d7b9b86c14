#pragma once
// The activity log "\log_data.log": a start line, one line per message as it is staged,
// a line per apply of the options and an end line, appended while logging is on.
// LogState (Form1.Text6): "1" logging, "0" off, "a" held by the log viewer, empty = off.

#include <QString>

// Opens the log for appending and sets LogState "1". A log that cannot be opened turns
// logging off for the rest of the run, which the user is told once.
bool OpenActivityLog();
void CloseActivityLog();
// Appends one line while LogState is "1".
void WriteActivityLog(const QString& line);

QString StartLogLine();
QString MessageLogLine(const QString& staged);
QString OptionsLogLine();
QString EndLogLine(int reason);

// Forgets a failure of an earlier run (tests).
void ResetActivityLog();
