#include "platform/services.h"
#include "platform/webview.h"
#include "platform/real.h"

#include <QtGlobal>

namespace plat {

double Clock::secondsSinceMidnight() const {
    return now().time().msecsSinceStartOfDay() / 1000.0;
}

namespace {
Services* installed = nullptr;
} // namespace

Services& services() {
    if (installed) return *installed;
    // Nothing installed (a helper run before start-up, or a test that forgot its fakes):
    // fall back to the real services rather than crash, and say so once.
    // Kept until the process ends: destroying sound effects after the application
    // object is gone is not safe.
    static Services* fallback = nullptr;
    if (!fallback) {
        qWarning("plat::services(): no services installed, using the real ones");
        fallback = makeRealServices().release();
    }
    return *fallback;
}

void installServices(Services* s) {
    installed = s;
}

std::unique_ptr<Services> makeRealServices() {
    auto s = std::make_unique<Services>();
    s->clock = std::make_unique<RealClock>();
    s->random = std::make_unique<RealRandom>();
    s->screen = std::make_unique<RealScreen>();
    s->shaper = std::make_unique<RealShaper>();
    s->topmost = std::make_unique<RealTopmost>();
    s->sound = std::make_unique<RealSound>();
    s->beep = std::make_unique<RealBeep>();
    s->messageBoxes = std::make_unique<RealMessageBoxes>();
    s->launcher = std::make_unique<RealLauncher>();
    s->shutDown = std::make_unique<RealShutDown>();
    s->power = std::make_unique<RealPower>();
    s->fonts = std::make_unique<RealFonts>();
    s->printer = makeModulePrinter();
    s->web = makeHostWebEngine();
    return s;
}

} // namespace plat
