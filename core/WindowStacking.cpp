#include "core/WindowStacking.h"

#include "core/LauncherBar.h"
#include "core/AssistantState.h"
#include "core/OptionStore.h"
#include "platform/dialogguard.h"
#include "platform/services.h"
#include "platform/windowmove.h"
#include "runtime/form.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Set on a window that is kept on top only because a window of ours was when it came up.
constexpr char OnTopForOthers[] = "merrowinOnTopForOthers";
// Set on a window kept on top only till the user turns to another window of ours.
constexpr char OnTopTillTurnedFrom[] = "merrowinOnTopTillTurnedFrom";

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

// A framed window of ours where the user works: not her shaped windows, balloons, panels
// and bars, nor a window kept off the screen (the taskbar title only stands for its button).
bool isUsersWindow(const rt::Form& form) {
    return form.isWindow() && form.isVisible() && !form.windowFlags().testFlag(Qt::FramelessWindowHint) &&
           form.frameGeometry().intersects(screenPixels());
}

bool meetsAny(const QRect& r, const QList<QRect>& rects) {
    for (const QRect& a : rects)
        if (r.intersects(a)) return true;
    return false;
}

// To the front, with the boxes it owns in front of it. A window that opens by itself stays
// behind the window the user works in: that one comes to the front again, with its boxes, so
// that nothing she types in is covered (the keyboard stays with it too). While the user types
// in another program nothing is raised over that program's window, and a window that opens by
// itself goes behind it.
void standInItsPlace(QWidget* window) {
    const bool byItself = plat::OpensByItself(window);
    if (!plat::UserWorksWithUs()) {
        // The window manager puts a window that takes no keyboard on top as it maps it.
        if (byItself) window->lower();
        return;
    }
    if (byItself) {
        if (QWidget* working = plat::WindowUserWorksIn(window)) {
            plat::RaiseWithItsBoxes(working);
            return;
        }
    }
    plat::RaiseWithItsBoxes(window);
}

} // namespace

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
    if (!alwaysOnTop) StandAboveKeptOnTop(window);
    standInItsPlace(window);
    // A window that opens by itself leaves the keyboard where the user is typing.
    if (!alwaysOnTop && !window->testAttribute(Qt::WA_ShowWithoutActivating) && plat::UserWorksWithUs())
        window->activateWindow();
}

namespace {

void dropKeptTillTurnedFrom() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->property(OnTopTillTurnedFrom).toBool()) continue;
        w->setProperty(OnTopTillTurnedFrom, false);
        plat::services().topmost->setTopmost(w, false);
    }
}

// With "always on top" off nothing of ours stays above another program's window: the user
// turning to one ends the keeping as turning to a window of ours does.
void watchTurnsToOtherPrograms() {
    static bool watching = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (watching || !app) return;
    watching = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive || OptionTicked(8)) return;
        // The window manager names the window it gave the keyboard to a moment after the
        // toolkit learns that it left ours.
        QTimer::singleShot(200, qApp, [] {
            if (!OptionTicked(8) && plat::AnotherProgramActive()) dropKeptTillTurnedFrom();
        });
    });
}

} // namespace

void KeepOnTopTillTurnedFrom(QWidget* window) {
    if (!window) return;
    watchTurnsToOtherPrograms();
    // The user already types in another program: shown in front, not kept above it.
    if (!OptionTicked(8) && plat::AnotherProgramActive()) return;
    plat::services().topmost->setTopmost(window, true);
    window->setProperty(OnTopTillTurnedFrom, true);
}

void StandAboveKeptOnTop(QWidget* window) {
    if (!window || OptionTicked(8) || window->property(OnTopTillTurnedFrom).toBool()) return;
    bool dropped = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->property(OnTopTillTurnedFrom).toBool()) continue;
        w->setProperty(OnTopTillTurnedFrom, false);
        plat::services().topmost->setTopmost(w, false);
        dropped = true;
    }
    if (dropped) plat::RaiseWithItsBoxes(window);
}

void KeepShownWindowsOnTopWithOurs() {
    if (!OptionTicked(8)) return;
    plat::Topmost& topmost = *plat::services().topmost;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<rt::Form*>(w);
        if (!form || !isUsersWindow(*form) || topmost.isTopmost(form)) continue;
        // Shown now, it would come up kept on top with hers.
        topmost.setTopmost(form, true);
        form->setProperty(OnTopForOthers, true);
    }
}

void DropOnTopForOthers() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->property(OnTopForOthers).toBool()) continue;
        plat::services().topmost->setTopmost(w, false);
        w->setProperty(OnTopForOthers, false);
    }
}

namespace {

// The window with its title bar and borders, where it is known. What the window manager
// announced for it is the truth: the toolkit reads it once and, on a busy machine, can do so
// before the window is framed and keep none. Until a window shown for the first time has one
// announced, the frame of another framed window of ours stands in. Nothing where neither is
// there: the window's frame is then its client area, as far as anything here can tell.
std::optional<QRect> knownFrame(const QWidget& window) {
    const QRect inner = window.geometry();
    if (const std::optional<QMargins> announced = plat::AnnouncedFrame(&window)) return inner.marginsAdded(*announced);
    const QRect frame = window.frameGeometry();
    if (frame != inner) return frame;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        const QRect other = w->frameGeometry(), otherInner = w->geometry();
        // Around the window where it stands: its client area stays where it is when framed.
        if (other != otherInner)
            return inner.marginsAdded(QMargins(otherInner.left() - other.left(), otherInner.top() - other.top(),
                                               other.right() - otherInner.right(), other.bottom() - otherInner.bottom()));
    }
    return std::nullopt;
}

QRect withFrame(const QWidget& window) {
    return knownFrame(window).value_or(window.frameGeometry());
}

// Set on a window that a rule of its own has placed: that place is where it belongs.
constexpr char OwnPlace[] = "merrowinOwnPlace";

bool keepsOwnPlace(const QWidget& w) {
    return w.property(OwnPlace).toBool();
}

bool opensByItself(const QWidget& w) {
    return w.testAttribute(Qt::WA_ShowWithoutActivating);
}

// What a window that opens by itself steps clear of besides her: the shown windows of ours
// that keep a place of their own (today's schedule docked beside her), which would otherwise
// stand over it where it went to be clear of her, as the two come up by themselves.
QList<QRect> ownPlacesBeside(const QWidget& window) {
    QList<QRect> out;
    if (!opensByItself(window)) return out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible() || !keepsOwnPlace(*w)) continue;
        if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        out << withFrame(*w);
    }
    return out;
}

} // namespace

QList<QRect> WindowsOpenedByThemselves(const QWidget* except) {
    QList<QRect> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<rt::Form*>(w);
        if (!form || form == except || !opensByItself(*form) || !isUsersWindow(*form)) continue;
        out << withFrame(*form);
    }
    return out;
}

QMargins FrameAround(const QWidget& window) {
    const std::optional<QRect> frame = knownFrame(window);
    if (!frame) return {};
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame->left(), inner.top() - frame->top(), frame->right() - inner.right(),
                    frame->bottom() - inner.bottom());
}

bool PlaceClearOfHer(rt::Form& window, const QList<QRect>& alsoAvoid) {
    if (!window.isVisible()) return false;
    const QRect frame = window.windowFlags().testFlag(Qt::FramelessWindowHint) ? window.frameGeometry()
                                                                              : withFrame(window);
    // The bar and the windows named by the caller would cover the window's own buttons; her
    // figure only stands beside it, under a window that comes up above her.
    // A little room around each: a frame not yet drawn is only estimated.
    QList<QRect> must;
    for (const QRect& r : launcherBar() + alsoAvoid) must << r.adjusted(-6, -6, 6, 6);
    const QList<QRect> avoid = AssistantWindowRects() + must;
    // A window clear of them stays, also one kept off the screen on purpose, unless its title
    // bar lies above the screen's top where it cannot be grabbed, or it stands partly off the
    // screen (its buttons below the bottom edge, say) though the screen could hold it whole.
    const QRect work = workPixels();
    const bool fits = frame.width() <= work.width() && frame.height() <= work.height();
    const bool partlyOff = fits && frame.intersects(work) && !work.contains(frame);
    if (!meetsAny(frame, avoid) && frame.top() >= work.top() && !partlyOff) return false;
    QRect asked = frame;
    if (asked.top() < work.top()) asked.moveTop(work.top());
    if (asked.left() < work.left() && asked.right() < work.right()) asked.moveLeft(work.left());
    QPoint at = plat::PlaceClearOf(frame.size(), work, avoid, asked.topLeft());
    // No room clear of her too (a wide window on a small screen): clear of the rest, over as
    // little of her as the screen allows; the window stands above her there.
    if (meetsAny(QRect(at, frame.size()), avoid))
        at = plat::PlaceLeastOver(frame.size(), work, must, AssistantWindowRects(), asked.topLeft());
    if (at == frame.topLeft()) return false;
    // By the distance to go from where the toolkit has the window: its own idea of the frame
    // may still lack the title bar, and the window would then land a title bar too high.
    const QPoint by = at - frame.topLeft();
    window.Move(rt::toTwips(window.x() + by.x()), rt::toTwips(window.y() + by.y()));
    return true;
}

namespace {

// How many more times a window is placed as the window manager frames it, 0 once it need not
// be. Above 0 on a window shown before the window manager had framed it: its title bar's
// height was not known when it was shown, so it is placed once its frame is announced, and
// again after each move that placing makes, until it stands whole on the screen where it
// belongs.
constexpr char FramedPlacingsLeft[] = "merrowinFramedPlacingsLeft";
// How often a window is placed again that way: a window manager that keeps putting it
// elsewhere has the last word.
constexpr int PlacingsWhenFramed = 3;
// Set once a window has waited long enough for its frame to be announced.
constexpr char FrameWaitOver[] = "merrowinFrameWaitOver";
// How long that is: a window manager that announces frames does so as it maps the window.
constexpr int FrameWaitMs = 2000;
// Where the program last moved a shown window (its client area): the window manager carries
// out moves in turn and reports each, so until its report of this one comes, the toolkit's
// idea of the window's place can be an older one.
constexpr char AskedPlace[] = "merrowinAskedPlace";

// Whether the window manager has carried out the program's move to `asked`: it puts the
// window's client area there or, for a window first put in place by its frame (as a window is
// shown), its frame, the client area then standing inside it.
bool standsAt(const QWidget& window, QPoint asked) {
    const QPoint inner = window.geometry().topLeft();
    if (inner == asked) return true;
    const std::optional<QMargins> frame = plat::AnnouncedFrame(&window);
    return frame && inner - QPoint(frame->left(), frame->top()) == asked;
}

// Runs step on form once the event loop turns, unless the window has gone meanwhile.
template <class Step> void onceLoopTurns(rt::Form* form, Step step) {
    QPointer<rt::Form> guarded(form);
    QMetaObject::invokeMethod(
        form,
        [guarded, step] {
            if (guarded && !guarded->isUnloaded()) step(guarded.data());
        },
        Qt::QueuedConnection);
}

// A window keeping its own place that opened by itself, once the event loop turns: a window
// docked beside her over it docks again, clear of it, and it stands in its place among the
// windows (the window manager puts a window it maps on top: one that came while the user types
// in another program goes behind that program again).
void dockClearOfSoon(rt::Form* form) {
    onceLoopTurns(form, [](rt::Form* guarded) {
        DockClearOf(*guarded);
        standInItsPlace(guarded);
    });
}

void placeSoon(rt::Form* form) {
    onceLoopTurns(form, [](rt::Form* guarded) {
        // Docked while it waited: it stays where it was docked.
        if (keepsOwnPlace(*guarded)) {
            guarded->setProperty(FramedPlacingsLeft, 0);
            return;
        }
        const int placingsLeft = guarded->property(FramedPlacingsLeft).toInt();
        const bool settling = placingsLeft > 0 && !guarded->property(FrameWaitOver).toBool();
        // Placed without knowing its title bar, a window's client area would go where its
        // frame belongs, the title bar above it; on a busy machine the window manager's
        // notice of that move can come after the placing made on the frame's announcement,
        // which then judged the window by where it stood before, and nothing would put it
        // right. So it waits for the announcement, which places it.
        if (settling && !knownFrame(*guarded) && plat::FramesAnnounced()) return;
        // Judged where it stood before a move still on its way, a window would be let be
        // and then go where that move takes it; the report of the move places it.
        const QVariant asked = guarded->property(AskedPlace);
        if (settling && asked.isValid() && !standsAt(*guarded, asked.toPoint())) return;
        const bool moved = PlaceClearOfHer(*guarded, ownPlacesBeside(*guarded));
        // Placed with its own frame: done once it stands where it belongs.
        if (placingsLeft > 0 && plat::AnnouncedFrame(guarded))
            guarded->setProperty(FramedPlacingsLeft, moved ? placingsLeft - 1 : 0);
        standInItsPlace(guarded);
    });
}

bool waitsForFrame(const QWidget* w) {
    return w && w->property(FramedPlacingsLeft).toInt() > 0;
}

} // namespace

void KeepOwnPlace(QWidget& window, bool keep) {
    window.setProperty(OwnPlace, keep);
}

UserWindowGuard::UserWindowGuard(QObject* parent) : QObject(parent) {
    // The window manager announces a frame on its own time, after any move or paint of ours.
    plat::WatchFrames([](QWidget* w) {
        auto* form = qobject_cast<rt::Form*>(w);
        if (waitsForFrame(form) && form->isVisible()) placeSoon(form);
        // Framed means mapped: a window keeping its own place that came by itself while the user
        // types in another program stands behind that program, whatever the mapping did.
        // Its frame now stands where it belongs, maybe a title bar lower than it was taken to
        // be when a window beside her docked clear of it.
        else if (form && form->isVisible() && keepsOwnPlace(*form) && opensByItself(*form)) dockClearOfSoon(form);
    });
}

bool UserWindowGuard::eventFilter(QObject* watched, QEvent* event) {
    // The user clicks a window of ours, or the window manager gives one the keyboard.
    if (event->type() == QEvent::WindowActivate) {
        // Her shaped windows and balloons are not where the user works; her panel says so itself.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow() && w->isVisible() && !w->windowFlags().testFlag(Qt::FramelessWindowHint))
            StandAboveKeptOnTop(w);
        return false;
    }
    // Moved by the window manager, framing it or answering a move of ours.
    if (event->type() == QEvent::Move) {
        auto* form = qobject_cast<rt::Form*>(watched);
        // A move of the program's own, not the window manager's report of one.
        if (form && form->isVisible() && !event->spontaneous() && waitsForFrame(form))
            form->setProperty(AskedPlace, form->geometry().topLeft());
        if (waitsForFrame(form) && form->isVisible() && plat::AnnouncedFrame(form)) placeSoon(form);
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
    if (keepsOwnPlace(*form)) {
        form->setProperty(FramedPlacingsLeft, 0);
        // Opened by itself where the user saved it, it stays there: a window docked beside her
        // over it docks again, at her other side when that one is free.
        if (opensByItself(*form)) dockClearOfSoon(form);
        // A window that opened by itself and went aside for her, to where this one now comes
        // (today's schedule docking beside her), steps aside once more: the two came up by
        // themselves, and neither is to hide the other. One standing where the user put it
        // stays there; this one docked where it covers none of those when it could.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* other = qobject_cast<rt::Form*>(w);
            if (!other || other == form || !opensByItself(*other) || keepsOwnPlace(*other) || !isUsersWindow(*other))
                continue;
            if (waitsForFrame(other)) continue; // placed as its frame comes, clear of this one too
            if (withFrame(*other).intersects(withFrame(*form))) placeSoon(other);
        }
        return false;
    }
    // Placed once the window stands: moving it inside its own showing would show it twice.
    const bool framed = form->frameGeometry() != form->geometry() || plat::AnnouncedFrame(form);
    form->setProperty(FramedPlacingsLeft, framed ? 0 : PlacingsWhenFramed);
    form->setProperty(FrameWaitOver, false);
    // Where the program put it: the window manager may first report another place of its own
    // choosing, and a window judged there, clear of her, would be let be and then go where
    // it was put, over her.
    form->setProperty(AskedPlace, form->geometry().topLeft());
    if (!framed) {
        plat::AskForFrame(form);
        if (plat::FramesAnnounced()) {
            QPointer<rt::Form> guarded(form);
            QTimer::singleShot(FrameWaitMs, form, [guarded] {
                if (!guarded || !waitsForFrame(guarded) || !guarded->isVisible()) return;
                // A window manager that never announced this window's frame, or one that never
                // reported the window where the program put it: placed as well as can be where
                // it stands now.
                guarded->setProperty(FrameWaitOver, true);
                placeSoon(guarded);
            });
        }
    }
    placeSoon(form);
    return false;
}
