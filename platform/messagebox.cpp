#include "platform/messagebox.h"

#include "platform/real.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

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

// What the window manager adds around a dialog (title bar and borders), kept free on the
// screen before the box's own frame is known.
constexpr int FrameWidth = 16, FrameHeight = 48;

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
}

void MessageBoxDialog::fitToScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QSize room(std::max(1, work.width() - FrameWidth), std::max(1, work.height() - FrameHeight));

    // Lines as long as they are, up to half the screen's width; past that they wrap.
    const QFontMetrics metrics(text_->font());
    const int margin = int(text_->document()->documentMargin()) * 2 + 2;
    int natural = 0;
    for (const QString& line : text_->toPlainText().split(u'\n'))
        natural = std::max(natural, metrics.horizontalAdvance(line) + margin);
    for (QWidget* w : {static_cast<QWidget*>(text_), static_cast<QWidget*>(this)}) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const QSize around = layout()->totalSizeHint() - text_->sizeHint();
    const int widest =
        std::max(120, std::min(std::max(room.width() / 2, 360), room.width() - around.width()));
    int width = std::clamp(natural, std::min(240, widest), widest);

    // As tall as the wrapped text, up to what the screen holds beside the buttons; the rest
    // scrolls, with the bar beside the text rather than over it.
    const auto heightAt = [this](int w) {
        QTextDocument* doc = text_->document();
        doc->setTextWidth(w);
        return int(std::ceil(doc->size().height())) + 2;
    };
    const int tallest = std::max(metrics.lineSpacing() * 2, room.height() - around.height());
    int height = heightAt(width);
    if (height > tallest) {
        height = tallest;
        const int bar = text_->verticalScrollBar()->sizeHint().width();
        if (width + bar <= room.width() - around.width()) width += bar;
    }
    text_->setFixedSize(width, height);
    layout()->activate();
    adjustSize();
    // What the layout adds beyond the estimate comes off the text, which scrolls instead.
    if (const int over = this->height() - room.height(); over > 0) {
        text_->setFixedSize(width, std::max(metrics.lineSpacing() * 2, height - over));
        layout()->activate();
        adjustSize();
    }
    // A box, not a window to resize: the window manager offers no maximise either.
    setFixedSize(size());
}

} // namespace plat
