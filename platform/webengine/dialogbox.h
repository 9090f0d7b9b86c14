#pragma once
// The box every dialog of a page's is made of: what the page (or the engine about the page)
// says, shown as written, a field or two for an answer, and the buttons. The page's text is
// never read as markup, and however long it is the box stands whole on the screen: the text
// wraps (inside a long word too) and scrolls.

#include <QDialog>
#include <QDialogButtonBox>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QFormLayout;

namespace webhost {

class DialogBox : public QDialog {
  public:
    enum class Icon { None, Information, Question, Warning };

    DialogBox(QWidget* parent, const QString& title, const QString& text, Icon icon = Icon::None);

    // A field under the text, with its label; a hidden one shows dots (a password).
    QLineEdit* addField(const QString& label, const QString& value, bool hidden = false);
    // A button that accepts (AcceptRole) or refuses (RejectRole) the dialog.
    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role);
    // The button Return presses.
    void setDefault(QPushButton* button);

    // Sizes the box to stand whole inside area (the part of the screen its inside may take,
    // plat::DialogRoom), the text wrapped to a readable width and scrolled when it does not
    // fit, wide enough for its title and a usable field.
    void fitInto(const QRect& area);

    // What the text area shows (the checks read it).
    QString shownText() const;
    QTextEdit* textArea() const { return text_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QTextEdit* text_;
    QLabel* icon_ = nullptr;
    QFormLayout* fields_;
    QDialogButtonBox* buttons_;
};

} // namespace webhost
