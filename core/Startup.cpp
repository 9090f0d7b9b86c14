#include "core/Startup.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"

#include "core/ActivityLog.h"
#include "core/AssistantWindow.h"
#include "core/CharacterImageStore.h"
#include "core/ClockMascot.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "core/TaskbarTitle.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/SettingsFile.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <cmath>

namespace {

void centre(rt::Form& f, const QRect& screen) {
    f.SetLeft(screen.width() / 2.0 - f.Width() / 2.0);
    f.SetTop(screen.height() / 2.0 - f.Height() / 2.0);
}

} // namespace

bool StartupFailed() { return Module().StartupFailed; }

QStringList RemoveInterruptedSaves() {
    // Where the program saves, and the files it saves there; only their leftovers go.
    static const struct {
        const char* folder;
        const char* files;
    } saved[] = {
        {"", "sys.ini com.ini i_sys.ini i_sys2.ini ランチャ.ini torvik.ini memo2.ini mrk.txt 履歴.html log_data.log add.dat"},
        {"\\ｽｹｼﾞｭｰﾙ", "*.txt"},
        {"\\ｱﾄﾞﾚｽ", "mst_data.csv add_setup.ini print.ini"},
        {"\\ｱﾄﾞﾚｽ\\list", "リスト.csv リスト.html"},
        {"\\辞書", "辞書.idx 辞書.bak setup.sys *.dat"},
    };
    QStringList removed;
    for (const auto& s : saved) {
        const QString folder = QString::fromUtf8(s.folder);
        const QString path = folder.isEmpty() ? rt::appFolder() : rt::appPath(folder);
        for (const QString& name :
             rt::removeSaveLeftovers(path, QString::fromUtf8(s.files).split(u' ', Qt::SkipEmptyParts)))
            removed << (folder.isEmpty() ? name : folder.mid(1).replace(u'\\', u'/') + u'/' + name);
    }
    return removed;
}

double StartupDuration(double startSeconds, double nowSeconds) {
    // A start that passes midnight counts on into the new day.
    const double elapsed = nowSeconds < startSeconds ? nowSeconds + 86400.0 - startSeconds : nowSeconds - startSeconds;
    // Never negative, so cutting off is rounding down (without the mathematics library,
    // whose pages would stay mapped for this one call).
    return double(qint64(elapsed * 1000.0)) / 1000.0;
}

void RestoreSettings(const SettingsFile& s, bool herPlace) {
    const QRect screen = plat::services().screen->screenTwips();

    // R1 the interface font.
    SetOptionField(UiFontNameField, s.uiFontName());

    // R2 positions.
    Form1& f1 = rt::form<Form1>();
    Form5& f5 = rt::form<Form5>();
    Form23& clock = rt::form<Form23>();
    if (!s.option(1)) {
        if (herPlace) centre(f1, screen);
        centre(f5, screen);
        clock.SetLeft(screen.width() / 1.2 - clock.Width() / 2.0);
        clock.SetTop(screen.height() / 3.0 - clock.Height() / 2.0);
    } else {
        SetOptionTick(1, 1);
        if (herPlace) {
            f1.SetTop(s.form1Top);
            f1.SetLeft(s.form1Left);
        }
        f5.SetTop(s.form5Top);
        f5.SetLeft(s.form5Left);
        clock.SetLeft(s.clockLeft);
        clock.SetTop(rt::Val(s.restLine));
        clock.Text1->SetText(rt::numberText(rt::Val(s.restLine)));
    }

    // R3 op2..op6.
    for (int k = 2; k <= 6; ++k)
        if (s.option(k)) SetOptionTick(k, 1);

    // R4 the activity log.
    if (s.option(7)) {
        SetOptionTick(7, 1);
        f1.Text6->SetText(QStringLiteral("1"));
        if (OpenActivityLog()) WriteActivityLog(StartLogLine());
    }

    // R5 always on top.
    if (s.option(8)) {
        SetOptionTick(8, 1);
        SetAssistantWindowsTopmost();
    } else {
        ClearAssistantWindowsTopmost();
    }

    // R6, R7 the mini window's pins: when both are set the second one wins.
    if (s.option(9)) SetOptionTick(9, 1);
    if (s.option(10)) SetOptionTick(10, 1);

    // R8 the taskbar title window.
    if (s.option(11)) {
        SetOptionTick(11, 1);
        rt::form<Form14>().Show();
    }

    // R9 the character.
    const int character = s.characterNumber();
    if (character >= 0) SetOptionField(CharacterNumberField, QString::number(character));
    SetOptionField(PreviewCharacterField, OptionField(CharacterNumberField));

    // R10 the menu layout.
    const int layout = s.layoutNumber();
    if (layout >= 0) {
        SetOptionField(MenuLayoutField, QString::number(layout));
        SetLayoutPreview(layout);
    }
    SetOptionField(PreviewLayoutField, OptionField(MenuLayoutField));

    // R11 the menu skin: the saved one, or any of them at random.
    QString skin;
    if (!s.option(17)) {
        skin = rt::numberText(rt::Val(s.skinField));
    } else {
        const int count = int(MenuSkinList().size());
        skin = QString::number(count > 0 ? int(plat::services().random->next() * count) : 0);
    }
    SetOptionField(PreviewSkinIndexField, skin);
    SetOptionField(MenuSkinIndexField, skin);

    // R12 the skin preview.
    CallHook(Hooks().showSkinPreview);

    // R13 op14..op19; the meters and the quick memo queue their messages here.
    for (int k = 14; k <= 19; ++k)
        if (s.option(k)) SetOptionTick(k - 2, 1);
}

void RestoreMessageSpeed(const SettingsFile& s) {
    SetMessageSpeed(int(s.messageSpeed));
    rt::form<Form1>().Timer5.SetInterval(MessageSpeed() * 10 + 1);
}

namespace {

bool waitForFirstFrame = false;
std::unique_ptr<SettingsFile> pendingSettings; // read before her first frame, for the rest
int paintedCharacter = -1;                     // the character painted before it
int placedLeft = 0, placedTop = 0;             // and where she was placed

void RunStartupRest(Form1& f, const SettingsFile& settings, bool herPlace);

} // namespace

void SetStartupWaitsForFirstFrame(bool on) { waitForFirstFrame = on; }
bool StartupWaitsForFirstFrame() { return waitForFirstFrame; }

void RunStartupLoadStep(Form1& f) {
    paintedCharacter = -1;
    pendingSettings.reset();
    auto& m = Module();
    // 1. The message map: without it she has nothing to say.
    const QString map = rt::appPath(QStringLiteral("\\dat\\msg_map.dat"));
    bool notText = false;
    if (!ReadMessageMap(map, &notText)) {
        m.StartupFailed = true;
        plat::services().messageBoxes->show(
            QStringLiteral("メッセージファイルが見つかりません。\n%1\n\nMerrowin を終了します。").arg(map),
            plat::mb::Critical);
        return;
    }
    // A damaged map would have her type bare codes into a balloon that never closes, and
    // the goodbye that ends the program could be gone: say what is wrong instead.
    const QStringList missing = MissingMessageRows();
    if (notText || !missing.isEmpty()) {
        m.StartupFailed = true;
        const QString what =
            notText ? QStringLiteral("Shift_JIS（コードページ 932）のテキストではない部分があります。")
                    : QStringLiteral("必要なメッセージが %1 件ありません（%2%3）。")
                          .arg(missing.size())
                          .arg(missing.mid(0, 5).join(QStringLiteral("、")))
                          .arg(missing.size() > 5 ? QStringLiteral(" ほか") : QString());
        plat::services().messageBoxes->show(
            QStringLiteral("メッセージファイルが壊れています。\n%1\n%2\n\nMerrowin を終了します。").arg(map, what),
            plat::mb::Critical);
        return;
    }
    // 2. The settings file, 3. the launcher file.
    const SettingsFile settings = SettingsFile::read(rt::appPath(QStringLiteral("\\sys.ini")));
    m.MiniModeAtExit = int(settings.miniMode);
    m.CpuMeterHome = {settings.cpuLeft, settings.cpuTop};
    m.MemoryMeterHome = {settings.memoryLeft, settings.memoryTop};
    m.LauncherBarHome = {settings.launcherLeft, settings.launcherTop};
    m.QuickMemoLeft = settings.quickMemoLeft;
    m.QuickMemoTop = settings.quickMemoTop;
    ReadLauncherFile(rt::appPath(QStringLiteral("\\ランチャ.ini")));

    if (waitForFirstFrame) {
        // Her place and picture first, as the full restore below would give them; the rest
        // waits for her first frame.
        const QRect screen = plat::services().screen->screenTwips();
        if (!settings.option(1)) {
            centre(f, screen);
        } else {
            f.SetTop(settings.form1Top);
            f.SetLeft(settings.form1Left);
        }
        placedLeft = f.Left();
        placedTop = f.Top();
        if (settings.characterNumber() >= 0)
            SetOptionField(CharacterNumberField, QString::number(settings.characterNumber()));
        paintedCharacter = CharacterNumber();
        f.PaintCharacter(paintedCharacter);
        rt::unload<Data_Form_main>();
        if (settings.option(8)) plat::services().topmost->setTopmost(&f, true);
        pendingSettings = std::make_unique<SettingsFile>(settings);
        return;
    }
    RunStartupRest(f, settings, true);
}

bool FinishStartup(Form1& f) {
    if (!pendingSettings) return false;
    const std::unique_ptr<SettingsFile> settings = std::move(pendingSettings);
    RunStartupRest(f, *settings, false);
    return true;
}

namespace {

void RunStartupRest(Form1& f, const SettingsFile& settings, bool herPlace) {
    auto& m = Module();
    // 4. The greeting and the start-up messages.
    const QString date = DateText(), time = TimeText();
    QueueMessage(QStringLiteral("1401"), {rt::Val(date.mid(5, 2)), rt::Val(date.mid(8, 2)), rt::Val(time.mid(0, 2)),
                                          rt::Val(time.mid(3, 2))});
    QueueMessage(QStringLiteral("1402"));
    QueueMessage(QStringLiteral("1420"));
    if (settings.option(6)) QueueMessage(QStringLiteral("1403"));

    // 5. The options and positions. Shown before the rest, she stands where she was placed:
    // the window manager may have reported another place while taking her window in.
    RestoreSettings(settings, herPlace);
    if (!herPlace) {
        f.SetTop(placedTop);
        f.SetLeft(placedLeft);
    }

    // 6.-11. Her pictures, and her own words when she has them.
    rt::form<Data_Form_main>();
    const int character = CharacterNumber();
    if (character != paintedCharacter) f.PaintCharacter(character);
    ReshapePanel(CallHook<rt::Form*>(Hooks().compactPanel));
    SetCharacterPreview(character);
    SelectCharacterMessageMap(character);
    rt::unload<Data_Form_main>();

    // 12. The command panel of the chosen layout.
    if (rt::Form* panel = ActivePanelWindow()) {
        plat::services().topmost->setTopmost(panel, OptionTicked(8));
        ReshapePanel(panel);
    }

    // 13. The message speed; the typewriter ticks from here on, with nothing to type yet.
    RestoreMessageSpeed(settings);

    // 14., 15. Her home and the date last seen.
    m.HomeLeft = f.Left();
    m.HomeTop = f.Top();
    f.Text7->SetText(DateText());

    // 16. Loading and closing the schedule book fills today's schedule.
    CallHook(Hooks().fillTodaySchedule);

    // 17., 18. Five seconds to the heartbeat; how long the start took.
    f.Timer7.SetInterval(5000);
    m.StartupSeconds = StartupDuration(m.StartupSeconds, plat::services().clock->secondsSinceMidnight());
    QueueMessage(QStringLiteral("1422"), {m.StartupSeconds});
}

} // namespace

void Main(const QString& appFolder) {
    Module().StartupSeconds = plat::services().clock->secondsSinceMidnight();
    QDir::setCurrent(appFolder);
    rt::setAppFolder(QDir::currentPath());
    // Saves killed half-way left their temporary files beside the real ones.
    RemoveInterruptedSaves();
    Module().MemoryMeterOn = 0;
    Module().CpuMeterOn = 0;
    Module().QuittingFlag = 0;
    Module().MemoAlarmHour = QStringLiteral("-1");
    Module().MemoAlarmMinute = QStringLiteral("-1");
    Module().MemoText.clear();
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
    CallHook(Hooks().shapeAroundHer);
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
