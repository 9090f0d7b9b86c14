#pragma once
// The browser engine behind the web views: pages with the few operations and events the
// browser windows use. Everything here is inline, so that the engine module implements it
// without linking the platform library.

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace plat {

// One browser page, as the engine gives it.
class WebPage {
  public:
    virtual ~WebPage() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual bool busy() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

    // Set by the control: the page's title changed; the status line has new text; the busy
    // state or the history changed.
    std::function<void(const QString&)> titleChanged;
    std::function<void(const QString&)> statusTextChanged;
    std::function<void()> stateChanged;
};

class WebEngine {
  public:
    virtual ~WebEngine() = default;
    // A new page whose widget is a child of parent; nullptr when the engine cannot run.
    virtual std::unique_ptr<WebPage> createPage(QWidget* parent) = 0;
};

} // namespace plat
