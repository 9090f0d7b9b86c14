#include "platform/boxfit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

namespace plat {

namespace {

// Larger than the frames window managers usually draw: a title bar and thin borders.
constexpr QMargins kFrameGuess(8, 40, 8, 8);

QMargins framed(const QWidget* w) {
    if (!w || !w->isVisible() || !w->windowHandle()) return {};
    return w->windowHandle()->frameMargins();
}

} // namespace

QMargins DialogFrame(const QWidget* dialog) {
    if (const QMargins own = framed(dialog); !own.isNull()) return own;
    if (dialog && dialog->parentWidget())
        if (const QMargins owner = framed(dialog->parentWidget()->window()); !owner.isNull()) return owner;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (const QMargins other = framed(w); !other.isNull()) return other;
    return kFrameGuess;
}

QRect DialogRoom(const QPoint& point, const QMargins& frame) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    return free.marginsRemoved(frame);
}

int TitleWidth(const QWidget* box) {
    // The window manager's font is its own: the program's, bold as titles mostly are, and room
    // for an icon and three buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(box->windowTitle()) + fm.height() * 8;
}

void FitTextBox(QWidget* box, QTextEdit* text, const QRect& room, int least) {
    const QFontMetrics fm(text->font());
    const int line = fm.height();
    for (QWidget* w : {static_cast<QWidget*>(text), box}) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // What the rest of the box takes beside and below the text, with the text at its least.
    const int narrowest = line * 12;
    text->setFixedSize(narrowest, line);
    box->layout()->activate();
    const QSize around = box->sizeHint() - text->size();

    // The text's width: its longest line, between the least the box asks and a readable width.
    const int widest = std::max(line * 4, room.width() - around.width());
    const int readable = std::min(widest, line * 30);
    const std::unique_ptr<QTextDocument> doc(text->document()->clone());
    doc->setTextWidth(-1);
    const int margins = int(std::ceil(doc->documentMargin())) * 2 + 2;
    const int natural = int(std::ceil(doc->idealWidth())) + margins;
    const int lowest = std::min(readable, std::max(narrowest, least - around.width()));
    int width = std::clamp(natural, lowest, std::max(lowest, readable));

    // As tall as the wrapped text, up to what the room holds beside the rest; the rest scrolls,
    // with the bar beside the text rather than over it.
    const auto heightAt = [&doc](int w) {
        doc->setTextWidth(w);
        return int(std::ceil(doc->size().height())) + 2;
    };
    const int tallest = std::max(line * 2, room.height() - around.height());
    int height = heightAt(width);
    // The bar is there exactly when the text scrolls. Left to come and go as needed, a bar
    // that came while the text was at its narrowest stays: the text, made narrower by it,
    // wraps into one more line than it was measured for, and that line is hidden under the
    // bar's arrows.
    const bool scrolls = height > tallest;
    text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrolls) {
        height = tallest;
        const int bar = text->verticalScrollBar()->sizeHint().width();
        if (width + bar <= widest) width += bar;
    }
    text->setFixedSize(width, height);
    box->layout()->activate();
    box->adjustSize();
    // What the layout adds beyond the estimate comes off the text, which scrolls instead.
    const int overWide = box->width() - room.width(), overTall = box->height() - room.height();
    if (overWide > 0 || overTall > 0) {
        text->setFixedSize(std::max(line * 4, width - std::max(0, overWide)),
                           std::max(line * 2, height - std::max(0, overTall)));
        box->layout()->activate();
        box->adjustSize();
    }
    // A box, not a window to resize: the window manager offers no maximise either.
    box->setFixedSize(box->size());
}

void KeepWholeOnScreen(QWidget* window) {
    const QMargins frame = DialogFrame(window);
    const QSize outer = window->size().grownBy(frame);
    // A window's place is where its frame starts.
    const QRect placed(window->pos(), outer);
    QScreen* screen = QGuiApplication::screenAt(placed.center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    QPoint to = placed.topLeft();
    to.setX(std::max(free.left(), std::min(to.x(), free.right() + 1 - outer.width())));
    to.setY(std::max(free.top(), std::min(to.y(), free.bottom() + 1 - outer.height())));
    if (to == placed.topLeft()) return;
    // Not the user's place: the toolkit may place the window anew when it is shown again.
    const bool moved = window->testAttribute(Qt::WA_Moved);
    window->move(to);
    window->setAttribute(Qt::WA_Moved, moved);
}

bool ScrollTextByKey(QTextEdit* text, const QKeyEvent* key) {
    QScrollBar* bar = text->verticalScrollBar();
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    switch (key->key()) {
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_Home:
        if (!ctrl) return false;
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        if (!ctrl) return false;
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

} // namespace plat
