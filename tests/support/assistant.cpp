/*
 * Builds a test fixture around the assistant. It resets module state, installs the program's
 * window hooks and fails the test if any hook is left empty. It then copies the installed data
 * into the fake environment's temporary folder and points the app folder there. Tests write
 * settings and files into that folder, call start to run Main, and read Form1's message queue;
 * quiet stops Form1's timers so the pipeline can be driven by hand. The destructor destroys every
 * form before the env member goes, and restores the working directory saved at construction.
 */
#include "support/assistant.h"

#include "app/wiring.h"
#include "core/ActivityLog.h"
#include "core/AssistantWindow.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/WindowHooks.h"
#include "runtime/text/apppath.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Copies recursively, skipping every file named "merrowin" at any depth; QFile::copy does not
// overwrite, so a file already at the target is kept.
void copyTree(const QString& from, const QString& to) {
    QDir src(from);
    QDir().mkpath(to);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            copyTree(fi.filePath(), target);
        else if (fi.fileName() != QLatin1String("merrowin"))
            QFile::copy(fi.filePath(), target);
    }
}

// The hooks the wiring left empty, by name. Every hook is filled by a window above the core; an
// empty one would quietly answer "no such window" where a window forgot its part. A hook added
// to WindowHooks and not listed here is reported too.
QStringList emptyWindowHooks(const WindowHooks& h) {
    QStringList empty;
    std::size_t listed = 0;
    // Each hook's size is added to listed, so the sum reaches sizeof(WindowHooks) only when every
    // member is named once; a hook missed or named twice shows up as one extra entry.
    const auto hook = [&](const char* name, const auto& filled) {
        listed += sizeof(filled);
        // Members with empty() are judged by it, the rest, such as std::function, by their bool
        // conversion.
        if constexpr (requires { filled.empty(); }) {
            if (filled.empty()) empty << QString::fromLatin1(name);
        } else if (!filled) {
            empty << QString::fromLatin1(name);
        }
    };
    hook("activeCommandPanel", h.activeCommandPanel);
    hook("hideCommandPanel", h.hideCommandPanel);
    hook("showCommandPanel", h.showCommandPanel);
    hook("compactPanel", h.compactPanel);
    hook("reshapePanel", h.reshapePanel);
    hook("changePanelDecoration", h.changePanelDecoration);
    hook("takeBackPanelQuit", h.takeBackPanelQuit);
    hook("enableDictionaryButton", h.enableDictionaryButton);
    hook("panelButtonImages", h.panelButtonImages);
    hook("applyMenuSkin", h.applyMenuSkin);
    hook("showSkinPreview", h.showSkinPreview);
    hook("captionColourFor", h.captionColourFor);
    hook("setCaptionColour", h.setCaptionColour);
    hook("showOptionTick", h.showOptionTick);
    hook("showOptionField", h.showOptionField);
    hook("showMessageSpeed", h.showMessageSpeed);
    hook("showMenuSkinList", h.showMenuSkinList);
    hook("showCharacterPreview", h.showCharacterPreview);
    hook("showLayoutPreview", h.showLayoutPreview);
    hook("showSkinPreviewPicture", h.showSkinPreviewPicture);
    hook("scheduleBookShown", h.scheduleBookShown);
    hook("fillTodaySchedule", h.fillTodaySchedule);
    hook("closeTodaySchedule", h.closeTodaySchedule);
    hook("rebuildTodaySchedule", h.rebuildTodaySchedule);
    hook("scheduleReminders", h.scheduleReminders);
    hook("scheduleRemindersQuietMs", h.scheduleRemindersQuietMs);
    hook("checkMemoAlarm", h.checkMemoAlarm);
    hook("checkTimedNotices", h.checkTimedNotices);
    hook("timedNoticesIdle", h.timedNoticesIdle);
    hook("watchTimedNotices", h.watchTimedNotices);
    hook("quickMemoPlace", h.quickMemoPlace);
    hook("quickMemoToFirstPlace", h.quickMemoToFirstPlace);
    hook("keepMetersShown", h.keepMetersShown);
    hook("metersToFirstPlaces", h.metersToFirstPlaces);
    hook("keepPageSubscription", h.keepPageSubscription);
    hook("subscriptionSettingsShown", h.subscriptionSettingsShown);
    hook("closeBeforeSettingsWritten", h.closeBeforeSettingsWritten);
    hook("shapeAroundHer", h.shapeAroundHer);
    hook("messageActions", h.messageActions);
    hook("optionTickEffects", h.optionTickEffects);
    hook("optionFieldEffects", h.optionFieldEffects);
    hook("onTop", h.onTop);
    if (listed != sizeof(WindowHooks)) empty << QStringLiteral("(a hook not listed in the test fixture)");
    return empty;
}
} // namespace

AssistantFixture::AssistantFixture() {
    previousCurrent_ = QDir::currentPath();
    // Order: state is reset, then the hooks are installed and checked, then message tables and
    // activity log are cleared.
    ResetModuleState();
    // The program's pieces wired as the program wires them.
    InstallWindowHooks();
    // A hook left empty fails the test that wired it.
    const QStringList empty = emptyWindowHooks(Hooks());
    // qFail marks the running test failed without leaving the constructor, so the fixture is still
    // built whole.
    if (!empty.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("hooks left empty by the wiring: ") + empty.join(u' ')),
                     __FILE__, __LINE__);
    ClearMessageTables();
    ResetActivityLog();
    // Each call to EndSystemHook only counts; the destructor sets it back to null.
    EndSystemHook = [this] { ++endSystemCalls; };
    const QString installed = qEnvironmentVariable("MERROWIN_INSTALL_DIR");
    // qFatal ends the whole test run, not just one test, when the folder is not known.
    if (installed.isEmpty()) qFatal("MERROWIN_INSTALL_DIR is not set (run the tests through ctest)");
    copyTree(installed, env.installFolder());
    // The program then reads the shipped data from the copy, so tests can change files without
    // touching the installation.
    rt::setAppFolder(env.installFolder());
}

AssistantFixture::~AssistantFixture() {
    rt::FormRegistry::destroyAll();
    EndSystemHook = nullptr;
    QDir::setCurrent(previousCurrent_);
}

void AssistantFixture::writeSettings(const std::function<void(SettingsFile&)>& edit) {
    // Starts from the first-start values, so fields the edit leaves alone hold those, not what an
    // earlier sys.ini held; a null edit writes them unchanged.
    SettingsFile s = SettingsFile::firstStart();
    if (edit) edit(s);
    QVERIFY(s.write(env.path(QStringLiteral("sys.ini"))));
}

void AssistantFixture::writeFile(const QString& relative, const QByteArray& bytes) {
    const QString path = env.path(relative);
    // Parent folders are made first, so a path such as "data/x.ini" works in the fresh folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray AssistantFixture::readFile(const QString& relative) const {
    QFile f(env.path(relative));
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AssistantFixture::start() { Main(env.installFolder()); }

QStringList AssistantFixture::queue() const {
    QStringList out;
    // The queue is Form1's List1, read item by item in list order.
    rt::ListBox* q = rt::form<Form1>().List1;
    for (int i = 0; i < q->ListCount(); ++i) out << q->List(i);
    return out;
}

QStringList AssistantFixture::queueCodes() const {
    QStringList out;
    // Each item's first four characters are its code: "A001hello" gives "A001".
    for (const QString& item : queue()) out << item.left(4);
    return out;
}

void AssistantFixture::quiet() {
    Form1& f = rt::form<Form1>();
    // An interval of 0 stops each of the seven timers; the list, typed text, pending message and
    // typing remainder are then emptied so nothing left over is sent.
    for (rt::Timer* t : {&f.Timer1, &f.Timer2, &f.Timer3, &f.Timer4, &f.Timer5, &f.Timer6, &f.Timer7})
        t->SetInterval(0);
    f.List1->Clear();
    f.Text2->SetText(QString());
    f.PendingMessage.clear();
    f.TypingRemainder.clear();
}
