#pragma once
// The current options as plain values: what every window reads, what the settings file
// saves, and what the options dialog shows once it is opened. The dialog is built only
// when it is first needed; until then nothing but these values exists.
//
// Each setter does what changing that option does (a tick applying always-on-top, a new
// skin repainting the panels) and keeps the dialog's controls in step when it is built;
// the dialog's controls write back through the same setters.

#include <QString>
#include <QStringList>

#include <array>

// The dialog's hidden fields, by their text box number.
enum OptionField {
    CharacterNumberField = 2,
    MenuLayoutField = 3,
    PanelDecorationCountField = 4,
    PreviewLayoutField = 5,
    PreviewCharacterField = 6,
    CharacterCountField = 7,
    MenuSkinIndexField = 8,
    PreviewSkinIndexField = 9,
    SpareField = 10,
    UiFontNameField = 11,
};

struct OptionValues {
    OptionValues();
    // The ticks, by check box number (index 0 unused): 0 unticked, 1 ticked.
    std::array<int, 18> ticks{};
    // The hidden fields' texts, by OptionField (0 and 1 unused).
    std::array<QString, 12> fields;
    // The message speed, 0 (fast) to 7.
    int messageSpeed = 7;
    // Whether the panel was open when the menu chooser's OK rebuilt it.
    int panelWasOpen = 0;
    // What the dialog's previews last showed: a character, a layout, a skin entry
    // (-1 or empty while they show nothing).
    int characterPreview = -1;
    int layoutPreview = -1;
    QString skinPreview;
    // The menu skin files, listed when first asked for.
    bool skinsListed = false;
    QStringList skins;
};

OptionValues& OptionStore();
// Back to the values before any start (tests).
void ResetOptionStore();

int OptionTick(int checkNumber);
void SetOptionTick(int checkNumber, int value);
QString OptionField(int field);
void SetOptionField(int field, const QString& text);
void SetMessageSpeed(int speed);

// The skin folder's cmd_aa*.dat files in list order; listed on first use.
const QStringList& MenuSkinList();
// Lists the skin folder again.
void RefreshMenuSkinList();
// What the previews show; each repaints the dialog's preview when the dialog is built.
void SetCharacterPreview(int character);
void SetLayoutPreview(int layout);
void SetSkinPreview(const QString& entry);

// Named readers for the options the rest of the system looks at.
int MessageSpeed();
bool OptionTicked(int checkNumber);
QString UiFontName();
QString MenuLayout();
int CharacterNumber();
