#pragma once
// Moving a shown borderless window on X without the toolkit's size hints.
//
// The toolkit rewrites a window's size hints with every move; the window manager then
// re-reads them and rewrites the window's allowed actions, and both changes come back to
// the program as events. A window that walks across the desktop several times a second
// (the clock mascot) paid that on every step. Here only the position is sent, and the
// window manager's notice of it is not passed to the toolkit either (see the source).

#include <QMargins>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;
struct xcb_connection_t;

namespace plat {

// The program's connection to the X server; none off X (another platform, or no
// application yet).
xcb_connection_t* x11Connection();

// Moves the shown top-level `window` so its top-left is at `topLeft` (pixels). Returns
// false, doing nothing, where it cannot (not on X, not shown, scaled display); the caller
// then moves it the ordinary way.
bool MoveShownWindow(QWidget* window, QPoint topLeft);

// The toolkit does not read the window manager's notices of those moves (see the source);
// before the window is hidden and shown again, this tells it where the window stands, so
// that it is mapped again there and not where the toolkit last saw it.
void SettleShownWindow(QWidget* window);

// A window the window manager does not manage (it bypasses it) keeps no layer of the
// window manager's: raised, it stays above every managed window. This stacks the shown
// `window` just above the desktop's own windows, below every ordinary window, as an
// ordinary window that is not kept on top stands once others have come up. False where it
// cannot (not on X, not shown).
bool StackBelowOrdinaryWindows(QWidget* window);
// Tells the window manager again that the shown `dialog` belongs to the shown `owner` (it
// read that once, as the dialog came up, when the owner may not have been there yet).
void AnnounceOwner(QWidget* dialog, QWidget* owner);

// The frame the window manager has put or will put around the top-level `window`, as it
// announced it on the window, read from the X server: the toolkit's own copy is taken once
// and can be older than the announcement when the machine is busy. Nothing before it is
// announced, and off X.
std::optional<QMargins> AnnouncedFrame(const QWidget* window);

// Whether the running window manager announces the frames it puts around windows. False
// off X and without a window manager.
bool FramesAnnounced();

// Asks the window manager to announce the frame of `window` before it is mapped, so that
// it can be placed whole on the screen from the start.
void AskForFrame(const QWidget* window);

// Asks the window manager to keep the shown top-level `window` above ordinary windows. The
// toolkit names that state on the window before mapping it, but a window hidden and shown
// again at once (her panel, closed and opened by one click on her) is mapped before the
// window manager has taken the hide in, and its clearing the state of the hidden window
// then wipes what the toolkit named: the window came back as an ordinary one.
void AskToKeepAbove(const QWidget* window);

// Whether the window manager names another program's window as the active one: the user
// types there. False when it names one of ours or none, and off X.
bool AnotherProgramActive();

// Calls `announced` with every top-level window of ours whose frame the window manager
// announces or changes. Called from the toolkit's event reading: the handler should queue
// its work rather than move windows there.
void WatchFrames(std::function<void(QWidget*)> announced);

} // namespace plat
