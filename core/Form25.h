#pragma once
// The launcher bar: six buttons that start the user's programs, sliding in at the
// screen's right edge. Loading it switches on the assistant's mouse input.

#include "runtime/form.h"

class Form25 : public rt::Form {
    Q_OBJECT
public:
    Form25() : rt::Form(Border::None) { setObjectName(QStringLiteral("Form25")); }
    void Form_Load() override;
};
