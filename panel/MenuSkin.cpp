// Placing the command panel beside the assistant, and the menu skins: the picture files
// that give the panel's buttons their faces, the default faces and the panel's own pictures.

#include "core/OptionStore.h"
#include "core/SpeechBalloon.h"
#include "panel/CommandPanel.h"

#include "core/AssistantWindow.h"
#include "core/AssistantState.h"
#include "core/WindowStacking.h"
#include "platform/services.h"
#include "runtime/text/numtext.h"

#include <QImageReader>

namespace {

QString skinFolder() {
    return AppFolder() + QStringLiteral("/dat/cmd");
}

// A compiled-in picture of the panel, its key colour transparent so that overlapping
// buttons never paint their cut-away corners over each other.
QImage builtin(const QString& name, QSize fallbackSize) {
    return KeyColourSeeThrough(BuiltinPicture(name, fallbackSize));
}

// A missing or unreadable file gives back the fallback unchanged; a picture that was read gets its
// key colour made see-through, like the built-in ones.
QImage skinPicture(const QString& name, const QImage& fallback) {
    const QImage img = ReadPictureFile(skinFolder() + QLatin1Char('/') + name);
    return img.isNull() ? fallback : KeyColourSeeThrough(img);
}

} // namespace


// The format is chosen from the file's bytes, so a wrong extension still reads. The RGB32
// conversion drops any alpha, so see-through parts come only from the key colour. A failed read
// returns the null image.
QImage ReadPictureFile(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage img = reader.read();
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

// The share of the panel's width by which it stands left of the assistant. Layouts "0" and "1"
// give 3.1, and "2" gives 1.5. Any other layout gives 0, which ShowCommandPanel takes as nothing
// to place.
double PanelDivisor(const QString& menuLayout) {
    if (menuLayout == QLatin1String("0") || menuLayout == QLatin1String("1")) return 3.1;
    if (menuLayout == QLatin1String("2")) return 1.5;
    return 0;
}

void ShowCommandPanel() {
    const double k = PanelDivisor(MenuLayout());
    CommandPanel* panel = ActiveCommandPanel();
    if (k == 0 || !panel) return;
    Form1& f1 = rt::form<Form1>();
    const double w = panel->Width(), home = Module().HomeLeft;
    const QRect screen = plat::services().screen->screenTwips();
    const double screenWidth = screen.width();
    // The panel spans from home - w/k to home - w/k + w. With w = 3100, k = 3.1, home = 18000 and
    // a screen 19200 wide, its right edge at 20100 overflows, so she moves to 19200 - 3100 + 1000
    // = 17100 and the panel ends at the screen edge. A left overflow puts her at w/k, so the panel
    // starts at 0.
    if (home - w / k + w > screenWidth)
        f1.SetLeft(screenWidth - w + w / k);
    else if (home - w / k < 0)
        f1.SetLeft(w / k);
    else
        f1.SetLeft(home);
    // She may stand partly above or below the screen; the panel's top and bottom items must
    // still be in reach, so she steps down or up as she steps aside. The top edge wins:
    // that is where the panel's first items and the options are.
    const double h = panel->Height(), screenBottom = double(screen.top()) + screen.height();
    // The panel hangs 100 below her top. With a screen bottom of 14400, h = 5000 and her top at
    // 10000, 15100 overflows, so her top becomes 9300.
    if (f1.Top() + 100 + h > screenBottom) f1.SetTop(screenBottom - h - 100);
    if (f1.Top() + 100 < screen.top()) f1.SetTop(double(screen.top()) - 100);
    panel->SetLeft(f1.Left() - w / k);
    panel->SetTop(f1.Top() + 100);
    StandAboveKeptOnTop(panel);
    panel->raise();
    panel->Show();
    panel->raise();
}

// ---- Skin files

MenuSkinFileNames MenuSkinFiles(const QString& skinFile) {
    // The head is the first four characters and the suffix runs from index 6 for at most seven
    // characters. For "skn1aa.png", the pressed item is "skn1ab.png", the dictionary face is
    // "skn1ba.png" and the preview is "skn1.png". Names shorter than seven characters give an
    // empty suffix.
    const QString head = skinFile.left(4), suffix = skinFile.mid(6, 7);
    MenuSkinFileNames n;
    n.itemNormal = skinFile;
    n.itemPressed = skinFile.left(5) + QLatin1Char('b') + suffix;
    n.dictionaryNormal = head + QStringLiteral("ba") + suffix;
    n.dictionaryPressed = head + QStringLiteral("bb") + suffix;
    n.cancelNormal = head + QStringLiteral("ca") + suffix;
    n.cancelPressed = head + QStringLiteral("cb") + suffix;
    n.registerNormal = head + QStringLiteral("da") + suffix;
    n.registerPressed = head + QStringLiteral("db") + suffix;
    n.preview = head + suffix;
    return n;
}

QString MenuSkinEntry(int index) {
    const QStringList& list = MenuSkinList();
    // Any index outside the list, -1 included, gives the empty string, which callers take as "no
    // skin".
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

// Each button holds its normal face at [0] and its pressed face at [1]. The sizes are only
// BuiltinPicture's fallback sizes.
MenuSkinPictures DefaultMenuSkin() {
    MenuSkinPictures s;
    s.item = {builtin(QStringLiteral("panel_item.png"), {93, 28}),
              builtin(QStringLiteral("panel_item_b.png"), {93, 28})};
    s.dictionary = {builtin(QStringLiteral("panel_dict.png"), {82, 45}),
                    builtin(QStringLiteral("panel_dict_b.png"), {82, 45})};
    s.cancel = {builtin(QStringLiteral("panel_cancel.png"), {46, 45}),
                builtin(QStringLiteral("panel_cancel_b.png"), {46, 45})};
    s.registerButton = {builtin(QStringLiteral("panel_register.png"), {82, 45}),
                        builtin(QStringLiteral("panel_register_b.png"), {82, 45})};
    return s;
}

MenuSkinPictures LoadMenuSkin(const QString& folder, const QString& skinFile) {
    const MenuSkinPictures d = DefaultMenuSkin();
    const MenuSkinFileNames n = MenuSkinFiles(skinFile);
    // Each of the eight faces falls back on its own, so a skin that lacks some files mixes its
    // faces with the default ones.
    auto load = [&folder](const QString& name, const QImage& fallback) {
        const QImage img = ReadPictureFile(folder + QLatin1Char('/') + name);
        return img.isNull() ? fallback : KeyColourSeeThrough(img);
    };
    MenuSkinPictures s;
    s.item = {load(n.itemNormal, d.item[0]), load(n.itemPressed, d.item[1])};
    s.dictionary = {load(n.dictionaryNormal, d.dictionary[0]), load(n.dictionaryPressed, d.dictionary[1])};
    s.cancel = {load(n.cancelNormal, d.cancel[0]), load(n.cancelPressed, d.cancel[1])};
    s.registerButton = {load(n.registerNormal, d.registerButton[0]),
                        load(n.registerPressed, d.registerButton[1])};
    return s;
}

QImage SkinPreviewPicture(const QString& entry) {
    return skinPicture(MenuSkinFiles(entry).preview, builtin(QStringLiteral("panel_preview.png"), {29, 61}));
}

void ShowSkinPreview() {
    const QString entry = MenuSkinEntry(int(rt::Val(OptionField(PreviewSkinIndexField))));
    // With no such skin the preview keeps what it shows.
    if (entry.isEmpty()) return;
    SetSkinPreview(entry);
}

void ApplyMenuSkin() {
    // A menu skin index of -1 stops the whole apply: the list, the panels and the compact panel
    // are all left untouched.
    if (rt::Val(OptionField(MenuSkinIndexField)) == -1) return;
    RefreshMenuSkinList();
    // A skin that is not in the list leaves the faces the panels already wear.
    const QString entry = MenuSkinEntry(int(rt::Val(OptionField(PreviewSkinIndexField))));
    const MenuSkinPictures skin = entry.isEmpty() ? MenuSkinPictures{} : LoadMenuSkin(skinFolder(), entry);

    const QString layout = MenuLayout();
    CommandPanel* panel = nullptr;
    // Only the panel of the chosen layout stays loaded. An unknown layout unloads none of them and
    // leaves only the compact panel to update.
    if (layout == QLatin1String("0")) {
        rt::unload<Form10_0>();
        rt::unload<Form10_8>();
        panel = &rt::form<Form10>();
    } else if (layout == QLatin1String("1")) {
        rt::unload<Form10>();
        rt::unload<Form10_8>();
        panel = &rt::form<Form10_0>();
    } else if (layout == QLatin1String("2")) {
        rt::unload<Form10>();
        rt::unload<Form10_0>();
        panel = &rt::form<Form10_8>();
    }
    if (panel) {
        const bool arc = layout == QLatin1String("0");
        panel->Hide();
        // The panel's keep-on-top follows option 8.
        plat::services().topmost->setTopmost(panel, OptionTicked(8));
        panel->ysTransForm1->TransForm(true);
        // Layout "0" is placed at the same offset from her that ShowCommandPanel uses with a
        // divisor of 3.1.
        if (arc) {
            const Form1& f1 = rt::form<Form1>();
            panel->SetLeft(f1.Left() - panel->Width() / 3.1);
            panel->SetTop(f1.Top() + 100);
        }
        if (!entry.isEmpty()) panel->SetSkinPictures(skin);
        // panelWasOpen records whether a panel was visible when the menu was changed. Only then is
        // the rebuilt panel shown and placed again.
        const bool wasOpen = OptionStore().panelWasOpen == 1;
        if (arc && wasOpen) panel->Show();
        if (wasOpen) ShowCommandPanel();
    }

    // The compact panel is reskinned whether or not it is shown, and it is hidden and reshown only
    // if it was visible, so a hidden one stays hidden.
    Form10_a& compact = rt::form<Form10_a>();
    const bool compactShown = compact.Visible();
    if (compactShown) compact.Hide();
    if (!entry.isEmpty()) compact.SetSkinPictures(skin);
    if (compactShown) compact.Show();
}

// ---- The panel's own pictures

QImage QuitButtonPicture(bool pressed) {
    return builtin(pressed ? QStringLiteral("panel_quit_b.png") : QStringLiteral("panel_quit.png"), {31, 31});
}

QImage LayoutPreviewPicture(int layout) {
    return builtin(QStringLiteral("panel_layout%1.png").arg(layout), {64, 64});
}

QImage PanelDecorationPicture(int number) {
    // Every panel built draws one of these: each is decoded once.
    static std::array<QImage, PanelDecorationPictures> decoded;
    // Numbers outside the cache are decoded on every call.
    if (number < 0 || number >= PanelDecorationPictures)
        return builtin(QStringLiteral("panel_deco%1.png").arg(number), {201, 18});
    QImage& img = decoded[size_t(number)];
    if (img.isNull()) img = builtin(QStringLiteral("panel_deco%1.png").arg(number), {201, 18});
    return img;
}

// The mean luma (0.299 R + 0.587 G + 0.114 B) of the caption area picks light or dark text. Pixels
// with alpha below 128, and pure ff00ff, are skipped. An all-black area averages 0 and gets cream
// text. An empty area, or one where every pixel is skipped, leaves n at 0 and gets dark text.
QColor CaptionColourFor(const QImage& face, const QRect& captionArea) {
    const QImage img = face.convertToFormat(QImage::Format_ARGB32);
    const QRect area = captionArea.intersected(img.rect());
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) < 128 || (c & 0xffffff) == 0xff00ff) continue;
            sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
            ++n;
        }
    }
    const bool dark = n > 0 && sum / n < 128;
    return dark ? QColor(255, 250, 236) : QColor(40, 28, 24);
}
