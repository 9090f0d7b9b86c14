/*
 * Builders the notice windows share: a font from a UTF-8 family name, zero-padded two-digit text,
 * a locked two-character time field, and a fixed frame with only a close box.
 */
#include "schedule/NoticeParts.h"

#include "runtime/twips.h"

#include <QLineEdit>

namespace notice {

QFont uiFont(const char* family, double points, bool bold) {
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString twoDigits(int v) {
    // The width of 2 is a minimum, so 7 gives "07" but 123 stays "123".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

rt::TextBox* timeField(QWidget* parent, double left, double top) {
    auto* t = new rt::TextBox(parent);
    t->Move(left, top, 492, 300);
    t->SetText(QStringLiteral("**"));
    t->SetLocked(true);
    t->SetMaxLength(2);
    t->lineEdit()->setAlignment(Qt::AlignCenter);
    t->setFont(uiFont("ＭＳ Ｐゴシック", 10.5, true));
    return t;
}

void closeBoxOnlyFrame(rt::Form* form, int widthTwips, int heightTwips, bool tool) {
    Qt::WindowFlags f = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (tool) f |= Qt::Tool;
    form->setWindowFlags(f);
    // The size is given in twips and fixed in pixels, so the frame cannot be resized.
    form->setFixedSize(rt::toPixels(widthTwips), rt::toPixels(heightTwips));
}

} // namespace notice
