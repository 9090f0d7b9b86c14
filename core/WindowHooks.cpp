/*
 * Gives every caller the one shared set of window hooks.
 */
#include "core/WindowHooks.h"

WindowHooks& Hooks() {
    // Built on the first call with every hook empty, so CallHook answers "no such window" until
    // they are filled; later calls return this same object.
    static WindowHooks hooks;
    return hooks;
}
