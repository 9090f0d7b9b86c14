#pragma once
// Message boxes and dialogs over an assistant who is always on top: each dialog the
// program opens stands above her windows and is placed where she does not cover it, so a
// modal question can always be read and answered.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace plat {

// Where a dialog of `size` goes: the first of a few natural places (the place it asked for,
// the screen's middle, the middles of the halves and quarters away from her) whose rectangle
// lies on the screen and meets none of `avoid`; with no such place, the one that overlaps
// least.
QPoint PlaceClearOf(const QSize& size, const QRect& screen, const QList<QRect>& avoid, const QPoint& asked);

// Where a window of `size` goes on a screen too small to hold it clear of `wish`: on the
// screen (its top-left corner kept on it when the window is larger), meeting none of `must`
// where that can be, and covering the least of `wish`; among equal places the nearest to
// `asked`.
QPoint PlaceLeastOver(const QSize& size, const QRect& screen, const QList<QRect>& must, const QList<QRect>& wish,
                      const QPoint& asked);

// The window a box asked for now speaks for: a box or dialog of ours waiting for an answer,
// else a window of ours being loaded (its load speaks), else the window of ours the user last
// turned to or that last opened at the user's word, when it is still shown. Nothing when
// there is none (a box before any window of ours).
QWidget* OwnerForBox();

// The window a window opening by itself must not cover: the window of ours the user works
// in (one of ours holding the keyboard, not `except`), or nothing.
QWidget* WindowUserWorksIn(const QWidget* except);

// Raises the shown `window`, then the boxes and dialogs of ours it owns and a box waiting for
// an answer: a window coming up after its box, or brought to the front, never covers it.
void RaiseWithItsBoxes(QWidget* window);

// Brings the boxes and dialogs of ours that `window` owns, and a box waiting for an answer,
// in front of the shown `window`; the box waiting for an answer keeps the keyboard.
void RaiseBoxesOver(QWidget* window);

// Whether the user works in a window of ours: none of another program's has the keyboard, or
// the user clicked in one of ours a moment ago. Otherwise the user types in another program.
bool UserWorksWithUs();

// Whether `window` always opens by itself, never taking the keyboard (the internet window, her
// balloon), rather than only coming up without it this time.
bool OpensByItself(const QWidget* window);

// Shows `window` by running `show`, as a window that opens by itself (an alarm, a notice):
// it takes the keyboard only from another window of ours. While the user works in another
// program it comes up without the keyboard and asks for attention instead.
void ShowByItself(QWidget* window, const std::function<void()>& show);

// Watches the application's dialogs: keeps them above other windows while `keptAbove` says
// so (always, until it is given) and moves them clear of the rectangles `avoid` gives (her
// windows on screen, in pixels). A dialog that opens while the user works in another program
// leaves the keyboard there and asks for attention. The guard also notes which window of ours
// the user turned to last, for the boxes asked for later, and brings the boxes in front of a
// window of ours that comes up after them.
class DialogGuard : public QObject {
public:
    explicit DialogGuard(std::function<QList<QRect>()> avoid, QObject* parent = nullptr);

    // From now on dialogs are kept above other windows only while `keptAbove` is true.
    void keepAboveWhile(std::function<bool()> keptAbove);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keptAbove() const;

    std::function<QList<QRect>()> avoid_;
    std::function<bool()> keptAbove_;
};

} // namespace plat
