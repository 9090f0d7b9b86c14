#pragma once
// The simple browser (a stub until the browser lands).

#include "runtime/form.h"

class web_form : public rt::Form {
    Q_OBJECT
  public:
    web_form() : rt::Form(Border::Sizable) { setObjectName(QStringLiteral("web_form")); }
    // Goes to the browser's home page.
    void GoHome() {}
};

// Shows one of the shipped help pages ("Help_sr.html") in the simple browser; a page that
// cannot be shown is ignored, so a help button never fails.
inline void ShowHelpPage(const QString& page) {
    Q_UNUSED(page);
}
