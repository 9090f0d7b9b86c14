#pragma once
// The notice memo with its alarm time (a stub until the memo lands).

#include "runtime/form.h"

class Form4 : public rt::Form {
    Q_OBJECT
  public:
    Form4() : rt::Form(Border::Tool) { setObjectName(QStringLiteral("Form4")); }
};
