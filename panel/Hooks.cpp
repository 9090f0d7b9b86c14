// The options dialog's reach into windows that are built elsewhere: the skin preview,
// the profile card, the launcher editor and bar, the panels' captions.

#include "core/Forms.h"
#include "panel/Form6.h"

void OpenLauncherEditor() {}
void ReskinLauncherBar() {}
void ApplyUiFontToPanelsAndBar(const QString&) {}
