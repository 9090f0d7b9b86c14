#pragma once
// The browser engine as the program sees it: the engine itself runs in a host process of its
// own (merrowin-web beside the program), started on the first page and ended a while after
// the last page has gone, so that the memory of the engine and of its helper processes goes
// back to the system when no browser window is shown. (The engine cannot be shut down and
// started again inside one process.) Each page's window is the host's native window, set
// into the web view.

#include "platform/webengine.h"
#include "platform/webengine_wire.h"

#include <functional>
#include <memory>

namespace plat {

// One running host, as the engine talks to it.
class WebHostLink {
  public:
    virtual ~WebHostLink() = default;
    virtual void send(const wire::Message& m) = 0;
    // Asks the host to end. It ends on its own time; `ended` follows.
    virtual void stop() = 0;
    // Set by the engine: a message from the host; the host is gone (asked to or not).
    std::function<void(const wire::Message&)> received;
    std::function<void()> ended;
};

using WebHostStarter = std::function<std::unique_ptr<WebHostLink>()>;

// How long the host stays after the last page has gone (a window opened again soon after
// finds it running).
constexpr int kWebHostLingerMs = 10000;
// How long a host asked to end (its input closed) may take before it is killed.
constexpr int kWebHostKillMs = 5000;

// The engine over hosts made by start (tests give fakes).
std::unique_ptr<WebEngine> makeHostWebEngine(WebHostStarter start);
// The engine over the real host program.
std::unique_ptr<WebEngine> makeHostWebEngine(const QString& hostProgram);

} // namespace plat
