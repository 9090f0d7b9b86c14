#include "platform/lostwindows.h"

#include "runtime/form.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <xcb/xcb.h>

namespace plat {

namespace {

class LostWindowWatch : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Told to the window itself (its parent hears of it too).
        if (destroyed->event != destroyed->window) return false;
        // A window the program destroys itself has left its window first (unloaded, or
        // given a new native window, which the toolkit may do behind the widget's back as
        // the window's kind changes): only a loaded window still holding this one lost it.
        for (rt::Form* form : rt::FormRegistry::loaded()) {
            const QWindow* window = form->windowHandle();
            if (!window || !window->handle() || window->winId() != WId(destroyed->window)) continue;
            // After the toolkit has heard of it, and outside its handling of the event.
            QMetaObject::invokeMethod(
                form, [f = QPointer<rt::Form>(form)] {
                    if (f) f->nativeWindowLost();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void watchForLostWindows() {
    static LostWindowWatch* watch = nullptr;
    if (watch || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    watch = new LostWindowWatch;
    qApp->installNativeEventFilter(watch);
}

} // namespace plat
