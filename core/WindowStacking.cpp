#include "core/WindowStacking.h"

#include "core/LauncherBar.h"
#include "core/AssistantState.h"
#include "core/OptionStore.h"
#include "platform/dialogguard.h"
#include "platform/services.h"
#include "runtime/form.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// Set on a window that is kept on top only because a window of ours was when it came up.
constexpr char OnTopForOthers[] = "merrowinOnTopForOthers";

QRect screenPixels() {
    const QRect t = plat::services().screen->screenTwips();
    return QRect(rt::toPixels(t.left()), rt::toPixels(t.top()), rt::toPixels(t.width()), rt::toPixels(t.height()));
}

QRect workPixels() {
    const QRect t = plat::services().screen->workAreaTwips();
    return QRect(rt::toPixels(t.left()), rt::toPixels(t.top()), rt::toPixels(t.width()), rt::toPixels(t.height()));
}

bool anotherShownOnTop(const QWidget* window) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible()) continue;
        if (plat::services().topmost->isTopmost(w)) return true;
    }
    return false;
}

// Where the launcher bar stands when open: it slides out there whenever the user reaches
// for it, over whatever stands in the way.
QList<QRect> launcherBar() {
    rt::Form* f = rt::FormRegistry::find(typeid(Form25));
    if (!f || !f->isVisible()) return {};
    const QRect r = f->frameGeometry();
    return {QRect(screenPixels().right() + 1 - r.width(), r.top(), r.width(), r.height())};
}

bool meetsAny(const QRect& r, const QList<QRect>& rects) {
    for (const QRect& a : rects)
        if (r.intersects(a)) return true;
    return false;
}

} // namespace

QList<QRect> WindowsToKeepClear() {
    return AssistantWindowRects() + launcherBar();
}

void StandAboveOurWindows(QWidget* window) {
    if (!window) return;
    plat::Topmost& topmost = *plat::services().topmost;
    // With "always on top" off her own windows are ordinary ones, and so is a window the
    // user opens: it comes to the front and takes the keyboard, and a window opened after it
    // (her panel) comes up above it. Only the few windows that are always kept on top stay so.
    const bool alwaysOnTop = OptionTicked(8);
    if (alwaysOnTop && anotherShownOnTop(window)) {
        if (!topmost.isTopmost(window)) {
            topmost.setTopmost(window, true);
            window->setProperty(OnTopForOthers, true);
        }
    } else if (window->property(OnTopForOthers).toBool()) {
        topmost.setTopmost(window, false);
        window->setProperty(OnTopForOthers, false);
    }
    window->raise();
    if (!alwaysOnTop) window->activateWindow();
}

void DropOnTopForOthers() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->property(OnTopForOthers).toBool()) continue;
        plat::services().topmost->setTopmost(w, false);
        w->setProperty(OnTopForOthers, false);
    }
}

namespace {

// The window with its title bar and borders. Before the window manager has framed a window
// for the first time they are not known yet: those of another framed window of ours stand in,
// so that a title bar is never put above the screen's top.
QRect withFrame(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    if (frame != window.geometry()) return frame;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        const QRect other = w->frameGeometry(), inner = w->geometry();
        // Until then the window's place is its frame's place.
        if (other != inner) return QRect(frame.topLeft(), frame.size() + (other.size() - inner.size()));
    }
    return frame;
}

} // namespace

void PlaceClearOfHer(rt::Form& window, const QList<QRect>& alsoAvoid) {
    if (!window.isVisible()) return;
    const QRect frame = window.windowFlags().testFlag(Qt::FramelessWindowHint) ? window.frameGeometry()
                                                                              : withFrame(window);
    // The bar and the windows named by the caller would cover the window's own buttons; her
    // figure only stands beside it, under a window that comes up above her.
    // A little room around each: a frame not yet drawn is only estimated.
    QList<QRect> must;
    for (const QRect& r : launcherBar() + alsoAvoid) must << r.adjusted(-6, -6, 6, 6);
    const QList<QRect> avoid = AssistantWindowRects() + must;
    // A window clear of them stays, also one kept off the screen on purpose, unless its title
    // bar lies above the screen's top where it cannot be grabbed.
    const QRect work = workPixels();
    if (!meetsAny(frame, avoid) && frame.top() >= work.top()) return;
    QRect asked = frame;
    if (asked.top() < work.top()) asked.moveTop(work.top());
    if (asked.left() < work.left() && asked.right() < work.right()) asked.moveLeft(work.left());
    QPoint at = plat::PlaceClearOf(frame.size(), work, avoid, asked.topLeft());
    // No room clear of her too (a wide window on a small screen): clear of the rest, over as
    // little of her as the screen allows; the window stands above her there.
    if (meetsAny(QRect(at, frame.size()), avoid))
        at = plat::PlaceLeastOver(frame.size(), work, must, AssistantWindowRects(), asked.topLeft());
    if (at == frame.topLeft()) return;
    window.Move(rt::toTwips(at.x()), rt::toTwips(at.y()));
}

namespace {

// Set on a window shown before the window manager had framed it: its title bar's height was
// not known when it was placed, so it is placed again once it is framed.
constexpr char PlaceWhenFramed[] = "merrowinPlaceWhenFramed";

void placeSoon(rt::Form* form) {
    QPointer<rt::Form> guarded(form);
    QMetaObject::invokeMethod(
        form,
        [guarded] {
            if (!guarded || guarded->isUnloaded()) return;
            PlaceClearOfHer(*guarded);
            guarded->raise();
        },
        Qt::QueuedConnection);
}

} // namespace

bool UserWindowGuard::eventFilter(QObject* watched, QEvent* event) {
    // Framed: by the time it is moved by the window manager or first drawn.
    if (event->type() == QEvent::Move || event->type() == QEvent::Paint) {
        auto* form = qobject_cast<rt::Form*>(watched);
        if (form && form->property(PlaceWhenFramed).toBool() && form->isVisible() &&
            form->frameGeometry() != form->geometry()) {
            form->setProperty(PlaceWhenFramed, false);
            placeSoon(form);
        }
        return false;
    }
    if (event->type() != QEvent::Show) return false;
    auto* form = qobject_cast<rt::Form*>(watched);
    // Her shaped windows, balloons, panels, meters and bars place themselves.
    if (!form || !form->isWindow() || form->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    // A window kept off the screen (the taskbar title) only stands for its taskbar button.
    if (!form->frameGeometry().intersects(screenPixels())) return false;
    // Before it is mapped, so that it comes up in the layer it belongs to.
    StandAboveOurWindows(form);
    // Placed once the window stands: moving it inside its own showing would show it twice.
    form->setProperty(PlaceWhenFramed, form->frameGeometry() == form->geometry());
    placeSoon(form);
    return false;
}
