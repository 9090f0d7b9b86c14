#pragma once
// The internet window: keeps the subscribed page open on the desktop. The clock events open
// and close it; its own close box only brings up the subscription settings.

#include "runtime/form.h"

// Where the window's page view was last sent; the empty address blanks it.
class PageView {
  public:
    void Navigate(const QString& address) { address_ = address; }
    QString LocationURL() const { return address_; }

  private:
    QString address_;
};

class Form16 : public rt::Form {
    Q_OBJECT
  public:
    Form16();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

    PageView WebBrowser1;
};
