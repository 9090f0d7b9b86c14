#pragma once
// The taskbar title window: gives the assistant a taskbar button with a scrolling title.

#include "runtime/form.h"

class Form14 : public rt::Form {
    Q_OBJECT
public:
    Form14() : rt::Form(Border::Fixed) { setObjectName(QStringLiteral("Form14")); }
};
