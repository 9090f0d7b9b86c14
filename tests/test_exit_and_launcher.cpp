// The exit routine (its order, end lines, settings, the shut-down paths and its mends),
// the shut-down confirmation, the launcher bar, the profile card and the taskbar title
// window.

#include "core/Exit.h"
#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/ProfileCard.h"
#include "core/ShutdownConfirm.h"
#include "core/SpeechBalloon.h"
#include "core/TaskbarTitle.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "address/AddressBook.h"
#include "address/AddressEditor.h"
#include "address/AddressList.h"
#include "address/AddressSettings.h"
#include "address/LineSettings.h"
#include "core/CharacterImageStore.h"
#include "core/ClockMascot.h"
#include "panel/LogViewer.h"
#include "postcard/PostcardWindow.h"
#include "schedule/DictionaryRegister.h"
#include "schedule/DictionarySearch.h"
#include "schedule/HabitualSchedule.h"
#include "schedule/NoticeMemo.h"
#include "schedule/QuickMemo.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "schedule/WeeklyNoticeEditor.h"
#include "schedule/WeeklyNoticePopup.h"
#include "tools/CpuMeter.h"
#include "tools/FileOrganizer.h"
#include "tools/FolderWindow.h"
#include "tools/InternetWindow.h"
#include "tools/LauncherEditor.h"
#include "tools/MemoryMeter.h"
#include "tools/PageSubscription.h"
#include "tools/ShortcutBox.h"
#include "tools/SimpleBrowser.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QtTest>

namespace {

// Shorthand for the assistant's main window through rt::form, which every test below uses to read
// her timers, the log-state box Text6 and her visibility.
Form1& f1() {
    return rt::form<Form1>();
}

// Turns each "\n" into "\r\n" before encoding, so the launcher files the tests write have the same
// line ends that lines() splits on; for example "-,\n" becomes "-,\r\n". The copy is needed
// because replace changes its string in place.
QByteArray cp932(const QString& s) {
    return rt::encodeCp932(QString(s).replace("\n", "\r\n"));
}

// Splits decoded text on CRLF and drops empty pieces, so a trailing CRLF leaves no empty last
// entry and last() is the final real line of the log.
QStringList lines(const QByteArray& bytes) {
    return rt::decodeCp932(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A window that stands for any window holding unsaved work: it answers its own closing
// question with `refuse`, and every window of its kind notes what it saw when asked.
struct Visit {
    // The probe's objectName, "Probe1" or "Probe2", which shows which probe was asked and in what
    // order.
    QString window;
    // True when sys.ini's bytes at asking time differ from the snapshot startRunning took, that
    // is, when the exit had already written the settings.
    bool settingsWritten;
    // Text6's text at asking time: the tests expect "0" once the exit has closed the log and "1"
    // while she is still running normally.
    QString logState;
    // Timer1's interval at asking time: 0 once the heartbeat is stopped, and 70 when it has not
    // been touched yet.
    int queueTimer;
    bool assistantShown;
};
// Filled in the order the probes are asked and emptied by TableGuard, so each test counts only its
// own visits.
QList<Visit> visits;
// Snapshot of sys.ini taken by startRunning after start-up, so any writes made during start-up are
// not counted as the exit's write.
QByteArray settingsBefore;
QString settingsPath;

// Each N gives a distinct class, so ProbeA and ProbeB have separate loaded states, separate
// close-table rows and their own static refuse and onAsk.
template <int N> class Probe : public rt::Form {
  public:
    Probe() : rt::Form(Border::Fixed) { setObjectName(QStringLiteral("Probe%1").arg(N)); }
    // The snapshot is taken before onAsk runs, so a Visit shows the state at the moment of asking,
    // even when onAsk loads another window or asks her to quit again. Setting cancel to 1 refuses
    // the close.
    void Form_QueryUnload(int& cancel, int) override {
        QFile f(settingsPath);
        // A file that cannot be opened reads as empty bytes, and these compare unequal to a
        // non-empty snapshot.
        const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        visits.append({objectName(), now != settingsBefore, f1().Text6->Text(), f1().Timer1.Interval(),
                       f1().Visible()});
        if (onAsk) onAsk();
        cancel = refuse ? 1 : 0;
    }
    // Shared by every instance of one N. A test sets these fields before QuitAssistant, and
    // TableGuard resets them afterwards.
    static inline bool refuse = false;
    static inline std::function<void()> onAsk;
};
using ProbeA = Probe<1>;
using ProbeB = Probe<2>;

// Puts the close table back after a test changed it.
struct TableGuard {
    // Copies the close table when the guard is built. Each test declares the guard first, so its
    // destructor also runs when a failed QVERIFY returns early.
    std::vector<ExitCloseRow> saved = ExitCloseTable();
    // Restores the table, clears both probes' answers and hooks, and empties the visits, so probe
    // rows and refusals cannot leak into the next test.
    ~TableGuard() {
        ExitCloseTable() = saved;
        ProbeA::refuse = ProbeB::refuse = false;
        ProbeA::onAsk = ProbeB::onAsk = nullptr;
        visits.clear();
    }
};

} // namespace

// Window classes whose place in the close order does not read: a letter typed for a digit,
// and a place before every window's.
class MistypedPlace : public QObject {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "8O")
};
// ExitCloseRank reads the closesAtExit class info. The test that uses this class expects a place
// of "0" to be reported as an error with rank 0.
class PlaceZero : public QObject {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "0")
};

// init builds a fresh AssistantFixture for each test and cleanup drops it, so only the namespace
// globals outlive a test, and TableGuard resets those.
class TestExitAndLauncher : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    // Starts her with the given options and lets the start-up timer start the heartbeat.
    void startRunning(const std::function<void(SettingsFile&)>& edit = {}) {
        // The settings are written before start so that the program reads the edited options when
        // it launches.
        fx->writeSettings(edit);
        fx->start();
        // 5100 ms of fake time lets the five-second start-up timer fire, so the heartbeat timers
        // are running when the test begins.
        fx->env.advance(5100);
        // Records the path and snapshot that Probe::Form_QueryUnload compares against when it sets
        // settingsWritten.
        settingsPath = fx->env.path("sys.ini");
        settingsBefore = fx->readFile("sys.ini");
    }
    void withShutDownOption(bool on) {
        // Option 14 decides whether the exit stops at the shut-down confirmation (Form22), as the
        // rows of shutDownPaths show.
        startRunning([on](SettingsFile& s) { s.setOption(14, on); });
    }
    Form25& barLoaded() {
        // The bar is not loaded by the test. advanceUntil runs the fake scheduler for up to 60000
        // ms of simulated time and stops early once the predicate holds.
        if (!rt::isLoaded<Form25>()) {
            const bool loaded =
                fx->env.scheduler().advanceUntil([] { return rt::isLoaded<Form25>(); }, 60000);
            // Aborts the whole run rather than return a reference to a window that never loaded.
            if (!loaded) qFatal("the launcher bar never loaded");
        }
        return rt::form<Form25>();
    }
    // Used to work out the bar's left edge when it is fully open and when it is slid away.
    int screenWidth() const { return fx->env.fakes.screen->screen.width(); }

  private slots:
    // Installed once for the run. Only messages that start with that prefix are dropped, and every
    // other message is passed on to the handler that was there before.
    void initTestCase() {
        // The offscreen platform cannot shape or raise windows and says so at every turn.
        static QtMessageHandler previous = nullptr;
        // The lambda must not capture anything to convert to a QtMessageHandler, so the previous
        // handler is kept in a static that it can reach.
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (text.startsWith(QLatin1String("This plugin does not support"))) return;
                if (previous) previous(type, context, text);
            });
    }
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    // ---- the exit routine

    void endLineAndSettings_data() {
        // The reason codes used here are 0 user, 1 code, 2 session ends, 3 task manager and 99 end
        // mark. Only reason 2 gives the "End Windows " line.
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("endLine");
        QTest::newRow("user") << 0 << "End Merrowin ";
        QTest::newRow("code") << 1 << "End Merrowin ";
        QTest::newRow("session ends") << 2 << "End Windows ";
        QTest::newRow("task manager") << 3 << "End Merrowin ";
        QTest::newRow("end mark") << 99 << "End Merrowin ";
    }
    void endLineAndSettings() {
        QFETCH(int, reason);
        QFETCH(QString, endLine);
        // Option 7 is turned on so the test can check that the exit's settings write keeps the
        // options as they were.
        startRunning([](SettingsFile& s) { s.setOption(7, true); });
        // The panel pushed her aside: the file keeps her home, not where she stands.
        Module().HomeLeft = 4500;
        // The home position is 4500/2250 while the window stands at 9000/600. The file must
        // receive the home values.
        Module().HomeTop = 2250;
        f1().Move(9000, 600);
        QuitAssistant(reason);

        const QStringList log = lines(fx->readFile("log_data.log"));
        QVERIFY(log.last().startsWith(endLine));
        // Exactly one end line, so the exit writes its line once whatever the reason.
        QCOMPARE(log.filter("End ").size(), 1);
        const SettingsFile s = SettingsFile::read(fx->env.path("sys.ini"));
        QCOMPARE(s.form1Left, 4500.0);
        QCOMPARE(s.form1Top, 2250.0);
        QVERIFY(s.option(7));
        // "0" shows that the log was closed.
        QCOMPARE(f1().Text6->Text(), QString("0"));
        for (rt::Timer* t : {&f1().Timer1, &f1().Timer2, &f1().Timer3, &f1().Timer4, &f1().Timer5,
                             &f1().Timer6, &f1().Timer7})
            QVERIFY(!t->running());
        // She is hidden but still loaded: the exit hides her own window and does not unload it.
        QVERIFY(!f1().Visible());
        QVERIFY(rt::isLoaded<Form1>());
        // Closed in order; the shortcut box refuses and stays.
        for (bool loaded : {rt::isLoaded<Form25>(), rt::isLoaded<Form15>(), rt::isLoaded<Form6>(),
                            rt::isLoaded<Form5>(), rt::isLoaded<Form10_a>()})
            QVERIFY(!loaded);
        QVERIFY(rt::isLoaded<Form7>());
        // endSystemCalls counts how many times the program was ended. It must be ended exactly
        // once.
        QCOMPARE(fx->endSystemCalls, 1);
    }

    void stepsComeInOrder() {
        TableGuard guard;
        startRunning([](SettingsFile& s) { s.setOption(7, true); });
        // Both probes are loaded before their rows are added, so both are open when the exit walks
        // the order.
        rt::form<ProbeA>();
        rt::form<ProbeB>();
        // ProbeA takes the first place and ProbeB the last, so their visits come before and after
        // every real window's.
        ExitCloseTable().insert(ExitCloseTable().begin(), exitCloseRow<ProbeA>(ExitCloseFirst));
        ExitCloseTable().push_back(exitCloseRow<ProbeB>(ExitCloseLast));
        QuitAssistant(0);
        // Neither probe refuses, so each is asked once and then unloaded.
        QCOMPARE(visits.size(), 2);
        QCOMPARE(visits[0].window, QString("Probe1"));
        QCOMPARE(visits[1].window, QString("Probe2"));
        // The windows close after the settings are written, the log is closed and the
        // heartbeat is stopped, and before she leaves the desktop.
        for (const Visit& v : visits) {
            // Even the first-place probe sees these four states, so every one of these steps comes
            // before any window is asked to close.
            QVERIFY(v.settingsWritten);
            QCOMPARE(v.logState, QString("0"));
            QCOMPARE(v.queueTimer, 0);
            QVERIFY(v.assistantShown);
        }
        QVERIFY(!rt::isLoaded<ProbeA>() && !rt::isLoaded<ProbeB>());
    }

    // Each window says its own place in the close order; together they give the order the
    // exit has always had (the address book asked first, the line settings near the end).
    void closeOrderIsUnchanged() {
        // clang-format off
        const QList<const QMetaObject*> order = {
            &sr001::staticMetaObject, &web_form::staticMetaObject, &Data_Form_main::staticMetaObject,
            &Form9::staticMetaObject, &Form8::staticMetaObject, &Form7::staticMetaObject,
            &Form6::staticMetaObject, &Form3::staticMetaObject, &Form2::staticMetaObject,
            &Form4::staticMetaObject, &Form5::staticMetaObject, &Form10::staticMetaObject,
            &Form10_0::staticMetaObject, &Form10_8::staticMetaObject, &Form10_a::staticMetaObject,
            &Form11::staticMetaObject, &Form12::staticMetaObject, &Form13::staticMetaObject,
            &Form14::staticMetaObject, &Form16::staticMetaObject, &Form17::staticMetaObject,
            &Form15::staticMetaObject, &Form19::staticMetaObject, &Form20::staticMetaObject,
            &Form21::staticMetaObject, &Form24::staticMetaObject, &cpu_MT::staticMetaObject,
            &Form25::staticMetaObject, &MultiText::staticMetaObject, &runtya::staticMetaObject,
            &add_edit::staticMetaObject, &add_list::staticMetaObject, &add_main::staticMetaObject,
            &add_setup::staticMetaObject, &Form18::staticMetaObject, &File_sub::staticMetaObject,
            &add_print1::staticMetaObject,
        };
        // clang-format on
        int previous = ExitCloseFirst;
        // Ranks must rise strictly from ExitCloseFirst in the order listed, so no two classes
        // share a place and the list order is the close order.
        for (const QMetaObject* mo : order) {
            const int rank = ExitCloseRank(*mo);
            QVERIFY2(rank > previous, mo->className());
            // Only add_main, the address book, has a refusal that stops the exit. Every other
            // class's refusal does not stop it.
            QCOMPARE(ExitRefusalStops(*mo), QByteArray(mo->className()) == "add_main");
            previous = rank;
        }
        // Every real place lies below ExitCloseLast, which leaves the first and last places to the
        // probe rows.
        QVERIFY(previous < ExitCloseLast);
        // Her own window, the shut-down confirmation and the clock mascot stay to the end; the
        // panels' and meters' common classes have no place of their own.
        for (const QMetaObject* mo : {&Form1::staticMetaObject, &Form22::staticMetaObject, &Form23::staticMetaObject,
                                      &CommandPanel::staticMetaObject, &SystemMeter::staticMetaObject})
            QVERIFY2(ExitCloseRank(*mo) == 0, mo->className());
        // The loaded windows come out in that order, whatever order they were loaded in.
        startRunning();
        // These are loaded in the reverse of their places, to show that the loading order does not
        // matter.
        rt::form<Form25>();
        rt::form<Form14>();
        rt::form<Form13>();
        QStringList names;
        // Only the seven names in expected are kept, so any other windows that ExitCloseOrder
        // lists do not affect the comparison. Only their relative order is checked.
        for (const ExitCloseRow& row : ExitCloseOrder()) names << row.window;
        const QStringList expected = {"Form5", "Form10_a", "Form13", "Form14", "Form15", "Form19", "Form25"};
        QStringList loadedOfThese;
        for (const QString& n : names)
            if (expected.contains(n)) loadedOfThese << n;
        QCOMPARE(loadedOfThese, expected);
    }

    // Every window class the program can load says a place that reads, or none: a place that
    // does not read would leave its window open at the exit.
    void everyWindowsPlaceReads() {
        const std::vector<const QMetaObject*>& classes = rt::WindowClasses();
        // The list knows windows that nothing here has loaded.
        for (const QMetaObject* mo : {&add_print1::staticMetaObject, &Form18::staticMetaObject,
                                      &Form22::staticMetaObject, &Form10_8::staticMetaObject})
            QVERIFY2(std::find(classes.begin(), classes.end(), mo) != classes.end(), mo->className());
        for (const QMetaObject* mo : classes) {
            bool readable = false;
            // The rank is thrown away. Only the out flag matters, and a class with no place still
            // counts as readable.
            ExitCloseRank(*mo, &readable);
            QVERIFY2(readable, mo->className());
        }
    }

    // A place that does not read is told as an error, not taken for "no place" in silence.
    void aPlaceThatDoesNotReadIsReported_data() {
        QTest::addColumn<const QMetaObject*>("window");
        QTest::addColumn<QString>("place");
        QTest::newRow("a letter for a digit") << &MistypedPlace::staticMetaObject << "8O";
        QTest::newRow("before every window") << &PlaceZero::staticMetaObject << "0";
    }
    void aPlaceThatDoesNotReadIsReported() {
        QFETCH(const QMetaObject*, window);
        QFETCH(QString, place);
        // Expects one critical message made of the class name, a colon, and the place in quotes,
        // for example ^MistypedPlace: .*"8O". QtTest fails the test if that message is not
        // emitted.
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(QStringLiteral("^%1: .*\"%2\"").arg(window->className(), place)));
        // The flag starts true so the test shows that ExitCloseRank clears it.
        bool readable = true;
        // Rank 0 is the same value as "no place"; only the cleared flag tells the two apart.
        QCOMPARE(ExitCloseRank(*window, &readable), 0);
        QVERIFY(!readable);
    }

    // A window that a closing window loads on its way out is closed too when its place comes.
    void windowLoadedWhileClosingIsClosed() {
        TableGuard guard;
        startRunning();
        // Only ProbeA is loaded when the exit begins. ProbeB is not loaded yet.
        rt::form<ProbeA>();
        ExitCloseTable().push_back(exitCloseRow<ProbeA>(ExitCloseFirst));
        ExitCloseTable().push_back(exitCloseRow<ProbeB>(ExitCloseLast));
        // Loads ProbeB while the exit is closing ProbeA, so ProbeB exists only after the exit has
        // started.
        ProbeA::onAsk = [] { rt::form<ProbeB>(); };
        QuitAssistant(0);
        // ProbeB was still asked and closed, so whether a window is loaded is checked when its
        // place comes, not once at the start of the exit.
        QCOMPARE(visits.size(), 2);
        QCOMPARE(visits[1].window, QString("Probe2"));
        QVERIFY(!rt::isLoaded<ProbeA>() && !rt::isLoaded<ProbeB>());
    }

    void shutDownPaths_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("confirms");
        // The confirmation appears only when option 14 is on and the reason is 0, 1 or 99. A
        // session end (2) or the task manager (3) ends her at once.
        QTest::newRow("end mark, option") << 99 << true << true;
        QTest::newRow("user, option") << 0 << true << true;
        QTest::newRow("code, option") << 1 << true << true;
        QTest::newRow("session ends, option") << 2 << true << false;
        QTest::newRow("task manager, option") << 3 << true << false;
        QTest::newRow("end mark, no option") << 99 << false << false;
        QTest::newRow("user, no option") << 0 << false << false;
    }
    void shutDownPaths() {
        QFETCH(int, reason);
        QFETCH(bool, option);
        QFETCH(bool, confirms);
        withShutDownOption(option);
        QuitAssistant(reason);
        // While the confirmation is shown the program has not ended yet, and showing it makes no
        // shut-down request.
        QCOMPARE(rt::isLoaded<Form22>(), confirms);
        QCOMPARE(fx->endSystemCalls, confirms ? 0 : 1);
        QCOMPARE(fx->env.fakes.shutDown->requests, 0);
        if (confirms) {
            Form22& c = rt::form<Form22>();
            QVERIFY(c.Visible());
            QVERIFY(fx->env.fakes.topmost->isTopmost(&c));
            // Its close box does nothing: only its buttons end the program.
            QVERIFY(!rt::unload<Form22>(rt::FormControlMenu));
        }
    }

    void secondRequestEndsWithoutRewriting() {
        withShutDownOption(true);
        // Closing her window from its control menu is a user request, which with the option on
        // leads to the confirmation.
        rt::unload<Form1>(rt::FormControlMenu);
        QVERIFY(rt::isLoaded<Form22>());
        // Taken after the first exit has written sys.ini, as the value that must stay unchanged.
        const QByteArray written = fx->readFile("sys.ini");
        // The session ends while the confirmation counts: the windows the exit closed would
        // come back at their design values if the exit ran again.
        Module().HomeLeft = 1;
        // A session end while the confirmation is open ends the program straight away. The unload
        // itself still returns false.
        QVERIFY(!rt::unload<Form1>(rt::AppWindows));
        QCOMPARE(fx->endSystemCalls, 1);
        QCOMPARE(fx->readFile("sys.ini"), written);
        // Form6, which the first exit closed, is not loaded again.
        QVERIFY(!rt::isLoaded<Form6>());
        QCOMPARE(fx->env.fakes.shutDown->requests, 0);
    }

    void earlyExitKeepsTheHeartbeatStopped() {
        fx->writeSettings([](SettingsFile& s) { s.setOption(14, true); });
        fx->start();
        // 1000 ms is before the start-up timer's five seconds, so her exit comes before the
        // heartbeat has started.
        fx->env.advance(1000);
        QuitAssistant(0);
        QVERIFY(rt::isLoaded<Form22>());
        fx->env.advance(6000); // past the start-up timer's five seconds
        // The heartbeat timers keep interval 0 after start-up time has passed, so the start-up
        // timer firing late does not start them.
        for (rt::Timer* t :
             {&f1().Timer1, &f1().Timer2, &f1().Timer3, &f1().Timer4, &f1().Timer5, &f1().Timer6})
            QCOMPARE(t->Interval(), 0);
        f1().Timer7_Timer(); // even a tick that was already due starts nothing
        // A tick called by hand still leaves Timer1's interval at 0.
        QCOMPARE(f1().Timer1.Interval(), 0);
        QVERIFY(rt::isLoaded<Form22>());
        QCOMPARE(fx->env.fakes.shutDown->requests, 0);
    }

    // ---- a window that may stop the exit

    void refusalThatStopsTheExit() {
        TableGuard guard;
        startRunning([](SettingsFile& s) { s.setOption(7, true); });
        rt::form<Form25>();
        rt::form<ProbeA>();
        // The third argument makes ProbeA's refusal one that stops the exit. Although ProbeA has
        // the last place, the visit below shows it is asked first.
        ExitCloseTable().push_back(exitCloseRow<ProbeA>(ExitCloseLast, true));
        ProbeA::refuse = true;
        // A second request of hers while the question is open waits for its answer.
        ProbeA::onAsk = [] { QuitAssistant(0); };
        // Snapshot of the log, so the test can later show that the log only grew and gained no end
        // line.
        const QString logBefore = rt::decodeCp932(fx->readFile("log_data.log"));

        QuitAssistant(0);
        // Only one visit, so the nested QuitAssistant from onAsk did not ask ProbeA a second time.
        QCOMPARE(visits.size(), 1);
        // Asked before anything else: nothing was written, stopped or closed.
        QVERIFY(!visits[0].settingsWritten);
        // The heartbeat interval is still 70 at asking time, so nothing had been stopped yet.
        QCOMPARE(visits[0].queueTimer, 70);
        QVERIFY(rt::isLoaded<ProbeA>());
        // After the refusal the quitting flag is cleared again and the program has not been ended.
        QVERIFY(!Module().Quitting);
        QCOMPARE(fx->endSystemCalls, 0);
        QCOMPARE(fx->readFile("sys.ini"), settingsBefore);
        QVERIFY(!rt::decodeCp932(fx->readFile("log_data.log")).contains("End "));
        QVERIFY(rt::decodeCp932(fx->readFile("log_data.log")).startsWith(logBefore));
        // "1" means the log is still open.
        QCOMPARE(f1().Text6->Text(), QString("1"));
        QVERIFY(f1().Timer1.running() && f1().Timer3.running());
        QVERIFY(f1().Visible() && rt::isLoaded<Form25>() && rt::isLoaded<Form15>());

        // She goes on speaking, and the next request, answered yes, ends her.
        QueueMessage("0801");
        // The queue drains within 30 s of simulated time, which shows the heartbeat still runs
        // after the refused exit.
        QVERIFY(fx->env.scheduler().advanceUntil([] { return f1().List1->ListCount() == 0; }, 30000));
        // With refuse off and the hook removed, the next request goes through every step and ends
        // the program.
        ProbeA::refuse = false;
        ProbeA::onAsk = nullptr;
        QuitAssistant(0);
        QVERIFY(!rt::isLoaded<ProbeA>());
        QCOMPARE(fx->endSystemCalls, 1);
        QVERIFY(rt::decodeCp932(fx->readFile("log_data.log")).contains("End Merrowin "));
    }

    void plainRefusalDoesNotStopTheExit() {
        TableGuard guard;
        startRunning();
        rt::form<ProbeA>();
        // A row without the third argument has a refusal that does not stop the exit. ProbeA stays
        // loaded, but the settings are written and the program ends.
        ExitCloseTable().push_back(exitCloseRow<ProbeA>(ExitCloseLast));
        ProbeA::refuse = true;
        QuitAssistant(0);
        QVERIFY(rt::isLoaded<ProbeA>());
        QCOMPARE(visits.size(), 1);
        QVERIFY(visits[0].settingsWritten);
        QCOMPARE(fx->endSystemCalls, 1);
    }

    // ---- the shut-down confirmation

    void exitClosesTheLauncherEditor() {
        // runtya has a place in the close order, so the exit unloads it even though it is shown.
        rt::form<runtya>().Show();
        QuitAssistant(1);
        QVERIFY(!rt::isLoaded<runtya>());
    }

    void countdownText_data() {
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("text");
        // The integer part is hundredths/100 and the fraction is two digits with a zero in front
        // when needed, written in full-width digits around an ASCII dot. For example 407 gives ４
        // and ０７, so "４.０７", and 50 gives "０.５０".
        QTest::newRow("first tick") << 998 << "９.９８";
        QTest::newRow("below a second") << 50 << "０.５０";
        QTest::newRow("zero") << 0 << "０.００";
        QTest::newRow("tenths") << 407 << "４.０７";
    }
    void countdownText() {
        QFETCH(int, hundredths);
        QFETCH(QString, text);
        QCOMPARE(Form22::CountdownText(hundredths), text);
    }

    void countdownFollowsTheClock_data() {
        QTest::addColumn<qint64>("clockJumpMs");
        QTest::addColumn<int>("shutDownAtMs");
        QTest::addColumn<QString>("afterJump");
        // The count runs on the monotonic clock: setting the wall clock either way changes
        // nothing of the user's time to cancel.
        QTest::newRow("steady clock") << qint64(0) << 10000 << "８.９８";
        QTest::newRow("clock set ahead 5 s") << qint64(5000) << 10000 << "８.９８";
        QTest::newRow("clock set ahead a day") << qint64(86400000) << 10000 << "８.９８";
        QTest::newRow("clock set back an hour") << qint64(-3600000) << 10000 << "８.９８";
    }
    void countdownFollowsTheClock() {
        QFETCH(qint64, clockJumpMs);
        QFETCH(int, shutDownAtMs);
        QFETCH(QString, afterJump);
        withShutDownOption(true);
        QuitAssistant(99);
        Form22& c = rt::form<Form22>();
        // 10 ms after the request the count shows "９.９８". After 990 more ms it shows "８.９９".
        fx->env.advance(10);
        QCOMPARE(c.Label3->Caption(), QString("９.９８"));
        QCOMPARE(c.Label2->Caption(), QString("自動シャットダウンまで"));
        fx->env.advance(990);
        QCOMPARE(c.Label3->Caption(), QString("８.９９"));
        // The fake wall clock is moved. Each row expects the same caption after the next 10 ms, so
        // the count is not affected by the wall clock.
        fx->env.fakes.clock->set(fx->env.fakes.clock->now().addMSecs(clockJumpMs));
        fx->env.advance(10);
        QCOMPARE(c.Label3->Caption(), afterJump);
        // This brings the fake time to 9990 ms, one tick before the ten seconds run out, and the
        // caption reads zero with no request made yet.
        fx->env.advance(shutDownAtMs - 1010 - 10);
        QCOMPARE(c.Label3->Caption(), QString("０.００"));
        QCOMPARE(fx->env.fakes.shutDown->requests, 0);
        // At 10000 ms exactly one request is sent, the status caption changes and both buttons are
        // disabled.
        fx->env.advance(10);
        QCOMPARE(fx->env.fakes.shutDown->requests, 1);
        QCOMPARE(c.Label2->Caption(), QString("シャットダウン中"));
        QVERIFY(!c.Command1->isEnabled() && !c.Command2->isEnabled());
        QCOMPARE(fx->endSystemCalls, 1);
        // One more second brings no second request and no second end.
        fx->env.advance(1000);
        QCOMPARE(fx->env.fakes.shutDown->requests, 1);
        QCOMPARE(fx->endSystemCalls, 1);
    }

    void buttonsAndFailures_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("status");
        QTest::newRow("shut down now") << "now" << false << 1 << "シャットダウン中";
        QTest::newRow("shut down now, refused") << "now" << true << 1 << "シャットダウン中止";
        QTest::newRow("count ends, refused") << "wait" << true << 1 << "シャットダウン中止";
        QTest::newRow("cancel") << "cancel" << false << 0 << "シャットダウン中止";
    }
    void buttonsAndFailures() {
        QFETCH(QString, how);
        QFETCH(bool, refused);
        QFETCH(int, requests);
        QFETCH(QString, status);
        withShutDownOption(true);
        // The fake's result decides whether the request succeeds. The failure text is what a
        // refused request reports, and the message box is expected to contain it.
        fx->env.fakes.shutDown->result = !refused;
        fx->env.fakes.shutDown->failure = "logind refused the request";
        if (refused) fx->env.fakes.boxes->expect(plat::mb::Ok, "logind refused the request");
        QuitAssistant(0);
        Form22& c = rt::form<Form22>();
        // 500 ms into the count, so each button is pressed while the countdown is still running.
        fx->env.advance(500);
        if (how == "now") c.Command1->click();
        if (how == "cancel") c.Command2->click();
        if (how == "wait") fx->env.advance(10000);
        // Cancel sends no request. Every path, including cancel, ends the program once and stops
        // the countdown timer.
        QCOMPARE(fx->env.fakes.shutDown->requests, requests);
        QCOMPARE(c.Label2->Caption(), status);
        QCOMPARE(fx->endSystemCalls, 1);
        QVERIFY(!c.Timer1.running());
        // A message box appears only when the request is refused.
        QCOMPARE(fx->env.fakes.boxes->shown.size(), refused ? 1 : 0);
    }

    // The system's answer may be slow in coming: she waits for it without ending, and a
    // refusal that comes late is still told before she ends.
    void lateRefusalIsStillTold() {
        withShutDownOption(true);
        // The fake holds its answer until held() is called, so the request stays open.
        fx->env.fakes.shutDown->holdAnswer = true;
        QuitAssistant(0);
        Form22& c = rt::form<Form22>();
        c.Command1->click();
        QCOMPARE(fx->env.fakes.shutDown->requests, 1);
        QCOMPARE(c.Label2->Caption(), QString("シャットダウン中"));
        // Ten seconds pass and she still has not ended while the answer is outstanding.
        fx->env.advance(10000);
        QCOMPARE(fx->endSystemCalls, 0);
        fx->env.fakes.boxes->expect(plat::mb::Ok, "応答しません");
        // The late answer delivers a failure text. The box is shown, the status changes and only
        // then is the program ended.
        fx->env.fakes.shutDown->held("シャットダウンの命令（systemctl）が応答しません。");
        QCOMPARE(c.Label2->Caption(), QString("シャットダウン中止"));
        QCOMPARE(fx->endSystemCalls, 1);
    }

    // ---- the launcher bar

    void barLoadsWithItsMessageAndShowsTheTitles() {
        // Each line is title,command. The "-" line has an empty command, and the file has four
        // entries for six slots.
        fx->writeFile("ランチャ.ini",
                      cp932("メモ帳,mousepad\nブラウザ,x-www-browser\n-,\n端末,x-terminal-emulator\n"));
        fx->writeSettings({});
        fx->start();
        // Form1's ysTransForm1 is enabled only after the bar has loaded.
        QVERIFY(!f1().ysTransForm1->Enabled());
        Form25& bar = barLoaded();
        QVERIFY(f1().ysTransForm1->Enabled());
        QVERIFY(bar.Visible());
        // Titles are shown as given, "-" included. The two slots with no line in the file stay
        // blank.
        const QStringList titles{"メモ帳", "ブラウザ", "-", "端末", "", ""};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(bar.Label1(i)->Caption(), titles[i]);
        QCOMPARE(bar.Label1(0)->font().family(), UiFontName());
        QCOMPARE(bar.Label1(0)->font().pointSizeF(), 8.0);
        // Picture2(0) holds the idle image that every slot shows at rest. The test at press time
        // shows that Picture2(1) is the pressed image.
        QCOMPARE(bar.Picture1(0)->Picture(), bar.Picture2(0)->Picture());
        QVERIFY(!bar.Picture2(0)->Picture().isNull());
    }

    void pressStartsTheTarget_data() {
        QTest::addColumn<bool>("onLabel");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("releaseOutside");
        QTest::newRow("left on the picture") << false << int(Qt::LeftButton) << false;
        QTest::newRow("left on the title") << true << int(Qt::LeftButton) << false;
        QTest::newRow("right button") << false << int(Qt::RightButton) << false;
        QTest::newRow("released outside") << true << int(Qt::LeftButton) << true;
    }
    void pressStartsTheTarget() {
        QFETCH(bool, onLabel);
        QFETCH(int, button);
        QFETCH(bool, releaseOutside);
        fx->writeFile("ランチャ.ini", cp932("メモ帳,mousepad notes.txt\n-,\n"));
        fx->writeSettings({});
        fx->start();
        Form25& bar = barLoaded();
        fx->quiet();
        QWidget* w = onLabel ? static_cast<QWidget*>(bar.Label1(0)) : bar.Picture1(0);
        // The press only marks the slot: caption "go" and the pressed image appear, and nothing is
        // started until the button is released.
        QTest::mousePress(w, Qt::MouseButton(button), {}, QPoint(5, 5));
        QCOMPARE(bar.Label1(0)->Caption(), QString("go"));
        QCOMPARE(bar.Picture1(0)->Picture(), bar.Picture2(1)->Picture());
        QVERIFY(fx->env.fakes.launcher->started.isEmpty());
        // Releasing far outside the widget still starts the target, and so does the right button,
        // as the rows expect.
        QTest::mouseRelease(w, Qt::MouseButton(button), {},
                            releaseOutside ? QPoint(-400, 300) : QPoint(5, 5));
        QCOMPARE(bar.Label1(0)->Caption(), QString("メモ帳"));
        QCOMPARE(bar.Picture1(0)->Picture(), bar.Picture2(0)->Picture());
        QCOMPARE(fx->env.fakes.launcher->started.size(), 1);
        // The command line is passed exactly as the file gives it, and the working folder is the
        // install folder.
        QCOMPARE(fx->env.fakes.launcher->started[0].commandLine, QString("mousepad notes.txt"));
        QCOMPARE(QDir(fx->env.fakes.launcher->started[0].workingDir), QDir(fx->env.installFolder()));
        // One announcement is queued: "1601", then the slot's title, then MessageText(16, 1, 0).
        QCOMPARE(fx->queue(), QStringList{"1601メモ帳" + MessageText(16, 1, 0)});
    }

    void slotsWithoutAProgramOrThatFail_data() {
        QTest::addColumn<QString>("launcherFile");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("captionAfter");
        QTest::addColumn<bool>("announced");
        // For an empty slot the caption becomes "×" and nothing is started or announced. When the
        // start fails, a box shows the command and the failure and the caption returns. With no
        // title the command still starts and the announcement has an empty title.
        QTest::newRow("empty slot") << "-,\n"
                                    << ""
                                    << "×" << false;
        QTest::newRow("cannot start") << "壊れた,nosuch-program -x\n"
                                      << "program not found: nosuch-program"
                                      << "壊れた" << false;
        QTest::newRow("no title") << ",mousepad\n"
                                  << ""
                                  << "" << true;
    }
    void slotsWithoutAProgramOrThatFail() {
        QFETCH(QString, launcherFile);
        QFETCH(QString, failure);
        QFETCH(QString, captionAfter);
        QFETCH(bool, announced);
        fx->writeFile("ランチャ.ini", cp932(launcherFile));
        fx->writeSettings({});
        fx->start();
        Form25& bar = barLoaded();
        fx->quiet();
        fx->env.fakes.launcher->failWith(failure);
        if (!failure.isEmpty()) fx->env.fakes.boxes->expect(plat::mb::Ok, "nosuch-program -x");
        // The handlers are called directly with button 1, which stands for a left press and
        // release on slot 0.
        bar.Picture1_MouseDown(0, 1, 0, 0, 0);
        bar.Picture1_MouseUp(0, 1, 0, 0, 0);
        QCOMPARE(bar.Label1(0)->Caption(), captionAfter);
        QCOMPARE(fx->queue(), announced ? QStringList{"1601" + MessageText(16, 1, 0)} : QStringList());
        // The start is tried in every row except the empty slot, where there is no command.
        QCOMPARE(fx->env.fakes.launcher->started.size(), failure.isEmpty() && !announced ? 0 : 1);
        if (!failure.isEmpty()) QVERIFY(fx->env.fakes.boxes->shown.value(0).text.contains(failure));
    }

    void slidesOutAndIn() {
        fx->writeSettings({});
        fx->start();
        Form25& bar = barLoaded();
        // open is the left edge when the whole BarWidth is on screen. closed leaves only
        // ClosedShowing visible.
        const int open = screenWidth() - Form25::BarWidth, closed = screenWidth() - Form25::ClosedShowing;
        // Right after loading, the bar may be part-way through its slide, so only the range is
        // checked.
        QVERIFY(bar.Left() >= open && bar.Left() <= closed);
        fx->env.advance(1000);
        QCOMPARE(bar.Left(), closed);
        QVERIFY(!bar.Timer1.running());
        QTest::mouseClick(bar.Command1, Qt::LeftButton, {}, QPoint(20, 15));
        QVERIFY(bar.Command2->Visible());
        // One 10 ms tick moves the bar by one SlideStep.
        fx->env.advance(10);
        QCOMPARE(bar.Left(), closed - Form25::SlideStep);
        fx->env.advance(1000);
        QCOMPARE(bar.Left(), open);
        QVERIFY(!bar.Timer1.running());
        // Turning back half-way.
        QTest::mouseClick(bar.Command2, Qt::LeftButton, {}, QPoint(20, 15));
        fx->env.advance(50);
        // 50 ms gives 5 ticks of slide back toward closed, so the bar stands at open + 5 *
        // SlideStep when it is turned round.
        QCOMPARE(bar.Left(), open + 5 * Form25::SlideStep);
        QTest::mouseClick(bar.Command1, Qt::LeftButton, {}, QPoint(20, 15));
        fx->env.advance(1000);
        QCOMPARE(bar.Left(), open);
    }

    void placement_data() {
        QTest::addColumn<bool>("lastPosition");
        QTest::addColumn<double>("top");
        // With option 1 on, the stored top 4321 is used. With it off, the bar sits at 11520 - 2000
        // = 9520 whatever top is stored.
        QTest::newRow("last position") << true << 4321.0;
        QTest::newRow("fixed place") << false << 11520.0 - 2000;
    }
    void placement() {
        QFETCH(bool, lastPosition);
        QFETCH(double, top);
        fx->writeSettings([lastPosition](SettingsFile& s) {
            s.setOption(1, lastPosition);
            s.launcherTop = 4321;
        });
        fx->start();
        QCOMPARE(double(barLoaded().Top()), top);
    }

    void dragsUpAndDown() {
        fx->writeSettings({});
        fx->start();
        Form25& bar = barLoaded();
        const int top = bar.Top(), left = bar.Left();
        // Pressed with button 1 at y=100 and moved to y=400, the bar's top moves by the same 300.
        bar.ysTransForm1_MouseDown(1, 0, 3000, 100);
        bar.ysTransForm1_MouseMove(1, 0, 3000, 400);
        QCOMPARE(bar.Top(), top + 300);
        // With a button mask of 3 the move is ignored, and the top stays at the value reached
        // before.
        bar.ysTransForm1_MouseMove(3, 0, 3000, 900); // two buttons held
        QCOMPARE(bar.Top(), top + 300);
        QCOMPARE(bar.Left(), left);
        // The exit keeps where it was left.
        QuitAssistant(3);
        QCOMPARE(SettingsFile::read(fx->env.path("sys.ini")).launcherTop, double(top + 300));
    }

    // ---- the profile card and the taskbar title window

    void cardClosesAtAnyClick_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("heading") << "heading";
        QTest::newRow("name") << "name";
        QTest::newRow("sketch") << "sketch";
        QTest::newRow("other characters") << "others";
        QTest::newRow("background") << "card";
    }
    void cardClosesAtAnyClick() {
        QFETCH(QString, where);
        fx->start();
        fx->quiet();
        ShowProfileCard();
        Form13& card = rt::form<Form13>();
        QVERIFY(card.Visible());
        const QRect screen = fx->env.fakes.screen->screen;
        // The card is centred across the screen, within 15 units.
        QVERIFY(qAbs(card.Left() + card.Width() / 2 - screen.width() / 2) <= 15);
        QWidget* w = where == "heading"  ? card.Label1(1)
                     : where == "name"   ? card.Label1(2)
                     : where == "sketch" ? card.Picture1
                     : where == "others" ? static_cast<QWidget*>(card.Picture2)
                                         : static_cast<QWidget*>(&card);
        // The background click is made at (2,2), a point that the test expects to land on the card
        // itself.
        QTest::mouseClick(w, Qt::LeftButton, {}, where == "card" ? QPoint(2, 2) : QPoint(5, 5));
        QVERIFY(!rt::isLoaded<Form13>());
    }

    void marqueeScrolls() {
        fx->start();
        fx->quiet();
        Form14& t = rt::form<Form14>();
        t.Show();
        // Before the first tick the caption is the plain name.
        QCOMPARE(t.Caption(), QString("Merrowin"));
        const QString text = Form14::MarqueeText;
        fx->env.advance(300);
        // Each 300 ms tick shows 12 characters starting one place further on: tick 1 starts at 0,
        // tick 2 at 1.
        QCOMPARE(t.Caption(), text.left(12));
        fx->env.advance(300);
        QCOMPARE(t.Caption(), text.mid(1, 12));
        // last is size - 12. After last - 2 further ticks the start is last - 1, and the next tick
        // wraps back to 0. For size 20, last is 8, the start reaches 7, then 0.
        const int last = int(text.size()) - 12;
        fx->env.advance(300 * (last - 2));
        QCOMPARE(t.Caption(), text.mid(last - 1, 12));
        fx->env.advance(300);
        QCOMPARE(t.Caption(), text.left(12));
    }

    void taskbarCloseAsksHerToLeave_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("user") << 0 << true;
        QTest::newRow("task manager") << 3 << true;
        QTest::newRow("option cleared") << 1 << false;
    }
    void taskbarCloseAsksHerToLeave() {
        QFETCH(int, reason);
        QFETCH(bool, leaves);
        startRunning();
        rt::form<Form14>().Show();
        // The queue is emptied so that queueCodes holds only what closing the taskbar window adds.
        f1().List1->Clear();
        // The unload returns true for every row, so the taskbar window closes. Only reasons 0 and
        // 3 queue the goodbye.
        QVERIFY(rt::unload<Form14>(reason));
        const QStringList goodbye{"0821", "0822"};
        QCOMPARE(fx->queueCodes(), leaves ? goodbye : QStringList());
        // The goodbye sets Timer2 and Timer3 to interval 0, while Timer1 and Timer5 keep running.
        // Without the goodbye the intervals stay at 500 and 1000.
        QCOMPARE(f1().Timer2.Interval(), leaves ? 0 : 500);
        QCOMPARE(f1().Timer3.Interval(), leaves ? 0 : 1000);
        QVERIFY(f1().Timer1.running() && f1().Timer5.running());
        // The quitting flag is still 0: the end comes only after she has said the goodbye.
        QCOMPARE(Module().QuittingFlag, 0);
        // The goodbye carries the end mark: she says it, then the program ends.
        const bool ended = fx->env.scheduler().advanceUntil([this] { return fx->endSystemCalls > 0; }, 60000);
        QCOMPARE(ended, leaves);
    }

    // The open address book keeps its unsaved work (キャンセル to 終了確認): she stays exactly
    // as before the goodbye was asked for, and a later goodbye still ends the program.
    void aRefusedExitLeavesHerAsBefore_data() {
        QTest::addColumn<QString>("goodbye");
        QTest::newRow("panel's quit button") << "panel";
        QTest::newRow("compact panel's quit button") << "compact";
        QTest::newRow("taskbar button closed") << "taskbar";
    }
    void aRefusedExitLeavesHerAsBefore() {
        QFETCH(QString, goodbye);
        startRunning();
        Form25& bar = barLoaded();
        // The address book's data and setup files are empty, so it opens with nothing loaded.
        fx->writeFile("ｱﾄﾞﾚｽ/mst_data.csv", QByteArray());
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        QVERIFY(rt::form<add_main>().Visible());
        fake::MessageBoxes& boxes = *fx->env.fakes.boxes;
        // True once a box with the end-confirmation title has been shown, which is the address
        // book asking about its unsaved work.
        const auto askedToEnd = [&boxes] {
            for (const auto& b : boxes.shown)
                if (b.title == QStringLiteral("終了確認")) return true;
            return false;
        };
        // The quit button is reached either through the full panel Form10 or the compact panel
        // Form10_a, both handled as CommandPanel.
        CommandPanel& panel = goodbye == "compact" ? static_cast<CommandPanel&>(rt::form<Form10_a>())
                                                   : static_cast<CommandPanel&>(rt::form<Form10>());
        const auto sayGoodbye = [&] {
            if (goodbye == "taskbar") {
                rt::form<Form14>().Show();
                QVERIFY(rt::unload<Form14>(0));
            } else {
                panel.Show();
                panel.Picture6_MouseDown();
                panel.Picture6_MouseUp();
            }
        };
        // The dictionary block was open when the quit came.
        panel.Picture3_MouseUp();
        QCOMPARE(panel.dictionaryState(), CommandPanel::DictionaryState::Open);
        boxes.expect(plat::mb::Cancel, "データは保存されません。");
        sayGoodbye();
        // Up to 120 s for the goodbye to be spoken and the book to ask. The 3 s after that show
        // that no end follows.
        QVERIFY(fx->env.scheduler().advanceUntil(askedToEnd, 120000));
        fx->env.advance(3000);
        QCOMPARE(fx->endSystemCalls, 0);
        QVERIFY(rt::form<add_main>().Visible());

        // Everything the goodbye changed comes back: the quitting flag, the heartbeat intervals
        // 500 and 1000, the stopped quit timer, and every panel item enabled with no "×".
        QCOMPARE(Module().QuittingFlag, 0);
        QVERIFY(f1().Timer2.running() && f1().Timer3.running());
        QCOMPARE(f1().Timer2.Interval(), 500);
        QCOMPARE(f1().Timer3.Interval(), 1000);
        QVERIFY(!f1().QuitTimer.running());
        for (int i = 0; i < CommandPanel::ItemCount; ++i) {
            QVERIFY(panel.Picture2(i)->isEnabled() && panel.Label1(i)->isEnabled());
            QVERIFY(panel.Label1(i)->Caption() != QStringLiteral("×"));
        }
        QCOMPARE(panel.Label1(5)->Caption(), QStringLiteral("ｽｹｼﾞｭｰﾙ設定"));
        QCOMPARE(panel.dictionaryState(), CommandPanel::DictionaryState::Open);
        QCOMPARE(panel.Label2->Caption(), QStringLiteral("検索"));
        QCOMPARE(panel.Label3->Caption(), QStringLiteral("やめる"));
        QCOMPARE(panel.Label4->Caption(), QStringLiteral("登録"));
        for (QWidget* w : std::initializer_list<QWidget*>{panel.Picture3, panel.Picture4, panel.Picture5,
                                                         panel.Picture6, panel.Label3, panel.Label4})
            QVERIFY(w->isEnabled());
        // The quit button shows the picture QuitButtonPicture(false) again.
        QCOMPARE(panel.Picture6->Picture(), QuitButtonPicture(false));
        // The bar's six slots are enabled again and show the titles held in
        // Module().LauncherItems.
        for (int i = 0; i < 6; ++i) {
            QVERIFY(bar.Picture1(i)->isEnabled() && bar.Label1(i)->isEnabled());
            QCOMPARE(bar.Label1(i)->Caption(), Module().LauncherItems[size_t(i)]);
        }
        // A right click on her gives the mini window again.
        rt::form<Form5>().Hide();
        // A button-2 press and release on her shows that her mouse handling still works after the
        // refusal.
        f1().ysTransForm1_MouseDown(2, 0, 1500, 3000);
        f1().ysTransForm1_MouseUp(2, 0, 1500, 3000);
        QVERIFY(rt::form<Form5>().Visible());
        LeaveMiniMode();

        // Asked again, with the book let go this time, she leaves.
        boxes.expect(plat::mb::Ok, "データは保存されません。");
        // The shown list is cleared so the second round starts with no boxes recorded.
        boxes.shown.clear();
        sayGoodbye();
        QVERIFY(fx->env.scheduler().advanceUntil([this] { return fx->endSystemCalls > 0; }, 120000));
    }

    // At the session's end (a logout, a shut-down of the machine) nobody is there to answer:
    // the open address book asks nothing and she ends as by her own exit, writing her end
    // line and settings. Nor is closing her taskbar button on the way out taken for a goodbye.
    void theSessionsEndAsksNothing() {
        startRunning();
        fx->writeFile("ｱﾄﾞﾚｽ/mst_data.csv", QByteArray());
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        QVERIFY(rt::form<add_main>().Visible());
        rt::form<Form14>().Show();
        // If the book did ask, this Cancel answer would keep her open. failOnPendingAtEnd is
        // turned off because the box is expected never to be used.
        fx->env.fakes.boxes->expect(plat::mb::Cancel, "データは保存されません。"); // should it ask, it keeps her
        fx->env.fakes.boxes->failOnPendingAtEnd = false;
        // sys.ini is removed first, so its return can only come from the exit writing it.
        QVERIFY(QFile::remove(fx->env.path("sys.ini")));

        // Ending the session with AppWindows asks nothing and unloads add_main. Closing the
        // taskbar window on the way out queues neither goodbye code.
        QVERIFY(!rt::unload<Form1>(rt::AppWindows));
        QVERIFY(fx->env.fakes.boxes->shown.isEmpty());
        QVERIFY(!rt::isLoaded<add_main>());
        QCOMPARE(fx->endSystemCalls, 1);
        QVERIFY(lines(fx->readFile("log_data.log")).last().startsWith("End Windows "));
        QVERIFY(QFile::exists(fx->env.path("sys.ini")));
        QVERIFY(!fx->queueCodes().contains("0821") && !fx->queueCodes().contains("0822"));
    }
};

// Creates the application object and runs each private slot in turn, with init and cleanup around
// every test.
QTEST_MAIN(TestExitAndLauncher)
#include "test_exit_and_launcher.moc"
