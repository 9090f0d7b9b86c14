// The scroll bar as the hour and minute pickers use it: a short vertical bar whose two
// arrows share its height. Drawn by the style at that size, the arrows come out squashed
// and cut by the thumb's minimum length.

#include "runtime/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace rt {

bool ScrollBar::spinArrows() const {
    return orientation() == Qt::Vertical && height() < 2 * width();
}

void ScrollBar::paintEvent(QPaintEvent* e) {
    if (!spinArrows()) {
        QScrollBar::paintEvent(e);
        return;
    }
    QPainter p(this);
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= (pressedHalf_ == i) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &p, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        const int side = std::max(6, std::min(halves[i].height() + 2, halves[i].width() / 2));
        arrow.rect = QRect(0, 0, side, side);
        arrow.rect.moveCenter(halves[i].center());
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p,
                               this);
    }
}

void ScrollBar::mousePressEvent(QMouseEvent* e) {
    if (!spinArrows() || e->button() != Qt::LeftButton) {
        QScrollBar::mousePressEvent(e);
        return;
    }
    pressedHalf_ = e->position().y() < height() / 2 ? 0 : 1;
    const SliderAction step = pressedHalf_ == 0 ? SliderSingleStepSub : SliderSingleStepAdd;
    triggerAction(step);
    setRepeatAction(step, 500, 50);
    update();
}

void ScrollBar::mouseMoveEvent(QMouseEvent* e) {
    if (!spinArrows()) QScrollBar::mouseMoveEvent(e);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!spinArrows() || pressedHalf_ < 0) {
        QScrollBar::mouseReleaseEvent(e);
        return;
    }
    pressedHalf_ = -1;
    setRepeatAction(SliderNoAction);
    update();
}

} // namespace rt
