#pragma once
// The options dialog. It shows the option store's values (core/OptionStore.h) and its
// controls write every change back there; it is built when it is first needed.

#include "core/OptionStore.h"
#include "runtime/controls.h"
#include "runtime/form.h"

class Form6 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "70") // its place in the exit's close order (core/Exit.h)
public:
    Form6();
    void Form_Load() override;
    // A user close (the window manager's close button, Alt+F4) only hides it; the exit
    // alone unloads it.
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    // Check1..Check17 by number (index 0 unused).
    rt::CheckBox* Check(int n) const { return checks_[size_t(n)]; }
    // Text2..Text11 by number (an OptionField).
    rt::TextBox* Field(int n) const { return fields_[size_t(n)]; }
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
    rt::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    rt::CommandButton* Command1;  // "適用／保存／閉じる"
    rt::CommandButton* Command2;  // profile card
    rt::CommandButton* Command3;  // page subscription settings
    rt::CommandButton* Command12; // launcher editor
    // Character chooser: "変更" over "＜" "OK" "＞".
    rt::CommandButton *Command10, *Command9, *Command8, *Command4;
    // Menu chooser: "変更" over the layout "＜" "OK" "＞" and the skin "<" ">".
    rt::CommandButton *Command11, *Command7, *Command6, *Command5, *Command13, *Command14;
    rt::CommandButton* Command15; // "フォント"
    rt::ListBox* List1;           // the installed fonts
    rt::PictureBox* Picture1; // character preview
    rt::PictureBox* Picture2; // layout preview
    rt::PictureBox* Picture4; // skin preview
    rt::ControlArray<rt::Image> Image2;        // the layout previews, one a menu layout
    rt::ControlArray<rt::PictureBox> Picture3; // PanelDecorations
    rt::FileListBox* File1;   // MenuSkinList

    void ShowUiFontName();
    // The previews show what the option store says they show.
    void ShowCharacterPreview();
    void ShowLayoutPreview();
    void ShowSkinPreviewPicture();
    void SaveSettings();
    void Command2_Click();
    void Command3_Click();
    void Command12_Click();
    void Command10_Click();
    void Command9_Click();
    void Command4_Click();
    void Command8_Click();
    void Command11_Click();
    void Command7_Click();
    void Command5_Click();
    void Command13_Click();
    void Command14_Click();
    void Command6_Click();
    void Command15_Click();
    void List1_DblClick();

protected:
    // Esc closes the open font list first (choosing nothing), then the dialog.
    void keyPressEvent(QKeyEvent* e) override;

public:
    int& PanelWasOpen = OptionStore().panelWasOpen;

private:
    std::array<rt::CheckBox*, 18> checks_{};
    std::array<rt::TextBox*, 12> fields_{};
};

// Hooks into windows that other parts of the system own; each does nothing when its
// window is not built.
void ShowProfileCard();
void OpenLauncherEditor();
void ReskinLauncherBar();
void ApplyUiFontToPanelsAndBar(const QString& fontName);
