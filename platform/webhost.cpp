#include "platform/webhost.h"
#include "platform/webview.h"
#include "platform/windowmove.h"

#include "runtime/timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>
#include <xcb/xcb.h>

namespace plat {

namespace {

void takeKeyboard(QWidget* window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window || !window->internalWinId()) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->internalWinId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

// Whether window sits right inside parent. The host names its page's window, and only a
// window it has set into the page's own sheet is ever moved or taken out by this program:
// a host that named some other program's window must not get us to move it or hide it.
bool sitsIn(xcb_connection_t* c, xcb_window_t window, xcb_window_t parent) {
    if (!window || !parent) return false;
    xcb_generic_error_t* error = nullptr; // a window already gone is no error worth a word
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), &error);
    const bool inside = tree && tree->parent == parent;
    free(tree);
    free(error);
    return inside;
}

// A request of this program's reaches the display before what the host does next: the host
// may show its window only once that window sits in ours, or the window manager would frame
// it as a window of its own first.
void settleWithDisplay() {
    if (xcb_connection_t* c = x11Connection()) free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The host process. One that is let go of while it runs ends on its own once its input has
// closed; one that does not is killed a while later, or at the latest when the program ends.
// Nothing ever waits for it.
class HostProcess : public QProcess {
  public:
    HostProcess() : killer_(kWebHostKillMs, false) {
        killer_.onTimer = [this] {
            killer_.SetEnabled(false);
            killHost();
        };
    }
    ~HostProcess() override {
        // A kill cannot be refused: only the process's end is collected here.
        if (state() != NotRunning) {
            killHost();
            waitForFinished(1000);
        }
    }
    // Closes its input and kills it should it not have ended a while later.
    void ask() {
        closeWriteChannel();
        if (state() != NotRunning && !killer_.Enabled()) killer_.SetEnabled(true);
    }
    // A host that went down on a signal this program did not send it crashed: the log says
    // so, with the signal (a host ended for want of pages is no crash, and says nothing).
    void noteEnd() {
        if (exitStatus() == CrashExit && !killed_) qWarning("the web page host crashed (signal %d)", exitCode());
    }
    // Ends it at once: the program's own kill is no crash.
    void killHost() {
        killed_ = true;
        kill();
    }
    // Asks it to end and lets go of it: it goes once it has ended. The application keeps
    // it until then, and kills it should the program end first.
    void release() {
        QObject::disconnect(this, nullptr, nullptr, nullptr);
        if (state() == NotRunning) {
            deleteLater();
            return;
        }
        if (QCoreApplication* app = QCoreApplication::instance()) setParent(app);
        // What it still says is read and dropped, so that it is never stuck telling it.
        QObject::connect(this, &QProcess::readyReadStandardOutput, this, [this] { readAllStandardOutput(); });
        QObject::connect(this, &QProcess::finished, this, [this] {
            noteEnd();
            killer_.SetEnabled(false);
            deleteLater();
        });
        ask();
    }

  private:
    rt::Timer killer_;
    bool killed_ = false;
};

// The host program, started with its standard input and output as the channel.
class ProcessLink : public WebHostLink {
  public:
    explicit ProcessLink(const QString& program) : process_(new HostProcess) {
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process_, &QProcess::readyReadStandardOutput, [this] {
            for (const wire::Message& m : decoder_.feed(process_->readAllStandardOutput()))
                if (received) received(m);
            if (decoder_.broken()) {
                qWarning("the web page host said something that is no message; it is ended");
                process_->killHost();
            }
        });
        QObject::connect(process_, &QProcess::finished, [this] {
            process_->noteEnd();
            gone();
        });
        QObject::connect(process_, &QProcess::errorOccurred, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                qWarning("web pages cannot be shown: %s", qPrintable(process_->errorString()));
                gone();
            }
        });
        process_->start(program, {});
    }
    // This may run inside one of the process's own signals: the process object goes later.
    ~ProcessLink() override { process_->release(); }
    void send(const wire::Message& m) override {
        if (process_->state() != QProcess::NotRunning) process_->write(wire::encode(m));
    }
    // The end of its input ends the host; one that does not end is made to.
    void stop() override { process_->ask(); }

  private:
    void gone() {
        if (gone_) return;
        gone_ = true;
        if (ended) ended(); // the last thing: the engine may drop this link in it
    }
    HostProcess* process_;
    wire::Decoder decoder_;
    bool gone_ = false;
};

class HostEngine;

// The white sheet a page's window sits in; it tells the host the size it is given.
class Sheet : public QWidget {
  public:
    using QWidget::QWidget;
    std::function<void()> resized;
    std::function<void()> windowChanged;

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (resized) resized();
    }
    bool event(QEvent* e) override {
        // The sheet's own window is made anew (its window was): the page's window goes there.
        if (e->type() == QEvent::WinIdChange && internalWinId() && windowChanged) windowChanged();
        return QWidget::event(e);
    }
};

class HostPage : public WebPage {
  public:
    HostPage(HostEngine* engine, int id, QWidget* parent);
    ~HostPage() override;

    QWidget* widget() override { return sheet_; }
    void load(const QUrl& url) override { send(QStringLiteral("load"), {url}); }
    void back() override { send(QStringLiteral("back")); }
    void forward() override { send(QStringLiteral("forward")); }
    void reload() override { send(QStringLiteral("reload")); }
    void stop() override { send(QStringLiteral("stop")); }
    bool busy() const override { return busy_; }
    QUrl url() const override { return url_; }
    QString title() const override { return title_; }

    // A message from the host about this page.
    void take(const wire::Message& m);
    // The host went away: the page stays blank, and does nothing more.
    void hostLost();
    void detach() { engine_ = nullptr; }
    // The native window the host makes the page's window in (none without an X display).
    WId container() const { return x11Connection() && sheet_ ? sheet_->winId() : 0; }

  private:
    void send(const QString& verb, const QVariantList& args = {});
    void fitWindow();
    // The host's window, once it sits in the sheet's own window.
    bool holdsHostWindow() const;
    xcb_window_t hostWindow_ = 0;

  private:
    void embed(WId id);
    void unembed(bool windowAlive);

    HostEngine* engine_;
    const int id_;
    bool lost_ = false;
    QPointer<Sheet> sheet_;
    bool shownSent_ = false;
    bool busy_ = false;
    QUrl url_;
    QString title_;
};

class HostEngine : public WebEngine {
  public:
    explicit HostEngine(WebHostStarter start) : start_(std::move(start)), linger_(kWebHostLingerMs, false) {
        linger_.onTimer = [this] {
            linger_.SetEnabled(false);
            if (pages_.empty()) stopHost();
        };
    }
    ~HostEngine() override {
        for (auto& [id, page] : pages_) page->detach();
        pages_.clear();
        linger_.SetEnabled(false);
        link_.reset();
        retiring_.clear();
    }

    std::unique_ptr<WebPage> createPage(QWidget* parent) override {
        linger_.SetEnabled(false);
        if (!link_) startHost();
        if (!link_) return nullptr;
        const int id = nextId_++;
        auto page = std::make_unique<HostPage>(this, id, parent);
        pages_[id] = page.get();
        const QSize size = page->widget()->size();
        link_->send({QStringLiteral("create"), id, {size.width(), size.height()}});
        return page;
    }

    void send(int id, const QString& verb, const QVariantList& args) {
        if (link_ && pages_.count(id)) link_->send({verb, id, args});
    }

    void pageGone(int id) {
        if (!pages_.erase(id)) return;
        if (link_) link_->send({QStringLiteral("destroy"), id, {}});
        if (pages_.empty() && link_) linger_.SetEnabled(true);
    }

  private:
    void startHost() {
        link_ = start_();
        if (!link_) return;
        WebHostLink* raw = link_.get();
        link_->received = [this](const wire::Message& m) {
            auto it = pages_.find(m.page);
            if (it != pages_.end()) it->second->take(m);
        };
        link_->ended = [this, raw] { hostEnded(raw); };
    }

    void stopHost() {
        if (!link_) return;
        retiring_.push_back(std::move(link_));
        retiring_.back()->received = nullptr;
        retiring_.back()->stop();
    }

    void hostEnded(WebHostLink* raw) {
        if (raw == link_.get()) {
            // Gone without being asked: its pages are blank from now on, and the next page
            // starts a new host.
            qWarning("the web page host ended by itself");
            linger_.SetEnabled(false);
            auto pages = std::move(pages_);
            pages_.clear();
            std::unique_ptr<WebHostLink> dead = std::move(link_);
            for (auto& [id, page] : pages) page->hostLost();
            return; // dead goes here, its last call done
        }
        for (auto it = retiring_.begin(); it != retiring_.end(); ++it) {
            if (it->get() == raw) {
                retiring_.erase(it);
                return;
            }
        }
    }

    WebHostStarter start_;
    std::unique_ptr<WebHostLink> link_;
    std::vector<std::unique_ptr<WebHostLink>> retiring_;
    std::map<int, HostPage*> pages_;
    int nextId_ = 1;
    rt::Timer linger_;
};

HostPage::HostPage(HostEngine* engine, int id, QWidget* parent) : engine_(engine), id_(id), sheet_(new Sheet(parent)) {
    sheet_->setAutoFillBackground(true);
    QPalette p = sheet_->palette();
    p.setColor(QPalette::Window, Qt::white);
    sheet_->setPalette(p);
    sheet_->resized = [this] {
        fitWindow();
        send(QStringLiteral("resize"), {sheet_->width(), sheet_->height()});
    };
    sheet_->windowChanged = [this] {
        if (hostWindow_) send(QStringLiteral("show"), {qulonglong(container())});
    };
    sheet_->show();
    // The window moving on the screen moves the page's window with it; the host is told.
    // A click anywhere in the window outside the page takes the keyboard back from the page
    // (the page took it on a click into it; the window manager sees the window as holding
    // it all along and does not give it back).
    struct WindowWatch : QObject {
        HostPage* page;
        WindowWatch(HostPage* p, QObject* parent) : QObject(parent), page(p) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Move || e->type() == QEvent::Show) page->fitWindow();
            if (e->type() == QEvent::MouseButtonPress && page->hostWindow_)
                if (auto* w = qobject_cast<QWidget*>(o)) takeKeyboard(w->window());
            return false;
        }
    };
    if (QWidget* top = sheet_->window(); top && top != sheet_) {
        auto* watch = new WindowWatch(this, sheet_);
        top->installEventFilter(watch);
        for (QWidget* child : top->findChildren<QWidget*>()) child->installEventFilter(watch);
    }
}

HostPage::~HostPage() {
    unembed(!lost_);
    if (engine_ && !lost_) engine_->pageGone(id_);
    delete sheet_.data();
}

void HostPage::send(const QString& verb, const QVariantList& args) {
    if (engine_ && !lost_) engine_->send(id_, verb, args);
}

void HostPage::take(const wire::Message& m) {
    const QString& v = m.verb;
    if (v == QLatin1String("window")) {
        embed(WId(m.args.value(0).toULongLong()));
    } else if (v == QLatin1String("title")) {
        url_ = m.args.value(1).toUrl();
        title_ = m.args.value(0).toString();
        if (titleChanged) titleChanged(title_);
    } else if (v == QLatin1String("status")) {
        if (statusTextChanged) statusTextChanged(m.args.value(0).toString());
    } else if (v == QLatin1String("state")) {
        busy_ = m.args.value(0).toBool();
        url_ = m.args.value(1).toUrl();
        if (stateChanged) stateChanged();
    }
}

void HostPage::hostLost() {
    lost_ = true;
    unembed(false);
    if (busy_) {
        busy_ = false;
        if (stateChanged) stateChanged();
    }
}

void HostPage::embed(WId id) {
    unembed(true);
    // Where another program's window cannot be held (no X display), the page still loads
    // and reports; it is only not seen.
    xcb_connection_t* c = x11Connection();
    if (!id || !c || !sheet_) {
        if (!shownSent_) {
            shownSent_ = true;
            send(QStringLiteral("show"));
        }
        return;
    }
    // The host sets its window into the sheet's own window (named here, now that the sheet's
    // window is the one it keeps) and only then shows it there, never seen by the window
    // manager. (No toolkit wrapper for another program's window on this side: it would take
    // the clicks meant for the page.) Until it sits there it is the host's alone.
    hostWindow_ = xcb_window_t(id);
    shownSent_ = true;
    send(QStringLiteral("show"), {qulonglong(container())});
}

bool HostPage::holdsHostWindow() const {
    xcb_connection_t* c = x11Connection();
    return hostWindow_ && c && sheet_ && sheet_->internalWinId() &&
           sitsIn(c, hostWindow_, xcb_window_t(sheet_->internalWinId()));
}

void HostPage::fitWindow() {
    xcb_connection_t* c = x11Connection();
    if (!holdsHostWindow()) return;
    // Every configure (even to the same place) makes the host read where its window now is
    // on the screen, which the engine needs to place the clicks in the page.
    const uint32_t place[] = {0, 0, uint32_t(std::max(1, sheet_->width())), uint32_t(std::max(1, sheet_->height()))};
    xcb_configure_window(c, hostWindow_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, place);
    xcb_flush(c);
}

void HostPage::unembed(bool windowAlive) {
    if (!hostWindow_) return;
    xcb_connection_t* c = x11Connection();
    if (windowAlive && holdsHostWindow()) {
        // Out of our window before ours goes, so that the host's window is not destroyed
        // under the host (it takes its window down itself).
        xcb_unmap_window(c, hostWindow_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_reparent_window(c, hostWindow_, screen->root, 0, 0);
        settleWithDisplay();
    }
    hostWindow_ = 0;
    shownSent_ = false;
}

} // namespace

std::unique_ptr<WebEngine> makeHostWebEngine(WebHostStarter start) {
    return std::make_unique<HostEngine>(std::move(start));
}

std::unique_ptr<WebEngine> makeHostWebEngine(const QString& hostProgram) {
    return makeHostWebEngine([hostProgram]() -> std::unique_ptr<WebHostLink> {
        return std::make_unique<ProcessLink>(hostProgram);
    });
}

std::unique_ptr<WebEngine> makeHostWebEngine() {
    return makeHostWebEngine(QCoreApplication::applicationDirPath() + QStringLiteral("/merrowin-web"));
}

} // namespace plat
