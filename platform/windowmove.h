#pragma once
// Moving a shown borderless window on X without the toolkit's size hints.
//
// The toolkit rewrites a window's size hints with every move; the window manager then
// re-reads them and rewrites the window's allowed actions, and both changes come back to
// the program as events. A window that walks across the desktop several times a second
// (the clock mascot) paid that on every step. Here only the position is sent, and the
// window manager's notice of it is not passed to the toolkit either (see the source).

#include <QPoint>

class QWidget;

namespace plat {

// Moves the shown top-level `window` so its top-left is at `topLeft` (pixels). Returns
// false, doing nothing, where it cannot (not on X, not shown, scaled display); the caller
// then moves it the ordinary way.
bool MoveShownWindow(QWidget* window, QPoint topLeft);

// The toolkit does not read the window manager's notices of those moves (see the source);
// before the window is hidden and shown again, this tells it where the window stands, so
// that it is mapped again there and not where the toolkit last saw it.
void SettleShownWindow(QWidget* window);

} // namespace plat
