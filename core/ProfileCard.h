#pragma once
// The profile card: a picture card of the built-in character that closes at any click.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form13 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "180") // its place in the exit's close order (core/Exit.h)
  public:
    Form13();
    void Form_Load() override;

    rt::PictureBox* Picture1;           // pencil sketch: full figure and two head studies
    rt::PictureBox* Picture2;           // the two other characters with their names
    rt::ControlArray<rt::Label> Label1; // indexed 0..15 as on the card; 0, 5 and 6 unused

    void Form_Click();
    void Label1_Click(int index);
    void Picture1_Click();
    void Picture2_Click();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// Opens the card as the options dialog's profile button does: on top when the assistant
// is, in front, not modal.
void ShowProfileCard();

// The card's pictures, drawn from the built-in characters.
QImage ProfileSketchPicture();
QImage ProfileSubCharactersPicture();
