#include "panel/CommandPanel.h"

#include "panel/Form6.h"

rt::Form* ActiveCommandPanel() {
    const QString layout = MenuLayout();
    if (layout == QLatin1String("0")) return &rt::form<Form10>();
    if (layout == QLatin1String("1")) return &rt::form<Form10_0>();
    if (layout == QLatin1String("2")) return &rt::form<Form10_8>();
    return nullptr;
}

void HideCommandPanel() {
    const QString layout = MenuLayout();
    if (layout == QLatin1String("0") && rt::isLoaded<Form10>()) rt::form<Form10>().Hide();
    if (layout == QLatin1String("1") && rt::isLoaded<Form10_0>()) rt::form<Form10_0>().Hide();
    if (layout == QLatin1String("2") && rt::isLoaded<Form10_8>()) rt::form<Form10_8>().Hide();
}

void ApplyMenuSkin() {
    const QString layout = MenuLayout();
    if (layout != QLatin1String("0")) rt::unload<Form10>();
    if (layout != QLatin1String("1")) rt::unload<Form10_0>();
    if (layout != QLatin1String("2")) rt::unload<Form10_8>();
    ActiveCommandPanel();
}
