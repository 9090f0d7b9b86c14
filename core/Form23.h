#pragma once
// The clock mascot: a small clock with moving hands that drops, climbs and rests on the desktop.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form23 : public rt::Form {
    Q_OBJECT
public:
    Form23() : rt::Form(Border::None) {
        setObjectName(QStringLiteral("Form23"));
        Move(0, 0, 1200, 1500);
        Text1 = new rt::TextBox(this);
        Text1->SetText(QStringLiteral("1000"));
        Text1->SetVisible(false);
    }
    rt::TextBox* Text1; // RestLine: the top, in twips, it comes to rest at
};
