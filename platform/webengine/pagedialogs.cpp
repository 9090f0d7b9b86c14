#include "platform/webengine/pagedialogs.h"
#include "platform/boxfit.h"
#include "platform/webengine/dialogbox.h"
#include "platform/webengine/filechooser.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineView>
#include <QWindow>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace webhost {

namespace {

// The engine's words a user meets (its right-click menu, the question before a page is
// left, the folder picker of an upload) and ours for them.
struct Word {
    const char* english;
    const char* japanese;
};
constexpr char kLeaveQuestion[] =
    "Are you sure you want to leave this page? Changes that you made may not be saved.";
constexpr Word kWords[] = {
    {"Back", "戻る"},
    {"Forward", "進む"},
    {"Reload", "再読み込み"},
    {"Stop", "中止"},
    {"Cut", "切り取り"},
    {"Copy", "コピー"},
    {"Paste", "貼り付け"},
    {"Undo", "元に戻す"},
    {"Redo", "やり直す"},
    {"Select all", "すべて選択"},
    {"Paste and match style", "書式なしで貼り付け"},
    {"Open link in new window", "リンクを新しいウィンドウで開く"},
    {"Open link in new tab", "リンクを新しいタブで開く"},
    {"Open link in new background tab", "リンクを裏の新しいタブで開く"},
    {"Copy link address", "リンクのアドレスをコピー"},
    {"Save link", "リンク先を保存"},
    {"Copy image", "画像をコピー"},
    {"Copy image address", "画像のアドレスをコピー"},
    {"Save image", "画像を保存"},
    {"Copy media address", "メディアのアドレスをコピー"},
    {"Show controls", "コントロールを表示"},
    {"Loop", "繰り返し再生"},
    {"Save media", "メディアを保存"},
    {"Inspect", "要素を調査"},
    {"Exit full screen", "全画面表示を終了"},
    {"Save page", "ページを保存"},
    {"View page source", "ページのソースを表示"},
    {"Select folder to upload", "アップロードするフォルダを選択"},
    {kLeaveQuestion, "このページを離れてもよろしいですか？ 入力した内容は保存されないことがあります。"},
};

QString japaneseFor(const QString& english) {
    for (const Word& w : kWords)
        if (english == QLatin1String(w.english)) return QString::fromUtf8(w.japanese);
    return {};
}

// Asked for every text the host's toolkit translates; answers only the engine's words.
class EngineWords : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char*, const char* source, const char*, int) const override {
        if (!source) return {};
        for (const Word& w : kWords)
            if (std::strcmp(source, w.english) == 0) return QString::fromUtf8(w.japanese);
        return {};
    }
    bool isEmpty() const override { return false; }
};

// The program's window that holds the given window (the one the window manager manages: it
// carries WM_STATE), or the outermost one when no window manager marks it.
xcb_window_t managedWindowHolding(xcb_window_t window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window) return 0;
    xcb_connection_t* c = x11->connection();
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 8, "WM_STATE"), nullptr);
    const xcb_atom_t wmState = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    xcb_window_t outermost = 0;
    for (int depth = 0; window && depth < 64; ++depth) {
        if (wmState != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* state = xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, wmState, XCB_ATOM_ANY, 0, 0), nullptr);
            const bool managed = state && state->type != XCB_ATOM_NONE;
            free(state);
            if (managed) return window;
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) break;
        const xcb_window_t parent = tree->parent, root = tree->root;
        free(tree);
        if (!parent || parent == root) {
            outermost = window;
            break;
        }
        window = parent;
    }
    return outermost;
}

// What a page asked to be let do, as the user is told it was refused.
QString wordFor(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::Notifications:
        return QStringLiteral("通知");
    case QWebEnginePage::Geolocation:
        return QStringLiteral("位置情報");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("マイク");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("カメラ");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("カメラとマイク");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("マウスの固定");
    case QWebEnginePage::DesktopVideoCapture:
        return QStringLiteral("画面の共有");
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("画面と音声の共有");
    }
    return QStringLiteral("求められた機能");
}

QString titled(const char* kind, const QUrl& origin) {
    const QString k = QString::fromUtf8(kind);
    return origin.host().isEmpty() ? k : k + QStringLiteral(" - ") + origin.host();
}

// Gives a dialog of the host's, as it is shown, the program's window that shows its page as
// owner. A dialog owned by another dialog (a question of the file chooser's) stays with that
// one; one of no page's is left as it is.
class DialogOwner : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(o);
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget()) return false;
        auto* view = qobject_cast<QWebEngineView*>(dialog->parentWidget()->window());
        auto* page = view ? dynamic_cast<Page*>(view->page()) : nullptr;
        if (!page || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
        const xcb_window_t program = managedWindowHolding(xcb_window_t(page->programWindow()));
        QWindow* handle = dialog->windowHandle();
        if (!program || !handle) return false;
        if (handle->transientParent() && handle->transientParent()->winId() == WId(program)) return false;
        // The foreign window goes with the dialog (the dialog forgets it by itself).
        QWindow* owner = QWindow::fromWinId(WId(program));
        QObject::connect(dialog, &QObject::destroyed, owner, [owner] { delete owner; });
        handle->setTransientParent(owner);
        return false;
    }
};

} // namespace

void SpeakEngineJapanese() {
    static EngineWords* installed = nullptr;
    if (installed) return;
    installed = new EngineWords(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

void JapaneseMenu(QMenu* menu) {
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        const QString j = japaneseFor(a->text());
        if (!j.isEmpty()) a->setText(j);
        JapaneseMenu(a->menu());
    }
}

void OwnPageDialogs() {
    static DialogOwner* installed = nullptr;
    if (installed) return;
    installed = new DialogOwner(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

Page::Page(QWidget* view, std::function<unsigned long()> window)
    : QWebEnginePage(view), window_(std::move(window)) {
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* a) { signIn(url, a, QString()); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* a, const QString& proxy) { signIn(url, a, proxy); });
    connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
        // One the engine does not let pass is refused on its own, with its own page saying so.
        if (!error.isOverridable()) return;
        QWebEngineCertificateError asked = error;
        asked.defer();
        // Asked once the engine has left its signal: the dialog waits for the user.
        QTimer::singleShot(0, this, [this, asked]() mutable { questionCertificate(asked); });
    });

    // This browser lets a page do nothing beyond showing itself: every request it makes is
    // refused at once. One left unanswered would leave the page waiting for good (a site's
    // "locating..." for ever); where the page waits on the user's word, the user is told.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
        tellRefused(wordFor(feature));
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        // Leaving full screen is always let be.
        if (!request.toggleOn()) {
            request.accept();
            return;
        }
        request.reject();
        tellRefused(QStringLiteral("全画面表示"));
    });
    connect(this, &QWebEnginePage::quotaRequested, this, [this](QWebEngineQuotaRequest request) {
        request.reject();
        tellRefused(QStringLiteral("保存領域"));
    });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this, [this](QWebEngineFileSystemAccessRequest request) {
        request.reject();
        tellRefused(QStringLiteral("ファイルへのアクセス"));
    });
    // A page does not wait on this one: refused without a word.
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}

void Page::tellRefused(const QString& what) {
    if (refused) refused(what);
}

Page::~Page() {
    for (const QPointer<QDialog>& d : open_)
        if (d) d->reject();
}

QWidget* Page::view() const {
    return qobject_cast<QWidget*>(parent());
}

void Page::dismiss(std::function<void()> done) {
    dismissed_ = std::move(done);
    for (const QPointer<QDialog>& d : open_)
        if (d) d->reject();
}

// The dialog waits for the user, and holds the host's other pages meanwhile, as a browser's
// page dialog does; its owner is given as it is shown (DialogOwner).
bool Page::ask(QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    if (auto* box = dynamic_cast<DialogBox*>(&dialog)) {
        QWidget* v = view();
        box->fitInto(plat::DialogRoom(v ? v->mapToGlobal(v->rect().center()) : QPoint(), plat::DialogFrame(box)));
    }
    open_.emplace_back(&dialog);
    dialog.exec();
    std::erase_if(open_, [&dialog](const QPointer<QDialog>& d) { return !d || d == &dialog; });
    if (!dismissed_) return true;
    // The page was closed meanwhile: no answer, and it goes once the engine is done.
    if (open_.empty()) {
        const std::function<void()> done = std::move(dismissed_);
        dismissed_ = nullptr;
        done();
    }
    return false;
}

void Page::javaScriptAlert(const QUrl& origin, const QString& msg) {
    DialogBox box(view(), titled("ページからのお知らせ", origin), msg, DialogBox::Icon::Information);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box.setDefault(ok);
    ask(box);
}

bool Page::javaScriptConfirm(const QUrl& origin, const QString& msg) {
    // The engine asks before a page is left through a confirmation of its own words.
    const bool leaving =
        msg == QLatin1String(kLeaveQuestion) || msg == japaneseFor(QLatin1String(kLeaveQuestion));
    DialogBox box(view(),
                  leaving ? titled("このページを離れますか", origin) : titled("ページからの確認", origin),
                  leaving ? japaneseFor(QLatin1String(kLeaveQuestion)) : msg, DialogBox::Icon::Question);
    QPushButton* yes = box.addButton(leaving ? QStringLiteral("離れる") : QStringLiteral("OK"),
                                     QDialogButtonBox::AcceptRole);
    box.addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    box.setDefault(yes);
    return ask(box) && box.result() == QDialog::Accepted;
}

bool Page::javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                            QString* result) {
    DialogBox box(view(), titled("ページからの入力", origin), msg);
    QLineEdit* answer = box.addField(QString(), defaultValue);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box.addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    box.setDefault(ok);
    if (!ask(box) || box.result() != QDialog::Accepted) return false;
    if (result) *result = answer->text();
    return true;
}

QStringList Page::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles, const QStringList&) {
    QFileDialog dialog(view());
    JapaneseFileDialog(dialog);
    dialog.setDirectory(QDir::homePath());
    switch (mode) {
    case FileSelectOpen:
        dialog.setWindowTitle(QStringLiteral("開く"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileSelectOpenMultiple:
        dialog.setWindowTitle(QStringLiteral("開く"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileSelectUploadFolder:
        dialog.setWindowTitle(japaneseFor(QStringLiteral("Select folder to upload")));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileSelectSave:
        dialog.setWindowTitle(QStringLiteral("名前を付けて保存"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!oldFiles.value(0).isEmpty()) dialog.selectFile(oldFiles.value(0));
        break;
    }
    if (!ask(dialog) || dialog.result() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// A site (or the proxy on the way to it) that asks who the user is: the user's name and
// password, or no sign-in (the site's own page saying so follows).
void Page::signIn(const QUrl& url, QAuthenticator* authenticator, const QString& proxy) {
    const QString who = proxy.isEmpty() ? url.host() : proxy;
    QString text =
        (proxy.isEmpty() ? QStringLiteral("%1 へのサインインにはユーザー名とパスワードが必要です。")
                         : QStringLiteral("プロキシ %1 を通るにはユーザー名とパスワードが必要です。"))
            .arg(who);
    if (authenticator && !authenticator->realm().isEmpty())
        text += QStringLiteral("\nサイトからのメッセージ: ") + authenticator->realm();
    DialogBox box(view(), titled("サインイン", proxy.isEmpty() ? url : QUrl()), text,
                  DialogBox::Icon::Question);
    QLineEdit* user = box.addField(QStringLiteral("ユーザー名:"), QString());
    QLineEdit* password = box.addField(QStringLiteral("パスワード:"), QString(), true);
    QPushButton* ok = box.addButton(QStringLiteral("サインイン"), QDialogButtonBox::AcceptRole);
    box.addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    box.setDefault(ok);
    const bool given = ask(box) && box.result() == QDialog::Accepted;
    if (!authenticator) return;
    if (!given) {
        *authenticator = QAuthenticator(); // no sign-in: the engine takes a null one as refused
        return;
    }
    authenticator->setUser(user->text());
    authenticator->setPassword(password->text());
}

// A site whose certificate the engine cannot trust but lets the user pass: asked, the answer
// "no" unless the user says go on.
void Page::questionCertificate(QWebEngineCertificateError error) {
    DialogBox box(view(), titled("証明書の確認", error.url()),
                  QStringLiteral("%1 の証明書は信頼できません。\n%2\n\nこのまま開きますか？")
                      .arg(error.url().host(), error.description()),
                  DialogBox::Icon::Warning);
    box.addButton(QStringLiteral("開く"), QDialogButtonBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    box.setDefault(no);
    if (ask(box) && box.result() == QDialog::Accepted)
        error.acceptCertificate();
    else
        error.rejectCertificate();
}

void Page::tellNotSaved(const QString& name) {
    QString text = QStringLiteral("このブラウザはファイルを保存しません。");
    if (!name.isEmpty()) text += QStringLiteral("\n「%1」は保存されませんでした。").arg(name);
    DialogBox box(view(), QStringLiteral("ファイルの保存"), text, DialogBox::Icon::Information);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box.setDefault(ok);
    ask(box);
}

} // namespace webhost
