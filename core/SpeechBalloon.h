#pragma once
// The speech balloon beside the full-size assistant. Open at width 5490 twips, closed at
// width 0; it lives for the whole run and takes no input.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"

class Form15 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "220") // its place in the exit's close order (core/Exit.h)
public:
    static constexpr int OpenWidth = 5490;
    Form15();
    void Form_Load() override;

    rt::PictureBox* Picture1;
    rt::Label* Label1;
    plat::TransFormControl* ysTransForm1;
    // The balloon's tail, pointing at her from whichever side she stands.
    rt::PictureBox *TailLeft, *TailRight;
    void PointTail(bool towardsLeft);

private:
    int tailSide_ = 0; // -1 left, 1 right, 0 not yet placed
};

// The mini balloon beside the mini window. Open at 2955 twips, closed at 0.
class Form19 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "230") // its place in the exit's close order (core/Exit.h)
public:
    static constexpr int OpenWidth = 2955;
    Form19();
    void Form_Load() override;

    rt::PictureBox* Picture1;
    rt::Label* Label1;
};

// Loads a compiled-in picture, or an empty one drawn on the key colour when it is missing.
QImage BuiltinPicture(const QString& name, QSize fallbackSize);
