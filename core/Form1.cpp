/*
 * Shows a built-in picture through the window's see-through control, centred on the screen at the
 * picture's own size; unloading the window ends the application.
 */
#include "core/Form1.h"

#include "platform/services.h"
#include "runtime/twips.h"

#include <QApplication>

Form1::Form1() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    ysTransForm1 = new plat::TransFormControl(this);
}

void Form1::Form_Load() {
    const QImage picture(QStringLiteral(":/builtin/placeholder.png"));
    ysTransForm1->ClsPicture();
    ysTransForm1->PaintPicture(picture);
    ysTransForm1->Refresh();
    const QRect screen = plat::services().screen->screenTwips();
    // The picture's pixel size is turned into twips, the unit of the screen size and of Move.
    const double w = rt::toTwips(picture.width()), h = rt::toTwips(picture.height());
    Move((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
}

// Quits the Qt event loop whatever the cancel flag holds.
void Form1::Form_Unload(int&) { QApplication::quit(); }
