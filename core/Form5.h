#pragma once
// The mini assistant window: her mini figure, cut to its outline.

#include "platform/transform.h"
#include "runtime/form.h"

class Form5 : public rt::Form {
    Q_OBJECT
public:
    Form5() : rt::Form(Border::None) {
        setObjectName(QStringLiteral("Form5"));
        ysTransForm1 = new plat::TransFormControl(this);
        Move(0, 0, 87 * 15, 200 * 15);
    }
    plat::TransFormControl* ysTransForm1;
};
