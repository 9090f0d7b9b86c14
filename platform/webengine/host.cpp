// The browser engine's host: Qt WebEngine pages for the program's web views, each page a
// window of this process that the program sets into its web view. The program talks to it
// over this process's standard input and output (webengine_wire.h); the end of the input
// ends the host, and with it the engine's helper processes and all their memory.

#include "platform/japanese.h"
#include "platform/webengine/pagedialogs.h"
#include "platform/webengine_wire.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QMenu>
#include <QQuickWidget>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using plat::wire::Message;

// Where messages to the program go (what was standard output).
int channelOut = -1;

void tell(const Message& m) {
    const QByteArray frame = plat::wire::encode(m);
    qsizetype at = 0;
    while (at < frame.size()) {
        const ssize_t n = ::write(channelOut, frame.constData() + at, size_t(frame.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the program is gone; the end of the input follows
        at += n;
    }
}

// The checks of the program read what the host showed (pages, menus) from the file
// MERROWIN_WEB_TEXT names: each entry its first line, its text and a form feed line.
void noteForChecks(const QString& entry) {
    const QString to = qEnvironmentVariable("MERROWIN_WEB_TEXT");
    if (to.isEmpty()) return;
    QFile f(to);
    if (f.open(QIODevice::Append)) f.write((entry + QStringLiteral("\n\f\n")).toUtf8());
}

// Links that ask for a new window open in the same view: these windows have one page each.
class View : public QWebEngineView {
  public:
    using QWebEngineView::QWebEngineView;

  protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return this; }
    // The engine's menu, with the words it has no Japanese of its own for in ours.
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        webhost::JapaneseMenu(menu);
        QStringList items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items << a->text();
        noteForChecks(QStringLiteral("menu:\n") + items.join(QLatin1Char('\n')));
        menu->popup(e->globalPos());
    }
};

class EnginePage : public QObject {
  public:
    EnginePage(int id, QSize size) : id_(id), view_(new View) {
        // The engine draws through a texture child that arrives with the first page; a
        // window made before it would be taken down and made anew to draw that way, under
        // another id than the one the program holds. One such child from the start makes
        // the window drawable that way from the first.
        auto* early = new QQuickWidget(view_);
        early->setAttribute(Qt::WA_DontShowOnScreen);
        early->resize(1, 1);
        early->hide();
        // The window lives inside the program's web view, never under the window manager.
        view_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        view_->resize(size.expandedTo(QSize(1, 1)));
        view_->installEventFilter(this);
        auto* p = new webhost::Page(view_, [this] { return container_ ? (unsigned long)container_->winId() : 0ul; });
        view_->setPage(p);
        QObject::connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& t) {
            tell({QStringLiteral("title"), id_, {ownTitle(t), view_->url()}});
        });
        QObject::connect(p, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
            status(url.isEmpty() && !refused_.isEmpty() ? refusedText() : url);
        });
        QObject::connect(p, &QWebEnginePage::loadStarted, this, [this] {
            busy_ = true;
            refused_.clear();
            status(QStringLiteral("開いています: ") + view_->url().toDisplayString());
            state();
        });
        QObject::connect(p, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            busy_ = false;
            status(!ok                   ? QStringLiteral("ページを表示できませんでした")
                   : refused_.isEmpty() ? QStringLiteral("完了")
                                        : refusedText());
            state();
        });
        // What the page asked for and was refused stays in the status line while the page is
        // shown (a request made while it loads outlasts the load's "完了").
        p->refused = [this](const QString& what) {
            if (!refused_.contains(what)) refused_ << what;
            status(refusedText());
        };
        QObject::connect(p, &QWebEnginePage::urlChanged, this, [this](const QUrl&) { state(); });
        tellWindow();
        followText();
    }
    ~EnginePage() override {
        // The view's window before the wrapper of the program's window that holds it (the
        // wrapper would take it along).
        delete view_.data();
        delete container_.data();
    }

    // A dialog of the page is waiting for the user (see webhost::Page).
    bool asking() const { return view_ && static_cast<webhost::Page*>(view_->page())->asking(); }
    void dismiss(std::function<void()> done) {
        if (view_) static_cast<webhost::Page*>(view_->page())->dismiss(std::move(done));
    }

    void take(const Message& m) {
        const QString& v = m.verb;
        if (v == QLatin1String("load")) view_->load(m.args.value(0).toUrl());
        else if (v == QLatin1String("back")) view_->back();
        else if (v == QLatin1String("forward")) view_->forward();
        else if (v == QLatin1String("reload")) view_->reload();
        else if (v == QLatin1String("stop")) view_->stop();
        else if (v == QLatin1String("resize")) view_->resize(QSize(m.args.value(0).toInt(), m.args.value(1).toInt()).expandedTo(QSize(1, 1)));
        else if (v == QLatin1String("show")) {
            setInto(WId(m.args.value(0).toULongLong()));
            view_->show();
            placeDrawing();
        }
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Should the window be made anew after all, the program sets the new one in.
        if (e->type() == QEvent::WinIdChange && view_ && view_->internalWinId()) tellWindow();
        return false;
    }

  private:
    // The window goes into the program's web view (its native window, named by the program)
    // through the toolkit, not behind its back: it then knows its window sits in another
    // program's window, asks the display where it is on the screen (it moves with a window
    // it is not told about), and the engine places the clicks by that. Done before the window
    // is shown, so that the window manager never sees it.
    void setInto(WId parent) {
        if (!parent || !view_ || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        if (container_ && container_->winId() == parent) return;
        QWindow* old = container_;
        container_ = QWindow::fromWinId(parent);
        view_->winId();
        if (container_ && view_->windowHandle()) view_->windowHandle()->setParent(container_);
        delete old;
    }
    // The engine's drawing child maps clicks through where it believes it stands on the
    // screen, which it learns only when it moves itself. This window moves on the screen
    // with the program's window (it sits in it): the drawing child is told each time.
    void placeDrawing() {
        if (!view_) return;
        for (QQuickWidget* q : view_->findChildren<QQuickWidget*>()) {
            QMoveEvent moved(q->pos(), q->pos());
            QCoreApplication::sendEvent(q, &moved);
        }
    }
    void followWindow() {
        QWindow* w = view_ ? view_->windowHandle() : nullptr;
        if (!w || w == followed_) return;
        followed_ = w;
        QObject::connect(w, &QWindow::xChanged, this, [this] { placeDrawing(); });
        QObject::connect(w, &QWindow::yChanged, this, [this] { placeDrawing(); });
    }
    void tellWindow() {
        tell({QStringLiteral("window"), id_, {qulonglong(view_->winId())}});
        followWindow();
    }
    // A page without a title of its own (or not yet read) is titled by its address; the
    // engine shows that address without its scheme, the windows expect it whole.
    QString ownTitle(const QString& t) const {
        const QString full = view_->url().toString();
        const qsizetype sep = full.indexOf(QLatin1String("://"));
        if (sep < 0) return t;
        if (t.isEmpty()) return full;
        const auto plain = [](const QString& s) { return QUrl::fromPercentEncoding(s.toUtf8()); };
        const QString bare = plain(full.mid(sep + 3));
        return (plain(t) == bare || plain(t) == plain(full)) ? full : t;
    }
    void status(const QString& t) { tell({QStringLiteral("status"), id_, {t}}); }
    // The checks of the program read what a page says (the engine's own pages among them)
    // from the file MERROWIN_WEB_TEXT names: the page's address, its text and a form feed
    // line, added each time what the page shows has changed. No signal tells when the words
    // of the engine's own pages (an address that cannot be reached) have come, before or
    // after the load's end and the title, so the text is read again twice a second, and
    // only while a check has asked for it.
    void followText() {
        if (qEnvironmentVariableIsEmpty("MERROWIN_WEB_TEXT")) return;
        auto* every = new QTimer(this);
        QObject::connect(every, &QTimer::timeout, this, [this] {
            if (!view_) return;
            view_->page()->toPlainText([this, guard = QPointer<QObject>(this), url = view_->url()](const QString& text) {
                if (!guard) return;
                const QString entry = url.toString() + QLatin1Char('\n') + text;
                if (entry == lastText_) return;
                lastText_ = entry;
                noteForChecks(entry);
            });
        });
        every->start(500);
    }
    void state() { tell({QStringLiteral("state"), id_, {busy_, view_->url()}}); }
    QString refusedText() const {
        return QStringLiteral("このページが求めた「%1」はお断りしました").arg(refused_.join(QStringLiteral("」「")));
    }

    const int id_;
    QPointer<View> view_;
    QPointer<QWindow> followed_;
    QPointer<QWindow> container_;
    bool busy_ = false;
    QStringList refused_; // what the page shown asked for and was refused, in words
    QString lastText_; // what was last written of this page for the checks
};

// A click into a page takes the keyboard to it. The page's window sits inside another
// program's window, so the window manager never gives it the keyboard: it takes it itself,
// on every click (the window manager gives the keyboard to the program's window on each
// click in it, this one included, just before the page sees the click). A click elsewhere
// in the program's window takes it back the same way. A click that comes while the page
// does not have the keyboard waits until it has: the engine would take it as a click into
// a page in the background and not put the caret where it fell.
class ClickFocus : public QObject {
  public:
    ClickFocus() {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (w && w == heldFor_) release();
        });
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (replaying_) return false;
        // Only the pages' own windows: the engine's drawing passes the same clicks on to
        // windows of its own that are never on the screen.
        auto* w = qobject_cast<QWindow*>(o);
        if (!w || !w->handle() || !w->inherits("QWidgetWindow")) return false;
        if (!w->isTopLevel() && !(w->parent() && w->parent()->type() == Qt::ForeignWindow)) return false;
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                           e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonDblClick;
        if (!mouse) return false;
        if (heldFor_) {
            if (w != heldFor_) return false;
            held_.emplace_back(static_cast<QMouseEvent*>(e)->clone());
            return true;
        }
        if (e->type() != QEvent::MouseButtonPress) return false;
        takeKeyboard(w);
        if (w == QGuiApplication::focusWindow()) return false;
        heldFor_ = w;
        held_.emplace_back(static_cast<QMouseEvent*>(e)->clone());
        // Should the keyboard not come, the click goes on as it is.
        QTimer::singleShot(300, this, [this] { release(); });
        return true;
    }

  private:
    void release() {
        QPointer<QWindow> w = heldFor_;
        auto events = std::move(held_);
        held_.clear();
        heldFor_ = nullptr;
        replaying_ = true;
        for (auto& ev : events)
            if (w) QCoreApplication::sendEvent(w, ev.get());
        replaying_ = false;
    }
    static void takeKeyboard(QWindow* w) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11) return;
        xcb_connection_t* c = x11->connection();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(w->winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    QPointer<QWindow> heldFor_;
    std::vector<std::unique_ptr<QEvent>> held_;
    bool replaying_ = false;
};

class Host {
  public:
    Host() : input_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { read(); });
    }

  private:
    void read() {
        char buf[65536];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {
            // The program closed the channel (or is gone): the pages go, and the host ends.
            input_.setEnabled(false);
            dropAll();
            QCoreApplication::quit();
            return;
        }
        for (const Message& m : decoder_.feed(QByteArray(buf, n)))
            take(m);
        if (decoder_.broken()) {
            qWarning("merrowin-web: the program said something that is no message");
            input_.setEnabled(false);
            dropAll();
            QCoreApplication::quit();
        }
    }
    void take(const Message& m) {
        if (m.verb == QLatin1String("create")) {
            if (!pages_.count(m.page))
                pages_[m.page] = std::make_unique<EnginePage>(m.page, QSize(m.args.value(0).toInt(), m.args.value(1).toInt()));
        } else if (m.verb == QLatin1String("destroy")) {
            drop(m.page);
        } else if (auto it = pages_.find(m.page); it != pages_.end()) {
            it->second->take(m);
        }
    }

    // A page goes at once, unless a dialog of its own waits for the user: the engine is then
    // inside the page, in the dialog's event loop, and the page goes once the dialog is closed
    // and the engine has left it.
    void drop(int id) {
        auto it = pages_.find(id);
        if (it == pages_.end()) return;
        std::unique_ptr<EnginePage> page = std::move(it->second);
        pages_.erase(it);
        if (!page->asking()) return;
        EnginePage* raw = page.get();
        closing_.push_back(std::move(page));
        raw->dismiss([this, raw] {
            QTimer::singleShot(0, qApp, [this, raw] {
                std::erase_if(closing_, [raw](const std::unique_ptr<EnginePage>& p) { return p.get() == raw; });
            });
        });
    }
    void dropAll() {
        std::vector<int> ids;
        for (const auto& [id, page] : pages_) ids.push_back(id);
        for (int id : ids) drop(id);
    }

    QSocketNotifier input_;
    plat::wire::Decoder decoder_;
    std::map<int, std::unique_ptr<EnginePage>> pages_;
    std::vector<std::unique_ptr<EnginePage>> closing_; // pages closed while their dialog was open
};

} // namespace

int main(int argc, char** argv) {
    // Standard output is the channel to the program; whatever else would print there (the
    // engine's own logging) goes to the error output instead.
    channelOut = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // The engine's sandbox cannot run for the root user.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine draws through an OpenGL context shared with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // The engine's own pages (a page that cannot be reached) and Qt's words in Japanese, as
    // in the program: the engine takes its language from the locale when it starts.
    plat::SpeakJapanese();
    webhost::SpeakEngineJapanese();
    // Pages that do not name their encoding are read as Japanese pages of their time were
    // written (and as the history page is).
    QWebEngineProfile::defaultProfile()->settings()->setDefaultTextEncoding(QStringLiteral("Shift_JIS"));
    // This browser saves no files: what a page would download (a download link, a page or an
    // image saved from its menu) is dropped, and the user is told so in front of the page.
    QObject::connect(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) {
                         const QString name = download->downloadFileName();
                         QPointer<webhost::Page> page = dynamic_cast<webhost::Page*>(download->page());
                         download->cancel();
                         if (!page) {
                             qWarning("merrowin-web: a download of no page's was dropped: %s", qPrintable(name));
                             return;
                         }
                         // Told once the engine has left its signal: the dialog waits for the user.
                         QTimer::singleShot(0, page.data(), [page, name] {
                             if (page) page->tellNotSaved(name);
                         });
                     });
    webhost::OwnPageDialogs();
    ClickFocus clickFocus;
    app.installEventFilter(&clickFocus);
    auto host = std::make_unique<Host>();
    const int code = app.exec();
    host.reset();
    return code;
}
