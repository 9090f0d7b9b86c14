#pragma once
// The schedule book: month calendar, day entries and habitual weekday schedules.

#include "runtime/form.h"

class sr001 : public rt::Form {
    Q_OBJECT
  public:
    sr001() : rt::Form(Border::Fixed) { setObjectName(QStringLiteral("sr001")); }
    // Opening and closing the book both gather today's schedule anew.
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
};
