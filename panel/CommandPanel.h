#pragma once
// The picture-shaped command panels: three layouts beside the full assistant and the
// compact one beside the mini window.

#include "platform/transform.h"
#include "runtime/form.h"

class CommandPanel : public rt::Form {
    Q_OBJECT
public:
    explicit CommandPanel(const QString& name) : rt::Form(Border::None) {
        setObjectName(name);
        ysTransForm1 = new plat::TransFormControl(this);
    }
    plat::TransFormControl* ysTransForm1;
};

class Form10 : public CommandPanel {
    Q_OBJECT
public:
    Form10() : CommandPanel(QStringLiteral("Form10")) {}
};
class Form10_0 : public CommandPanel {
    Q_OBJECT
public:
    Form10_0() : CommandPanel(QStringLiteral("Form10_0")) {}
};
class Form10_8 : public CommandPanel {
    Q_OBJECT
public:
    Form10_8() : CommandPanel(QStringLiteral("Form10_8")) {}
};
class Form10_a : public CommandPanel {
    Q_OBJECT
public:
    Form10_a() : CommandPanel(QStringLiteral("Form10_a")) {}
};

// The panel of MenuLayout ("0" Form10, "1" Form10_0, "2" Form10_8); none for any other
// text. Touching it loads it.
rt::Form* ActiveCommandPanel();
void HideCommandPanel();
// Puts the skin of MenuSkinIndex on the panel of MenuLayout and unloads the other layouts.
void ApplyMenuSkin();
