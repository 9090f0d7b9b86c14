#pragma once
// How a box of text fits itself to the screen: the program's message boxes and the engine
// host's page dialogs (alert, prompt, sign-in...) follow one rule, built into both programs.
// The text is a read-only text view that wraps; the rest of the box (an icon, fields, the
// buttons) is laid out around it. However long the text, the box with the window manager's
// frame stands whole on the screen, its text wrapping and scrolling inside it, and the keyboard
// scrolls it.

#include <QMargins>
#include <QRect>

class QKeyEvent;
class QTextEdit;
class QWidget;

namespace plat {

// What the window manager adds around a dialog (title bar and borders): the frame it has given
// the dialog, or before it has, the frame of another window of this program's it has framed
// (it frames its dialogs alike), or failing both a frame larger than the usual ones.
QMargins DialogFrame(const QWidget* dialog);

// The part of the screen holding point that a dialog's inside may take: the screen less its
// panels, less the frame.
QRect DialogRoom(const QPoint& point, const QMargins& frame);

// Sizes box to stand whole in room (see DialogRoom). Lines as long as they are, wrapped at a
// readable width (30 font heights, some 30 Japanese characters), never wider than the room; the box at least least pixels wide (its title, a field's text), within the room; as
// tall as the wrapped text up to what the room holds beside the rest of the box, the rest of
// the text scrolling. The box keeps that size.
void FitTextBox(QWidget* box, QTextEdit* text, const QRect& room, int least = 0);

// The width a box needs for the window manager to show its title whole, beside its buttons.
int TitleWidth(const QWidget* box);

// Moves a window being shown so that it stands whole, with its frame, in the free part of
// its screen (the toolkit's own placement counts the frame on one side only).
void KeepWholeOnScreen(QWidget* window);

// Page Up, Page Down, ctrl+Home and ctrl+End scroll the text (the keyboard stays with the
// buttons and fields meanwhile); true when key was one of them.
bool ScrollTextByKey(QTextEdit* text, const QKeyEvent* key);

} // namespace plat
