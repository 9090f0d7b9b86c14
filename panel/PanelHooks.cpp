// The command panel and the options dialog as the core reaches them: the panel of the
// chosen layout, the compact panel, their skins and captions; the dialog keeping its
// controls in step with the option store; their part in keeping her windows on top.

#include "panel/PanelHooks.h"

#include "core/AssistantState.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "platform/services.h"

namespace {

Form6* dialog() { return rt::isLoaded<Form6>() ? &rt::form<Form6>() : nullptr; }

QString skinFolder() { return AppFolder() + QStringLiteral("/dat/cmd"); }

// The item button pictures of the active command panel, when the chosen layout has a
// panel and its skin gave it pictures.
bool panelButtonImages(QImage& normal, QImage& pressed) {
    CommandPanel* panel = ActiveCommandPanel();
    if (!panel || panel->Picture7.size() < 2) return false;
    if (panel->Picture7(0)->Picture().isNull() || panel->Picture7(1)->Picture().isNull()) return false;
    normal = panel->Picture7(0)->Picture();
    pressed = panel->Picture7(1)->Picture();
    return true;
}

} // namespace

void InstallPanelHooks() {
    WindowHooks& h = Hooks();
    h.activeCommandPanel = [] { return static_cast<rt::Form*>(ActiveCommandPanel()); };
    h.hideCommandPanel = [] { HideCommandPanel(); };
    h.showCommandPanel = [] { ShowCommandPanel(); };
    h.compactPanel = [] { return static_cast<rt::Form*>(&rt::form<Form10_a>()); };
    h.reshapePanel = [](rt::Form* panel) {
        if (auto* shaped = dynamic_cast<CommandPanel*>(panel)) shaped->ysTransForm1->TransForm(true);
    };
    h.changePanelDecoration = [] {
        if (auto* panel = dynamic_cast<CommandPanel*>(ActiveCommandPanel())) panel->ChooseDecoration();
    };
    h.enableDictionaryButton = [] { EnableDictionaryButton(); };
    h.takeBackPanelQuit = [] { TakeBackPanelQuit(); };
    h.panelButtonImages = panelButtonImages;
    h.applyMenuSkin = [] { ApplyMenuSkin(); };
    h.showSkinPreview = [] { ShowSkinPreview(); };
    h.captionColourFor = [](const QImage& face, const QRect& area) { return CaptionColourFor(face, area); };
    h.setCaptionColour = [](QWidget* label, const QColor& c) { SetCaptionColour(label, c); };

    // The options dialog, once built, shows every value the store takes.
    h.showOptionTick = [](int n, int value) {
        // The dialog's box runs the store's setter again with the same value, which does nothing.
        if (Form6* f = dialog()) f->Check(n)->SetValue(value);
    };
    h.showOptionField = [](int field, const QString& text) {
        if (Form6* f = dialog()) {
            f->Field(field)->SetText(text);
            if (field == UiFontNameField) f->ShowUiFontName();
        }
    };
    h.showMessageSpeed = [](int speed) {
        if (Form6* f = dialog()) f->Slider1->SetValue(speed);
    };
    h.showMenuSkinList = [] {
        if (Form6* f = dialog()) {
            f->File1->SetPattern(QStringLiteral("cmd_aa*.dat"));
            f->File1->SetPath(skinFolder());
            f->File1->Refresh();
        }
    };
    h.showCharacterPreview = [] {
        if (Form6* f = dialog()) f->ShowCharacterPreview();
    };
    h.showLayoutPreview = [] {
        if (Form6* f = dialog()) f->ShowLayoutPreview();
    };
    h.showSkinPreviewPicture = [] {
        if (Form6* f = dialog()) f->ShowSkinPreviewPicture();
    };
    // A new skin repaints the panels.
    h.optionFieldEffects.emplace(MenuSkinIndexField, [](const QString&) { ApplyMenuSkin(); });

    h.onTop.emplace(OnTopCompactPanel, OnTopStep<Form10_a>());
    // The options dialog takes the flag itself when it is built.
    h.onTop.emplace(OnTopOptionsDialog, [](bool on) {
        if (rt::isLoaded<Form6>()) plat::services().topmost->setTopmost(&rt::form<Form6>(), on);
    });
}
