#pragma once
// Places decided at the first start: the settings file ships 0 for the windows whose good
// place depends on the screen, and 0 there means "not placed yet".

#include "core/AssistantState.h"

// The meters' homes: side by side on the work area's bottom edge at the right, the memory
// meter in the corner and the CPU meter beside it, clear of her and of the launcher bar.
TwipsPoint FirstMeterHome(bool cpu);

// Where the quick memo opens: beside her (on a first start she stands at her default place,
// the screen's middle), at her right, or at her left when the right has no room.
double FirstQuickMemoLeft(double drawerWidth);
