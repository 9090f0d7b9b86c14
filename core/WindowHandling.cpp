// Dragging the assistant, her home position, the on-screen guard, display changes and
// placing tool windows beside her.

#include "core/AssistantWindow.h"
#include "core/ClockMascot.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/WindowHooks.h"
#include "core/WindowStacking.h"
#include "platform/dialogguard.h"
#include "platform/services.h"
#include "runtime/timer.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointF>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

namespace {

// How far left of the mini window its speech strip reaches.
constexpr double MiniStripReach = 3000;

// A move or release only counts after a press on her. When the mini window is hidden under
// a pointer whose button is still down, she may be the window under it, and must not take
// that button's moves and release for a drag or a click of her own.
QPointer<Form1> pressedOnHer;

// When her release opened the panel, on the runtime clock. The second click of a
// double-click on her is not a click of its own: it neither closes the panel nor opens it
// again, whichever window it reaches first.
qint64 panelOpenedByHerAtMs = -1;
bool pressIgnoredOnHer = false;

bool tooSoonAfterHerClick() {
    rt::Form* panel = ActivePanelWindow();
    if (panelOpenedByHerAtMs < 0 || !panel || !panel->Visible()) return false;
    const qint64 since = rt::scheduler().nowMs() - panelOpenedByHerAtMs;
    return since >= 0 && since < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

QRect screenRect() {
    return plat::services().screen->screenTwips();
}

// Timers may tick while the pointer is busy with her (the queue timer sees DragMoved and
// holds its messages back); mouse input waits, so a handler never runs inside itself.
void letPendingEventsRun() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Whether a window's centre lies inside the work area (a centre on a bound is inside).
bool centreInside(const rt::Form& f, double workWidth, double workHeight) {
    const double cx = double(f.Left()) + f.Width() / 2.0, cy = double(f.Top()) + f.Height() / 2.0;
    return !(cy > workHeight || cx > workWidth || cy < 0 || cx < 0);
}

bool bothOnScreen() {
    const QRect work = plat::services().screen->workAreaTwips();
    return centreInside(rt::form<Form1>(), work.width(), work.height()) &&
           centreInside(rt::form<Form5>(), work.width(), work.height());
}

void centreOnScreen(rt::Form& f) {
    const QRect screen = screenRect();
    f.SetTop(screen.height() / 2.0 - f.Height() / 2.0);
    f.SetLeft(screen.width() / 2.0 - f.Width() / 2.0);
}

// Both windows back to the middle of the screen (not the work area), and her home with her.
void recentreBoth() {
    Form1& f1 = rt::form<Form1>();
    centreOnScreen(f1);
    centreOnScreen(rt::form<Form5>());
    QueueMessage(QStringLiteral("1405"));
    Module().HomeLeft = f1.Left();
    Module().HomeTop = f1.Top();
}

void hidePanels() {
    HideCompactPanel();
    HideActivePanel();
}

void moveTopThenLeft(rt::Form& f, double left, double top) {
    f.SetTop(top);
    f.SetLeft(left);
}

} // namespace

void Form1::ysTransForm1_MouseDown(int button, int, double x, double y) {
    pressIgnoredOnHer = button == 1 && tooSoonAfterHerClick();
    if (pressIgnoredOnHer) return;
    pressedOnHer = this;
    DragStartX = x;
    DragStartY = y;
    DragMoved = 0;
    // Only the left button closes her panel; a right press leaves it for the release.
    if (button == 1) HideActivePanel();
}

// Every held button drags. She moves a tenth of the way toward the pointer on each step,
// so the pointer runs ahead of her and she catches up at the release.
void Form1::ysTransForm1_MouseMove(int button, int, double x, double y) {
    if (button == 0 || pressedOnHer != this) return;
    if (x == DragStartX && y == DragStartY) return;
    // Set before the yield: a queue-timer tick inside it must already see the drag.
    DragMoved = 1;
    letPendingEventsRun();
    SetTop(Top() + (y - DragStartY) / 10);
    SetLeft(Left() + (x - DragStartX) / 10);
    Module().HomeLeft = Left();
    Module().HomeTop = Top();
    Form15& balloon = rt::form<Form15>();
    if (balloon.Visible()) balloon.Hide();
}

void Form1::ysTransForm1_MouseUp(int button, int, double x, double y) {
    if (pressIgnoredOnHer) {
        pressIgnoredOnHer = false;
        return;
    }
    if (pressedOnHer != this) return;
    pressedOnHer = nullptr;
    letPendingEventsRun();
    // The rest of the way: the point grabbed at the press ends under the pointer.
    SetTop(Top() + (y - DragStartY));
    SetLeft(Left() + (x - DragStartX));
    Module().HomeLeft = Left();
    Module().HomeTop = Top();
    PlaceSpeechBalloon();
    if (Module().QuittingFlag == 0 && button == 2) {
        HideActivePanel();
        rt::form<Form15>().SetWidth(0);
        EnterMiniMode();
    } else if (DragMoved == 0) {
        ShowActivePanel();
        panelOpenedByHerAtMs = rt::scheduler().nowMs();
    }
    DragMoved = 0;
}

// The home keeper: while her panel is closed she stands at her home, shown or hidden.
void Form1::Timer2_Timer() {
    rt::Form* panel = ActivePanelWindow();
    if (!panel || panel->Visible()) return;
    const auto& m = Module();
    if (Top() != std::lround(m.HomeTop)) SetTop(m.HomeTop);
    if (Left() != std::lround(m.HomeLeft)) SetLeft(m.HomeLeft);
}

// Nothing to keep while the panel is open or she stands at home; her moving or a window
// being shown or hidden wakes the keeper.
bool Form1::homeKeeperIdle() {
    rt::Form* panel = ActivePanelWindow();
    if (!panel || panel->Visible()) return true;
    const auto& m = Module();
    return Top() == std::lround(m.HomeTop) && Left() == std::lround(m.HomeLeft);
}

bool AssistantWindowsOnScreen() { return bothOnScreen(); }

void KeepAssistantOnScreen() {
    if (bothOnScreen()) return;
    recentreBoth();
    hidePanels();
}

void Form1::SysInfo1_DisplayChanged() {
    Timer1.wake(); // the work area may have moved away from her
    QueueMessage(QStringLiteral("1404"));
    if (bothOnScreen()) return;
    recentreBoth();

    // The other desktop windows go back to their first places; touching one that is not
    // open yet loads it hidden.
    const QRect screen = screenRect();
    const double sw = screen.width(), sh = screen.height();
    // The meters (which keep their new homes in the module state), the bar, the quick memo.
    CallHook(Hooks().metersToFirstPlaces, screen);
    Form25& bar = rt::form<Form25>();
    moveTopThenLeft(bar, sw - bar.Width(), sh - 2000);
    // The bar and the quick memo come back closed: their close tabs go.
    bar.Command2->SetVisible(false);
    CallHook(Hooks().quickMemoToFirstPlace, screen);
    hidePanels();
}

namespace {

// Several screen signals can come from one change of the display settings (a new size
// changes the geometry and the work area); she reacts once to each burst.
bool displayChangePending = false;
QPointer<Form1> displayWatcher;
QMetaObject::Connection primaryGeometry, primaryWorkArea;

void displayChanged() {
    if (displayChangePending || !displayWatcher) return;
    displayChangePending = true;
    QMetaObject::invokeMethod(
        displayWatcher.data(),
        [] {
            displayChangePending = false;
            if (displayWatcher && !displayWatcher->isUnloaded()) displayWatcher->SysInfo1_DisplayChanged();
        },
        Qt::QueuedConnection);
}

void watchPrimaryScreen(Form1& f) {
    QObject::disconnect(primaryGeometry);
    QObject::disconnect(primaryWorkArea);
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    primaryGeometry = QObject::connect(primary, &QScreen::geometryChanged, &f, [] { displayChanged(); });
    primaryWorkArea =
        QObject::connect(primary, &QScreen::availableGeometryChanged, &f, [] { displayChanged(); });
}

} // namespace

void ConnectDisplayChanges(Form1& f) {
    if (displayWatcher == &f) return;
    displayWatcher = &f;
    displayChangePending = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    QObject::connect(app, &QGuiApplication::screenAdded, &f, [] { displayChanged(); });
    QObject::connect(app, &QGuiApplication::screenRemoved, &f, [] { displayChanged(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, &f, [&f] {
        watchPrimaryScreen(f);
        displayChanged();
    });
    watchPrimaryScreen(f);
}

namespace {

// Of the places beside her, the first, the rule's own, unless the window would cover a shown
// window of ours that opened by itself there (the subscribed page: both come up without the
// user, and neither is to hide the other) and a later place, whole on the screen, covers none
// of them. When no place beside her will do (her other side runs off the screen), the nearest
// place on the screen that covers none of them, and as little of hers as can be. Places in
// twips, the window's frame around its client area as far as it is known.
QPointF placeCoveringNone(const rt::Form& window, const QList<QPointF>& places) {
    const QList<QRect> others = WindowsOpenedByThemselves(&window);
    if (others.isEmpty()) return places.first();
    const QMargins m = FrameAround(window);
    const QSize size(rt::toPixels(window.Width()) + m.left() + m.right(),
                     rt::toPixels(window.Height()) + m.top() + m.bottom());
    const QRect t = plat::services().screen->workAreaTwips();
    const QRect work(rt::toPixels(t.left()), rt::toPixels(t.top()), rt::toPixels(t.width()), rt::toPixels(t.height()));
    const auto frameAt = [&](QPointF p) { return QRect(QPoint(rt::toPixels(p.x()), rt::toPixels(p.y())), size); };
    const auto coversOne = [&](const QRect& r) {
        for (const QRect& o : others)
            if (r.intersects(o)) return true;
        return false;
    };
    if (!coversOne(frameAt(places.first()))) return places.first();
    for (const QPointF& p : places.mid(1))
        if (work.contains(frameAt(p)) && !coversOne(frameAt(p))) return p;
    // Her figure and the frameless things of hers that stay on the desktop (the clock, the
    // memo drawer, the launcher bar) are covered as little as can be too: they stand above it
    // and would hide its buttons. Her balloons only come while she speaks.
    const QWidget* balloons[] = {rt::FormRegistry::find(typeid(Form15)), rt::FormRegistry::find(typeid(Form19))};
    QList<QRect> hers;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        const bool unframed = w->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        if (w != &window && w->isVisible() && unframed && (type == Qt::Window || type == Qt::Tool) &&
            std::find(std::begin(balloons), std::end(balloons), w) == std::end(balloons))
            hers << w->frameGeometry();
    }
    const QPoint near = plat::PlaceLeastOver(size, work, others, hers, frameAt(places.first()).topLeft());
    return QPointF(rt::toTwips(near.x()), rt::toTwips(near.y()));
}

// Set on a window docked beside her: the rule it was docked by, and the place it was put at
// (twips). A window the user has moved since is no longer docked.
constexpr char DockedBy[] = "merrowinDockedBy";
constexpr char DockedAt[] = "merrowinDockedAt";

void dockedAt(rt::Form& window, BesideRule rule, QPointF at) {
    window.Move(at.x(), at.y());
    window.setProperty(DockedBy, int(rule));
    window.setProperty(DockedAt, QPoint(window.Left(), window.Top()));
}

} // namespace

void DockClearOf(const QWidget& opened) {
    if (!opened.isVisible()) return;
    const QRect page = opened.frameGeometry();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<rt::Form*>(w);
        if (!form || form == &opened || !form->isVisible() || !form->property(DockedBy).isValid()) continue;
        if (form->property(DockedAt).toPoint() != QPoint(form->Left(), form->Top())) continue;
        if (!form->frameGeometry().intersects(page)) continue;
        PlaceBesideAssistant(form, BesideRule(form->property(DockedBy).toInt()));
    }
}

void PlaceBesideAssistant(rt::Form* window, BesideRule rule) {
    if (!window) return;
    // Docked to her on purpose: not a window to be moved out of her way when it is shown.
    KeepOwnPlace(*window);
    Form1& f1 = rt::form<Form1>();
    const QRect screen = screenRect();
    const double sw = screen.width(), sh = screen.height(), w = window->Width();
    if (rule == BesideRule::Centre && !f1.Visible()) {
        // She is hidden: the mini window is in use, and the window goes beside it.
        Form5& mini = rt::form<Form5>();
        const double l = mini.Left(), t = mini.Top(), mw = mini.Width(), mh = mini.Height();
        // On its left the mini window's speech strip stands (from its Left − 3000, along its
        // top): the window goes beyond the strip, whose words would lie on its title and buttons.
        const double frameWidth = w + rt::toTwips(window->frameGeometry().width() - window->geometry().width());
        const double right = l + mw, left = l - MiniStripReach - frameWidth - 60;
        const bool atRight = l + mw / 2 <= sw / 2;
        const double top = t + mh / 2 <= sh / 2 ? t : t + mh - window->Height();
        dockedAt(*window, rule,
                 placeCoveringNone(*window, {QPointF(atRight ? right : left, top), QPointF(atRight ? left : right, top)}));
        return;
    }
    const double l = f1.Left(), fw = f1.Width();
    const double side = rule == BesideRule::Centre ? l + fw / 2 : l;
    const bool atRight = side <= sw / 2;
    const double top = double(f1.Top()) + rt::form<Form15>().Height();
    dockedAt(*window, rule,
             placeCoveringNone(*window, {QPointF(atRight ? l + fw : l - w, top), QPointF(atRight ? l - w : l + fw, top)}));
}

QList<QRect> AssistantWindowRects() {
    QList<QRect> out;
    const auto add = [&](rt::Form* f) {
        if (f && f->isVisible()) out << f->frameGeometry();
    };
    add(rt::FormRegistry::find(typeid(Form1)));
    add(rt::FormRegistry::find(typeid(Form5)));
    add(rt::FormRegistry::find(typeid(Form15)));
    add(rt::FormRegistry::find(typeid(Form19)));
    return out;
}

namespace {

void setTopmostAll(bool on) {
    // Her own windows, and the steps the windows above the core registered, by rank.
    std::multimap<int, std::function<void(bool)>> steps = Hooks().onTop;
    steps.emplace(OnTopAssistant, OnTopStep<Form1>());
    steps.emplace(OnTopMiniWindow, OnTopStep<Form5>());
    steps.emplace(OnTopSpeechBalloon, OnTopStep<Form15>());
    steps.emplace(OnTopMiniBalloon, OnTopStep<Form19>());
    steps.emplace(OnTopClockMascot, OnTopStep<Form23>());
    steps.emplace(OnTopLauncherBar, [](bool on) {
        if (Module().LauncherBarOn == 1) plat::services().topmost->setTopmost(&rt::form<Form25>(), on);
    });
    for (const auto& [rank, step] : steps) step(on);
}

} // namespace

void SetAssistantWindowsTopmost() { setTopmostAll(true); }
void ClearAssistantWindowsTopmost() { setTopmostAll(false); }
