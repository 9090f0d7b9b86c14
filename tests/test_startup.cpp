// From Main to an assistant who speaks: the start-up queue, the launcher file, the
// restore of the settings in its order, the start-up timer, a missing message map.

#include "core/AssistantWindow.h"
#include "core/ClockMascot.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "schedule/ScheduleBook.h"
#include "core/InstanceLock.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/Startup.h"
#include "core/OptionStore.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"

#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QRandomGenerator>
#include <QtTest>

// Each test function, and each data row of one, gets a fresh AssistantFixture from init; cleanup
// releases the instance lock before dropping the fixture, so no test inherits another's files,
// forms or lock.
class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    // ReleaseInstanceLock runs after every test, including those that never took the lock and
    // oneAssistantPerFolder, which has already released it, so a second release must do no harm.
    void cleanup() {
        ReleaseInstanceLock();
        fx.reset();
    }

    // Each row lists option numbers to switch on and the message codes the start queues, in order.
    // Option 16 alone adds 1419, so in the full row options 15 and 19 account for 1418 and 1423;
    // option 6 adds 1403 right after 1420, and 1422 closes every row.
    void startupQueue_data() {
        QTest::addColumn<QList<int>>("on");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("first start") << QList<int>{} << QStringList{"1401", "1402", "1420", "1422"};
        QTest::newRow("file organizer") << QList<int>{6} << QStringList{"1401", "1402", "1420", "1403", "1422"};
        QTest::newRow("everything")
            << QList<int>{6, 15, 16, 19} << QStringList{"1401", "1402", "1420", "1403", "1418", "1419", "1423", "1422"};
        QTest::newRow("cpu meter only") << QList<int>{16} << QStringList{"1401", "1402", "1420", "1419", "1422"};
    }
    // Settings are written before start because start reads them; only the codes are compared, not
    // the composed text of each message.
    void startupQueue() {
        QFETCH(QList<int>, on);
        QFETCH(QStringList, codes);
        fx->writeSettings([&](SettingsFile& s) {
            for (int k : on) s.setOption(k, true);
        });
        fx->start();
        QCOMPARE(fx->queueCodes(), codes);
    }

    // With the clock at 1 March 09:05, the first queued message must equal 1401 composed from
    // month 3, day 1, hour 9 and minute 5. The contains check also proves the month and hour
    // really appear in the text, each after a space.
    void greetingCarriesDateAndTime() {
        fx->env.fakes.clock->set(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 0)));
        fx->start();
        const QString greeting = fx->queue().value(0);
        QCOMPARE(greeting, ComposeMessage("1401", {3, 1, 9, 5}));
        QVERIFY(greeting.contains(" 3") && greeting.contains(" 9"));
        // The last one tells how long the start took: no time passes on the test clock.
        QCOMPARE(fx->queue().last(), ComposeMessage("1422", {0}));
    }

    // Times are seconds since midnight. Plain: 102.3456 - 100 = 2.3456 is expected as 2.345, so
    // the result is cut to whole milliseconds, not rounded. Midnight: now 1.0 is below start
    // 86399.5, so a day is added, giving 86400 - 86399.5 + 1.0 = 1.5.
    void startupDurationCrossesMidnight_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("seconds");
        QTest::newRow("plain") << 100.0 << 102.3456 << 2.345;
        QTest::newRow("midnight") << 86399.5 << 1.0 << 1.5;
        QTest::newRow("nothing") << 5.0 << 5.0 << 0.0;
    }
    void startupDurationCrossesMidnight() {
        QFETCH(double, start);
        QFETCH(double, now);
        QFETCH(double, seconds);
        QCOMPARE(StartupDuration(start, now), seconds);
    }

    // Names fill slots 0 to 5 and targets slots 6 to 11, so record n has name n and target n + 6.
    // The third record gives name "-" with an empty target. The quoted name keeps its comma, the
    // quoted target keeps its spaces without the text after the closing quote, and the fifth and
    // sixth slots stay empty because the file has only four records.
    void launcherItemsFromAFourRecordFile() {
        fx->writeFile("ランチャ.ini", rt::encodeCp932("メモ,mousepad\r\n端末,x-terminal-emulator\r\n-,\r\n"
                                                      "\"地図, 世界\",\"/opt/map tool/run\" --big\r\n"));
        fx->start();
        const auto& items = Module().LauncherItems;
        QCOMPARE(items[0], QString("メモ"));
        QCOMPARE(items[6], QString("mousepad"));
        QCOMPARE(items[2], QString("-"));
        QCOMPARE(items[8], QString());
        QCOMPARE(items[3], QString("地図, 世界"));
        QCOMPARE(items[9], QString("/opt/map tool/run"));
        QCOMPARE(items[4], QString());
        QCOMPARE(items[11], QString());
    }

    // Character 3 has a message map of her own; character 1 reads the default map.
    void chosenCharacterSpeaksHerOwnWordsFromTheStart_data() {
        QTest::addColumn<int>("character");
        QTest::addColumn<bool>("ownWords");
        QTest::newRow("character with her own map") << 3 << true;
        QTest::newRow("character with the default map") << 1 << false;
    }
    void chosenCharacterSpeaksHerOwnWordsFromTheStart() {
        QFETCH(int, character);
        QFETCH(bool, ownWords);
        fx->writeSettings([&](SettingsFile& s) { s.setCharacterNumber(character); });
        fx->start();
        // Row 0101 differs between the default map and the fox's own map.
        const QString said = MessageText(1, 1, 0);
        // The phrase occurs only in the own map's row, and the non-empty check shows the default
        // map still gives that row some text.
        QCOMPARE(said.contains(QStringLiteral("しかと納めましたわ")), ownWords);
        QVERIFY(!said.isEmpty());
    }

    // Option 1 is the pin; with it set, the saved top is taken into the module's home line at
    // once.
    void launcherBarGoesToItsSavedLine() {
        // The bar's home line comes from the settings file when its pin is set.
        fx->writeSettings([](SettingsFile& s) {
            s.launcherTop = 4321;
            s.setOption(1, true);
        });
        fx->start();
        QCOMPARE(Module().LauncherBarHome.Top, 4321.0);
        // The bar's form loads after start returns, so the scheduler is run for at most 30000 ms
        // until Form25 exists, and only then is its Top checked.
        QVERIFY(fx->env.scheduler().advanceUntil([] { return rt::isLoaded<Form25>(); }, 30000));
        QCOMPARE(rt::form<Form25>().Top(), 4321);
    }

    void shippedLauncherEntriesNameInstalledPrograms() {
        // The set-up command installs what the shipped entries start; an entry whose program
        // is missing greets a new user with "could not start".
        fx->start();
        // The loop walks the six target slots, 6 to 11, skips empty ones, and looks up the first
        // space-separated word of each target on the search path; at least four of the six shipped
        // entries must name a program.
        int named = 0;
        for (int i = 0; i < 6; ++i) {
            const QString target = Module().LauncherItems[size_t(i + 6)];
            if (target.isEmpty()) continue;
            ++named;
            const QString program = target.section(QLatin1Char(' '), 0, 0);
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), qPrintable(program + " is not installed"));
        }
        QVERIFY(named >= 4);
    }

    // Options 8, 9 and 10 are all on, and layout slot 2 holds "0".
    void restoreOrder() {
        fx->writeSettings([](SettingsFile& s) {
            s.setOption(8, true);
            s.setOption(9, true);
            s.setOption(10, true);
            s.setLayout(2, "0");
        });
        fx->start();
        Form6& f6 = rt::form<Form6>();
        // When both pins are set the second one wins.
        QCOMPARE(f6.Check9->Value(), 0);
        QCOMPARE(f6.Check10->Value(), 1);
        // Always on top comes before the layout: the layout-0 panel is made topmost first,
        // then the chosen layout's panel at the end of the load step.
        const auto& calls = fx->env.fakes.topmost->calls;
        // indexOf gives -1 for a call never made, so first8 > first0 also proves Form10_8 was made
        // topmost at all.
        const int first0 = calls.indexOf({"Form10", true});
        const int first8 = calls.indexOf({"Form10_8", true});
        QVERIFY(first0 >= 0 && first8 > first0);
        QVERIFY(calls.indexOf({"Form1", true}) >= 0);
        // After the load step the layout-0 panel is unloaded again and only the chosen layout's
        // panel remains.
        QVERIFY(!rt::isLoaded<Form10>());
        QVERIFY(rt::isLoaded<Form10_8>());
    }

    // With three skins, 0.0 picks the first and 0.999, just under one, the last.
    void randomSkinCanBeAnySkin_data() {
        QTest::addColumn<double>("random");
        QTest::addColumn<QString>("skin");
        QTest::newRow("first") << 0.0 << "0";
        QTest::newRow("last") << 0.999 << "2"; // three shipped skins
    }
    // Option 17 draws the skin at random, so the saved "1" in layout slot 0 is replaced and both
    // Text8 and Text9 show the drawn skin; File1 confirms exactly three skins are listed.
    void randomSkinCanBeAnySkin() {
        QFETCH(double, random);
        QFETCH(QString, skin);
        fx->writeSettings([](SettingsFile& s) {
            s.setOption(17, true);
            s.setLayout(0, "1");
        });
        fx->env.fakes.random->setDefault(random);
        fx->start();
        QCOMPARE(rt::form<Form6>().File1->ListCount(), 3);
        QCOMPARE(rt::form<Form6>().Text8->Text(), skin);
        QCOMPARE(rt::form<Form6>().Text9->Text(), skin);
    }

    void positionsCentredOrRestored() {
        fx->writeSettings([](SettingsFile& s) {
            s.form1Left = 1500;
            s.form1Top = 900;
            s.restLine = "7000";
        });
        fx->start();
        Form1& f1 = rt::form<Form1>();
        // Not asked to start where she stood: centred on the 1024 x 768 screen.
        QCOMPARE(f1.Left(), 15360 / 2 - 3000 / 2);
        QCOMPARE(f1.Top(), 11520 / 2 - 6000 / 2);
        QCOMPARE(Module().HomeLeft, double(f1.Left()));
        QCOMPARE(rt::form<Form23>().Text1->Text(), QString("1000"));
    }

    void positionsRestoredWhenAsked() {
        fx->writeSettings([](SettingsFile& s) {
            s.setOption(1, true);
            s.form1Left = 1500;
            s.form1Top = 900;
            s.clockLeft = 300;
            s.restLine = "7000";
        });
        fx->start();
        QCOMPARE(rt::form<Form1>().Left(), 1500);
        QCOMPARE(rt::form<Form1>().Top(), 900);
        QCOMPARE(Module().HomeTop, 900.0);
        QCOMPARE(rt::form<Form23>().Text1->Text(), QString("7000"));
    }

    // Timer1 stays at 0 until exactly 5000 ms of test time; the 4990 then 10 ms steps pin that
    // edge. At 5000 the timers get their intervals, Timer7 stays off, and since miniMode was 1 the
    // main form hides and Form5 shows.
    void heartbeatStartsFiveSecondsLater() {
        fx->writeSettings([](SettingsFile& s) { s.miniMode = 1; });
        fx->start();
        Form1& f1 = rt::form<Form1>();
        QCOMPARE(f1.Timer1.Interval(), 0);
        QCOMPARE(f1.Timer5.Interval(), 51); // the first-start speed 5
        fx->env.advance(4990);
        QCOMPARE(f1.Timer1.Interval(), 0);
        QVERIFY(f1.Visible());
        fx->env.advance(10);
        QCOMPARE(f1.Timer1.Interval(), 70);
        QCOMPARE(f1.Timer3.Interval(), 1000);
        QCOMPARE(f1.Timer6.Interval(), 2000);
        QVERIFY(!f1.Timer7.Enabled());
        QVERIFY(!f1.Visible()); // the mini window was in use at the last exit
        QVERIFY(rt::form<Form5>().Visible());
    }

    // Clicks on the main form stay disabled until the launcher bar's form has loaded, at most
    // 30000 ms of scheduled time later.
    void launcherBarComesWithItsMessage() {
        fx->start();
        Form1& f1 = rt::form<Form1>();
        QVERIFY(!f1.ysTransForm1->Enabled()); // no clicks before the launcher bar
        QVERIFY(fx->env.scheduler().advanceUntil([] { return rt::isLoaded<Form25>(); }, 30000));
        QVERIFY(f1.ysTransForm1->Enabled());
    }

    // The unparsable line does not stop the start; the slider check shows the message speed falls
    // back to its first-start value.
    void malformedSettingsStillStart() {
        fx->writeFile("sys.ini", "garbage\r\nop3=1\r\n");
        fx->start();
        QVERIFY(!StartupFailed());
        QCOMPARE(rt::form<Form6>().Check3->Value(), 1); // the first-start value of that line
        QCOMPARE(rt::form<Form6>().Slider1->Value(), int(SettingsFile::firstStart().messageSpeed));
    }

    // A save killed between writing its temporary file and the rename left that file beside the
    // real one; the next start removes it, and nothing else: every copy the user may have made
    // stays, whatever letters she named it with.
    void startRemovesLeftoversOfKilledSaves_data() {
        // Removal needs every part at once: a leading dot, the name of a file the program saves, a
        // folder it saves into, the temporary-file marker, then exactly six ASCII letters or
        // digits. Each kept row breaks one part: no dot, a foreign name, five or seven characters,
        // a dash or ö, a shorter marker, the temp folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("removed");
        QTest::newRow("sys.ini") << ".sys.ini.merrowin-tmp-QClOCI" << true;
        QTest::newRow("line settings") << ".com.ini.merrowin-tmp-IZTbGH" << true;
        QTest::newRow("letters and digits") << ".i_sys2.ini.merrowin-tmp-a1B2c3" << true;
        QTest::newRow("address book") << "ｱﾄﾞﾚｽ/.mst_data.csv.merrowin-tmp-krgEiF" << true;
        QTest::newRow("older address file") << ".add.dat.merrowin-tmp-Rq3xWz" << true;
        QTest::newRow("schedule day") << "ｽｹｼﾞｭｰﾙ/.2026年12月14日.txt.merrowin-tmp-cQAfYv" << true;
        QTest::newRow("dictionary index") << "辞書/.辞書.idx.merrowin-tmp-ZhvmxU" << true;
        QTest::newRow("dictionary entry") << "辞書/.00000012.dat.merrowin-tmp-liQBZf" << true;
        QTest::newRow("the real file") << "ｱﾄﾞﾚｽ/mst_data.csv" << false;
        QTest::newRow("her copy, lower case") << "sys.ini.backup" << false;
        QTest::newRow("her copy, capitals") << "sys.ini.BACKUP" << false;
        QTest::newRow("her copy, one capital") << "sys.ini.Backup" << false;
        QTest::newRow("her copy of the book") << "ｱﾄﾞﾚｽ/mst_data.csv.Backup" << false;
        QTest::newRow("her copy, two capitals") << "ｱﾄﾞﾚｽ/mst_data.csv.MyCopy" << false;
        QTest::newRow("her copy of a day") << "ｽｹｼﾞｭｰﾙ/2026年12月14日.txt.Kopie1" << false;
        QTest::newRow("her hidden copy") << ".sys.ini.MyCopy" << false;
        QTest::newRow("her copy named like ours") << "sys.ini.merrowin-tmp-QClOCI" << false;
        QTest::newRow("not a file we write") << ".notes.txt.merrowin-tmp-UhSjvA" << false;
        QTest::newRow("seven letters") << ".sys.ini.merrowin-tmp-XATtPoQ" << false;
        QTest::newRow("five letters") << ".sys.ini.merrowin-tmp-XATtP" << false;
        QTest::newRow("a mark of her own") << ".sys.ini.tmp-XATtPo" << false;
        QTest::newRow("a sign among the letters") << ".sys.ini.merrowin-tmp-XAT-Po" << false;
        QTest::newRow("a letter not of the alphabet") << ".sys.ini.merrowin-tmp-XATtPö" << false;
        QTest::newRow("a folder we do not write") << "temp/.sys.ini.merrowin-tmp-XATtPo" << false;
    }
    void startRemovesLeftoversOfKilledSaves() {
        QFETCH(QString, file);
        QFETCH(bool, removed);
        // Rows with a folder need it made before writing; the file exists before start, so
        // afterwards its presence must be the opposite of removed.
        QDir().mkpath(QFileInfo(fx->env.path(file)).absolutePath());
        fx->writeFile(file, "half a save\r\n");
        fx->start();
        QVERIFY(!StartupFailed());
        QCOMPARE(QFile::exists(fx->env.path(file)), !removed);
    }

    // A second assistant in the same folder says so and ends without writing; a lock left by a
    // program that is gone (killed, or from before the machine restarted) is taken over.
    void oneAssistantPerFolder_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("starts");
        QTest::newRow("no lock") << "none" << true;
        QTest::newRow("a running program") << "running" << false;
        QTest::newRow("a killed program") << "gone" << true;
        QTest::newRow("before a restart") << "other boot" << true;
    }
    // The lock file is written by hand as five lines: pid, program name, host name, machine id and
    // boot id.
    void oneAssistantPerFolder() {
        QFETCH(QString, holder);
        QFETCH(bool, starts);
        const QString folder = fx->env.installFolder();
        const QString lockPath = QDir(folder).filePath(InstanceLockFileName());
        QProcess other;
        other.setProgram("cat"); // waits on its input until it is closed
        if (holder != "none") {
            other.start();
            QVERIFY(other.waitForStarted());
            const qint64 pid = other.processId();
            // For the gone row cat is stopped and reaped first, so the recorded pid no longer
            // belongs to a running program.
            if (holder == "gone") {
                other.closeWriteChannel();
                QVERIFY(other.waitForFinished());
            }
            // The other-boot row writes a fixed boot line in place of the current bootUniqueId,
            // with a pid that is still running.
            const QByteArray boot = holder == "other boot" ? QByteArray("00000000-0000-0000-0000-000000000000")
                                                           : QSysInfo::bootUniqueId();
            fx->writeFile(InstanceLockFileName(), QByteArray::number(pid) + "\ncat\n" +
                                                      QSysInfo::machineHostName().toUtf8() + "\n" +
                                                      QSysInfo::machineUniqueId() + "\n" + boot + "\n");
        }
        // The bytes are kept to prove a refused start leaves the lock file untouched.
        const QByteArray before = fx->readFile(InstanceLockFileName());
        // The box is expected only when the start is refused; pending() at 0 later proves it was
        // actually shown.
        if (!starts) fx->env.fakes.boxes->expect(plat::mb::Ok, "もう起動しています");
        QCOMPARE(StartAsTheOnlyAssistant(folder), starts);
        if (starts) {
            QVERIFY(fx->readFile(InstanceLockFileName()).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            // And now she holds it against the next start.
            QLockFile second(lockPath);
            QVERIFY(!second.tryLock(0));
            QCOMPARE(second.error(), QLockFile::LockFailedError);
        } else {
            QCOMPARE(fx->readFile(InstanceLockFileName()), before);
            QCOMPARE(fx->env.fakes.boxes->pending(), 0);
        }
        // The lock is released before cat is stopped; in the running row cat is still alive, so
        // its input is closed and it is waited for.
        ReleaseInstanceLock();
        if (other.state() != QProcess::NotRunning) {
            other.closeWriteChannel();
            QVERIFY(other.waitForFinished());
        }
    }

    // Without the message map the start shows a box naming the file, reports failure and never
    // shows the main form.
    void missingMessageMapEndsCleanly() {
        QVERIFY(QFile::remove(fx->env.path("dat/msg_map.dat")));
        fx->env.fakes.boxes->expect(plat::mb::Ok, "msg_map.dat");
        fx->start();
        QVERIFY(StartupFailed());
        QVERIFY(!rt::form<Form1>().Visible());
    }

    void damagedMessageMapIsReportedAndEndsCleanly_data() {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("said");
        // Random bytes are expected to give a box mentioning 932, the code page; a cut but still
        // decodable map gives a different message.
        QTest::newRow("random bytes") << 0 << "932";
        QTest::newRow("cut to a third") << 1 << "必要なメッセージ";
    }
    void damagedMessageMapIsReportedAndEndsCleanly() {
        QFETCH(int, damage);
        QFETCH(QString, said);
        QByteArray bytes = fx->readFile("dat/msg_map.dat");
        if (damage == 0) {
            // The fixed seed 7 makes the damaged bytes the same on every run; every byte of the
            // file is replaced.
            QRandomGenerator gen(7);
            for (char& c : bytes) c = char(gen.bounded(256));
        } else {
            // Cut at a line end, so that what is left is still good code page 932.
            bytes.truncate(bytes.lastIndexOf("\r\n", bytes.size() / 3) + 2);
        }
        fx->writeFile("dat/msg_map.dat", bytes);
        fx->env.fakes.boxes->expect(plat::mb::Ok, said);
        fx->start();
        QVERIFY(StartupFailed());
        QVERIFY(!rt::form<Form1>().Visible());
    }

    // What a start leaves behind, to compare a start in one go with one that shows her first.
    QStringList startState() {
        Form1& f1 = rt::form<Form1>();
        QStringList loaded;
        for (rt::Form* f : rt::FormRegistry::loaded()) loaded << f->objectName();
        loaded.sort();
        return {fx->queue().join('/'),
                QStringLiteral("%1,%2 %3x%4 home %5,%6")
                    .arg(f1.Left())
                    .arg(f1.Top())
                    .arg(f1.Width())
                    .arg(f1.Height())
                    .arg(Module().HomeLeft)
                    .arg(Module().HomeTop),
                loaded.join(','),
                QString::number(f1.Timer7.Interval()),
                MenuLayout() + "/" + QString::number(CharacterNumber()) + "/" + QString::number(MessageSpeed()) + "/" +
                    QString::number(OptionTicked(8))};
    }

    // Shown first, she stands painted before the rest is made; the rest follows her first
    // frame and leaves the same start as one made in one go (centred or at her saved place).
    void herFirstFrameComesBeforeTheRest_data() {
        QTest::addColumn<bool>("savedPlace");
        QTest::newRow("centred") << false;
        QTest::newRow("saved place") << true;
    }
    // The first start runs in one go; a fresh fixture with the same settings then starts waiting
    // for the first frame.
    void herFirstFrameComesBeforeTheRest() {
        QFETCH(bool, savedPlace);
        const auto settings = [&](SettingsFile& s) {
            s.setOption(1, savedPlace);
            s.form1Left = 1500;
            s.form1Top = 900;
            s.setCharacterNumber(1);
            s.messageSpeed = 3;
        };
        fx->writeSettings(settings);
        fx->start();
        const QStringList inOneGo = startState();

        // The old fixture is destroyed before the new one is made, so the two never exist at once.
        fx.reset();
        fx = std::make_unique<AssistantFixture>();
        fx->writeSettings(settings);
        SetStartupWaitsForFirstFrame(true);
        fx->start();
        // The flag is cleared right after start so later starts in this process run in one go
        // again.
        SetStartupWaitsForFirstFrame(false);
        Form1& f1 = rt::form<Form1>();
        QVERIFY(f1.Visible());
        QVERIFY(fx->queue().isEmpty());
        QVERIFY(!rt::isLoaded<Form15>() && !rt::isLoaded<sr001>() && !rt::isLoaded<Form10_a>());
        // The geometry string reads "left,top WxH home ...": the second space-separated field, cut
        // at 'x', is the one-go width.
        QCOMPARE(f1.Width(), inOneGo.at(1).section(' ', 1, 1).section('x', 0, 0).toInt());
        // The rest of the start runs through the real event loop, so up to 2000 ms are waited for
        // Form15 before the states are compared.
        QTRY_VERIFY_WITH_TIMEOUT(rt::isLoaded<Form15>(), 2000);
        QCOMPARE(startState(), inOneGo);
    }

    // An exit in the moment before the rest of the start keeps every saved option.
    void exitBeforeTheRestOfTheStartKeepsTheSettings() {
        fx->writeSettings([](SettingsFile& s) {
            s.setOption(3, false);
            s.setOption(9, true);
            s.messageSpeed = 2;
        });
        SetStartupWaitsForFirstFrame(true);
        fx->start();
        SetStartupWaitsForFirstFrame(false);
        QVERIFY(!rt::isLoaded<Form15>());
        // The quit comes while Form15 is still not loaded, and reading sys.ini back must still
        // show option 3 off, option 9 on and speed 2.
        QuitAssistant(0);
        const SettingsFile after = SettingsFile::read(fx->env.path("sys.ini"));
        QVERIFY(!after.option(3) && after.option(9));
        QCOMPARE(int(after.messageSpeed), 2);
    }

    void exitWritesSettingsThatReadBackTheSame() {
        fx->writeSettings([](SettingsFile& s) {
            s.setOption(4, false);
            s.setOption(17, false);
            s.setLayout(1, "0");
            s.fontLine = "op_Font=ＭＳ ゴシック";
            s.messageSpeed = 3;
        });
        const QByteArray before = fx->readFile("sys.ini");
        fx->start();
        QuitAssistant(0);
        // Exactly one end-of-system call is made. The saved file must hold the font line followed
        // by the speed line, the op13 line, and 36 CRLF-ended lines, and re-encoding what
        // SettingsFile reads must give the same bytes.
        QCOMPARE(fx->endSystemCalls, 1);
        const QByteArray after = fx->readFile("sys.ini");
        QVERIFY(after.contains(rt::encodeCp932("op_Font=ＭＳ ゴシック\r\n 3\r\n")));
        QVERIFY(after.contains("op13=1,0\r\n"));
        QCOMPARE(after.count("\r\n"), 36);
        QCOMPARE(rt::encodeCp932(SettingsFile::read(fx->env.path("sys.ini")).text()), after);
        // A second run that starts from this file and ends again writes the same bytes.
        rt::FormRegistry::destroyAll();
        ResetModuleState();
        ClearMessageTables();
        fx->start();
        QuitAssistant(0);
        QCOMPARE(fx->readFile("sys.ini"), after);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
