// The real services that are safe to run here (power from a folder tree, the launcher on
// harmless scripts, the disabled shut-down, always-on-top and message boxes offscreen),
// and the fakes other tests lean on.

#include "platform/dialogguard.h"
#include "platform/messagebox.h"
#include "platform/real.h"
#include "runtime/text/apppath.h"
#include "runtime/timer.h"
#include "support/fakes.h"
#include "support/shown_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

using plat::PowerState;
namespace mb = plat::mb;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a power-supply tree from "AC:type=Mains,online=1;BAT0:type=Battery,capacity=57".
void buildSupplies(const QDir& root, const QString& layout) {
    for (const QString& supply : layout.split(u';', Qt::SkipEmptyParts)) {
        const QString name = supply.section(u':', 0, 0);
        root.mkpath(name);
        for (const QString& file : supply.section(u':', 1).split(u',', Qt::SkipEmptyParts))
            writeFile(root.filePath(name + u'/' + file.section(u'=', 0, 0)),
                      file.section(u'=', 1).toUtf8() + "\n");
    }
}

// Asks for the shut-down and runs the event loop until it is answered.
QString answerOf(plat::RealShutDown& shutDown) {
    auto answer = std::make_shared<std::optional<QString>>();
    shutDown.request([answer](const QString& failure) { *answer = failure; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000)) return QStringLiteral("<no answer>");
    return **answer;
}

// The message box waiting for an answer, the box the service shows.
QDialog* shownBox() {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// What a box shows as its text.
QString textOf(const QDialog& box) {
    if (auto* view = box.findChild<QTextEdit*>(QStringLiteral("merrowinMessageText"))) return view->toPlainText();
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) return support::shownText(*label);
    return QStringLiteral("<no text>");
}

// Runs `look` on the next real message box from inside its event loop, then closes it with
// Esc (the box's own answer stands).
void lookAtNextBox(std::function<void(QDialog&)> look, int attempts = 50) {
    QTimer::singleShot(0, [look, attempts] {
        QDialog* box = shownBox();
        if (!box) {
            if (attempts > 0)
                lookAtNextBox(look, attempts - 1);
            else
                qFatal("no message box appeared");
            return;
        }
        look(*box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
}

// Answers the next real message box from inside its event loop by clicking the button with
// the given text, or pressing Esc when the text is empty.
void answerNextBox(const QString& buttonText, QString* seenTitle, int attempts = 50, QString* seenText = nullptr) {
    QTimer::singleShot(0, [=] {
        QDialog* box = shownBox();
        if (!box) {
            if (attempts > 0)
                answerNextBox(buttonText, seenTitle, attempts - 1, seenText);
            else
                qFatal("no message box appeared");
            return;
        }
        *seenTitle = box->windowTitle();
        if (seenText) *seenText = textOf(*box);
        if (buttonText.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && b->text() == buttonText) {
                b->click();
                return;
            }
        }
        qWarning("no button %s", qPrintable(buttonText));
        box->reject(); // let the test fail on the answer instead of hanging
    });
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

  private slots:
    void power_data();
    void power();
    void shutDownDisabled();
    void shutDownRefusedSaysWhyInJapanese_data();
    void shutDownRefusedSaysWhyInJapanese();
    void shutDownNeverWaitsOnAHangingSystem();
    void launcher_data();
    void launcher();
    void topmostChangesTheLiveWindowOnly();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void aBoxTakenAwayAsItIsShownLetsItsCallerGoOn_data();
    void aBoxTakenAwayAsItIsShownLetsItsCallerGoOn();
    void messageBoxShowsItsTextAsWritten();
    void messageBoxWholeOnTheScreen_data();
    void messageBoxWholeOnTheScreen();
    void environmentClockFollowsVirtualTime();
    void fakeBoxesAnswerInOrder();
    void fakeBoxesFailOnUnexpected();
    void dialogsPlacedClearOfHer_data();
    void dialogsPlacedClearOfHer();
    void leastCoverWhereNothingIsClear_data();
    void leastCoverWhereNothingIsClear();
};

void TestPlatform::power_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("ac");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("hasBattery");

    QTest::newRow("mains online, battery 57")
        << "AC:type=Mains,online=1;BAT0:type=Battery,capacity=57,status=Charging" << 1 << 57 << true;
    QTest::newRow("mains offline wins over status")
        << "ADP1:type=Mains,online=0;BAT0:type=Battery,capacity=80,status=Full" << 0 << 80 << true;
    QTest::newRow("battery only, discharging")
        << "BAT0:type=Battery,capacity=57,status=Discharging" << 0 << 57 << true;
    QTest::newRow("battery only, full") << "BAT1:type=Battery,capacity=100,status=Full" << 1 << 100 << true;
    QTest::newRow("battery from energy counters")
        << "BAT0:type=Battery,energy_now=20000,energy_full=40000,status=Discharging" << 0 << 50 << true;
    QTest::newRow("desktop on mains") << "AC:type=Mains,online=1" << 1 << 255 << false;
    // A desktop lists no battery of its own: it runs on the mains, with no charge to tell.
    QTest::newRow("desktop with a mouse battery")
        << "hidpp_battery_0:type=Battery,scope=Device,capacity=30,status=Discharging" << 1 << 255 << false;
    QTest::newRow("desktop listing nothing") << "" << 1 << 255 << false;
    QTest::newRow("battery of unknown status") << "BAT0:type=Battery,capacity=40,status=Unknown" << 255 << 40 << true;
    // Only a machine whose power state cannot be read at all is unknown.
    QTest::newRow("no power-supply folder") << "<missing>" << 255 << 255 << false;
}

void TestPlatform::power() {
    QFETCH(QString, layout);
    QTemporaryDir root;
    const bool missing = layout == QLatin1String("<missing>");
    if (!missing) buildSupplies(QDir(root.path()), layout);
    const PowerState s = plat::RealPower(missing ? root.filePath("none") : root.path()).read();
    QTEST(s.acLineStatus, "ac");
    QTEST(s.batteryPercent, "percent");
    QTEST(s.hasBattery, "hasBattery");
}

void TestPlatform::shutDownDisabled() {
    // A stand-in systemctl first on PATH tells whether anything was run at all.
    QTemporaryDir bin;
    const QString marker = bin.filePath("ran");
    const QString fake = bin.filePath("systemctl");
    writeFile(fake, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 1\n");
    QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
    qputenv("MERROWIN_NO_SHUTDOWN", "1");

    plat::RealShutDown shutDown;
    const QString error = answerOf(shutDown);
    qputenv("PATH", oldPath);
    QCOMPARE(error, QStringLiteral("シャットダウンは止めてあります（MERROWIN_NO_SHUTDOWN）。"));
    QVERIFY(!QFile::exists(marker));
}

// When the system does not shut down, the reason the user reads is in Japanese, never
// systemctl's own English. A stand-in for systemctl in a temporary folder plays the system.
void TestPlatform::shutDownRefusedSaysWhyInJapanese_data() {
    QTest::addColumn<QByteArray>("script"); // empty: there is no systemctl
    QTest::addColumn<QString>("says");
    QTest::newRow("no systemctl") << QByteArray() << "シャットダウンの命令（systemctl）を実行できませんでした。";
    QTest::newRow("not allowed")
        << QByteArray("echo 'Failed to power off system via logind: Access denied' >&2\nexit 1\n")
        << "シャットダウンする権限がありません。";
    QTest::newRow("asks for a password")
        << QByteArray("echo 'Failed to power off system via logind: Interactive authentication required.' >&2\nexit 1\n")
        << "シャットダウンする権限がありません。";
    QTest::newRow("other failure") << QByteArray("echo 'System has not been booted with systemd' >&2\nexit 3\n")
                                   << "システムがシャットダウンを受け付けませんでした（終了コード 3）。";
    QTest::newRow("killed") << QByteArray("kill -9 $$\n") << "シャットダウンの命令（systemctl）が異常終了しました。";
}

void TestPlatform::shutDownRefusedSaysWhyInJapanese() {
    QFETCH(QByteArray, script);
    QFETCH(QString, says);
    QVERIFY(!qEnvironmentVariableIsEmpty("MERROWIN_NO_SHUTDOWN") || qputenv("MERROWIN_NO_SHUTDOWN", "1"));
    QTemporaryDir bin;
    const QString fake = bin.filePath("systemctl");
    if (!script.isEmpty()) {
        writeFile(fake, "#!/bin/sh\n" + script);
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
    }
    plat::RealShutDown shutDown(fake);
    QCOMPARE(answerOf(shutDown), says);
}

// A systemctl that hangs (and has started a helper of its own) does not hold her up: the
// request returns at once, and when its time is up the user is told in Japanese and nothing
// it started is left running.
void TestPlatform::shutDownNeverWaitsOnAHangingSystem() {
    rt::VirtualScheduler time;
    rt::installScheduler(&time);
    const auto back = qScopeGuard([] { rt::installScheduler(nullptr); });
    QTemporaryDir bin;
    const QString fake = bin.filePath("systemctl"), helper = bin.filePath("helper");
    writeFile(fake, "#!/bin/sh\nsleep 600 &\necho $! > '" + helper.toUtf8() + ".new'\nmv '" + helper.toUtf8() + ".new' '" +
                        helper.toUtf8() + "'\nsleep 600\n");
    QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);

    plat::RealShutDown shutDown(fake, 2000);
    auto answer = std::make_shared<std::optional<QString>>();
    QElapsedTimer took;
    took.start();
    shutDown.request([answer](const QString& failure) { *answer = failure; });
    QVERIFY2(took.elapsed() < 500, qPrintable(QString::number(took.elapsed())));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(helper); }, 20000)); // it runs, and waits
    const pid_t child = readFile(helper).trimmed().toInt();
    QVERIFY(child > 0);
    QVERIFY(!answer->has_value());

    time.advance(1990);
    QCoreApplication::processEvents();
    QVERIFY(!answer->has_value());
    time.advance(10);
    QVERIFY(answer->has_value());
    QCOMPARE(**answer, QStringLiteral("シャットダウンの命令（systemctl）が応答しません。"));
    // The helper is gone with it: no process, or one that has ended and waits to be collected
    // by whoever adopted it.
    const auto gone = [child] {
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(child));
        return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    };
    QVERIFY(QTest::qWaitFor(gone, 20000));
}

void TestPlatform::launcher_data() {
    QTest::addColumn<QString>("scriptName"); // inside the temporary folder
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("commandLine"); // %1 = the script's full path
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected"); // what the script wrote, or words of the reason

    QTest::newRow("plain path with arguments")
        << "run.sh" << true << "%1 one \"two three\"" << true << "one|two three|";
    QTest::newRow("quoted path with blanks")
        << "my tools/run it.sh" << true << "\"%1\" \"a b\" c" << true << "a b|c|";
    QTest::newRow("unquoted path with blanks") << "my tools/run it.sh" << true << "%1 x" << true << "x|";
    QTest::newRow("missing program") << "run.sh" << true << "merrowin-no-such-program --help" << false
                                     << "merrowin-no-such-program";
    QTest::newRow("not executable") << "run.sh" << false << "%1" << false << "run.sh";
    QTest::newRow("empty command line") << "run.sh" << true << "  " << false << "実行するもの";
}

void TestPlatform::launcher() {
    QFETCH(QString, scriptName);
    QFETCH(bool, executable);
    QFETCH(QString, commandLine);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    QTemporaryDir tmp;
    const QString script = tmp.filePath(scriptName);
    QDir().mkpath(QFileInfo(script).path());
    // Writes its arguments into out.txt of the working folder, then renames it into place
    // so the test never reads half a file.
    writeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > out.tmp && mv out.tmp out.txt\n");
    if (executable) QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    const QString work = tmp.filePath("work");
    QDir().mkpath(work);

    QString error;
    const bool started = plat::RealLauncher().start(QString(commandLine).replace("%1", script), work, &error);
    QCOMPARE(started, ok);
    if (!ok) {
        QVERIFY2(error.contains(expected), qPrintable(error));
        return;
    }
    // A real process: wait for its file, bounded.
    const QString out = work + "/out.txt";
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(readFile(out)), expected, 5000);
}

void TestPlatform::topmostChangesTheLiveWindowOnly() {
    plat::RealTopmost topmost;
    QWidget w;
    w.setGeometry(120, 80, 200, 150);
    w.show();
    QVERIFY(w.windowHandle());
    const WId id = w.winId();
    const QRect geometry = w.geometry();

    for (bool on : {true, false, true}) {
        topmost.setTopmost(&w, on);
        QCOMPARE(topmost.isTopmost(&w), on);
        QCOMPARE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
        QVERIFY(w.isVisible());
        QCOMPARE(w.geometry(), geometry);
        QCOMPARE(w.winId(), id);
    }

    // A window not shown yet carries the flag into its native window.
    QWidget later;
    topmost.setTopmost(&later, true);
    later.show();
    QVERIFY(later.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestPlatform::messageBoxButtons_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("click"); // empty: Esc
    QTest::addColumn<int>("answer");

    QTest::newRow("ok") << int(mb::OkOnly) << "OK" << int(mb::Ok);
    QTest::newRow("ok/cancel cancel")
        << int(mb::OkCancel) + mb::Exclamation << "キャンセル" << int(mb::Cancel);
    QTest::newRow("abort/retry/ignore ignore") << int(mb::AbortRetryIgnore) << "無視" << int(mb::Ignore);
    QTest::newRow("yes/no/cancel no") << int(mb::YesNoCancel) + mb::Question << "いいえ" << int(mb::No);
    QTest::newRow("yes/no yes") << int(mb::YesNo) << "はい" << int(mb::Yes);
    QTest::newRow("retry/cancel retry") << int(mb::RetryCancel) << "再試行" << int(mb::Retry);
    QTest::newRow("esc on yes/no/cancel") << int(mb::YesNoCancel) << "" << int(mb::Cancel);
    QTest::newRow("esc on ok") << int(mb::OkOnly) << "" << int(mb::Ok);
}

void TestPlatform::messageBoxButtons() {
    QFETCH(int, style);
    QFETCH(QString, click);
    QString title;
    answerNextBox(click, &title);
    QTEST(plat::RealMessageBoxes().show("本文", style), "answer");
    QCOMPARE(title, QStringLiteral("Merrowin"));
}

// A box closed or hidden while it is being shown, before anybody could see it: its caller
// gets the close answer at once (never the OK of a question nobody saw), and does not wait on
// for good behind no box, the other windows free for clicks that would then run inside
// that wait.
void TestPlatform::aBoxTakenAwayAsItIsShownLetsItsCallerGoOn_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::newRow("a closing question rejected") << "reject" << int(mb::OkCancel) << int(mb::Cancel);
    QTest::newRow("a closing question hidden") << "hide" << int(mb::OkCancel) << int(mb::Cancel);
    QTest::newRow("a closing question closed") << "close" << int(mb::OkCancel) << int(mb::Cancel);
    QTest::newRow("a notice hidden") << "hide" << int(mb::OkOnly) + mb::Exclamation << int(mb::Ok);
}

void TestPlatform::aBoxTakenAwayAsItIsShownLetsItsCallerGoOn() {
    QFETCH(QString, how);
    QFETCH(int, style);
    // Takes each box away inside its own showing.
    struct TakeAway : QObject {
        QString how;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* box = dynamic_cast<plat::MessageBoxDialog*>(watched);
            if (!box || event->type() != QEvent::Show) return false;
            if (how == "reject") box->reject();
            if (how == "hide") box->hide();
            if (how == "close") box->close();
            return false;
        }
    } takeAway;
    takeAway.how = how;
    qApp->installEventFilter(&takeAway);
    // Should the caller wait on, the box is shown and answered again after 5 s, so that the
    // test ends and says so.
    bool stillWaited = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, [&] {
        qApp->removeEventFilter(&takeAway);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = dynamic_cast<plat::MessageBoxDialog*>(w)) {
                stillWaited = true;
                box->show();
                box->reject();
            }
        }
    });
    rescue.start(5000);
    QElapsedTimer took;
    took.start();
    const int answer = plat::RealMessageBoxes().show(QStringLiteral("データを保存します。"), style);
    rescue.stop();
    qApp->removeEventFilter(&takeAway);
    QVERIFY2(!stillWaited, "the caller still waited 5 s after its box was taken away as it was shown");
    QTEST(answer, "answer");
    QVERIFY(took.elapsed() < 5000);
}

// A message naming a file or folder of the user's shows the name as it is written.
void TestPlatform::messageBoxShowsItsTextAsWritten() {
    const QString text = QStringLiteral("ファイル「C:\\<b>&\"q\"」を読めません");
    QString title, shown;
    answerNextBox("OK", &title, 50, &shown);
    plat::RealMessageBoxes().show(text, mb::Exclamation);
    QCOMPARE(shown, text);
}

void TestPlatform::messageBoxWholeOnTheScreen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isShort");
    const QString novel = QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。");
    QString japanese, ascii, path = QStringLiteral("/home/user/"), lines;
    while (japanese.size() < 2000) japanese += novel;
    while (ascii.size() < 2000) ascii += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (int i = 0; i < 12; ++i) path += QStringLiteral("a_very_long_folder_name_without_any_space_%1/").arg(i);
    for (int i = 1; i <= 300; ++i) lines += QStringLiteral("%1 行目を確かめてください。\r\n").arg(i * 7);
    QTest::newRow("2,000 Japanese characters") << japanese.left(2000) << false;
    QTest::newRow("2,000 ASCII characters without spaces") << ascii.left(2000) << false;
    QTest::newRow("a long path") << QStringLiteral("「%1」を開けませんでした。").arg(path) << false;
    QTest::newRow("300 lines to look at") << lines << false;
    QTest::newRow("a short word") << QStringLiteral("保存しました。") << true;
    // A few lines, the first as wide as a line may be before it wraps: shown whole, no bar.
    QTest::newRow("three short lines, one wrapping")
        << QStringLiteral("定時お知らせのファイル「memo2.ini」を読めませんでした。\r\n"
                          "ディレクトリを開こうとしました\r\nこのファイルは書き換えずに残しておきます。")
        << true;
}

// However long its text, a box stands whole on the screen with room for the window manager's
// frame, its buttons inside it; its lines wrap (also inside a word or a path) and what does not
// fit scrolls, from the keyboard too, and nothing of the text is lost.
void TestPlatform::messageBoxWholeOnTheScreen() {
    QFETCH(QString, text);
    QFETCH(bool, isShort);
    QStringList faults;
    QString shown;
    lookAtNextBox([&](QDialog& box) {
        const QRect work = box.screen()->availableGeometry();
        const QRect frame = box.frameGeometry();
        // With the frame the window manager adds (a title bar and borders), as it tells it.
        if (!work.contains(frame))
            faults << QStringLiteral("the box is %1x%2 (inside %5x%6) on a %3x%4 screen")
                          .arg(frame.width()).arg(frame.height()).arg(work.width()).arg(work.height()).arg(box.width()).arg(box.height());
        for (QAbstractButton* b : box.findChildren<QAbstractButton*>()) {
            const QRect r(b->mapTo(&box, QPoint(0, 0)), b->size());
            if (b->isVisible() && !box.rect().contains(r))
                faults << QStringLiteral("the button %1 lies at %2,%3 outside the box's %4x%5")
                              .arg(b->text()).arg(r.x()).arg(r.y()).arg(box.width()).arg(box.height());
        }
        if (auto* view = box.findChild<QTextEdit*>(QStringLiteral("merrowinMessageText"))) {
            if (view->document()->idealWidth() > view->viewport()->width() + 1)
                faults << QStringLiteral("lines %1 pixels wide are cut at %2").arg(view->document()->idealWidth())
                              .arg(view->viewport()->width());
            // Every line within reach: in sight, or scrolled to.
            const int below = int(view->document()->size().height()) - view->viewport()->height();
            if (below > 2 && view->verticalScrollBar()->maximum() < below - 2)
                faults << QStringLiteral("%1 pixels of text lie below the box, %2 can be scrolled to")
                              .arg(below).arg(view->verticalScrollBar()->maximum());
            if (isShort && (below > 0 || view->width() > work.width() / 2))
                faults << QStringLiteral("a short text is %1 pixels wide and scrolls %2").arg(view->width()).arg(below);
            // The keyboard scrolls what does not fit, staying with the buttons: a page down,
            // then to the end.
            if (QScrollBar* bar = view->verticalScrollBar(); bar->maximum() > 0) {
                QWidget* keys = box.focusWidget() ? box.focusWidget() : &box;
                QTest::keyClick(keys, Qt::Key_PageDown);
                if (bar->value() != std::min(bar->pageStep(), bar->maximum()))
                    faults << QStringLiteral("Page Down scrolled the text to %1, not a page (%2) down").arg(bar->value()).arg(bar->pageStep());
                QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
                if (bar->value() != bar->maximum())
                    faults << QStringLiteral("ctrl+End scrolled the text to %1, not its end %2").arg(bar->value()).arg(bar->maximum());
                if (!box.isVisible()) faults << QStringLiteral("the keys closed the box");
            }
        } else if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            if (label->sizeHint().width() > label->width())
                faults << QStringLiteral("the text %1 pixels wide is cut at %2").arg(label->sizeHint().width()).arg(label->width());
        }
        shown = textOf(box);
    });
    plat::RealMessageBoxes().show(text, mb::Exclamation);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(shown, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestPlatform::environmentClockFollowsVirtualTime() {
    const QString folderBefore = rt::appFolder();
    {
        fake::Environment env;
        QCOMPARE(&plat::services(), &env.fakes.all());
        QCOMPARE(rt::appFolder(), env.installFolder());

        env.fakes.clock->set(QDateTime(QDate(2024, 4, 1), QTime(23, 59, 59, 500)));
        QList<QDateTime> ticks;
        rt::Timer timer(250);
        timer.onTimer = [&] { ticks.append(plat::services().clock->now()); };
        env.advance(1000);

        const QDateTime midnight(QDate(2024, 4, 2), QTime(0, 0));
        QCOMPARE(ticks, (QList<QDateTime>{midnight.addMSecs(-250), midnight, midnight.addMSecs(250),
                                          midnight.addMSecs(500)}));
        QCOMPARE(env.fakes.clock->secondsSinceMidnight(), 0.5);
    }
    QCOMPARE(rt::appFolder(), folderBefore);
}

void TestPlatform::fakeBoxesAnswerInOrder() {
    fake::Services fakes;
    fakes.boxes->expect(mb::Yes, "保存");
    fakes.boxes->expect(mb::Cancel);
    auto& boxes = *plat::services().messageBoxes;
    QCOMPARE(boxes.show("変更を保存しますか?", int(mb::YesNoCancel) + mb::Question, "メモ"), int(mb::Yes));
    QCOMPARE(boxes.show("終了します", mb::OkCancel), int(mb::Cancel));
    QCOMPARE(fakes.boxes->pending(), 0);
    QCOMPARE(fakes.boxes->shown.size(), 2);
    QCOMPARE(fakes.boxes->shown[0].title, QStringLiteral("メモ"));
    QCOMPARE(fakes.boxes->shown[1].style, int(mb::OkCancel));
    QVERIFY(fakes.boxes->verifyNoUnexpected());
}

void TestPlatform::fakeBoxesFailOnUnexpected() {
    fake::Services fakes;
    fakes.boxes->expect(mb::Ok, "印刷");
    QEXPECT_FAIL("", "a box with the wrong text fails the test", Continue);
    QCOMPARE(plat::services().messageBoxes->show("保存しますか", mb::YesNo), int(mb::No));
    QEXPECT_FAIL("", "a box nobody expected fails the test", Continue);
    QCOMPARE(plat::services().messageBoxes->show("終了", mb::OkCancel), int(mb::Cancel));
    QCOMPARE(fakes.boxes->unexpected.size(), 2);
}

// A dialog lands on the screen and off her windows wherever there is room for it; with no
// room, it at least stays on the screen.
void TestPlatform::dialogsPlacedClearOfHer_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("avoid");
    QTest::addColumn<QPoint>("asked");
    QTest::addColumn<bool>("roomLeft");
    const QRect herMiddle(540, 200, 200, 400), herRight(1060, 380, 200, 400);
    QTest::newRow("already clear stays put") << QSize(300, 150) << QList<QRect>{herRight} << QPoint(100, 100) << true;
    QTest::newRow("centred box over her moves") << QSize(300, 150) << QList<QRect>{herMiddle} << QPoint(490, 325) << true;
    QTest::newRow("asked off screen comes back") << QSize(300, 150) << QList<QRect>{herRight} << QPoint(1200, 760) << true;
    QTest::newRow("her and balloon and panel") << QSize(400, 200)
        << QList<QRect>{herMiddle, QRect(300, 150, 330, 60), QRect(740, 200, 300, 450)} << QPoint(440, 300) << true;
    QTest::newRow("no room anywhere") << QSize(1000, 700) << QList<QRect>{herMiddle} << QPoint(140, 50) << false;
}

void TestPlatform::dialogsPlacedClearOfHer() {
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, avoid);
    QFETCH(QPoint, asked);
    QFETCH(bool, roomLeft);
    const QRect screen(0, 0, 1280, 800);
    const QRect placed(plat::PlaceClearOf(size, screen, avoid, asked), size);
    QVERIFY2(screen.contains(placed), qPrintable(QString("%1,%2").arg(placed.x()).arg(placed.y())));
    bool clear = true;
    for (const QRect& a : avoid) clear = clear && !placed.intersects(a);
    QCOMPARE(clear, roomLeft);
    if (clear && !QRect(asked, size).intersects(avoid.first()) && screen.contains(QRect(asked, size)))
        QCOMPARE(placed.topLeft(), asked);
}

// With no place clear of her, a window meets nothing it must keep off where it can, covers
// the least of her any such place would, and keeps its top-left corner on the screen.
void TestPlatform::leastCoverWhereNothingIsClear_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("must");
    QTest::addColumn<QList<QRect>>("her");
    const QRect herMiddle(412, 184, 200, 400), barOpen(438, 635, 586, 36);
    QTest::newRow("wide window, she in the middle") << QSize(556, 427) << QList<QRect>{barOpen}
                                                     << QList<QRect>{herMiddle};
    QTest::newRow("she and her balloon") << QSize(630, 263) << QList<QRect>{barOpen}
                                          << QList<QRect>{herMiddle, QRect(127, 197, 340, 43)};
    // The place covering least of her lies on what must stay uncovered: a worse one is taken.
    QTest::newRow("least place taken by the bar") << QSize(800, 400) << QList<QRect>{QRect(900, 0, 124, 700)}
                                                   << QList<QRect>{QRect(100, 0, 200, 728)};
    QTest::newRow("larger than the screen") << QSize(1100, 800) << QList<QRect>{barOpen}
                                             << QList<QRect>{herMiddle};
}

void TestPlatform::leastCoverWhereNothingIsClear() {
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, must);
    QFETCH(QList<QRect>, her);
    const QRect screen(0, 0, 1024, 728);
    const auto covered = [](const QRect& r, const QList<QRect>& rects) {
        qint64 area = 0;
        for (const QRect& a : rects) {
            const QRect i = r.intersected(a);
            if (!i.isEmpty()) area += qint64(i.width()) * i.height();
        }
        return area;
    };
    const QRect placed(plat::PlaceLeastOver(size, screen, must, her, QPoint(234, 150)), size);
    const QString at = QString("%1,%2").arg(placed.x()).arg(placed.y());
    if (size.width() > screen.width() || size.height() > screen.height()) {
        QCOMPARE(placed.topLeft(), screen.topLeft());
        return;
    }
    QVERIFY2(screen.contains(placed), qPrintable(at));
    // Every place on the screen, the least it can meet of `must`, then of her.
    QPair<qint64, qint64> least(std::numeric_limits<qint64>::max(), 0);
    for (int y = 0; y + size.height() <= screen.height(); ++y)
        for (int x = 0; x + size.width() <= screen.width(); ++x) {
            const QRect r(QPoint(x, y), size);
            least = std::min(least, qMakePair(covered(r, must), covered(r, her)));
        }
    QCOMPARE(qMakePair(covered(placed, must), covered(placed, her)), least);
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
