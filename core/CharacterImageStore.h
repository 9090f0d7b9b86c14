#pragma once
// The character image store, a window never shown: the pictures of every character by
// number (three built in, up to eight more from files in the installation's dat folder)
// and the lists of the extra characters' files.

#include "runtime/controls.h"
#include "runtime/form.h"

class Data_Form_main : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "30") // its place in the exit's close order (core/Exit.h)
public:
    static constexpr int Slots = 11;
    Data_Form_main();
    void Form_Load() override;

    rt::FileListBox* File1; // full figures "A*.chr;sA*.chr"
    rt::FileListBox* File2; // mini figures "B*.chr;sB*.chr"
    rt::FileListBox* File3; // previews     "C*.chr;sC*.chr"
    rt::ControlArray<rt::Image> Image1, Image2, Image3;

    // The full-figure file name of extra character n (3..10), or empty.
    QString FullFigureFile(int n) const { return n >= 3 ? extraFull_.value(n - 3) : QString(); }

private:
    QStringList extraFull_;
};

// The character pictures to paint: slot n of the store, or character 0 when slot n has
// no picture, so that she never ends up invisible.
QImage CharacterFullFigure(int n);
QImage CharacterMiniFigure(int n);
QImage CharacterPreview(int n);
// The message map of character n when it has one of its own, else empty.
QString CharacterMessageMapFile(int n);
// Reads the chosen character's own message map over the tables, when she has one.
void SelectCharacterMessageMap(int n);
