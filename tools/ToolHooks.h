#pragma once
// Fills the core's hooks with the tools' part: the meters, the page subscription, the
// internet window, the shortcut box and the file organizer (run at start).
void InstallToolHooks();
