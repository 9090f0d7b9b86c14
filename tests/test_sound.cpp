// The message sounds: the program maps no audio library at start; the sound module is
// loaded on the first sound really played (never with sounds off, never for a missing
// file), a missing module leaves sounds silent, and waiting for a sound that fails ends.

#include "core/AssistantWindow.h"
#include "panel/OptionsDialog.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/real.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString installDir() {
    return qEnvironmentVariable("MERROWIN_INSTALL_DIR");
}
QString modulePath() {
    return installDir() + QStringLiteral("/merrowin_sound");
}


const QStringList kAudioLibraries = {QStringLiteral("libQt6Multimedia"), QStringLiteral("libpulse"),
                                     QStringLiteral("libQt6Network"), QStringLiteral("merrowin_sound")};

// Counts the warnings logged while it lives.
struct WarningCounter {
    static inline int count = 0;
    QtMessageHandler previous;
    WarningCounter() {
        count = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtWarningMsg) ++count;
        });
    }
    ~WarningCounter() { qInstallMessageHandler(previous); }
};

} // namespace

class TestSound : public QObject {
    Q_OBJECT
    // One player for the rows of a table, so that they meet its cache.
    std::unique_ptr<plat::SoundPlayer> player;

private slots:
    // First, while nothing has played in this process (linked as the program is).
    void programMapsNoAudioLibraries() {
        QCOMPARE(mappedFiles(kAudioLibraries), QStringList());
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {installDir() + QStringLiteral("/merrowin")});
        if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0) QSKIP("ldd cannot read the program");
        const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY(needed.contains(QStringLiteral("libQt6Widgets")));
        for (const QString& lib : kAudioLibraries) QVERIFY2(!needed.contains(lib), qPrintable(lib));
    }

    void moduleLoadsOnTheFirstSoundPlayedWithSoundsOn() {
        AssistantFixture fx;
        fx.start();
        fx.quiet();
        plat::Services& services = fx.env.fakes.all();
        std::unique_ptr<plat::Sound> fake = std::move(services.sound);
        auto* real = new plat::RealSound(modulePath(), [] { return true; });
        services.sound.reset(real);
        const auto restore = qScopeGuard([&] { services.sound = std::move(fake); });

        // A row whose sound ships with the program.
        QString code;
        for (int g = 1; g <= 20 && code.isEmpty(); ++g)
            for (int r = 1; r <= 60 && code.isEmpty(); ++r) {
                const QString s = MessageSound(g, r);
                if (s != QLatin1String("-") && !s.isEmpty() && QFileInfo::exists(fx.env.path(QString(s).replace('\\', '/'))))
                    code = QStringLiteral("%1%2").arg(g, 2, 10, QLatin1Char('0')).arg(r, 2, 10, QLatin1Char('0'));
            }
        QVERIFY2(!code.isEmpty(), "no message with a shipped sound");
        Form1& f1 = rt::form<Form1>();
        const auto speak = [&](int soundsOn) {
            rt::form<Form6>().Check16->SetValue(soundsOn);
            f1.TypingRemainder.clear();
            f1.PendingMessage = QStringLiteral("x|") + code + QLatin1Char('*');
            f1.Timer5.SetInterval(51);
            fx.env.advance(200);
            QVERIFY(!f1.PendingMessage.contains(code));
        };

        speak(0);
        real->play(QStringLiteral("snd/no such sound.wav"));
        QVERIFY(!real->moduleLoaded());
        QCOMPARE(mappedFiles(kAudioLibraries), QStringList());

        speak(1);
        QVERIFY(real->moduleLoaded());
        QVERIFY(!mappedFiles({QStringLiteral("merrowin_sound")}).isEmpty());
        QVERIFY(!mappedFiles({QStringLiteral("libQt6Multimedia")}).isEmpty());
        speak(1); // the same sound again, from the cache, cutting the first
    }

    // The player's switch: asynchronous plays and returns, otherwise it waits; a name with
    // back slashes or without a folder is found in the installation folder.
    void playSoundFileWaitsOnlyWhenAsked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("found");
        QTest::newRow("asynchronous") << "snd\\ok.wav" << true << true;
        QTest::newRow("waited for") << "snd/ok.wav" << false << true;
        QTest::newRow("missing") << "snd/none.wav" << false << false;
    }
    void playSoundFileWaitsOnlyWhenAsked() {
        QFETCH(QString, name);
        QFETCH(bool, async);
        QFETCH(bool, found);
        AssistantFixture fx;
        QDir::setCurrent(fx.env.installFolder());
        QCOMPARE(PlaySoundFile(name, async), found);
        const QString expected = fx.env.path(QStringLiteral("snd/") + name.mid(4));
        QCOMPARE(fx.env.fakes.sound->played, found ? QStringList{expected} : QStringList());
        QCOMPARE(fx.env.fakes.sound->waited, found && !async ? QStringList{expected} : QStringList());
    }

    void missingModuleIsSilentAndWarnsOnce() {
        QTemporaryDir dir;
        QFile wav(dir.filePath(QStringLiteral("a.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write("RIFF");
        wav.close();
        WarningCounter warnings;
        plat::RealSound sound(dir.filePath(QStringLiteral("merrowin_sound")), [] { return true; });
        sound.play(wav.fileName());
        sound.playAndWait(wav.fileName());
        QVERIFY(!sound.moduleLoaded());
        QCOMPARE(WarningCounter::count, 1);
    }

    // A machine with no sound server, card or device never loads the sound libraries.
    void noSoundOutputLoadsNothing() {
        AssistantFixture fx;
        plat::RealSound sound(modulePath(), [] { return false; });
        WarningCounter warnings;
        sound.play(fx.env.path(QStringLiteral("snd/ok.wav")));
        sound.playAndWait(fx.env.path(QStringLiteral("snd/ok.wav")));
        QVERIFY(!sound.moduleLoaded());
        QCOMPARE(WarningCounter::count, 0);
    }

    void soundOutputFromItsPlaces_data() {
        QTest::addColumn<QString>("server");     // PULSE_SERVER
        QTest::addColumn<QString>("socket");     // made in the runtime folder
        QTest::addColumn<QByteArray>("cards");   // the kernel's list, or none
        QTest::addColumn<QString>("device");     // made in the device folder
        QTest::addColumn<bool>("likely");
        QTest::newRow("nothing at all") << "" << "" << QByteArray() << "" << false;
        QTest::newRow("no cards listed") << "" << "" << QByteArray("--- no soundcards ---\n") << "" << false;
        QTest::newRow("a card") << "" << ""
                                << QByteArray(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n") << "" << true;
        QTest::newRow("a sound server") << "" << "pulse/native" << QByteArray() << "" << true;
        QTest::newRow("pipewire") << "" << "pipewire-0" << QByteArray() << "" << true;
        QTest::newRow("a server elsewhere") << "tcp:host" << "" << QByteArray() << "" << true;
        QTest::newRow("a playback device") << "" << "" << QByteArray() << "pcmC0D0p" << true;
        QTest::newRow("only a control device") << "" << "" << QByteArray() << "controlC0" << false;
    }
    void soundOutputFromItsPlaces() {
        QFETCH(QString, server);
        QFETCH(QString, socket);
        QFETCH(QByteArray, cards);
        QFETCH(QString, device);
        QFETCH(bool, likely);
        QTemporaryDir dir;
        const QDir root(dir.path());
        root.mkpath("run/pulse");
        root.mkpath("dev");
        plat::SoundOutputPlaces places{root.filePath("run"), server, root.filePath("cards"), root.filePath("dev")};
        const auto touch = [](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        if (!socket.isEmpty()) touch(root.filePath("run/" + socket));
        if (!device.isEmpty()) touch(root.filePath("dev/" + device));
        if (!cards.isNull()) {
            QFile f(places.cardsFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(cards);
        }
        QCOMPARE(plat::soundOutputLikely(places), likely);
    }

    // Without an audio device (as in CI) every sound fails; a caller that waits must get
    // its turn back all the same, and a sound that does play ends on its own.
    void waitingForASoundEnds_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("wait");
        QTest::newRow("shipped sound, waited for") << "snd/ok.wav" << true;
        QTest::newRow("shipped sound, not waited for") << "snd/chime.wav" << false;
        QTest::newRow("shipped sound, waited for again") << "snd/ok.wav" << true;
        QTest::newRow("not a wave file, waited for") << "junk.wav" << true;
        QTest::newRow("empty file, waited for") << "empty.wav" << true;
    }
    void cleanupTestCase() { player.reset(); }
    void waitingForASoundEnds() {
        QFETCH(QString, file);
        QFETCH(bool, wait);
        static QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("junk.wav")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray("RIFF\x10\0\0\0WAVEjunk", 16).repeated(64));
        junk.close();
        QFile empty(dir.filePath(QStringLiteral("empty.wav")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        if (!player) {
            QLibrary lib(modulePath());
            auto make = reinterpret_cast<plat::MakeSoundPlayerFn>(lib.resolve(MERROWIN_SOUND_PLAYER_ENTRY));
            QVERIFY2(make, qPrintable(lib.errorString()));
            player.reset(make());
        }
        const QString path = file.startsWith(QLatin1String("snd/")) ? installDir() + QLatin1Char('/') + file
                                                                       : dir.filePath(file);
        QVERIFY(QFileInfo::exists(path));
        QElapsedTimer clock;
        clock.start();
        player->play(path, wait);
        // Far below the player's own limit: a sound that never ends would exceed it.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        if (!wait) QVERIFY(clock.elapsed() < 1000);
    }
};

QTEST_MAIN(TestSound)
#include "test_sound.moc"
