#include "platform/windowmove.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace plat {

namespace {

// The window manager answers every move of a window it manages with a notice of the new
// place. Reading it, the toolkit asks the server for the window's frame extents (a round
// trip) and sends move events through the widget tree: a window that walks paid that on
// every step. The notices of exactly the places sent from here are left unread; any other
// notice (a move by the user or the window manager, a new size) goes through.
class OwnMoves : public QAbstractNativeEventFilter {
  public:
    struct Sent {
        QPoint at;
        QSize size;
    };
    QHash<xcb_window_t, Sent> sent;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Only the window manager's own notices (sent events).
        if (event->response_type != (XCB_CONFIGURE_NOTIFY | 0x80)) return false;
        const auto* notice = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const auto it = sent.constFind(notice->window);
        return it != sent.cend() && it->at == QPoint(notice->x, notice->y) &&
               it->size == QSize(notice->width, notice->height);
    }
};

OwnMoves& ownMoves() {
    static OwnMoves* filter = [] {
        auto* f = new OwnMoves;
        qGuiApp->installNativeEventFilter(f);
        return f;
    }();
    return *filter;
}

} // namespace

bool MoveShownWindow(QWidget* window, QPoint topLeft) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) return false;
    // With a scale factor the toolkit's pixels are not the screen's; leave that to it.
    if (window->windowHandle()->devicePixelRatio() != 1.0) return false;
    xcb_connection_t* c = x11->connection();
    if (!c) return false;
    // Coordinates are signed 16-bit values sent in 32-bit fields.
    const uint32_t values[] = {uint32_t(int32_t(topLeft.x())), uint32_t(int32_t(topLeft.y()))};
    const auto id = xcb_window_t(window->winId());
    ownMoves().sent.insert(id, {topLeft, window->size()});
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
    return true;
}

void SettleShownWindow(QWidget* window) {
    if (!window || !window->isWindow() || !window->windowHandle() || !qGuiApp ||
        !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    const auto it = ownMoves().sent.constFind(xcb_window_t(window->winId()));
    if (it != ownMoves().sent.cend() && window->pos() != it->at) window->move(it->at);
}

} // namespace plat
