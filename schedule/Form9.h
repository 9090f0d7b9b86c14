#pragma once
// Today's schedule: the list the reminders read, docked beside the assistant.

#include "runtime/form.h"

class Form9 : public rt::Form {
    Q_OBJECT
public:
    Form9() : rt::Form(Border::Tool) { setObjectName(QStringLiteral("Form9")); }
};
