#pragma once
// The dictionary's register window: adds a new entry, or changes or deletes the entry the
// search window handed over. Saving and deleting each take two presses of their button.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form3 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "80") // its place in the exit's close order (core/Exit.h)
  public:
    static inline const QString Confirm = QStringLiteral("ほんとに？");

    Form3();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    rt::Label* Label1;           // "検索キー"
    rt::TextBox* Text1;          // key text
    rt::TextBox* Text2;          // entry text
    rt::TextBox* Text3;          // entry number being edited; empty for a new entry (hidden)
    rt::CommandButton* Command4; // "削除", edit mode only
    rt::CommandButton* Command2; // "やめる"
    rt::CommandButton* Command1; // "登録"

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();

  private:
    // Says what went wrong when the files could not be changed; the window stays open with
    // what the user typed.
    void reportFailure(const QString& error);
};
