#pragma once
// The schedule book: month calendar, day entries and habitual weekday schedules.

#include "runtime/form.h"

class sr001 : public rt::Form {
    Q_OBJECT
public:
    sr001() : rt::Form(Border::Fixed) { setObjectName(QStringLiteral("sr001")); }
};
