#include "platform/sysinfo.h"

#include "platform/clockwatch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

namespace plat {

SysInfoControl::SysInfoControl(QObject* owner) : QObject(owner) {
    settle_.onTimer = [this] {
        settle_.SetInterval(0);
        if (SettingChanged) SettingChanged();
    };
    connect(&clockChangeWatcher(), &ClockChangeWatcher::clockChanged, this, [this] {
        if (TimeChanged) TimeChanged();
    });
    if (!qApp) return;
    qApp->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(qApp)) {
        QStyleHints* hints = gui->styleHints();
        const auto noticed = [this] { settingNoticed(); };
        connect(hints, &QStyleHints::cursorFlashTimeChanged, this, noticed);
        connect(hints, &QStyleHints::keyboardInputIntervalChanged, this, noticed);
        connect(hints, &QStyleHints::mouseDoubleClickIntervalChanged, this, noticed);
        connect(hints, &QStyleHints::mousePressAndHoldIntervalChanged, this, noticed);
        connect(hints, &QStyleHints::startDragDistanceChanged, this, noticed);
        connect(hints, &QStyleHints::startDragTimeChanged, this, noticed);
        connect(hints, &QStyleHints::tabFocusBehaviorChanged, this, noticed);
        connect(hints, &QStyleHints::useHoverEffectsChanged, this, noticed);
        connect(hints, &QStyleHints::showShortcutsInContextMenusChanged, this, noticed);
        connect(hints, &QStyleHints::wheelScrollLinesChanged, this, noticed);
        connect(hints, &QStyleHints::mouseQuickSelectionThresholdChanged, this, noticed);
        for (QScreen* s : QGuiApplication::screens())
            watchScreen(s);
        connect(gui, &QGuiApplication::screenAdded, this, [this](QScreen* s) { watchScreen(s); });
    }
}

SysInfoControl::~SysInfoControl() {
    if (qApp) qApp->removeEventFilter(this);
}

bool SysInfoControl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // Application-wide changes only: a window changing its own font or colours is no setting
    // of the desktop.
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ThemeChange:
        settingNoticed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SysInfoControl::settingNoticed() {
    if (!settle_.running()) settle_.SetInterval(1);
}

void SysInfoControl::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { settingNoticed(); });
}

} // namespace plat
