#pragma once
// From the start of the process to an assistant who stands on the desktop: the load
// step of the assistant window and the restore of the saved settings.

#include <QStringList>

class Form1;
struct SettingsFile;

void RunStartupLoadStep(Form1& f);
// The program shows her first: with this on, the load step reads the files, places and
// paints her and stops; she is shown, and the rest of the start follows as soon as her
// first frame is on the screen (FinishStartup). Tests start in one go.
void SetStartupWaitsForFirstFrame(bool on);
bool StartupWaitsForFirstFrame();
// The rest of the load step after her first frame; false when it had run already.
bool FinishStartup(Form1& f);
// The restore of the settings, in two pieces around the painting of the character; `herPlace`
// false leaves her where she already stands.
void RestoreSettings(const SettingsFile& s, bool herPlace = true);
void RestoreMessageSpeed(const SettingsFile& s);
// Switches to the mini window five seconds after start when it was in use at the last exit.
void RestoreMiniModeAtStart();
// True when the start could not go on (no message map); the program then ends.
bool StartupFailed();
// Seconds from the start to now, cut to whole milliseconds; a start may pass midnight.
double StartupDuration(double startSeconds, double nowSeconds);
// Removes the temporary files that saves killed half-way left beside the program's own files
// (installation folder and the data folders its writers use); gives them as relative paths.
QStringList RemoveInterruptedSaves();
