#pragma once
// The quick memo drawer: six pages of short notes in a picture-shaped drawer at the screen's
// right edge. A click on its handle slides it out, a second click slides it back in, with a
// strip left showing. The pages are scratch space: nothing of them is stored.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <vector>

class MultiText : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "290") // its place in the exit's close order (core/Exit.h)
  public:
    static constexpr int DrawerWidth = 5130;
    static constexpr int DrawerHeight = 5190;
    // How far the drawer moves in one slide tick, and how much of it stays on the screen closed.
    static constexpr int SlideStep = 300;
    static constexpr int ClosedShowing = 500;
    static constexpr int PageCount = 6;

    MultiText();
    void Form_Load() override;

    plat::TransFormControl* ysTransForm1; // the drawer picture, which gives the window its outline
    rt::PictureButton* Command2;          // handle while closed: opens
    rt::PictureButton* Command3;          // handle while open: closes; shown means opening or open
    rt::Image* Image4;                    // the page frame
    rt::ControlArray<rt::TextBox> Text1;  // the six pages, stacked
    rt::ControlArray<rt::Image> Image1;   // their tabs
    rt::Image* Image2;                    // the current tab's picture (not shown)
    rt::Image* Image3;                    // the other tabs' picture (not shown)
    rt::Timer Timer1{1};                  // the slide

    void Command2_Click();
    void Command3_Click();
    void Image1_Click(int index);
    void Form_MouseDown(int button, int shift, double x, double y);
    void Form_MouseMove(int button, int shift, double x, double y);
    void Timer1_Timer();

    // The page in front of the others and the tab in front of the frame, as stacked on the screen.
    int FrontPage() const;
    int FrontTab() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ZOrderPage(int index);
    void ZOrderPicture(rt::Image* picture);
    // Pictures lie under the pages, the pages under the handles, whatever was brought forward.
    void restack();

    std::vector<rt::Image*> pictureOrder_; // back to front
    std::vector<int> pageOrder_;           // back to front
    double grabX_ = 0, grabY_ = 0;
};
