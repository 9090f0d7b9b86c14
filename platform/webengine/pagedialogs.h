#pragma once
// What a page says to the user through the engine's host: its own dialogs (alert, confirm,
// prompt, the question before it is left), the engine's dialogs for it (a file to upload, a
// colour, a sign-in, a certificate question, a file it would save) and the engine's words
// around it (the page's right-click menu), in Japanese, every dialog standing in front of the
// program's window that shows the page. What a page asks to be let do (notifications, the
// location, a camera, full screen...) is refused, and answered at once.

#include <QPointer>
#include <QWebEnginePage>
#include <functional>
#include <vector>

class QAuthenticator;
class QDialog;
class QMenu;
class QWebEngineCertificateError;

namespace webhost {

// The engine's own words in Japanese, for the texts it asks the toolkit to translate. There
// is no Japanese catalogue of the engine to load.
void SpeakEngineJapanese();

// The engine's English words left in a menu of its own (its right-click menu) put into
// Japanese.
void JapaneseMenu(QMenu* menu);

// Every dialog the host shows for a page (its own and the engine's, the colour picker among
// them) belongs to the program's window that shows the page: the window manager stands it in
// front of that window, also of one kept above all others. Installed once on the application.
void OwnPageDialogs();

// A page whose dialogs are the program's own. The dialogs wait for the user in an event loop
// of their own, while the host goes on taking the program's messages; one of those may close
// the page, which must then wait until the dialog has returned (dismiss).
class Page : public QWebEnginePage {
  public:
    // view: the page's view, whose dialogs these are. window: the native window of the
    // program's that shows the page (none while not shown).
    Page(QWidget* view, std::function<unsigned long()> window);
    ~Page() override;

    // The native window of the program's that shows the page.
    unsigned long programWindow() const { return window_ ? window_() : 0ul; }
    bool asking() const { return !open_.empty(); }
    // Closes the open dialogs with no answer; then, once they have returned, done.
    void dismiss(std::function<void()> done);
    // This browser saves no files: a download the page asked for is dropped, and the user is
    // told so (name: the file's name).
    void tellNotSaved(const QString& name);

    // Called with what the page asked for, in a word ("位置情報"), each time the browser has
    // refused a request that the page waits on.
    std::function<void(const QString&)> refused;

  protected:
    void javaScriptAlert(const QUrl& origin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

  private:
    // Shows the dialog until the user answers it; false when the page was closed meanwhile.
    bool ask(QDialog& dialog);
    void signIn(const QUrl& url, QAuthenticator* authenticator, const QString& proxy);
    void questionCertificate(QWebEngineCertificateError error);
    void tellRefused(const QString& what);
    QWidget* view() const;
    std::function<unsigned long()> window_;
    std::vector<QPointer<QDialog>> open_; // the dialogs waiting for the user, the newest last
    std::function<void()> dismissed_;
};

} // namespace webhost
