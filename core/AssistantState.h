#pragma once
// The assistant core's module: the state that outlives any one window, the entry
// procedures of the program and the procedures several windows share.

#include <QList>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace rt {
class Form;
}

struct TwipsPoint {
    double Left = 0;
    double Top = 0;
};

// Module values. Main sets their start values; tests call ResetModuleState.
struct ModuleState {
    double StartupSeconds = 0;
    int MemoryMeterOn = 0;
    int CpuMeterOn = 0;
    int LauncherBarOn = 0;
    int QuickMemoOn = 0;
    int QuittingFlag = 0;
    QString MemoAlarmHour = QStringLiteral("-1");
    QString MemoAlarmMinute = QStringLiteral("-1");
    QString MemoText;
    // Entries 0..5 are the launcher titles, 6..11 their launch targets.
    std::array<QString, 12> LauncherItems;
    double HomeLeft = 0;
    double HomeTop = 0;
    int MiniModeAtExit = 0;
    TwipsPoint CpuMeterHome;
    TwipsPoint MemoryMeterHome;
    TwipsPoint LauncherBarHome;
    double QuickMemoLeft = 0;
    double QuickMemoTop = 0;
    // The exit routine has begun; a second request must not run it again.
    bool Quitting = false;
    // The start could not go on (no message map); the program ends.
    bool StartupFailed = false;
};

ModuleState& Module();
void ResetModuleState();

// The current time "hh:mm:ss" and date "yyyy/mm/dd" from the platform clock.
QString TimeText();
QString DateText();
// Milliseconds from now until the wall clock next reads a whole multiple of everySeconds
// past midnight (1: the next second, 60: the next minute).
qint64 MsToWallMark(int everySeconds);

// The installation folder: the path of the assistant window's folder list.
QString AppFolder();

// Makes appFolder the installation folder and the current folder, then starts.
void Main(const QString& appFolder);
void StartAssistant();
// The part of the start that waits for her first frame, now if it has not run yet (an exit
// in that moment saves every option only once they are restored).
void FinishStartAssistant();

// Plays a wave sound by name (relative names are found in the installation folder).
bool PlaySoundFile(const QString& name, bool async);

// Puts the speech balloon beside the assistant.
void PlaceSpeechBalloon();

void SetAssistantWindowsTopmost();
void ClearAssistantWindowsTopmost();

// The exit routine: reason 0 the user, 1 code, 2 the session ending, 3 the task
// manager, 99 the end mark of a message.
void QuitAssistant(int reason);

// Ends the program (the event loop's end; tests replace it).
void EndSystem();
extern std::function<void()> EndSystemHook;

// Offers to shut the machine down after the exit.
void ShowShutDownConfirmation();

// Brings the assistant and the mini window back to the middle of the screen when
// either has left the work area.
void KeepAssistantOnScreen();
// Whether KeepAssistantOnScreen would leave both where they are.
bool AssistantWindowsOnScreen();
// Her windows as they stand on screen (pixels): the figure, the mini figure and the balloons.
QList<QRect> AssistantWindowRects();
enum class BesideRule { LeftEdge, Centre };
// Puts a tool window beside the assistant (or the mini window while she is hidden).
void PlaceBesideAssistant(rt::Form* window, BesideRule rule);
// A window has opened by itself at a place of its own (the subscribed page where the user
// saved it): each shown window docked beside her that covers it, and still stands where it
// was docked, docks again by its own rule, which takes her other side when that is free.
void DockClearOf(const QWidget& opened);
// The mini window takes the assistant's place, and back.
void EnterMiniMode();
void LeaveMiniMode();
// Draws the clock mascot's hands and keeps it shown or removed as its option says
// (every pending-timer tick).
void KeepClockMascot();
// Whether the notice memo's alarm is set (the alarm and the weekly notices are checked on
// every queue-timer tick, by the hooks the schedule fills).
bool MemoAlarmSet();
// Puts a resting queue timer back on its beat (something gave it work).
void WakeQueueTimer();

// Reads the launcher file into LauncherItems, record i into entries i and i + 6.
void ReadLauncherFile(const QString& path);

class Form1;
// Lets her hear of changes of the display settings (screens added or removed, a new size
// or work area of the primary screen); call once when her window loads.
void ConnectDisplayChanges(Form1& f);
