#pragma once
// Moving a shown borderless window on X without the toolkit's size hints.
//
// The toolkit rewrites a window's size hints with every move; the window manager then
// re-reads them and rewrites the window's allowed actions, and both changes come back to
// the program as events. A window that walks across the desktop several times a second
// (the clock mascot) paid that on every step. Here only the position is sent; the
// toolkit learns it from the window manager's notice, as for a move by the user.

#include <QPoint>

class QWidget;

namespace plat {

// Moves the shown top-level `window` so its top-left is at `topLeft` (pixels). Returns
// false, doing nothing, where it cannot (not on X, not shown, scaled display); the caller
// then moves it the ordinary way.
bool MoveShownWindow(QWidget* window, QPoint topLeft);

} // namespace plat
