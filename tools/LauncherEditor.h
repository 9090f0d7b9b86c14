#pragma once
// The launcher editor: the launcher bar's six titles and targets. A desktop entry dropped
// on its small folder view gives a program and a title; apply writes the launcher file and
// puts the new captions on the bar.

#include "runtime/controls.h"
#include "runtime/form.h"

class FolderView;

class runtya : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "300") // its place in the exit's close order (core/Exit.h)
  public:
    static constexpr int Slots = 6;
    // What the target box holds when the analysis found no program.
    static inline const QString NoTarget = QStringLiteral("Erorr");

    runtya();
    void Form_Load() override;

    rt::Label* Label1; // the heading
    rt::ControlArray<rt::OptionButton> Option1; // the six slots, captions are the titles
    rt::ControlArray<rt::TextBox> Text4;        // hidden: the six targets
    rt::TextBox* Text3;                         // the title being edited
    rt::TextBox* Text2;                         // the target being edited
    FolderView* WebBrowser1;                    // the drop folder
    rt::FileListBox* File1;                     // hidden: the drop folder's desktop entries
    rt::CommandButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;

    void Command1_Click(); // analyse
    void Command2_Click(); // test run
    void Command3_Click(); // edit the selected slot
    void Command4_Click(); // clear the selected slot
    void Command5_Click(); // apply and save, then close
    void Command6_Click(); // register into the selected slot
    void Command7_Click(); // help

    int SelectedSlot() const;
    // The drop folder "\temp" of the installation folder.
    static QString DropFolder();

  private:
    void emptyDropFolder();
};
