/*
 * Puts a page from the program's web engine into a white widget, fills the widget with the page's
 * own widget, passes the navigation calls on to the page and relays its title, status and state
 * reports to the view's own handlers. With no engine, or no page from it, every call does nothing
 * and the view only remembers the last address it was sent.
 */
#include "platform/webview.h"

#include "platform/services.h"

#include <QDir>
#include <QResizeEvent>

namespace plat {

QString presetHomePage() {
    const QString override = qEnvironmentVariable("MERROWIN_HOME_PAGE");
    return override.isEmpty() ? QStringLiteral("https://www.jma.go.jp/bosai/forecast/") : override;
}

QUrl addressToUrl(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) return QUrl(QStringLiteral("about:blank"));
    if (QDir::isAbsolutePath(a) && !a.contains(QStringLiteral("://"))) return QUrl::fromLocalFile(a);
    return QUrl::fromUserInput(a);
}

WebView::WebView(QWidget* parent) : QWidget(parent), rt::TwipsGeometry(this) {
    // A view without a page is a white sheet, as a blank page would be.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The engine may hand back no page, for example when its host could not be started; the view
    // then stays a white sheet.
    if (WebEngine* engine = services().web.get()) page_ = engine->createPage(this);
    if (!page_) return;
    page_->widget()->setGeometry(rect());
    page_->titleChanged = [this](const QString& t) {
        if (TitleChange) TitleChange(t);
    };
    page_->statusTextChanged = [this](const QString& t) {
        if (StatusTextChange) StatusTextChange(t);
    };
    page_->stateChanged = [this] {
        if (CommandStateChange) CommandStateChange();
    };
}

WebView::~WebView() {
    // The page's events must not reach the window while it is being taken down.
    if (page_) {
        page_->titleChanged = nullptr;
        page_->statusTextChanged = nullptr;
        page_->stateChanged = nullptr;
    }
    page_.reset();
}

void WebView::Navigate(const QString& address) {
    // Kept even without a page, so that LocationURL has an answer until the engine reports where
    // the page went.
    sent_ = address;
    if (page_) page_->load(addressToUrl(address));
}

void WebView::GoBack() {
    if (page_) page_->back();
}
void WebView::GoForward() {
    if (page_) page_->forward();
}
void WebView::GoHome() {
    Navigate(presetHomePage());
}
void WebView::Refresh() {
    if (page_) page_->reload();
}
void WebView::Stop() {
    if (page_) page_->stop();
}
bool WebView::Busy() const {
    return page_ && page_->busy();
}

QString WebView::LocationURL() const {
    if (!page_) return sent_;
    const QUrl u = page_->url();
    if (u.isEmpty()) return sent_;
    return u.isLocalFile() ? QDir::toNativeSeparators(u.toLocalFile()) : u.toString();
}

QString WebView::LocationName() const {
    return page_ ? page_->title() : QString();
}

void WebView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the page's widget covering the view, as the constructor first set it.
    if (page_) page_->widget()->setGeometry(rect());
}

} // namespace plat
