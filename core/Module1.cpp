#include "core/Module1.h"

#include "core/ActivityLog.h"
#include "core/Forms.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "platform/services.h"
#include "runtime/form.h"
#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QEvent>

namespace {
ModuleState state;
} // namespace

ModuleState& Module() { return state; }
void ResetModuleState() {
    state = ModuleState();
    ResetOptionStore();
}

std::function<void()> EndSystemHook;

void EndSystem() {
    if (EndSystemHook) {
        EndSystemHook();
        return;
    }
    QCoreApplication::exit(0);
}

QString TimeText() { return plat::services().clock->now().time().toString(QStringLiteral("hh:mm:ss")); }
QString DateText() { return plat::services().clock->now().date().toString(QStringLiteral("yyyy/MM/dd")); }

qint64 MsToWallMark(int everySeconds) {
    const QTime t = plat::services().clock->now().time();
    const qint64 ms = t.msecsSinceStartOfDay(), period = qint64(everySeconds) * 1000;
    return (ms / period + 1) * period - ms;
}

// The assistant window's folder list shows the current folder, which Main makes the
// installation folder; the runtime keeps the same path without loading her window.
QString AppFolder() { return rt::appFolder(); }

void Main(const QString& appFolder) {
    state.StartupSeconds = plat::services().clock->secondsSinceMidnight();
    QDir::setCurrent(appFolder);
    rt::setAppFolder(QDir::currentPath());
    // Saves killed half-way left their temporary files beside the real ones.
    RemoveInterruptedSaves();
    state.MemoryMeterOn = 0;
    state.CpuMeterOn = 0;
    state.QuittingFlag = 0;
    state.MemoAlarmHour = QStringLiteral("-1");
    state.MemoAlarmMinute = QStringLiteral("-1");
    state.MemoText.clear();
    StartAssistant();
}

namespace {

// The windows around her, after the load step.
void PlaceAroundHer(Form1& f1) {
    Form5& f5 = rt::form<Form5>();
    Form15& balloon = rt::form<Form15>();
    balloon.SetTop(f1.Top());
    balloon.SetLeft(f1.Left() - balloon.Width());
    f5.ysTransForm1->TransForm(true);
    rt::form<Form7>().ysTransForm1->TransForm(true);
}

// Runs the rest of the start once her window has been painted and that frame has gone to
// the screen; if no frame comes (a window never exposed), a moment later anyway.
class AfterFirstFrame : public QObject {
  public:
    explicit AfterFirstFrame(Form1& f1) : QObject(&f1), f1_(f1) {
        f1.installEventFilter(this);
        QTimer::singleShot(FallbackMs, this, [this] { finish(); });
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &f1_ && e->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }

  private:
    static constexpr int FallbackMs = 1000;
    void finish() {
        f1_.removeEventFilter(this);
        FinishStartAssistant();
        deleteLater();
    }
    Form1& f1_;
    bool painted_ = false;
};

} // namespace

void FinishStartAssistant() {
    if (!rt::isLoaded<Form1>()) return;
    Form1& f1 = rt::form<Form1>();
    if (FinishStartup(f1)) PlaceAroundHer(f1);
}

void StartAssistant() {
    Form1& f1 = rt::form<Form1>();
    if (StartupFailed()) return; // no message map: the program ends
    if (StartupWaitsForFirstFrame()) {
        // She stands on the desktop before everything else is made.
        f1.ysTransForm1->TransForm(true);
        new AfterFirstFrame(f1);
        f1.Show();
        return;
    }
    PlaceAroundHer(f1);
    f1.ysTransForm1->TransForm(true);
    f1.Show();
}

bool PlaySoundFile(const QString& name, bool async) {
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(file).isRelative()) file = QDir::current().filePath(file);
    if (!QFileInfo::exists(file)) return false;
    if (async)
        plat::services().sound->play(file);
    else
        plat::services().sound->playAndWait(file);
    return true;
}

void PlaceSpeechBalloon() {
    Form1& f1 = rt::form<Form1>();
    Form15& b = rt::form<Form15>();
    const double L = f1.Left(), T = f1.Top(), W = f1.Width();
    const double S = plat::services().screen->screenTwips().width();
    b.SetTop(T);
    const bool toHerRight = L + W / 2 <= S / 3;
    if (toHerRight)
        b.SetLeft(L + W - W / 3);
    else
        b.SetLeft(L + W / 3 - b.Width());
    b.PointTail(toHerRight);
}

namespace {

// A window not loaded yet is not on top when it loads: clearing the flag need not load it
// (which would build panels and balloons at start only to leave them as they are).
template <class F>
void setTopmostOf(bool on) {
    if (on || rt::isLoaded<F>()) plat::services().topmost->setTopmost(&rt::form<F>(), on);
}

void setTopmostAll(bool on) {
    setTopmostOf<Form1>(on);
    setTopmostOf<Form5>(on);
    setTopmostOf<Form10_a>(on);
    // The options dialog takes the flag itself when it is built.
    if (rt::isLoaded<Form6>()) plat::services().topmost->setTopmost(&rt::form<Form6>(), on);
    setTopmostOf<Form15>(on);
    setTopmostOf<Form19>(on);
    setTopmostOf<Form7>(on);
    setTopmostOf<Form23>(on);
    auto& tm = *plat::services().topmost;
    if (state.CpuMeterOn == 1) tm.setTopmost(&rt::form<cpu_MT>(), on);
    if (state.MemoryMeterOn == 1) tm.setTopmost(&rt::form<Form24>(), on);
    if (state.LauncherBarOn == 1) tm.setTopmost(&rt::form<Form25>(), on);
}

} // namespace

void SetAssistantWindowsTopmost() { setTopmostAll(true); }
void ClearAssistantWindowsTopmost() { setTopmostAll(false); }

void ReadLauncherFile(const QString& path) {
    auto in = rt::FieldReader::open(path);
    if (!in) return; // no launcher file: the bar's six slots stay empty
    for (int i = 0; i < 6 && !in->atEnd(); ++i) {
        state.LauncherItems[size_t(i)] = in->input();
        state.LauncherItems[size_t(i + 6)] = in->input();
    }
}
