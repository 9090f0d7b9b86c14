#pragma once
// The picture-shaped command panels: three layouts beside the full assistant and the
// compact one beside the mini window. All four are one window class driven by a table
// of where each control stands; the skins give their buttons their faces.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <array>

// Where the controls of one panel stand, in twips from the window's top-left corner.
struct PanelLayout {
    int width = 0, height = 0;
    std::array<QPoint, 13> items;
    QPoint dictionary, cancel, registerButton, searchBox, quit;
    int quitHeight = 465;
    QPoint registerCaption{0, 420};
    // The compact panel opens its search box empty instead of with the hint text.
    bool emptySearchText = false;
};

extern const PanelLayout ArcLayout;     // Form10
extern const PanelLayout RingLayout;    // Form10_0
extern const PanelLayout OvalLayout;    // Form10_8
extern const PanelLayout CompactLayout; // Form10_a

// The faces a skin gives the panel's buttons: [0] normal, [1] pressed.
struct MenuSkinPictures {
    std::array<QImage, 2> item, dictionary, cancel, registerButton;
};

class CommandPanel : public rt::Form {
    Q_OBJECT
  public:
    static constexpr int ItemCount = 13;
    enum class DictionaryState { Closed, Open, Busy };

    CommandPanel(const QString& name, const PanelLayout& layout);
    void Form_Load() override;
    void Form_Activate() override;
    const PanelLayout& layout() const { return layout_; }

    rt::ControlArray<rt::PictureBox> Picture2; // the item buttons
    rt::ControlArray<rt::Label> Label1;        // their captions
    rt::PictureBox* Picture3;                  // DictionaryButton
    rt::Label* Label2;
    rt::PictureBox* Picture4; // cancel
    rt::Label* Label3;
    rt::PictureBox* Picture5; // register
    rt::Label* Label4;
    rt::TextBox* Text1;                         // the search box
    rt::PictureBox* Picture6;                   // quit
    rt::PictureBox* Picture11;                  // the quit button's pressed picture
    rt::ControlArray<rt::PictureBox> Picture7;  // ItemButtonImages: (0) normal, (1) pressed
    rt::ControlArray<rt::PictureBox> Picture8;  // dictionary button pictures
    rt::ControlArray<rt::PictureBox> Picture9;  // cancel button pictures
    rt::ControlArray<rt::PictureBox> Picture10; // register button pictures
    rt::PictureBox* Picture1;                   // the decoration, over the search box's place
    plat::TransFormControl* ysTransForm1;

    void HideCommandPanel() { Hide(); }
    void RunCommandItem(int index);
    // Puts one of the options dialog's decorations, chosen at random, into Picture1.
    void ChooseDecoration();
    // The skin's faces into the hidden picture holders and onto every button.
    void SetSkinPictures(const MenuSkinPictures& skin);

    // Mouse handlers; a caption and its picture box are one button, every button acts alike.
    void Picture2_MouseDown(int index);
    void Picture2_MouseUp(int index);
    void Picture3_MouseDown();
    void Picture3_MouseUp();
    void Picture4_MouseDown();
    void Picture4_MouseUp();
    void Picture5_MouseDown();
    void Picture5_MouseUp();
    void Picture6_MouseDown();
    void Picture6_MouseUp();
    // The exit the quit asked for was refused: the panel answers again as before the quit.
    void TakeBackQuit();

    // Busy back to closed (a dictionary window went away).
    void EnableDictionaryButton();
    DictionaryState dictionaryState() const;

  private:
    // The second click of a double-click on her lands on the panel her first click opened:
    // presses within the double-click interval after the panel appeared, with their
    // releases, are no clicks on the panel.
    template <class Control> void ignoreEarlyClicks(Control* c);
    bool tooSoonAfterShowing() const;
    qint64 shownAtMs_ = 0;
    bool pressIgnored_ = false;
    // The quit button was pressed, and the dictionary block's state just before.
    bool quitPressed_ = false;
    DictionaryState dictionaryAtQuit_ = DictionaryState::Closed;

    void setDictionaryBlock(bool dictionaryEnabled, bool cancelAndRegisterEnabled, bool searchShown);
    void OpenDictionarySearch(const QString& key);
    void OpenDictionaryRegister();
    // Caption colours that read on the current faces.
    void fitCaptionColours();

    const PanelLayout& layout_;
};

class Form10 : public CommandPanel {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "120") // its place in the exit's close order (core/Exit.h)
  public:
    Form10() : CommandPanel(QStringLiteral("Form10"), ArcLayout) {}
};
class Form10_0 : public CommandPanel {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "130") // its place in the exit's close order (core/Exit.h)
  public:
    Form10_0() : CommandPanel(QStringLiteral("Form10_0"), RingLayout) {}
};
class Form10_8 : public CommandPanel {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "140") // its place in the exit's close order (core/Exit.h)
  public:
    Form10_8() : CommandPanel(QStringLiteral("Form10_8"), OvalLayout) {}
};
class Form10_a : public CommandPanel {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "150") // its place in the exit's close order (core/Exit.h)
  public:
    Form10_a() : CommandPanel(QStringLiteral("Form10_a"), CompactLayout) {}
};

// The panel of MenuLayout ("0" Form10, "1" Form10_0, "2" Form10_8); none for any other
// text. Touching it loads it.
CommandPanel* ActiveCommandPanel();
// Hides the active panel, when there is one.
void HideCommandPanel();
// The active panel's dictionary button usable again (a dictionary window closed).
void EnableDictionaryButton();
// Places the active panel beside the assistant, stepping her aside, up or down when the
// panel would leave the screen (her home stays), brings it to the front and shows it.
void ShowCommandPanel();
// The change handler of MenuSkinIndex: loads the panel of MenuLayout (unloading the other
// layouts), shapes it and gives it and the compact panel the skin of PreviewSkinIndex.
void ApplyMenuSkin();
// The options dialog's skin preview shows the preview picture of PreviewSkinIndex.
void ShowSkinPreview();
// The preview picture of a skin entry, or the built-in one when the skin has none.
QImage SkinPreviewPicture(const QString& entry);
// The home keeper and the clock events stop; the speech pipeline goes on.
void StopAssistantTimers();
// After a refused exit: every panel whose quit button was pressed and the launcher bar's
// buttons answer again.
void TakeBackPanelQuit();
// Queues the mains message (when the state is known to the table) and the battery message,
// for the battery item and the clock events' battery check.

// How far left of the assistant a layout's panel reaches: its width divided by this
// divisor (0 for a layout that names no panel).
double PanelDivisor(const QString& menuLayout);

// The files of the skin whose list entry is skinFile ("cmd_aa" and a suffix).
struct MenuSkinFileNames {
    QString itemNormal, itemPressed, dictionaryNormal, dictionaryPressed, cancelNormal, cancelPressed,
        registerNormal, registerPressed, preview;
};
MenuSkinFileNames MenuSkinFiles(const QString& skinFile);
// Entry `index` of the options dialog's skin list; empty when there is none.
QString MenuSkinEntry(int index);
// A skin's pictures from the skin folder; a file that is missing or unreadable gives the
// panel's default face for that button.
MenuSkinPictures LoadMenuSkin(const QString& folder, const QString& skinFile);
MenuSkinPictures DefaultMenuSkin();

// The panel's own pictures: the quit button, the options dialog's layout previews and
// decorations (all with their key colour made transparent).
QImage QuitButtonPicture(bool pressed);
QImage LayoutPreviewPicture(int layout);
QImage PanelDecorationPicture(int number);
constexpr int PanelDecorationPictures = 7;
// A caption colour that reads on a face: dark on light faces, light on dark ones.
QColor CaptionColourFor(const QImage& face, const QRect& captionArea);
// The caption's colour in every state; a disabled caption ("×" after the quit) is softer.
void SetCaptionColour(QWidget* label, const QColor& c);
// KeyColourSeeThrough lives with the shape control (platform/transform.h).
// A picture file read by its content, whatever its name says; null when unreadable.
QImage ReadPictureFile(const QString& path);
