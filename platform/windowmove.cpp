#include "platform/windowmove.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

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

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

QList<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    QList<xcb_atom_t> out;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) out << v[i];
    }
    free(r);
    return out;
}

// The child of the root that holds w (its frame, for a managed window).
xcb_window_t rootChild(xcb_connection_t* c, xcb_window_t w) {
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!r) return XCB_WINDOW_NONE;
        const xcb_window_t parent = r->parent, root = r->root;
        free(r);
        if (parent == root || parent == XCB_WINDOW_NONE) return w;
        w = parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

bool StackBelowOrdinaryWindows(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) return false;
    xcb_connection_t* c = x11->connection();
    if (!c) return false;
    const auto id = xcb_window_t(window->winId());
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!tree) return false;
    const xcb_window_t root = tree->root;
    free(tree);
    // The managed windows from the bottom up; the desktop's own (its icons, its background)
    // lie lowest, and the window goes just above the highest of them.
    const xcb_atom_t desktopType = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    xcb_window_t desktop = XCB_WINDOW_NONE;
    for (xcb_atom_t client : atomList(c, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
        if (atomList(c, client, windowType, XCB_ATOM_ATOM).contains(desktopType)) {
            const xcb_window_t frame = rootChild(c, client);
            if (frame != XCB_WINDOW_NONE && frame != id) desktop = frame;
        }
    }
    if (desktop != XCB_WINDOW_NONE) {
        const uint32_t values[] = {desktop, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const uint32_t values[] = {XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    xcb_flush(c);
    return true;
}

} // namespace plat
