#pragma once
// The dictionary's search window (a stub until the dictionary lands: the panel already
// hands it the search key and its description line).

#include "runtime/controls.h"
#include "runtime/form.h"

class Form2 : public rt::Form {
    Q_OBJECT
  public:
    Form2() : rt::Form(Border::Tool) {
        setObjectName(QStringLiteral("Form2"));
        SetCaption(QStringLiteral("検索"));
        Label1 = new rt::Label(this, QStringLiteral("Label1"));
        Label1->Move(360, 120, 3372, 252);
    }
    rt::Label* Label1; // the description line
};
