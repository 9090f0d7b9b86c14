#pragma once
// Where a framed window of ours comes up: above every window of ours when it appears, and
// clear of her windows and of the launcher bar, so that a window the user opens can be
// seen and used at once.

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace rt {
class Form;
}

// Puts the window above every window of ours that is shown: while one of them is kept on
// top, so is this one; once none is, a window kept on top only for this reason no longer is.
// Then it comes to the front. With "always on top" switched off it is never kept on top: it
// comes to the front and is made the active window. While the user types in another program
// nothing is raised over that program's window, and a window that opens by itself goes below it.
void StandAboveOurWindows(QWidget* window);
// "Always on top" was switched on: the windows of ours that are shown are kept on top with
// hers, as each would be had it come up with the option on.
void KeepShownWindowsOnTopWithOurs();
// "Always on top" was switched off: the windows kept on top only because one of ours was
// when they came up are ordinary windows again.
void DropOnTopForOthers();

// Keeps the window on top of every other window until, with "always on top" off, the user
// turns to another window, of ours or of another program (today's schedule, announced at
// start): then it becomes an ordinary window like the rest of hers, below the one the user
// turned to. With the option off and the user already typing in another program, it is not
// kept on top at all.
void KeepOnTopTillTurnedFrom(QWidget* window);
// With "always on top" off, the user turns to `window` (opens it, clicks it, opens her panel):
// the windows kept on top till then become ordinary windows below it, where nothing of ours
// that is not kept on top could otherwise come (a raise stays below the kept-on-top layer).
void StandAboveKeptOnTop(QWidget* window);

// Moves a shown window off her windows and balloons, off the launcher bar's open place and
// off `alsoAvoid` (pixels), to the nearest place on the screen clear of them; a window
// already clear stays where it is. Where no place is clear of her too, the place clear of
// the bar and `alsoAvoid` that covers least of her.
// True when it moved the window.
bool PlaceClearOfHer(rt::Form& window, const QList<QRect>& alsoAvoid = {});

// Marks a window that a rule of its own has put in its place (docked beside her), or that
// stands where the user saved it: it keeps that place when it is shown, and is not moved
// clear of her. `keep` false takes the mark away (a window whose saved place was unusable).
void KeepOwnPlace(QWidget& window, bool keep = true);

// The frames (pixels) of the shown windows of ours that opened by themselves, as the page
// the subscription brings up, but `except`. A window docked beside her keeps off them where
// it can, and they step aside for it where they have no place of their own.
QList<QRect> WindowsOpenedByThemselves(const QWidget* except = nullptr);
// The window manager's frame around the window's client area (title bar, borders), as far as
// it is known: another framed window's stands in until its own is announced; none where
// nothing tells.
QMargins FrameAround(const QWidget& window);

// Watches the application's framed windows (not her shaped ones, not dialogs, which have
// their own guard): each time one is shown it stands above ours and, unless it keeps a place
// of its own, is placed clear of her.
class UserWindowGuard : public QObject {
public:
    explicit UserWindowGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
