#pragma once
// The log viewer: shows the activity log, reloads it and empties it. It only ever hides.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form11 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "160") // its place in the exit's close order (core/Exit.h)
public:
    Form11();
    void Form_Unload(int& cancel) override;

    rt::CommandButton* Command1; // "ログを初期化する"
    rt::CommandButton* Command2; // "ログの更新表示"
    rt::CommandButton* Command3; // "閉じる"
    rt::TextBox* Text1;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click() { Hide(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void suspendLog();
    void resumeLog();
    bool busy_ = false;
};
