#pragma once
// The settings as the windows hold them, for the two writers of the settings file.

#include "core/SettingsFile.h"

// atExit: lines 1 and 2 carry her home position and the mini flag is remembered; the
// options dialog's apply takes where she stands.
SettingsFile CollectSettings(bool atExit);
