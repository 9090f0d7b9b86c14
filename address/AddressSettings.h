#pragma once
// The address book's settings window, whose load opens the address book (a stub until the
// address book lands).

#include "runtime/form.h"

class add_setup : public rt::Form {
    Q_OBJECT
  public:
    add_setup() : rt::Form(Border::Tool) { setObjectName(QStringLiteral("add_setup")); }
};

// Opens the address book unless it is open already (its settings window is then loaded).
inline void OpenAddressBook() {
    rt::form<add_setup>();
}
