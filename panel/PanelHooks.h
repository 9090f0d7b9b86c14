#pragma once
// Fills the core's hooks with the command panel's and the options dialog's part (run at
// start, before her window loads).
void InstallPanelHooks();
