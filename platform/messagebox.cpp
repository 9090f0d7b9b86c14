#include "platform/messagebox.h"

#include "platform/boxfit.h"
#include "platform/real.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>


namespace plat {

namespace {

const char* captionFor(int answer) { // UTF-8
    switch (answer) {
    case mb::Cancel:
        return "キャンセル";
    case mb::Abort:
        return "中止";
    case mb::Retry:
        return "再試行";
    case mb::Ignore:
        return "無視";
    case mb::Yes:
        return "はい";
    case mb::No:
        return "いいえ";
    default:
        return "OK";
    }
}

int iconFor(int style) {
    switch (style & 0x70) {
    case mb::Critical:
        return QStyle::SP_MessageBoxCritical;
    case mb::Question:
        return QStyle::SP_MessageBoxQuestion;
    case mb::Exclamation:
        return QStyle::SP_MessageBoxWarning;
    case mb::Information:
        return QStyle::SP_MessageBoxInformation;
    default:
        return -1;
    }
}

} // namespace

MessageBoxDialog::MessageBoxDialog(const QString& text, int style, const QString& title, QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("merrowinMessageBox"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Merrowin") : title);
    auto* grid = new QGridLayout(this);
    if (const int icon = iconFor(style); icon >= 0) {
        auto* picture = new QLabel(this);
        const int side = this->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(
            this->style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, this).pixmap(side, side));
        grid->addWidget(picture, 0, 0, Qt::AlignTop);
    }

    // The text often names a file or folder of the user's: shown as written, never as markup.
    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("merrowinMessageText"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    // A path or a row of characters without a space breaks where the line ends.
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->viewport()->setAutoFillBackground(false);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text_->setPlainText(plain);
    grid->addWidget(text_, 0, 1);

    auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->setCenterButtons(false);
    const QList<int> answers = mb::answersFor(style);
    answer_ = mb::closeAnswer(style);
    // Bits 8 and 9 of the style pick the second or third button as the default one.
    const int defaultAnswer = answers.value((style >> 8) & 3, answers.first());
    for (int a : answers) {
        auto* b = buttons->addButton(QString::fromUtf8(captionFor(a)), QDialogButtonBox::ActionRole);
        if (a == defaultAnswer) {
            b->setDefault(true);
            b->setFocus();
        }
        connect(b, &QPushButton::clicked, this, [this, a] {
            answer_ = a;
            accept();
        });
    }
    grid->addWidget(buttons, 1, 0, 1, 2);
    fitToScreen();
}

QString MessageBoxDialog::text() const {
    return text_->toPlainText();
}

void MessageBoxDialog::showEvent(QShowEvent* event) {
    // On the screen it opens on, which may not be the one it was built for.
    fitToScreen();
    QDialog::showEvent(event);
    KeepWholeOnScreen(this);
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event) {
    // The keyboard stays with the buttons; the keys that page through a text scroll the box's.
    if (ScrollTextByKey(text_, event)) return;
    QDialog::keyPressEvent(event);
}

void MessageBoxDialog::fitToScreen() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QPoint on = owner ? owner->geometry().center() : (screen() ? screen()->geometry().center() : QPoint());
    FitTextBox(this, text_, DialogRoom(on, DialogFrame(this)), TitleWidth(this));
}

} // namespace plat
