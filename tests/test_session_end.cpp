// The session's end (SIGTERM, as at a logout) taken as the program takes it: the signal
// arrives while a real modal box waits for its answer, the box closes as a cancel, every
// question its caller asks after that is answered as a cancel too, and she ends once the
// questions have returned, her end line and settings written.

#include "app/session.h"
#include "address/AddressBook.h"
#include "address/Dialler.h"
#include "address/LineSettings.h"
#include "address/AddressSettings.h"
#include "core/AssistantState.h"
#include "core/AssistantWindow.h"
#include "core/Exit.h"
#include "core/ShutdownConfirm.h"
#include "platform/messagebox.h"
#include "platform/real.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"
#include "support/fake_modem.h"

#include <QDialog>
#include <QtTest>

#include <csignal>

namespace {

// The real message box, each question and its answer noted.
class NotedBoxes : public plat::MessageBoxes {
  public:
    struct Asked {
        QString text;
        int answer;
    };
    int show(const QString& text, int style, const QString& title) override {
        const int answer = real_.show(text, style, title);
        asked.append({text, answer});
        return answer;
    }
    QList<Asked> asked;

  private:
    plat::RealMessageBoxes real_;
};

QStringList lines(const QByteArray& bytes) {
    return rt::decodeCp932(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// One record of the book: its forty fields and the empty slot of an extraction's tag.
QByteArray record(const QString& kana, const QString& name) {
    QStringList f(41);
    f[0] = kana;
    f[1] = name;
    return rt::encodeCp932(f.join(u',') + QStringLiteral("\r\n"));
}

// A window that asks again after each cancel, as a closing question's caller may.
int askUntilAnswered(int times) {
    int answer = plat::mb::Cancel;
    for (int i = 1; i <= times && answer == plat::mb::Cancel; ++i)
        answer = plat::services().messageBoxes->show(QStringLiteral("問い %1").arg(i), plat::mb::OkCancel);
    return answer;
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    NotedBoxes* boxes = nullptr;
    std::unique_ptr<plat::MessageBoxes> fakeBoxes;

    QString book() const { return fx->env.path(QStringLiteral("ｱﾄﾞﾚｽ/mst_data.csv")); }

  private slots:
    void initTestCase() { watchSessionEnd(); }

    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() {
        if (fakeBoxes) plat::services().messageBoxes = std::move(fakeBoxes);
        boxes = nullptr;
        fx.reset();
    }

    // She runs, with the shut-down option as given, and the boxes are the real ones.
    void startRunning(bool shutDownOption) {
        fx->writeSettings([shutDownOption](SettingsFile& s) { s.setOption(14, shutDownOption); });
        fx->start();
        fx->env.advance(5100);
        auto noted = std::make_unique<NotedBoxes>();
        boxes = noted.get();
        fakeBoxes = std::exchange(plat::services().messageBoxes, std::move(noted));
    }

    // What starts the questions, in the program's own loop; when the first real box waits
    // for its answer the session ends (SIGTERM, once or twice). Each question that follows
    // is answered as a cancel until she has ended, which she does as at the session's end.
    void everyQuestionAfterTheSessionsEndIsACancel_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("endSignals");
        QTest::addColumn<bool>("shutDownOption");
        QTest::addColumn<QStringList>("questions");
        const QString keep = QStringLiteral("データを保存します。");
        const QString drop = QStringLiteral("データは保存されません。");
        // The book's 終了: "save?" cancelled asks whether to close without saving.
        QTest::newRow("the book's 終了") << "book" << 1 << false << QStringList{keep, drop};
        QTest::newRow("the book's 終了, SIGTERM twice") << "book" << 2 << false << QStringList{keep, drop};
        // Her close asks the book, whose cancel keeps her; the session's end then closes it.
        QTest::newRow("her close") << "her" << 1 << false << QStringList{drop};
        QTest::newRow("her close, shut-down option") << "her" << 1 << true << QStringList{drop};
        QTest::newRow("a window asking again after each cancel")
            << "again" << 1 << false << QStringList{"問い 1", "問い 2", "問い 3"};
        // A dialog of another kind after a box (the print set-up's, say).
        QTest::newRow("a dialog after the box") << "dialog" << 1 << false << QStringList{"問い 1"};
    }
    void everyQuestionAfterTheSessionsEndIsACancel() {
        QFETCH(QString, start);
        QFETCH(int, endSignals);
        QFETCH(bool, shutDownOption);
        QFETCH(QStringList, questions);
        startRunning(shutDownOption);
        const QByteArray bookBytes = record(QStringLiteral("ｱ"), QStringLiteral("青木"));
        fx->writeFile("ｱﾄﾞﾚｽ/mst_data.csv", bookBytes);
        fx->writeFile("ｱﾄﾞﾚｽ/add_setup.ini", QByteArray());
        OpenAddressBook();
        add_main& m = rt::form<add_main>();
        QVERIFY(m.Visible());
        // A record added and not saved.
        m.List1->AddItem(rt::decodeCp932(record(QStringLiteral("ｲ"), QStringLiteral("井上"))).chopped(2));
        QVERIFY(QFile::remove(fx->env.path("sys.ini")));

        int dialogResult = -1;
        const std::function<void()> ask = [&] {
            if (start == "book") m.Command4->click();
            if (start == "her") rt::unload<Form1>(rt::FormControlMenu);
            if (start == "again") askUntilAnswered(3);
            if (start == "dialog" && askUntilAnswered(1) == plat::mb::Cancel) {
                QDialog d;
                d.setWindowTitle(QStringLiteral("印刷設定"));
                dialogResult = d.exec();
            }
        };

        // The program's loop: the questions run inside it, their boxes' loops one level up.
        QEventLoop loop;
        bool signalled = false, gaveUp = false;
        QStringList stillAsking;
        QElapsedTimer waited;
        waited.start();
        QTimer look;
        look.setInterval(5);
        connect(&look, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!signalled && box && box->isVisible()) {
                signalled = true;
                for (int i = 0; i < endSignals; ++i) ::raise(SIGTERM);
            }
            const bool ended = fx->endSystemCalls > 0 || rt::isLoaded<Form22>();
            if (ended) loop.quit();
            if (ended && !box) return;
            // Nobody answers: what still asks is noted and closed, so that the test can end
            // (the loop returns only once the questions above it have returned).
            if ((ended || waited.elapsed() > 20000) && box) {
                gaveUp = true;
                const auto* message = dynamic_cast<plat::MessageBoxDialog*>(box);
                stillAsking << box->windowTitle() + u':' + (message ? message->text() : QString());
                qobject_cast<QDialog*>(box)->reject();
            }
            if (waited.elapsed() > 30000) loop.quit();
        });
        look.start();
        QTimer::singleShot(0, &loop, ask);
        loop.exec();
        look.stop();

        QVERIFY(signalled);
        QVERIFY2(!gaveUp, qPrintable(QStringLiteral("a question stayed open after the session's end: ") + stillAsking.join(u" / ")));
        QCOMPARE(fx->endSystemCalls, 1);
        QVERIFY(!rt::isLoaded<Form22>());
        QStringList asked, notCancelled;
        for (const auto& a : boxes->asked) {
            asked << a.text.section(u'\n', 0, 0).trimmed();
            if (a.answer != plat::mb::Cancel) notCancelled << a.text;
        }
        QCOMPARE(asked.size(), questions.size());
        for (int i = 0; i < questions.size(); ++i) QVERIFY2(asked.at(i).startsWith(questions.at(i)), qPrintable(asked.join(u" / ")));
        QVERIFY2(notCancelled.isEmpty(), qPrintable(notCancelled.join(u" / ")));
        if (start == "dialog") QCOMPARE(dialogResult, int(QDialog::Rejected));
        const QStringList log = lines(fx->readFile("log_data.log"));
        QVERIFY2(log.last().startsWith("End Windows "), qPrintable(log.last()));
        QVERIFY(QFile::exists(fx->env.path("sys.ini")));
        // Nobody said to save the book.
        QCOMPARE(fx->readFile("ｱﾄﾞﾚｽ/mst_data.csv"), bookBytes);
        QVERIFY(!rt::isLoaded<add_main>());
    }

    // A dial waiting for a modem that never answers holds a loop of its own: the session's
    // end hangs it up and she ends.
    void aDialWaitingForTheModemIsHungUp() {
        startRunning(false);
        support::FakeModem modem;
        QVERIFY(modem.ok());
        qputenv("MERROWIN_COM2", modem.device.toLocal8Bit());
        const auto unset = qScopeGuard([] { qunsetenv("MERROWIN_COM2"); });
        QVERIFY(WriteLineSettings(fx->env.path("com.ini"), QStringLiteral("2"), true, false));
        QEventLoop loop;
        bool signalled = false;
        QElapsedTimer waited;
        waited.start();
        QTimer look;
        look.setInterval(5);
        connect(&look, &QTimer::timeout, [&] {
            if (!signalled && Dialer().Dialling() && modem.received.contains("ATDT")) {
                signalled = true;
                ::raise(SIGTERM);
            }
            if (fx->endSystemCalls > 0 || waited.elapsed() > 20000) loop.quit();
            // The test ends either way.
            if (waited.elapsed() > 20000) Dialer().HangUp();
        });
        look.start();
        QTimer::singleShot(0, &loop, [] { Dialer().DialButton(QStringLiteral("117")); });
        loop.exec();
        look.stop();
        Dialer().Detach();
        QVERIFY(signalled);
        QVERIFY2(fx->endSystemCalls == 1, "she still ran 20 s after the session's end, the dial waiting for the modem");
        QTRY_COMPARE(modem.received, QByteArray("ATDT117;\rATH\r"));
        QVERIFY(lines(fx->readFile("log_data.log")).last().startsWith("End Windows "));
    }
};

QTEST_MAIN(TestSessionEnd)
#include "test_session_end.moc"
