#pragma once
// The weekly notice pop-up: a small always-on-top card in the middle of the screen with the
// comment of the notice that is due. A click puts it away. Its caption remembers what it
// last showed, so a notice clicked away does not come back within its minute.

#include "runtime/controls.h"
#include "runtime/form.h"

#include <QRegion>

class Form21 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "250") // its place in the exit's close order (core/Exit.h)
  public:
    Form21();
    void Form_Load() override;

    rt::PictureBox* Picture1; // its background picture
    rt::Label* Label1;

    void Label1_Change();
    void Label1_Click();

  private:
    QRegion outline_; // the card's rounded outline
};
