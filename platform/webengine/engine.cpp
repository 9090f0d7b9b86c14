// The browser engine module: Qt WebEngine pages for the web view control. It is loaded the
// first time a page is shown, so a run without pages never starts the engine.

#include "platform/webengine.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QQuickWidget>
#include <QWebEngineView>
#include <unistd.h>

// QtGui's setter of the context shared by every OpenGL user of the application (what the
// application attribute for shared contexts sets up at start).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Links that ask for a new window open in the same view: these windows have one page each.
class View : public QWebEngineView {
  public:
    using QWebEngineView::QWebEngineView;

  protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return this; }
};

class EnginePage : public plat::WebPage {
  public:
    explicit EnginePage(QWidget* parent) : view_(new View(parent)) {
        // The engine draws through a texture child that arrives with the first page; a
        // window shown before it would be taken down and put up again to draw that way.
        // One such child from the start makes the window drawable that way when it opens.
        auto* early = new QQuickWidget(view_);
        early->setAttribute(Qt::WA_DontShowOnScreen);
        early->resize(1, 1);
        early->hide();
        QWebEnginePage* p = view_->page();
        QObject::connect(view_, &QWebEngineView::titleChanged, [this](const QString& t) {
            if (titleChanged) titleChanged(ownTitle(t));
        });
        QObject::connect(p, &QWebEnginePage::linkHovered, [this](const QString& url) { status(url); });
        QObject::connect(p, &QWebEnginePage::loadStarted, [this] {
            busy_ = true;
            status(QStringLiteral("開いています: ") + view_->url().toDisplayString());
            changed();
        });
        QObject::connect(p, &QWebEnginePage::loadFinished, [this](bool ok) {
            busy_ = false;
            status(ok ? QStringLiteral("完了") : QStringLiteral("ページを表示できませんでした"));
            changed();
        });
        QObject::connect(p, &QWebEnginePage::urlChanged, [this](const QUrl&) { changed(); });
        view_->show();
    }
    ~EnginePage() override {
        if (view_) delete view_.data();
    }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->load(url); }
    void back() override { view_->back(); }
    void forward() override { view_->forward(); }
    void reload() override { view_->reload(); }
    void stop() override { view_->stop(); }
    bool busy() const override { return busy_; }
    QUrl url() const override { return view_->url(); }
    QString title() const override { return ownTitle(view_->title()); }

  private:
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
    void status(const QString& t) {
        if (statusTextChanged) statusTextChanged(t);
    }
    void changed() {
        if (stateChanged) stateChanged();
    }
    QPointer<View> view_;
    bool busy_ = false;
};

class Engine : public plat::WebEngine {
  public:
    Engine() {
        // Pages that do not name their encoding are read as Japanese pages of their time
        // were written (and as the history page is).
        QWebEngineProfile::defaultProfile()->settings()->setDefaultTextEncoding(QStringLiteral("Shift_JIS"));
    }
    std::unique_ptr<plat::WebPage> createPage(QWidget* parent) override {
        return std::make_unique<EnginePage>(parent);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT plat::WebEngine* merrowin_make_web_engine() {
    // The engine's sandbox cannot run for the root user.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine draws through an OpenGL context shared with the application's. Asking for
    // one when the application starts would cost every start, so it is made here, on the
    // first page. Where OpenGL cannot run (no display) the engine draws without it.
    if (!QOpenGLContext::globalShareContext()) {
        auto* shared = new QOpenGLContext(QCoreApplication::instance());
        shared->setFormat(QSurfaceFormat::defaultFormat());
        if (shared->create())
            qt_gl_set_global_share_context(shared);
        else
            delete shared;
    }
    return new Engine();
}
