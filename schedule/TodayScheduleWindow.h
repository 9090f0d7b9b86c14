#pragma once
// Today's schedule: the list the reminders read, docked beside the assistant.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form9 : public rt::Form {
    Q_OBJECT
  public:
    Form9();
    void Form_Unload(int& cancel) override;

    rt::ListBox* List1; // TodayScheduleList
};
