// The exit routine and the collection of the settings from the windows, which the exit
// and the options dialog's apply both write.

#include "core/Exit.h"
#include "core/OptionStore.h"

#include "core/ActivityLog.h"
#include "core/AssistantState.h"
#include "core/AssistantWindow.h"
#include "core/ClockMascot.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "core/SpeechBalloon.h"
#include "core/WindowHooks.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"

#include <QMetaClassInfo>

#include <algorithm>
#include <typeindex>

SettingsFile CollectSettings(bool atExit) {
    auto& m = Module();
    SettingsFile s;
    Form1& f1 = rt::form<Form1>();
    Form5& f5 = rt::form<Form5>();
    s.form1Left = atExit ? m.HomeLeft : f1.Left();
    s.form1Top = atExit ? m.HomeTop : f1.Top();
    s.form5Left = f5.Left();
    s.form5Top = f5.Top();
    s.miniMode = f5.Visible() ? 1 : 0;
    if (atExit) m.MiniModeAtExit = int(s.miniMode);
    Form23& clock = rt::form<Form23>();
    s.clockLeft = clock.Left();
    s.restLine = clock.Text1->Text();
    s.cpuLeft = m.CpuMeterHome.Left;
    s.cpuTop = m.CpuMeterHome.Top;
    s.memoryLeft = m.MemoryMeterHome.Left;
    s.memoryTop = m.MemoryMeterHome.Top;
    Form25& bar = rt::form<Form25>();
    m.LauncherBarHome.Left = plat::services().screen->screenTwips().width() - bar.Width();
    m.LauncherBarHome.Top = bar.Top();
    s.launcherLeft = m.LauncherBarHome.Left;
    s.launcherTop = m.LauncherBarHome.Top;
    if (Hooks().quickMemoPlace) {
        const QPointF memo = Hooks().quickMemoPlace();
        m.QuickMemoLeft = memo.x();
        m.QuickMemoTop = memo.y();
    }
    s.quickMemoLeft = m.QuickMemoLeft;
    s.quickMemoTop = m.QuickMemoTop;
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19})
        s.setOption(k, OptionTicked(k <= 11 ? k : k - 2));
    s.characterLine = QStringLiteral("op12=") + OptionField(CharacterNumberField);
    s.layoutField = QStringLiteral("op13=") + OptionField(MenuLayoutField);
    s.skinField = OptionField(MenuSkinIndexField);
    s.fontLine = QStringLiteral("op_Font=") + UiFontName();
    s.messageSpeed = MessageSpeed();
    return s;
}

namespace {

// Only the class's own information counts: a window class derived from another says its
// own place or has none.
QString ownClassInfo(const QMetaObject& mo, const char* name) {
    const int i = mo.indexOfClassInfo(name);
    return i >= mo.classInfoOffset() ? QString::fromLatin1(mo.classInfo(i).value()) : QString();
}

} // namespace

int ExitCloseRank(const QMetaObject& window, bool* readable) {
    if (readable) *readable = true;
    const int i = window.indexOfClassInfo("closesAtExit");
    if (i < window.classInfoOffset()) return 0; // none of its own
    bool ok = false;
    const int rank = QByteArrayView(window.classInfo(i).value()).toInt(&ok);
    if (ok && rank > ExitCloseFirst && rank < ExitCloseLast) return rank;
    qCritical("%s: its place in the exit's close order (\"%s\") is not a number between %d and %d; "
              "the exit would leave it open",
              window.className(), window.classInfo(i).value(), ExitCloseFirst, ExitCloseLast);
    if (readable) *readable = false;
    return 0;
}

bool ExitRefusalStops(const QMetaObject& window) {
    return ownClassInfo(window, "refusalStopsExit") == QLatin1String("yes");
}

std::vector<ExitCloseRow>& ExitCloseTable() {
    static std::vector<ExitCloseRow> table;
    return table;
}

std::vector<ExitCloseRow> ExitCloseOrder() {
    std::vector<ExitCloseRow> rows;
    for (rt::Form* f : rt::FormRegistry::loaded()) {
        const QMetaObject& mo = *f->metaObject();
        const int rank = ExitCloseRank(mo);
        if (rank <= 0) continue;
        const std::type_index type = typeid(*f);
        rows.push_back({QString::fromLatin1(mo.className()), [type] { return rt::FormRegistry::find(type); },
                        ExitRefusalStops(mo), rank});
    }
    for (const ExitCloseRow& row : ExitCloseTable()) rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExitCloseRow& a, const ExitCloseRow& b) { return a.rank < b.rank; });
    return rows;
}

namespace {

// A window whose refusal stops the exit is asking its question (a modal box, during
// which other requests can arrive).
bool askingToClose = false;

// Visits the close order rank by rank until fn says stop, looking at the loaded windows
// afresh after each rank: closing one window may load or close another further on.
template <class Fn> void walkCloseOrder(Fn fn) {
    int after = ExitCloseFirst - 1;
    for (;;) {
        const std::vector<ExitCloseRow> rows = ExitCloseOrder();
        auto it = std::find_if(rows.begin(), rows.end(), [after](const ExitCloseRow& r) { return r.rank > after; });
        if (it == rows.end()) return;
        const int rank = it->rank;
        for (; it != rows.end() && it->rank == rank; ++it)
            if (!fn(*it)) return;
        after = rank;
    }
}

// Asks the windows that may stop the exit, in table order. False when one refused.
bool mayEnd(int mode) {
    askingToClose = true;
    bool ok = true;
    walkCloseOrder([&ok, mode](const ExitCloseRow& row) {
        if (!row.refusalStopsExit) return true;
        rt::Form* f = row.find();
        if (f && !rt::unloadForm(f, mode)) ok = false;
        return ok;
    });
    askingToClose = false;
    return ok;
}

// She stays: a goodbye that was waiting for this exit is taken back, so she is as she was
// before it was asked for (the panel and the launcher bar answer again, a right click
// switches to the mini window, the home keeper and the clock events run).
void ResumeAfterRefusedExit() {
    Form1& f1 = rt::form<Form1>();
    // Nor does the panel's wait for the goodbye ask again behind her back.
    f1.QuitTimer.SetInterval(0);
    f1.ResumeAfterRefusedGoodbye();
    if (Module().QuittingFlag == 1) {
        Module().QuittingFlag = 0;
        CallHook(Hooks().takeBackPanelQuit);
    }
}

} // namespace

void QuitAssistant(int reason) {
    FinishStartAssistant();
    auto& m = Module();
    // The first request still waits for a window's answer; it decides for both. (The
    // session's end does not come this way: it closes the question as a cancel and asks
    // again once the question has returned.)
    if (askingToClose) return;
    // A second request while the first exit waits for the shut-down confirmation must
    // not run the exit again over windows it has already closed: it ends at once.
    if (m.Quitting) {
        EndSystem();
        return;
    }
    // The windows close as the program's own doing, or, when the session ends, as the session
    // ending: then nobody is there to answer a question, and no window asks one.
    int mode = reason == rt::AppWindows ? rt::AppWindows : rt::FormCode;
    // A window that holds unsaved work may say no; then nothing has happened yet and she
    // goes on as before. The session's end goes on whatever a window says: she would be
    // killed a little later and lose her end line and settings with her.
    const bool agreed = mayEnd(mode);
    if (!agreed && mode != rt::AppWindows) {
        ResumeAfterRefusedExit();
        return;
    }
    m.Quitting = true;
    Form1& f1 = rt::form<Form1>();

    // 1. The end line.
    if (f1.Text6->Text() == QLatin1String("1")) WriteActivityLog(EndLogLine(reason));
    // 2. The heartbeat stops; so does the start-up timer, which would otherwise start it
    //    again behind the shut-down confirmation.
    for (rt::Timer* t : {&f1.Timer1, &f1.Timer2, &f1.Timer3, &f1.Timer4, &f1.Timer5, &f1.Timer6, &f1.Timer7})
        t->SetInterval(0);
    // 3. The panel.
    CallHook(Hooks().hideCommandPanel);
    // 4.-6. The settings file.
    const SettingsFile s = CollectSettings(true);
    // The internet window writes its own placement file as it closes.
    CallHook(Hooks().closeBeforeSettingsWritten);
    // Nobody is left to answer a message box here, so a failed write goes to the activity log
    // (and the error stream); the atomic write leaves the old file whole.
    QString writeError;
    if (!s.write(rt::appPath(QStringLiteral("\\sys.ini")), &writeError)) {
        qWarning("%s", qPrintable(writeError));
        if (f1.Text6->Text() == QLatin1String("1"))
            WriteActivityLog(QStringLiteral("sys.ini write failed:") + writeError);
    }
    const bool shutDown = s.option(14);
    // 7. Files.
    f1.Text6->SetText(QStringLiteral("0"));
    CloseActivityLog();
    // 8. The windows, in order; a window that refuses stays, and words queued on the
    //    way out are never spoken.
    walkCloseOrder([mode](const ExitCloseRow& row) {
        if (rt::Form* f = row.find()) rt::unloadForm(f, mode);
        return true;
    });
    // 9. She leaves the desktop.
    if (rt::isLoaded<Form19>()) rt::form<Form19>().Hide();
    f1.Hide();
    // 10. The shut-down confirmation, or the end.
    if (shutDown && (reason == 99 || reason <= 1)) {
        ShowShutDownConfirmation();
        return;
    }
    EndSystem();
}
