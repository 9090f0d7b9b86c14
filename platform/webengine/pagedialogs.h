#pragma once
// What a page says to the user through the engine's host: its own dialogs (alert, confirm,
// prompt, the question before it is left) and the engine's words around it (the page's
// right-click menu), in Japanese, the dialogs standing in front of the program's window
// that shows the page.

#include <QPointer>
#include <QWebEnginePage>
#include <functional>

class QDialog;
class QMenu;

namespace webhost {

// The engine's own words in Japanese, for the texts it asks the toolkit to translate. There
// is no Japanese catalogue of the engine to load.
void SpeakEngineJapanese();

// The engine's English words left in a menu of its own (its right-click menu) put into
// Japanese.
void JapaneseMenu(QMenu* menu);

// A page whose dialogs are the program's own. The dialogs wait for the user in an event loop
// of their own, while the host goes on taking the program's messages; one of those may close
// the page, which must then wait until the dialog has returned (dismiss).
class Page : public QWebEnginePage {
  public:
    // window: the native window of the program's that shows the page (none while not shown).
    Page(QObject* parent, std::function<unsigned long()> window);
    ~Page() override;

    bool asking() const { return asking_; }
    // Closes the open dialog with no answer; then, once the dialog has returned, done.
    void dismiss(std::function<void()> done);

  protected:
    void javaScriptAlert(const QUrl& origin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

  private:
    // Shows the dialog until the user answers it; false when the page was closed meanwhile.
    bool ask(QDialog& dialog);
    std::function<unsigned long()> window_;
    bool asking_ = false;
    QPointer<QDialog> dialog_;
    std::function<void()> dismissed_;
};

} // namespace webhost
