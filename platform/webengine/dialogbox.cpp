#include "platform/webengine/dialogbox.h"
#include "platform/boxfit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace webhost {

namespace {

QStyle::StandardPixmap pixmapFor(DialogBox::Icon icon) {
    switch (icon) {
    case DialogBox::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    case DialogBox::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case DialogBox::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case DialogBox::Icon::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

} // namespace

DialogBox::DialogBox(QWidget* parent, const QString& title, const QString& text, Icon icon)
    : QDialog(parent), text_(new QTextEdit(this)), fields_(new QFormLayout),
      buttons_(new QDialogButtonBox(this)) {
    setWindowTitle(title);
    // As written: a page's "<b>" is two angle brackets and a b, never bold.
    text_->setReadOnly(true);
    text_->setAcceptRichText(false);
    text_->setPlainText(text);
    text_->setFrameShape(QFrame::NoFrame);
    text_->viewport()->setAutoFillBackground(false);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The keyboard stays with the buttons and fields: Return answers, Escape refuses.
    text_->setFocusPolicy(Qt::NoFocus);

    auto* top = new QHBoxLayout;
    if (icon != Icon::None) {
        icon_ = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon_->setPixmap(style()->standardIcon(pixmapFor(icon), nullptr, this).pixmap(size, size));
        icon_->setAlignment(Qt::AlignTop);
        top->addWidget(icon_);
    }
    top->addWidget(text_, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(fields_);
    all->addWidget(buttons_);
    all->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* DialogBox::addField(const QString& label, const QString& value, bool hidden) {
    auto* field = new QLineEdit(value, this);
    if (hidden) field->setEchoMode(QLineEdit::Password);
    if (label.isEmpty())
        fields_->addRow(field);
    else {
        auto* name = new QLabel(this);
        name->setTextFormat(Qt::PlainText);
        name->setText(label);
        fields_->addRow(name, field);
    }
    // The first field has the keyboard when the box comes.
    if (fields_->rowCount() == 1) field->setFocus();
    return field;
}

QPushButton* DialogBox::addButton(const QString& text, QDialogButtonBox::ButtonRole role) {
    QPushButton* b = buttons_->addButton(text, role);
    connect(b, &QPushButton::clicked, this,
            [this, role] { role == QDialogButtonBox::AcceptRole ? accept() : reject(); });
    return b;
}

void DialogBox::setDefault(QPushButton* button) {
    for (QAbstractButton* b : buttons_->buttons())
        if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault(p == button);
    if (fields_->rowCount() == 0 && button) button->setFocus();
}

void DialogBox::fitInto(const QRect& area) {
    // Wide enough for the title and for what a field holds (a field of some width whatever it
    // holds: the user may type a long answer); the rest is the rule all boxes of text follow.
    int least = plat::TitleWidth(this);
    const QMargins margins = layout()->contentsMargins();
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        const QFontMetrics fm(field->font());
        int row = std::max(fm.height() * 20, fm.horizontalAdvance(field->text()) + fm.height() * 2);
        if (QWidget* label = fields_->labelForField(field)) row += label->sizeHint().width() + fields_->horizontalSpacing();
        least = std::max(least, row + margins.left() + margins.right());
    }
    plat::FitTextBox(this, text_, area, least);
}

void DialogBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    plat::KeepWholeOnScreen(this);
}

void DialogBox::keyPressEvent(QKeyEvent* event) {
    // The keyboard stays with the fields and buttons; the keys that page through a text a
    // field does not take scroll the box's.
    if (plat::ScrollTextByKey(text_, event)) return;
    QDialog::keyPressEvent(event);
}

QString DialogBox::shownText() const {
    return text_->toPlainText();
}

} // namespace webhost
