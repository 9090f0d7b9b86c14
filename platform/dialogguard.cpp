#include "platform/dialogguard.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

} // namespace

QPoint PlaceClearOf(const QSize& size, const QRect& screen, const QList<QRect>& avoid, const QPoint& asked) {
    const auto centredAt = [&](QPoint c) { return QRect(c - QPoint(size.width() / 2, size.height() / 2), size); };
    QList<QRect> candidates{QRect(asked, size), centredAt(screen.center())};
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

DialogGuard::DialogGuard(std::function<QList<QRect>()> avoid, QObject* parent)
    : QObject(parent), avoid_(std::move(avoid)) {}

bool DialogGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    if (event->type() == QEvent::Polish && !dialog->isVisible()) {
        // Before the first show: she stays above ordinary windows, so a dialog must too, or a
        // modal box would open under her where nothing can be moved to read it.
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    } else if (event->type() == QEvent::Show) {
        // Placed once it is mapped and laid out: before that its size is not final, and a
        // window manager places a new dialog where it likes, honouring only a later move.
        QPointer<QDialog> guarded(dialog);
        QTimer::singleShot(0, dialog, [this, guarded] {
            if (!guarded || !guarded->isVisible()) return;
            const QScreen* screen = guarded->screen() ? guarded->screen() : QGuiApplication::primaryScreen();
            const QList<QRect> avoid = avoid_ ? avoid_() : QList<QRect>();
            if (!screen || avoid.isEmpty()) return;
            const QRect frame = guarded->frameGeometry();
            const QPoint at = PlaceClearOf(frame.size(), screen->availableGeometry(), avoid, frame.topLeft());
            if (at != frame.topLeft() && guarded->windowHandle()) guarded->windowHandle()->setFramePosition(at);
            guarded->raise();
        });
    }
    return false;
}

} // namespace plat
