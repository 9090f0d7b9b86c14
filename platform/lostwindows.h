#pragma once
// Windows of the program destroyed by someone else: a window of ours whose native window
// another program or the window system destroyed outright (not closed through the window
// manager) is taken as closed, so that the next opening shows it afresh instead of a window
// that is no longer there.

namespace plat {

// Installs the watch on the application (once; nothing without an X display).
void watchForLostWindows();

} // namespace plat
