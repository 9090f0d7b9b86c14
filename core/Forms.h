#pragma once
// Every window of the system, for the code that reaches across windows.

#include "core/Data_Form_main.h"
#include "core/Form1.h"
#include "core/Form14.h"
#include "core/Form15.h"
#include "core/Form23.h"
#include "core/Form25.h"
#include "core/Form5.h"
#include "panel/CommandPanel.h"
#include "panel/Form6.h"
#include "schedule/Form9.h"
#include "schedule/MultiText.h"
#include "schedule/sr001.h"
#include "tools/Form24.h"
#include "tools/Form7.h"
#include "tools/Form8.h"
#include "tools/cpu_MT.h"
