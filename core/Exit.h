#pragma once
// The order in which the exit routine closes the windows, as data: a row per window,
// skipped when the window is not loaded. A window that refuses to close normally stays
// and the exit goes on; a row marked `refusalStopsExit` is asked before anything else
// happens, and its refusal (a "Cancel" to its own closing question) ends the exit there
// with nothing written, stopped or closed.

#include "runtime/form.h"

#include <QString>
#include <functional>
#include <vector>

struct ExitCloseRow {
    QString window;
    // The window when it is loaded, else nullptr; never loads it.
    std::function<rt::Form*()> find;
    bool refusalStopsExit = false;
};

template <class T> ExitCloseRow exitCloseRow(bool refusalStopsExit = false) {
    return {QString::fromLatin1(T::staticMetaObject.className()),
            [] { return rt::FormRegistry::find(typeid(T)); }, refusalStopsExit};
}

// The table in force (tests may add rows and must put it back).
std::vector<ExitCloseRow>& ExitCloseTable();
// The table as the program ships it.
std::vector<ExitCloseRow> DefaultExitCloseTable();
