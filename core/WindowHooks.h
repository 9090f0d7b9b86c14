#pragma once
// What the core asks of the windows above it (the command panel, the schedule windows, the
// tools). The core names none of those windows: each subsystem fills its part of these hooks
// at start (app/wiring.cpp, which the tests' fixture runs as well). A hook left empty does
// nothing and answers "no such window".

#include "platform/services.h"
#include "runtime/form.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>
#include <map>

class Form1;

struct WindowHooks {
    // ---- the command panel
    // The panel of the chosen layout, loaded when it is not; nullptr when the layout names none.
    std::function<rt::Form*()> activeCommandPanel;
    std::function<void()> hideCommandPanel;
    std::function<void()> showCommandPanel;
    // The compact panel beside the mini window (loaded when it is not).
    std::function<rt::Form*()> compactPanel;
    // Cuts a panel window to its picture's outline again.
    std::function<void(rt::Form*)> reshapePanel;
    // Half past each hour: another decoration on the active panel.
    std::function<void()> changePanelDecoration;
    // An exit after the panel's quit was refused: every panel and the launcher bar answer
    // again as before the quit.
    std::function<void()> takeBackPanelQuit;
    // A dictionary window closed: the active panel's dictionary button is usable again.
    std::function<void()> enableDictionaryButton;
    // The item button faces of the active panel, when its skin gave it pictures.
    std::function<bool(QImage& normal, QImage& pressed)> panelButtonImages;
    // The menu skin's change handler and the options dialog's skin preview.
    std::function<void()> applyMenuSkin;
    std::function<void()> showSkinPreview;
    // A caption colour that reads on a face, and giving a caption that colour.
    std::function<QColor(const QImage& face, const QRect& captionArea)> captionColourFor;
    std::function<void(QWidget* label, const QColor& c)> setCaptionColour;

    // ---- the options dialog (when built): shows a value the option store took.
    std::function<void(int checkNumber, int value)> showOptionTick;
    std::function<void(int field, const QString& text)> showOptionField;
    std::function<void(int speed)> showMessageSpeed;
    std::function<void()> showMenuSkinList;
    std::function<void()> showCharacterPreview;
    std::function<void()> showLayoutPreview;
    std::function<void()> showSkinPreviewPicture;

    // ---- the schedule
    // The schedule book shown (reading it loads the book hidden).
    std::function<bool()> scheduleBookShown;
    // Loading and closing the schedule book fills today's schedule.
    std::function<void()> fillTodaySchedule;
    // A new day: yesterday's schedule window closes, and today's list is built again.
    std::function<void()> closeTodaySchedule;
    std::function<void()> rebuildTodaySchedule;
    // Her reminder timer's step and how long it is sure to find nothing (ms; 0: tick on).
    std::function<void(Form1&)> scheduleReminders;
    std::function<qint64(Form1&)> scheduleRemindersQuietMs;
    // The notice memo's alarm and the weekly notices (every queue-timer tick), and whether
    // the weekly notices can find nothing to do whatever the time.
    std::function<void()> checkMemoAlarm;
    std::function<void()> checkTimedNotices;
    std::function<bool()> timedNoticesIdle;
    // Calls wake when the weekly notices change or their windows close (once per window).
    std::function<void(Form1& f, const std::function<void()>& wake)> watchTimedNotices;
    // The quick memo's place (loads it), and its first place.
    std::function<QPointF()> quickMemoPlace;
    std::function<void(const QRect& screenTwips)> quickMemoToFirstPlace;

    // ---- the tools
    // Meters whose flag is set come back whenever something has hidden them.
    std::function<void()> keepMetersShown;
    // The meters back to their first places (loads them).
    std::function<void(const QRect& screenTwips)> metersToFirstPlaces;
    // The page subscription's minute step, and whether its settings window is shown.
    std::function<void(Form1& f, const QString& time)> keepPageSubscription;
    std::function<bool()> subscriptionSettingsShown;
    // Windows that write their own files as they close, before the exit writes the settings.
    std::function<void()> closeBeforeSettingsWritten;
    // Windows shaped around her at the start.
    std::function<void()> shapeAroundHer;

    // ---- the actions bound to a message's code (its last five characters, "1418*"), run
    // when it starts to be typed; the windows a message opens register here.
    std::map<QString, std::function<void()>> messageActions;
    // What changing an option does in the windows above the core, by check box number or
    // field, after the store took the value.
    std::multimap<int, std::function<void(int value)>> optionTickEffects;
    std::multimap<int, std::function<void(const QString& text)>> optionFieldEffects;
    // The windows above the core that are kept on top with hers, by rank (see OnTopRank).
    std::multimap<int, std::function<void(bool on)>> onTop;
};

WindowHooks& Hooks();

// Calls a hook when it is set; otherwise gives the answer for "no such window".
template <class R = void, class H, class... A> R CallHook(const H& hook, A&&... args) {
    if (hook) return hook(std::forward<A>(args)...);
    if constexpr (!std::is_void_v<R>) return R();
}

// The command panel as the core reaches it.
inline rt::Form* ActivePanelWindow() { return CallHook<rt::Form*>(Hooks().activeCommandPanel); }
inline void HideActivePanel() { CallHook(Hooks().hideCommandPanel); }
inline void ShowActivePanel() { CallHook(Hooks().showCommandPanel); }
inline void HideCompactPanel() {
    if (rt::Form* p = CallHook<rt::Form*>(Hooks().compactPanel)) p->Hide();
}
inline void ReshapePanel(rt::Form* panel) { CallHook(Hooks().reshapePanel, panel); }

// Where a window stands in the order in which "always on top" is set and cleared. Her own
// windows take the ranks the core gives them; a window above the core registers its step
// with a rank between them.
enum OnTopRank {
    OnTopAssistant = 10,
    OnTopMiniWindow = 20,
    OnTopCompactPanel = 30,
    OnTopOptionsDialog = 40,
    OnTopSpeechBalloon = 50,
    OnTopMiniBalloon = 60,
    OnTopShortcutBox = 70,
    OnTopClockMascot = 80,
    OnTopCpuMeter = 90,
    OnTopMemoryMeter = 100,
    OnTopLauncherBar = 110,
    OnTopNoticeCard = 120,
};

// The usual step: a window not loaded yet is not on top when it loads, so clearing the flag
// need not load it (which would build panels and balloons at start only to leave them as
// they are); setting it loads the window.
template <class F> std::function<void(bool)> OnTopStep() {
    return [](bool on) {
        if (on || rt::isLoaded<F>()) plat::services().topmost->setTopmost(&rt::form<F>(), on);
    };
}
