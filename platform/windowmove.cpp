#include "platform/windowmove.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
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

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_atom_t frameExtentsAtom(xcb_connection_t* c) {
    static const xcb_atom_t atom = internAtom(c, "_NET_FRAME_EXTENTS");
    return atom;
}

// The native window of a top-level widget that has one; never creates one. Asked of the
// toolkit's window, not the widget: a window made to stay on top is made anew when it is
// next shown, and the widget keeps the id of the old one.
xcb_window_t nativeWindow(const QWidget* window) {
    const QWindow* handle = window && window->isWindow() ? window->windowHandle() : nullptr;
    return handle && handle->handle() ? xcb_window_t(handle->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

class FrameWatch : public QAbstractNativeEventFilter {
  public:
    std::function<void(QWidget*)> announced;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !announced) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        xcb_connection_t* c = x11Connection();
        if (!c || notice->atom != frameExtentsAtom(c)) return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (nativeWindow(w) == notice->window) announced(w);
        return false;
    }
};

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
    xcb_connection_t* c = x11Connection();
    if (!c || !window || !window->isVisible()) return false;
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE) return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!tree) return false;
    const xcb_window_t root = tree->root;
    free(tree);
    // The managed windows from the bottom up; the desktop's own (its icons, its background)
    // lie lowest, and the window goes just above the highest of them.
    const xcb_atom_t desktopType = internAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t windowType = internAtom(c, "_NET_WM_WINDOW_TYPE");
    xcb_window_t desktop = XCB_WINDOW_NONE;
    for (xcb_atom_t client : atomList(c, root, internAtom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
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

void AnnounceOwner(QWidget* dialog, QWidget* owner) {
    xcb_connection_t* c = x11Connection();
    if (!c || !dialog || !owner || !dialog->isVisible() || !owner->isVisible()) return;
    const xcb_window_t id = nativeWindow(dialog), ownerId = nativeWindow(owner->window());
    if (id == XCB_WINDOW_NONE || ownerId == XCB_WINDOW_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(c);
}

std::optional<QMargins> AnnouncedFrame(const QWidget* window) {
    xcb_connection_t* c = x11Connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE) return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, frameExtentsAtom(c), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> out;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom.
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    free(reply);
    return out;
}

bool FramesAnnounced() {
    xcb_connection_t* c = x11Connection();
    if (!c) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    return atomList(c, root, supported, XCB_ATOM_ATOM).contains(frameExtentsAtom(c));
}

void AskForFrame(const QWidget* window) {
    xcb_connection_t* c = x11Connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE) return;
    static const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void AskToKeepAbove(const QWidget* window) {
    xcb_connection_t* c = x11Connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE) return;
    static const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    static const xcb_atom_t above = internAtom(c, "_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = state;
    event.data.data32[0] = 1; // add
    event.data.data32[1] = above;
    event.data.data32[3] = 1; // asked by the program itself
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

bool AnotherProgramActive() {
    xcb_connection_t* c = x11Connection();
    if (!c) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static const xcb_atom_t activeAtom = internAtom(c, "_NET_ACTIVE_WINDOW");
    if (activeAtom == XCB_ATOM_NONE) return false;
    xcb_window_t active = XCB_WINDOW_NONE;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    free(r);
    if (active == XCB_WINDOW_NONE) return false;
    // The window manager names the windows it frames: a page of the browser's host stands
    // inside a window of ours, which is named for it.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (nativeWindow(w) == active) return false;
    return true;
}

void WatchFrames(std::function<void(QWidget*)> announced) {
    if (!x11Connection()) return;
    static FrameWatch* watch = [] {
        auto* w = new FrameWatch;
        qGuiApp->installNativeEventFilter(w);
        return w;
    }();
    watch->announced = std::move(announced);
}

} // namespace plat
