#pragma once
// The options dialog, and the live store of every option: its check boxes, hidden
// fields and slider hold the current values and every window reads them here.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form6 : public rt::Form {
    Q_OBJECT
public:
    Form6();
    void Form_Load() override;

    // Check1..Check17 by number (index 0 unused).
    rt::CheckBox* Check(int n) const { return checks_[size_t(n)]; }
    rt::CheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check6, *Check7, *Check8, *Check9, *Check10,
        *Check11, *Check12, *Check13, *Check14, *Check15, *Check16, *Check17;
    rt::TextBox* Text1;  // the about text
    rt::TextBox* Text2;  // CharacterNumber
    rt::TextBox* Text3;  // MenuLayout
    rt::TextBox* Text4;  // PanelDecorationCount
    rt::TextBox* Text5;  // PreviewMenuLayout
    rt::TextBox* Text6;  // PreviewCharacterNumber
    rt::TextBox* Text7;  // CharacterCount
    rt::TextBox* Text8;  // MenuSkinIndex
    rt::TextBox* Text9;  // PreviewSkinIndex
    rt::TextBox* Text10; // spare field of the dialog
    rt::TextBox* Text11; // UiFontName
    rt::Slider* Slider1; // MessageSpeed
    rt::Label *Label1, *Label2, *Label3, *Label6;
    rt::PictureBox* Picture1; // character preview
    rt::PictureBox* Picture2; // layout preview
    rt::PictureBox* Picture4; // skin preview
    rt::FileListBox* File1;   // MenuSkinList

    void ApplyAlwaysOnTop();
    void Check9_Click();
    void Check10_Click();
    void ApplyTaskbarButton();
    void ApplyMemoryMeterOption();
    void ApplyCpuMeterOption();
    void ApplyQuickMemoOption();
    void ShowUiFontName();
    // Runs ApplyMenuSkin when the applied skin changes.
    void Text8_Change();

private:
    std::array<rt::CheckBox*, 18> checks_{};
};

// Named readers for the options the rest of the system looks at.
int MessageSpeed();
bool OptionTicked(int checkNumber);
QString UiFontName();
QString MenuLayout();
int CharacterNumber();
