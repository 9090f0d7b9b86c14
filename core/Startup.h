#pragma once
// From the start of the process to an assistant who stands on the desktop: the load
// step of the assistant window and the restore of the saved settings.

class Form1;
struct SettingsFile;

void RunStartupLoadStep(Form1& f);
// The restore of the settings, in two pieces around the painting of the character.
void RestoreSettings(const SettingsFile& s);
void RestoreMessageSpeed(const SettingsFile& s);
// Switches to the mini window five seconds after start when it was in use at the last exit.
void RestoreMiniModeAtStart();
// True when the start could not go on (no message map); the program then ends.
bool StartupFailed();
// Seconds from the start to now, cut to whole milliseconds; a start may pass midnight.
double StartupDuration(double startSeconds, double nowSeconds);
