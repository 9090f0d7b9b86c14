#pragma once
// The web view control of the browser windows. The page engine behind it is a real browser
// engine that runs in a host process of its own (see webhost.h), started the first time a
// web view is made and ended when no page has been shown for a while, so that a run that
// shows no page never pays for it. Without an engine (tests that do not ask for one) the
// control only remembers where it was sent.

#include "platform/webengine.h"
#include "runtime/controls.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace plat {

// The engine of the program: pages in the host process beside the program (webhost.h).
std::unique_ptr<WebEngine> makeHostWebEngine();

// The preset page: the browser's home and the subscription's preset address.
// MERROWIN_HOME_PAGE replaces it (tests point it at a local server).
QString presetHomePage();

// What an address typed or stored by the windows means to the engine: "" is a blank page,
// a path of this machine is a local file, anything else is read as the user would mean it.
QUrl addressToUrl(const QString& address);

class WebView : public QWidget, public rt::TwipsGeometry {
    Q_OBJECT
  public:
    explicit WebView(QWidget* parent);
    ~WebView() override;

    void Navigate(const QString& address);
    void GoBack();
    void GoForward();
    void GoHome();
    void Refresh();
    void Stop();
    bool Busy() const;
    // The address shown (as sent, until the engine reports where it went).
    QString LocationURL() const;
    QString LocationName() const;
    bool hasEngine() const { return page_ != nullptr; }
    WebPage* page() const { return page_.get(); }

    std::function<void(const QString&)> TitleChange;
    std::function<void(const QString&)> StatusTextChange;
    rt::Handler CommandStateChange;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    std::unique_ptr<WebPage> page_;
    QString sent_;
};

} // namespace plat
