#pragma once
// Pieces the notice windows (today's schedule, the notice memo, the weekly notices) share.

#include "runtime/controls.h"
#include "runtime/form.h"

#include <QFont>
#include <QString>

namespace notice {

QFont uiFont(const char* family, double points, bool bold = false);
// "07" for 7.
QString twoDigits(int v);
// An hour or minute field of the pickers: two centred characters, shown as "**" until set,
// changed only by the picker's buttons.
rt::TextBox* timeField(QWidget* parent, double left, double top);
// A fixed frame with a close box only: no minimise, no maximise, no resizing.
void closeBoxOnlyFrame(rt::Form* form, int widthTwips, int heightTwips, bool tool = false);

} // namespace notice
