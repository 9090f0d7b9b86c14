#pragma once
// The quick memo drawer: six pages of short notes at the screen's right edge.

#include "runtime/form.h"

class MultiText : public rt::Form {
    Q_OBJECT
public:
    MultiText() : rt::Form(Border::Tool) { setObjectName(QStringLiteral("MultiText")); }
};
