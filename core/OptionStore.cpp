#include "core/OptionStore.h"
#include "core/WindowHooks.h"

#include "core/AssistantWindow.h"
#include "core/TaskbarTitle.h"
#include "core/WindowStacking.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/services.h"

#include <QApplication>

namespace {

OptionValues store;

QString skinFolder() { return AppFolder() + QStringLiteral("/dat/cmd"); }

void applyAlwaysOnTop() {
    const bool on = store.ticks[8] == 1;
    if (on) {
        SetAssistantWindowsTopmost();
        KeepShownWindowsOnTopWithOurs();
    } else {
        ClearAssistantWindowsTopmost();
        DropOnTopForOthers();
        // Switched off in a window of ours, which must not drop under one still kept on top.
        if (QWidget* active = QApplication::activeWindow()) StandAboveKeptOnTop(active);
    }
    if (rt::Form* panel = ActivePanelWindow()) {
        plat::services().topmost->setTopmost(panel, on);
        ReshapePanel(panel);
    }
}

void applyTaskbarButton() {
    if (store.ticks[11] == 1)
        rt::form<Form14>().Show();
    else
        rt::unload<Form14>(rt::FormCode);
}

// A meter or the quick memo opens when her message about it is spoken; unticking closes
// it at once (the window's own effect, registered for its tick, closes it).
void applyOpenedBySpeech(int tick, const char* code, int& openFlag) {
    if (store.ticks[size_t(tick)] == 1) {
        QueueMessage(QString::fromLatin1(code));
    } else {
        openFlag = 0;
    }
}

void applyMemoryMeter() { applyOpenedBySpeech(13, "1418", Module().MemoryMeterOn); }
void applyCpuMeter() { applyOpenedBySpeech(14, "1419", Module().CpuMeterOn); }
void applyQuickMemo() { applyOpenedBySpeech(17, "1423", Module().QuickMemoOn); }

// What the windows above the core registered for this option.
void runTickEffects(int n, int value) {
    auto range = Hooks().optionTickEffects.equal_range(n);
    for (auto it = range.first; it != range.second; ++it) it->second(value);
}

} // namespace

OptionValues::OptionValues() {
    fields[CharacterNumberField] = QStringLiteral("0");
    fields[MenuLayoutField] = QStringLiteral("0");
    fields[PanelDecorationCountField] = QStringLiteral("7");
    fields[PreviewLayoutField] = QStringLiteral("0");
    fields[PreviewCharacterField] = QStringLiteral("0");
    fields[CharacterCountField] = QStringLiteral("3");
    fields[MenuSkinIndexField] = QStringLiteral("-1");
    fields[PreviewSkinIndexField] = QStringLiteral("0");
    fields[UiFontNameField] = QStringLiteral("ＭＳ Ｐゴシック");
}

OptionValues& OptionStore() { return store; }

void ResetOptionStore() { store = OptionValues(); }

int OptionTick(int n) { return n >= 1 && n <= 17 ? store.ticks[size_t(n)] : 0; }
bool OptionTicked(int n) { return OptionTick(n) == 1; }

void SetOptionTick(int n, int value) {
    if (n < 1 || n > 17 || store.ticks[size_t(n)] == value) return;
    store.ticks[size_t(n)] = value;
    // The dialog's box runs this again with the same value, which does nothing.
    CallHook(Hooks().showOptionTick, n, value);
    switch (n) {
    // The staging step keeps the clock shown or gone; resting while the clock is off, it
    // is told.
    case 2:
        if (rt::isLoaded<Form1>()) rt::form<Form1>().Timer4.wake();
        break;
    case 8: applyAlwaysOnTop(); break;
    // The two mini window pins exclude each other; both may be unticked.
    case 9:
        if (value == 1 && store.ticks[10] == 1) SetOptionTick(10, 0);
        break;
    case 10:
        if (value == 1 && store.ticks[9] == 1) SetOptionTick(9, 0);
        break;
    case 11: applyTaskbarButton(); break;
    case 13: applyMemoryMeter(); break;
    case 14: applyCpuMeter(); break;
    case 17: applyQuickMemo(); break;
    default: break;
    }
    runTickEffects(n, value);
}

QString OptionField(int field) {
    return field >= CharacterNumberField && field <= UiFontNameField ? store.fields[size_t(field)] : QString();
}

void SetOptionField(int field, const QString& text) {
    if (field < CharacterNumberField || field > UiFontNameField || store.fields[size_t(field)] == text) return;
    store.fields[size_t(field)] = text;
    // The dialog shows the text (and the font's name in its own face); the windows above the
    // core do what the field's change does (a new skin repaints the panels).
    CallHook(Hooks().showOptionField, field, text);
    auto range = Hooks().optionFieldEffects.equal_range(field);
    for (auto it = range.first; it != range.second; ++it) it->second(text);
}

int MessageSpeed() { return store.messageSpeed; }

void SetMessageSpeed(int speed) {
    speed = qBound(0, speed, 7); // what the dialog's slider can hold
    if (store.messageSpeed == speed) return;
    store.messageSpeed = speed;
    CallHook(Hooks().showMessageSpeed, speed);
}

QString UiFontName() { return store.fields[UiFontNameField]; }
QString MenuLayout() { return store.fields[MenuLayoutField]; }
int CharacterNumber() { return store.fields[CharacterNumberField].toInt(); }

const QStringList& MenuSkinList() {
    if (!store.skinsListed) RefreshMenuSkinList();
    return store.skins;
}

void RefreshMenuSkinList() {
    store.skins = rt::FileListBox::ListFolder(skinFolder(), QStringLiteral("cmd_aa*.dat"));
    store.skinsListed = true;
    CallHook(Hooks().showMenuSkinList);
}

void SetCharacterPreview(int character) {
    store.characterPreview = character;
    CallHook(Hooks().showCharacterPreview);
}

void SetLayoutPreview(int layout) {
    store.layoutPreview = layout;
    CallHook(Hooks().showLayoutPreview);
}

void SetSkinPreview(const QString& entry) {
    store.skinPreview = entry;
    CallHook(Hooks().showSkinPreviewPicture);
}
