#pragma once
// The folder small window: a small window that stays above the others and shows one
// folder, so that the user can keep it at hand on the desktop. A click on its path label
// brings the file organizer back.

#include "runtime/controls.h"
#include "runtime/form.h"

class FolderView;

class File_sub : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "360") // its place in the exit's close order (core/Exit.h)
  public:
    File_sub();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Resize();
    void Label1_Click();

    FolderView* WebBrowser1;
    rt::Label* Label1;

  protected:
    void resizeEvent(QResizeEvent* e) override;
};
