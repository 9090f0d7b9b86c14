#pragma once
// The shortcut box: a shaped window showing a shortcut folder; it never closes.

#include "platform/transform.h"
#include "runtime/form.h"

class Form7 : public rt::Form {
    Q_OBJECT
public:
    Form7() : rt::Form(Border::None) {
        setObjectName(QStringLiteral("Form7"));
        ysTransForm1 = new plat::TransFormControl(this);
    }
    void Form_QueryUnload(int& cancel, int) override { cancel = 1; }
    plat::TransFormControl* ysTransForm1;
};
