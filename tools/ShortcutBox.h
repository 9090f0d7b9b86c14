#pragma once
// The shortcut box: a window cut to its picture that shows one of three shortcut folders.
// Its three buttons choose the folder and are also the handles to drag it; a right press
// hides it. It never closes.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"

class FolderView;

class Form7 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "60") // its place in the exit's close order (core/Exit.h)
  public:
    // A press and release that carried the window no further than this still opens the folder.
    static constexpr int ClickSlack = 10;

    Form7();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int) override { cancel = 1; }

    rt::PictureBox* Command2; // Box1
    rt::PictureBox* Command1; // Box2
    rt::PictureBox* Command3; // Box3
    FolderView* WebBrowser1;
    plat::TransFormControl* ysTransForm1;

    // The shortcut folder n (1 to 3) of the installation folder.
    static QString BoxFolder(int n);

    // The three buttons behave alike; box is the folder's number.
    void Button_MouseDown(int box, int button, int shift, double x, double y);
    void Button_MouseMove(int box, int button, int shift, double x, double y);
    void Button_MouseUp(int box, int button, int shift, double x, double y);

  private:
    rt::PictureBox* buttonFor(int box) const;
    // The drag, one for the whole window.
    double pressX_ = 0, pressY_ = 0;
    int pressLeft_ = 0, pressTop_ = 0;
    int moved_ = 0;
};
