#pragma once
// The memory meter: glides to its place near the lower right and shows the free memory.

#include "runtime/form.h"

class Form24 : public rt::Form {
    Q_OBJECT
public:
    Form24() : rt::Form(Border::None) { setObjectName(QStringLiteral("Form24")); }
};
