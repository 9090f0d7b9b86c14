#pragma once
// The CPU meter: glides to its place near the lower right and shows the processor's free speed.

#include "runtime/form.h"

class cpu_MT : public rt::Form {
    Q_OBJECT
public:
    cpu_MT() : rt::Form(Border::None) { setObjectName(QStringLiteral("cpu_MT")); }
};
