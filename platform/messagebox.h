#pragma once
// The program's own message box: the old platform's button sets and answers, its text shown
// as written, and the whole box on the screen whatever the text's length. A long text wraps
// (also inside a word or a path without spaces) and scrolls inside the box, so the buttons
// never lie below the screen's edge nor the text beyond its right (the rule in boxfit.h);
// Page Down and ctrl+End scroll it from the keyboard.

#include <QDialog>

class QTextEdit;

namespace plat {

class MessageBoxDialog : public QDialog {
  public:
    // style = buttons + icon + default button, as the message box service takes it.
    MessageBoxDialog(const QString& text, int style, const QString& title, QWidget* owner);
    // The answer of the button pressed; the escape answer when the box was closed otherwise.
    int answer() const { return answer_; }
    // The text as it is shown.
    QString text() const;
    QTextEdit* textView() const { return text_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fitToScreen();
    QTextEdit* text_ = nullptr;
    int answer_ = 0;
};

} // namespace plat
