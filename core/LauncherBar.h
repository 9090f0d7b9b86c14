#pragma once
// The launcher bar: six buttons that start the user's programs, sliding in at the
// screen's right edge. Loading it switches on the assistant's mouse input.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <array>

class Form25 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "280") // its place in the exit's close order (core/Exit.h)
  public:
    static constexpr int BarWidth = 8790;
    static constexpr int BarHeight = 540;
    // How far the bar moves in one slide tick, and how much of it stays on the screen closed.
    static constexpr int SlideStep = 300;
    static constexpr int ClosedShowing = 500;

    Form25();
    void Form_Load() override;

    rt::PictureButton* Command1;               // the open tab
    rt::PictureButton* Command2;               // the close tab; shown means open or opening
    rt::ControlArray<rt::PictureBox> Picture1; // the six buttons
    rt::ControlArray<rt::Label> Label1;        // their titles
    rt::ControlArray<rt::PictureBox> Picture2; // (0) normal and (1) pressed button image
    rt::Timer Timer1{1};                       // the slide
    plat::TransFormControl* ysTransForm1;

    void Command1_Click();
    void Command2_Click();
    void Timer1_Timer();
    void Picture1_MouseDown(int index, int button, int shift, double x, double y);
    void Picture1_MouseUp(int index, int button, int shift, double x, double y);
    void ysTransForm1_MouseDown(int button, int shift, double x, double y);
    void ysTransForm1_MouseMove(int button, int shift, double x, double y);

    // New button images (a skin, the launcher editor): into Picture2, then onto every button
    // with the launcher titles as captions.
    // Captions light on dark faces and dark on light ones.
    void FitCaptionColours();
    void SetButtonImages(const QImage& normal, const QImage& pressed);
    // The captions from LauncherItems' titles, as the load step and the editor set them.
    void ShowLauncherTitles();

  private:
    // The caption a button had when it was pressed; -1 while no button is held.
    int pressedIndex_ = -1;
    QString pressedCaption_;
    double dragStartY_ = 0;
};

// The bar's own button picture, normal or pressed (used while no panel skin lends its own).
QImage LauncherButtonPicture(bool pressed);
// Starts entry i's target from the installation folder; false with the reason when it
// could not be started.
bool StartLauncherTarget(int index, QString* error);
