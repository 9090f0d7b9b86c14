#include "platform/webengine/pagedialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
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

QString titled(const char* kind, const QUrl& origin) {
    const QString k = QString::fromUtf8(kind);
    return origin.host().isEmpty() ? k : k + QStringLiteral(" - ") + origin.host();
}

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

Page::Page(QObject* parent, std::function<unsigned long()> window)
    : QWebEnginePage(parent), window_(std::move(window)) {}

Page::~Page() {
    if (dialog_) dialog_->reject();
}

void Page::dismiss(std::function<void()> done) {
    dismissed_ = std::move(done);
    if (dialog_) dialog_->reject();
}

// The dialog belongs to the program's window that shows the page: the window manager puts it
// in front of that window, also of one kept above all others, and the user sees what the
// page waits for. It waits for the user, and holds the host's other pages meanwhile, as a
// browser's page dialog does.
bool Page::ask(QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    std::unique_ptr<QWindow> owner;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (const xcb_window_t program = managedWindowHolding(xcb_window_t(window_ ? window_() : 0))) {
            owner.reset(QWindow::fromWinId(WId(program)));
            dialog.winId();
            if (owner && dialog.windowHandle()) dialog.windowHandle()->setTransientParent(owner.get());
        }
    }
    asking_ = true;
    dialog_ = &dialog;
    dialog.exec();
    asking_ = false;
    dialog_ = nullptr;
    if (dialog.windowHandle()) dialog.windowHandle()->setTransientParent(nullptr);
    if (dismissed_) {
        // The page was closed meanwhile: no answer, and it goes once the engine is done.
        const std::function<void()> done = std::move(dismissed_);
        dismissed_ = nullptr;
        done();
        return false;
    }
    return true;
}

void Page::javaScriptAlert(const QUrl& origin, const QString& msg) {
    QMessageBox box(QMessageBox::Information, titled("ページからのお知らせ", origin), msg);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    ask(box);
}

bool Page::javaScriptConfirm(const QUrl& origin, const QString& msg) {
    // The engine asks before a page is left through a confirmation of its own words.
    const bool leaving =
        msg == QLatin1String(kLeaveQuestion) || msg == japaneseFor(QLatin1String(kLeaveQuestion));
    QMessageBox box(QMessageBox::Question,
                    leaving ? titled("このページを離れますか", origin) : titled("ページからの確認", origin),
                    leaving ? japaneseFor(QLatin1String(kLeaveQuestion)) : msg);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes =
        box.addButton(leaving ? QStringLiteral("離れる") : QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    return ask(box) && box.clickedButton() == yes;
}

bool Page::javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                            QString* result) {
    QInputDialog box;
    box.setWindowTitle(titled("ページからの入力", origin));
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(msg);
    box.setTextValue(defaultValue);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    if (!ask(box) || box.result() != QDialog::Accepted) return false;
    if (result) *result = box.textValue();
    return true;
}

} // namespace webhost
