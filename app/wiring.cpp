#include "app/wiring.h"

#include "core/WindowHooks.h"
#include "panel/PanelHooks.h"
#include "schedule/ScheduleHooks.h"
#include "tools/ToolHooks.h"

void InstallWindowHooks() {
    // Afresh each time: a second start (a test's next case) must not register twice.
    Hooks() = WindowHooks();
    InstallPanelHooks();
    InstallScheduleHooks();
    InstallToolHooks();
}
