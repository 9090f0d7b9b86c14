#include "platform/webengine/dialogbox.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace webhost {

namespace {

// Room left around a dialog for the window manager's frame (its title bar and borders).
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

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
    // A line about as long as a sentence reads well; a short text takes only what it needs.
    const QFontMetrics fm(text_->font());
    const int iconWidth = icon_ ? icon_->sizeHint().width() + 12 : 0;
    const int widest = std::max(fm.height() * 8, std::min(fm.height() * 30, area.width() - iconWidth - 48));
    QTextDocument measure;
    measure.setDefaultFont(text_->font());
    measure.setDocumentMargin(text_->document()->documentMargin());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(wrap);
    measure.setPlainText(text_->toPlainText());
    const int scrollBar = text_->verticalScrollBar()->sizeHint().width();
    const int natural = int(std::ceil(measure.idealWidth()));
    const int width = std::clamp(natural, fm.height() * 8, widest) + scrollBar;
    measure.setTextWidth(width - scrollBar);
    const int wanted = int(std::ceil(measure.size().height()));

    // Everything but the text, at its least, and the text in what is left of the height.
    text_->setFixedSize(width, fm.height());
    layout()->activate();
    const int rest = sizeHint().height() - fm.height();
    const int room = std::max(fm.height() * 3, area.height() - rest);
    text_->setFixedSize(width, std::min(wanted, room));
    layout()->activate();
    adjustSize();
}

QString DialogBox::shownText() const {
    return text_->toPlainText();
}

QRect DialogArea(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return QRect(0, 0, 640, 480);
    return screen->availableGeometry().adjusted(kFrameWidth / 2, kFrameHeight - kFrameWidth / 2,
                                                -kFrameWidth / 2, -kFrameWidth / 2);
}

} // namespace webhost
