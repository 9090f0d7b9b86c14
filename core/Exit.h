#pragma once
// The order in which the exit routine closes the windows. Each window says its own place
// in that order where it is defined, as class information of the window class:
//   Q_CLASSINFO("closesAtExit", "120")      its rank (lower closes first)
//   Q_CLASSINFO("refusalStopsExit", "yes")  asked first; a refusal ends the exit
// A window without a rank stays until the program ends. The exit walks the loaded windows
// in rank order. A window that refuses to close normally stays and the exit goes on; one
// whose refusal stops the exit is asked before anything else happens, and its refusal (a
// "Cancel" to its own closing question) ends the exit there with nothing written, stopped
// or closed; not so the session's end, which goes on whatever the answer. Rows added to ExitCloseTable
// (tests) join the order by their rank.

#include "runtime/form.h"

#include <QString>
#include <functional>
#include <vector>

struct ExitCloseRow {
    QString window;
    // The window when it is loaded, else nullptr; never loads it.
    std::function<rt::Form*()> find;
    bool refusalStopsExit = false;
    int rank = 0;
};

// Ranks before and after every window's.
constexpr int ExitCloseFirst = 0;
constexpr int ExitCloseLast = 1000000;

template <class T> ExitCloseRow exitCloseRow(int rank, bool refusalStopsExit = false) {
    return {QString::fromLatin1(T::staticMetaObject.className()),
            [] { return rt::FormRegistry::find(typeid(T)); }, refusalStopsExit, rank};
}

// A window class's own rank (0 when it has none) and whether its refusal stops the exit.
// A rank that does not read as a place in the order (a typing error, say) would leave the
// window out of the exit without a word: it is reported as an error, gives 0, and sets
// *readable to false (true when there is no rank or it reads).
int ExitCloseRank(const QMetaObject& window, bool* readable = nullptr);
bool ExitRefusalStops(const QMetaObject& window);

// Rows beyond the windows' own (tests may add rows and must put it back).
std::vector<ExitCloseRow>& ExitCloseTable();
// The close order now: the loaded windows with a rank and the table's rows, by rank.
std::vector<ExitCloseRow> ExitCloseOrder();
