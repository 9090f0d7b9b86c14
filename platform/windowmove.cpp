#include "platform/windowmove.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace plat {

bool MoveShownWindow(QWidget* window, QPoint topLeft) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) return false;
    // With a scale factor the toolkit's pixels are not the screen's; leave that to it.
    if (window->windowHandle()->devicePixelRatio() != 1.0) return false;
    xcb_connection_t* c = x11->connection();
    if (!c) return false;
    // Coordinates are signed 16-bit values sent in 32-bit fields.
    const uint32_t values[] = {uint32_t(int32_t(topLeft.x())), uint32_t(int32_t(topLeft.y()))};
    xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
    return true;
}

} // namespace plat
