#pragma once
// The dictionary's register window (a stub until the dictionary lands).

#include "runtime/form.h"

class Form3 : public rt::Form {
    Q_OBJECT
  public:
    Form3() : rt::Form(Border::Tool) { setObjectName(QStringLiteral("Form3")); }
};
