#pragma once
// The internet window: keeps the subscribed page open on the desktop. The clock events open
// and close it; its own close box only brings up the subscription settings. It remembers
// its placement in "\i_sys2.ini".

#include "platform/webview.h"
#include "runtime/controls.h"
#include "runtime/form.h"

#include <QRect>

// The placement file: top, left, height and width in twips. Nothing (no value) when the file
// is missing, short or holds a size that is not a window.
std::optional<QRect> ReadInternetWindowPlacement(const QString& path);

class Form16 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "200") // its place in the exit's close order (core/Exit.h)
  public:
    Form16();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Form_Resize();

    rt::PictureButton* Command4; // the preset page
    rt::CommandButton *Command1, *Command2, *Command3;
    rt::TextBox* Text1; // status
    // A reference, so the clock events send it pages as they always have.
    plat::WebView& WebBrowser1;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool buttonRow() const;
};
