// The options dialog's reach into windows that are built elsewhere: the launcher editor
// and bar, the panels' captions.

#include "core/LauncherBar.h"
#include "panel/CommandPanel.h"
#include "tools/LauncherEditor.h"
#include "core/AssistantState.h"
#include "panel/OptionsDialog.h"

void OpenLauncherEditor() {
    rt::form<runtya>();
    // The bar slides out when it is in, as its own open tab makes it do.
    if (rt::isLoaded<Form25>()) {
        Form25& bar = rt::form<Form25>();
        if (!bar.Command2->Visible()) {
            bar.Timer1.SetEnabled(true);
            bar.Command2->SetVisible(true);
        }
    }
}

void ReskinLauncherBar() {
    const QString entry = MenuSkinEntry(OptionField(PreviewSkinIndexField).toInt());
    if (entry.isEmpty()) return;
    const MenuSkinPictures skin = LoadMenuSkin(AppFolder() + QStringLiteral("/dat/cmd"), entry);
    rt::form<Form25>().SetButtonImages(skin.item[0], skin.item[1]);
}

void ApplyUiFontToPanelsAndBar(const QString& fontName) {
    if (CommandPanel* panel = ActiveCommandPanel())
        for (rt::Label* l : panel->Label1) rt::setFontName(l, fontName);
    for (rt::Label* l : rt::form<Form10_a>().Label1) rt::setFontName(l, fontName);
    if (rt::isLoaded<Form25>())
        for (rt::Label* l : rt::form<Form25>().Label1) rt::setFontName(l, fontName);
}
