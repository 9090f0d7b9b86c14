#pragma once
// The address book's settings window: opening it opens the address book, and while the book is
// open it stays loaded, mostly hidden, holding the settings every other address window reads.

#include "runtime/controls.h"
#include "runtime/form.h"

class add_setup : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "340") // its place in the exit's close order (core/Exit.h)
  public:
    add_setup();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    rt::ControlArray<rt::TextBox> Text3;  // 0 default list title, 1 AddressFontName, 2-3 reserved
    rt::ControlArray<rt::CheckBox> Check2; // 0 do not save, 1 smaller print, 2-3 reserved, 4 CSV headings
    rt::ControlArray<rt::CheckBox> Check1; // default column choice
    rt::ControlArray<rt::TextBox> Text1;  // 0 custom group title, 1-6 custom field names
    rt::ControlArray<rt::TextBox> Text2;  // search key placeholders of the custom fields
    rt::Label* Label2;                    // shows AddressFontName
    rt::ListBox* List1;                   // font list, hidden until asked for
    rt::CommandButton* Command1;          // "保存／閉じる"
    rt::CommandButton* Command2;          // "電話回線の設定"
    rt::CommandButton* Command3;          // "重複データの抽出"
    rt::CommandButton* Command4;          // "宛名フォント"

    QString AddressFontName() const { return Text3(1)->Text(); }
    bool SmallerPrintOption() const { return Check2(1)->Value() == 1; }

    void LoadAddressSetup();
    void SaveAddressSetup();
    // Fills the main window's search list, list title and column choice from the settings.
    void FillMainWindow();
    void ApplyAddressSetup();

    void Command1_Click() { ApplyAddressSetup(); }
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void List1_DblClick();
};

// The settings file's 42 lines as this window writes them.
QStringList AddressSetupLines(const add_setup& w);
QString AddressSetupPath();

// Opens the address book unless it is open already (its settings window is then loaded).
void OpenAddressBook();
