#pragma once
// The file organizer: watches folders and moves the files that match its rules.

#include "runtime/form.h"

class Form8 : public rt::Form {
    Q_OBJECT
public:
    Form8() : rt::Form(Border::Fixed) { setObjectName(QStringLiteral("Form8")); }
};
