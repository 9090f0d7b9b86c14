#pragma once
// The assistant window: her picture on the desktop, cut to its outline.

#include "platform/transform.h"
#include "runtime/form.h"

class Form1 : public rt::Form {
    Q_OBJECT
public:
    Form1();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    plat::TransFormControl* ysTransForm1;
};
