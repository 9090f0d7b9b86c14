#pragma once
// The address record editor: one record at a time, written straight into the main window's lists.

#include "runtime/controls.h"
#include "runtime/form.h"

class add_edit : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "310") // its place in the exit's close order (core/Exit.h)
  public:
    add_edit();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    rt::ControlArray<rt::TextBox> Text1;      // f0 .. f23 (index = field)
    rt::ControlArray<rt::CheckBox> Check1;    // 0 "年賀状", 1 .. 6 the custom fields
    rt::ControlArray<rt::OptionButton> Option1; // 0 home, 1 work address on the postcard
    rt::ControlArray<rt::Label> Label1;       // captions; Label1(6) the custom group title
    rt::TextBox* Text10;                      // remarks
    rt::TextBox* Text2;                       // the record's position in List1, "-1" new
    rt::TextBox* Text3;                       // its position in the extraction, "-1" none
    rt::Label* Label2;                        // "編集" or "新規登録"
    rt::CommandButton* Command2;              // "書換え"
    rt::CommandButton* Command3;              // "削除"
    rt::CommandButton* Command4;              // "閉じる"
    rt::ControlArray<rt::CommandButton> Command5; // dial: 0 telephone, 1 mobile, 2 fax
    rt::CommandButton* Command10;             // "電話を切る。"

    void Check1_Click(int index);
    void Text1_Change(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click(int index);
    void Command10_Click();

    // What the editor was filled from, so that its save and delete touch that record and no
    // other: the record text at Text2, and the extraction item at Text3.
    void RememberOpened(const QString& record, const QString& extractItem) {
        openedRecord_ = record;
        openedExtractItem_ = extractItem;
    }

  private:
    // The record is still where the editor found it; otherwise says so and gives false.
    bool stillThere(int listPos, int extractPos);
    QString openedRecord_;
    QString openedExtractItem_;
};
