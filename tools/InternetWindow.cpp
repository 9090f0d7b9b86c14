#include "tools/InternetWindow.h"

#include "core/Forms.h"

Form16::Form16() : rt::Form(Border::Sizable) {
    setObjectName(QStringLiteral("Form16"));
    SetCaption(QStringLiteral("インターネット窓"));
    Move(0, 0, 4560, 1965);
}

// The assistant's hidden flag mirrors whether this window is loaded.
void Form16::Form_Load() {
    rt::form<Form1>().load_chk_form16->SetText(QStringLiteral("1"));
}

void Form16::Form_QueryUnload(int& cancel, int unloadMode) {
    if (unloadMode != rt::FormControlMenu) return;
    rt::form<Form17>().Show();
    cancel = 1;
}

void Form16::Form_Unload(int&) {
    if (rt::isLoaded<Form1>()) rt::form<Form1>().load_chk_form16->SetText(QStringLiteral("0"));
}
