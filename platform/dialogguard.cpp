#include "platform/dialogguard.h"
#include "platform/boxfit.h"

#include "platform/windowmove.h"
#include "runtime/form.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace plat {

namespace {

QRect clampedInto(QRect r, const QRect& screen) {
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    if (r.left() < screen.left()) r.moveLeft(screen.left());
    if (r.top() < screen.top()) r.moveTop(screen.top());
    return r;
}

qint64 overlap(const QRect& r, const QList<QRect>& avoid) {
    qint64 area = 0;
    for (const QRect& a : avoid) {
        const QRect i = r.intersected(a);
        if (!i.isEmpty()) area += qint64(i.width()) * i.height();
    }
    return area;
}

// The asked rectangle slid just off each obstacle it meets (left, right, up, down), and once
// more off the obstacles those places meet: the nearest clear place usually lies among them.
QList<QRect> slidOff(const QRect& asked, const QRect& screen, const QList<QRect>& avoid) {
    constexpr int gap = 4;
    const auto slides = [&](const QRect& r) {
        QList<QRect> out;
        for (const QRect& a : avoid) {
            if (!r.intersects(a)) continue;
            out << r.translated(a.left() - gap - 1 - r.right(), 0) << r.translated(a.right() + gap + 1 - r.left(), 0)
                << r.translated(0, a.top() - gap - 1 - r.bottom()) << r.translated(0, a.bottom() + gap + 1 - r.top());
        }
        return out;
    };
    QList<QRect> out;
    for (const QRect& once : slides(asked)) {
        out << clampedInto(once, screen);
        for (const QRect& twice : slides(clampedInto(once, screen))) out << clampedInto(twice, screen);
    }
    const auto distance = [&](const QRect& r) {
        return std::abs(r.left() - asked.left()) + std::abs(r.top() - asked.top());
    };
    std::stable_sort(out.begin(), out.end(), [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
    return out;
}

} // namespace

QPoint PlaceClearOf(const QSize& size, const QRect& screen, const QList<QRect>& avoid, const QPoint& asked) {
    const auto centredAt = [&](QPoint c) { return QRect(c - QPoint(size.width() / 2, size.height() / 2), size); };
    QList<QRect> candidates{QRect(asked, size)};
    // Nearest first, so a window that only touches her moves aside rather than across the screen.
    candidates << slidOff(clampedInto(QRect(asked, size), screen), screen, avoid);
    candidates << centredAt(screen.center());
    const int qx = screen.width() / 4, qy = screen.height() / 4;
    for (QPoint c : {QPoint(screen.left() + qx, screen.center().y()), QPoint(screen.right() - qx, screen.center().y()),
                     QPoint(screen.left() + qx, screen.top() + qy), QPoint(screen.right() - qx, screen.top() + qy),
                     QPoint(screen.left() + qx, screen.bottom() - qy), QPoint(screen.right() - qx, screen.bottom() - qy)})
        candidates << centredAt(c);
    QRect best;
    qint64 bestOverlap = std::numeric_limits<qint64>::max();
    for (const QRect& c : candidates) {
        const QRect r = clampedInto(c, screen);
        const qint64 o = overlap(r, avoid);
        if (o == 0) return r.topLeft();
        if (o < bestOverlap) {
            bestOverlap = o;
            best = r;
        }
    }
    return best.topLeft();
}

QPoint PlaceLeastOver(const QSize& size, const QRect& screen, const QList<QRect>& must, const QList<QRect>& wish,
                      const QPoint& asked) {
    // The covered area changes its slope only where an edge of the window meets an edge of
    // something it covers, or at the screen's edges: the least lies at one of those places.
    const auto along = [](int asked, int length, int low, int high, const QList<QRect>& rects, bool horizontal) {
        const int last = std::max(low, high + 1 - length);
        const auto onScreen = [&](int v) { return std::max(low, std::min(v, last)); };
        QList<int> out{onScreen(asked), low, last};
        for (const QRect& r : rects) {
            const int from = horizontal ? r.left() : r.top(), to = horizontal ? r.right() : r.bottom();
            for (int v : {from - length, to + 1, from, to + 1 - length}) out << onScreen(v);
        }
        return out;
    };
    const QList<QRect> all = must + wish;
    const QList<int> xs = along(asked.x(), size.width(), screen.left(), screen.right(), all, true);
    const QList<int> ys = along(asked.y(), size.height(), screen.top(), screen.bottom(), all, false);
    QPoint best(xs.first(), ys.first());
    qint64 bestMust = std::numeric_limits<qint64>::max(), bestWish = 0, bestDistance = 0;
    for (int x : xs) {
        for (int y : ys) {
            const QRect r(QPoint(x, y), size);
            const qint64 m = overlap(r, must), w = overlap(r, wish);
            const qint64 d = qint64(std::abs(x - asked.x())) + std::abs(y - asked.y());
            if (m < bestMust || (m == bestMust && (w < bestWish || (w == bestWish && d < bestDistance)))) {
                best = QPoint(x, y);
                bestMust = m;
                bestWish = w;
                bestDistance = d;
            }
        }
    }
    return best;
}

namespace {

// The window of ours the user turned to or opened last, and the windows of ours that were
// being loaded then: a load that began later is newer than that window.
struct LastOfUser {
    QPointer<QWidget> window;
    QList<QPointer<QWidget>> loadingThen;
};
LastOfUser& lastOfUser() {
    static LastOfUser last;
    return last;
}

QList<QWidget*> loadingNow() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<rt::Form*>(w);
        if (form && form->isLoadingNow()) out << form;
    }
    return out;
}

void noteOfUser(QWidget* window) {
    LastOfUser& last = lastOfUser();
    last.window = window;
    last.loadingThen.clear();
    for (QWidget* w : loadingNow()) last.loadingThen << w;
}

// A window of ours the user can work in: a top-level window, not a box or dialog (they have
// owners of their own), not a pop-up menu or tooltip.
bool workWindow(const QWidget* w) {
    if (!w || !w->isWindow() || qobject_cast<const QDialog*>(w)) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Tool;
}

bool ownedBy(const QWidget* dialog, const QWidget* window) {
    const QWidget* parent = dialog->parentWidget();
    return parent && parent->window() == window;
}

} // namespace

QWidget* OwnerForBox() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // A load that speaks asks before its window is shown: the newest load, unless a window
    // came up since it began (a window the load opened, whose own opening speaks).
    const LastOfUser& last = lastOfUser();
    const QList<QWidget*> loading = loadingNow();
    for (auto it = loading.crbegin(); it != loading.crend(); ++it)
        if (!last.loadingThen.contains(*it)) return *it;
    if (last.window && last.window->isVisible()) return last.window;
    QWidget* active = QApplication::activeWindow();
    return workWindow(active) ? active : nullptr;
}

QWidget* WindowUserWorksIn(const QWidget* except) {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == except || !active->isVisible()) return nullptr;
    if (active->windowFlags().testFlag(Qt::FramelessWindowHint) && !qobject_cast<QDialog*>(active)) return nullptr;
    return active;
}

void RaiseBoxesOver(QWidget* window) {
    if (!window || !window->isVisible()) return;
    QWidget* modal = QApplication::activeModalWidget();
    QList<QDialog*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || dialog == window || !dialog->isVisible()) continue;
        const bool owned = ownedBy(dialog, window);
        if (!owned && dialog != modal) continue;
        // The window manager learns that the box is this window's, which it could not when the
        // box came up before the window did: from now on it keeps the box in front of it.
        if (owned) AnnounceOwner(dialog, window);
        boxes << dialog;
    }
    // While the user types in another program nothing of ours comes over that program's window
    // (her balloon coming up must not bring a waiting box back over it).
    if (boxes.isEmpty() || !UserWorksWithUs()) return;
    for (QDialog* dialog : boxes) dialog->raise();
    // The keyboard goes back to the box from another window of ours, never from another program.
    if (modal && modal != window && modal->isVisible() && QApplication::activeWindow()) modal->activateWindow();
}

void RaiseWithItsBoxes(QWidget* window) {
    if (!window) return;
    window->raise();
    RaiseBoxesOver(window);
}

namespace {

// When the user last pressed a button or key in a window of ours.
QElapsedTimer& lastInputOfUser() {
    static QElapsedTimer timer;
    return timer;
}

// How long a window coming up after the user's click in a window of ours is taken for one the
// user opened: the window clicked (her panel, say) may have closed meanwhile, and the window
// manager then gives the keyboard back to the program that had it before.
constexpr qint64 OpenedByUserMs = 15000;

} // namespace

bool UserWorksWithUs() {
    const QElapsedTimer& input = lastInputOfUser();
    if (input.isValid() && input.elapsed() < OpenedByUserMs) return true;
    return !AnotherProgramActive();
}

namespace {

// Set on a window coming up without the keyboard only for this showing.
constexpr char WithoutKeyboardForNow[] = "merrowinWithoutKeyboardForNow";

// Read by the toolkit as it maps the window: the window manager is told to give it no
// keyboard. The toolkit's window takes the attribute only when it is made, so it is told too.
void showWithoutKeyboard(QWidget* window, bool on) {
    window->setAttribute(Qt::WA_ShowWithoutActivating, on);
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", on);
}

// The user learns of it where the keyboard is not: the window manager marks it.
void askForAttention(QWidget* window) {
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(0, window, [guarded] {
        if (guarded && guarded->isVisible() && !guarded->isActiveWindow()) QApplication::alert(guarded);
    });
}

// A window flag changed on the live window (changing the flags the usual way would make a
// new one).
void setLiveFlag(QWidget* window, Qt::WindowType flag, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(flag) == on) return;
    flags.setFlag(flag, on);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
}

// A window shown while the user types in another program comes up without the keyboard.
// A modal box even asks the window manager for the keyboard as it is mapped, whatever it was
// shown with: until then it takes none, so the window manager has nothing to give it. Once
// mapped (its first exposure comes after that request) the window takes the keyboard again
// when the user turns to it, and a framed one asks for attention.
class KeyboardAfterMapping : public QObject {
public:
    explicit KeyboardAfterMapping(QWidget* window) : QObject(window), window_(window) {
        window->setProperty(WithoutKeyboardForNow, true);
        showWithoutKeyboard(window, true);
        if (qobject_cast<QDialog*>(window)) setLiveFlag(window, Qt::WindowDoesNotAcceptFocus, true);
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
        // A platform that never exposes it: given back all the same.
        QTimer::singleShot(5000, this, [this] { giveBack(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) QTimer::singleShot(0, this, [this] { giveBack(); });
        return false;
    }

private:
    void giveBack() {
        if (done_) return;
        done_ = true;
        if (window_) {
            setLiveFlag(window_, Qt::WindowDoesNotAcceptFocus, false);
            showWithoutKeyboard(window_, false);
            window_->setProperty(WithoutKeyboardForNow, false);
            if (!window_->windowFlags().testFlag(Qt::FramelessWindowHint)) askForAttention(window_);
        }
        deleteLater();
    }

    QPointer<QWidget> window_;
    bool done_ = false;
};

// Called as `window` is shown: while the user types in another program, it leaves the
// keyboard there. True when it does.
bool leaveKeyboardWhereItIs(QWidget* window) {
    if (window->testAttribute(Qt::WA_ShowWithoutActivating) || UserWorksWithUs()) return false;
    new KeyboardAfterMapping(window);
    return true;
}

} // namespace

bool OpensByItself(const QWidget* window) {
    return window->testAttribute(Qt::WA_ShowWithoutActivating) && !window->property(WithoutKeyboardForNow).toBool();
}

void ShowByItself(QWidget* window, const std::function<void()>& show) {
    if (!window) return;
    // A window that never takes the keyboard (her balloon, the notice card).
    if (window->testAttribute(Qt::WA_ShowWithoutActivating)) {
        show();
        return;
    }
    if (UserWorksWithUs()) {
        show();
        window->activateWindow();
        return;
    }
    // The user types in another program: the keys stay there.
    if (!window->isVisible()) leaveKeyboardWhereItIs(window);
    show();
}

DialogGuard::DialogGuard(std::function<QList<QRect>()> avoid, QObject* parent)
    : QObject(parent), avoid_(std::move(avoid)) {}

void DialogGuard::keepAboveWhile(std::function<bool()> keptAbove) {
    keptAbove_ = std::move(keptAbove);
}

bool DialogGuard::keptAbove() const {
    return !keptAbove_ || keptAbove_();
}

bool DialogGuard::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) && event->spontaneous())
        lastInputOfUser().start();
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!workWindow(window)) return false;
        if (event->type() == QEvent::WindowActivate) {
            noteOfUser(window);
        } else if (event->type() == QEvent::Show) {
            // A window that opens by itself is not one the user turned to; nor is one that
            // opens while the user types in another program, which keeps the keyboard.
            if (!window->testAttribute(Qt::WA_ShowWithoutActivating) && !leaveKeyboardWhereItIs(window) &&
                !window->windowFlags().testFlag(Qt::FramelessWindowHint))
                noteOfUser(window);
            // Mapped after the boxes asked for before it: once it stands, they stand in front.
            QPointer<QWidget> guarded(window);
            QTimer::singleShot(0, window, [guarded] {
                if (guarded) RaiseBoxesOver(guarded);
            });
        }
        return false;
    }
    if (!dialog->isWindow()) return false;
    if (event->type() == QEvent::Polish && !dialog->isVisible()) {
        // Before the first show: while she stays above ordinary windows a dialog must too, or
        // a modal box would open under her where nothing can be moved to read it. With her an
        // ordinary window, so are her dialogs: another program's window the user turns to
        // comes in front of them.
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, keptAbove());
    } else if (event->type() == QEvent::Show) {
        // A dialog shown again follows the setting as it stands now.
        setLiveFlag(dialog, Qt::WindowStaysOnTopHint, keptAbove());
        // Opened while the user types in another program (a box from a timer): the keys stay
        // there; the box shows itself and asks for attention.
        leaveKeyboardWhereItIs(dialog);
        // Placed once it is mapped and laid out: before that its size is not final, and a
        // window manager places a new dialog where it likes, honouring only a later move.
        QPointer<QDialog> guarded(dialog);
        QTimer::singleShot(0, dialog, [this, guarded] {
            if (!guarded || !guarded->isVisible()) return;
            const QScreen* screen = guarded->screen() ? guarded->screen() : QGuiApplication::primaryScreen();
            const QList<QRect> avoid = avoid_ ? avoid_() : QList<QRect>();
            if (!screen || avoid.isEmpty()) return;
            // With its frame: just mapped, the window manager may not have told it yet.
            const QRect frame(guarded->pos(), guarded->size().grownBy(DialogFrame(guarded)));
            const QPoint at = PlaceClearOf(frame.size(), screen->availableGeometry(), avoid, frame.topLeft());
            if (at != frame.topLeft() && guarded->windowHandle()) guarded->windowHandle()->setFramePosition(at);
            guarded->raise();
        });
    }
    return false;
}

} // namespace plat
