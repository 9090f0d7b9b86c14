// The file organizer as the user works it: the settings file and its defaults, the three
// transfer units on virtual time (moves, clashes, growing and stuck files, the watched
// folder under another name), start and emergency stop, the view switch and its save
// question, the close rule, the folder small window and the growing lists.

#include "panel/CommandPanel.h"
#include "tools/FolderView.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"
#include "support/files.h"
#include "support/organizer.h"
#include "tools/FileOrganizer.h"
#include "tools/FolderWindow.h"

#include <QDir>
#include <QStorageInfo>
#include <QToolTip>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

int refusals = 0;
int refuseRemoval(const char*) {
    ++refusals;
    errno = EPERM;
    return -1;
}

// The plain copy, put back after a test's own.
bool (*const copyOnly)(const char*, int, int) = transfer::copyContents;

QString moveMessage(int unit, const QString& inserted) {
    return ComposeMessage(QString::number(1004 + unit), {inserted});
}

} // namespace

class TestFileOrganizer : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    QString path(const QString& rel) const { return fx->env.path(rel); }
    Form8& f8() { return rt::form<Form8>(); }
    QByteArray settingsBytes() const { return fx->readFile("torvik.ini"); }

    // A settings file with the watched folder "watch" and the destinations "dest1".."dest3".
    TransferSettings settings(int resume = 1, std::array<int, 3> watch = {1, 1, 1}) const {
        return organizerSettings(*fx, resume, watch);
    }
    void writeLines(const QStringList& lines) {
        fx->writeFile("torvik.ini", rt::encodeCp932(lines.join("\r\n") + "\r\n"));
    }
    void put(const QString& rel, const QByteArray& bytes = "data") { writeBytes(path(rel), bytes); }

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        // Without the start-up look at today's schedule, whose words would mix with the
        // organizer's in the queue.
        fx->writeSettings([](SettingsFile& s) { s.setOption(5, false); });
        fx->start();
        fx->quiet();
        for (const char* d : {"watch", "dest1", "dest2", "dest3"})
            QVERIFY(QDir(fx->env.installFolder()).mkdir(d));
    }
    void cleanup() {
        transfer::removeSource = ::unlink;
        transfer::copyContents = copyOnly;
        fx.reset();
    }

    void noSettingsFileGivesDefaults() {
        QVERIFY(QFile::remove(path("torvik.ini")));
        Form8& f = f8();
        const QString here = QDir::currentPath();
        const QString drive = mountPointOf(here);
        QStringList expected{drive, drive,          drive,   drive,   here, here, here,
                             here,  "*.jpg;*.jpeg", "*.lnk", "*.txt", " 0", " 0", " 0",
                             " 0",  " 5",           " 5",    " 5",    " 1", " 1", " 1"};
        QCOMPARE(settingsBytes(), rt::encodeCp932(expected.join("\r\n") + "\r\n"));
        QCOMPARE(fx->queueCodes(), QStringList{"1004"});
        QVERIFY(!f.Visible()); // shown once its loader is done
        QCoreApplication::processEvents();
        QVERIFY(f.Visible());
        QCOMPARE(f.Left(), (fx->env.fakes.screen->screen.width() - f.Width()) / 2); // centred
        for (int n = 0; n < 3; ++n) {
            QVERIFY(!f.timer(n).running());
            QCOMPARE(f.watchBox(n)->Value(), 0);
            QVERIFY(!f.watchBox(n)->isEnabled()); // every unit would watch into its own folder
            QCOMPARE(f.Check5(n)->Value(), 1);
        }
        QVERIFY(!f.TransferSettingsDiffer());
    }

    // The command panel's item opens the organizer even when its first load had to write
    // the defaults (and would show the window itself).
    void panelItemOpensAFreshOrganizer() {
        QVERIFY(QFile::remove(path("torvik.ini")));
        rt::form<Form10>().RunCommandItem(4);
        QCoreApplication::processEvents();
        QVERIFY(f8().Visible());
        QCOMPARE(fx->queueCodes(), (QStringList{"1004", "0809"}));
    }

    // A fresh installation ships its settings: the first opening reads them and says nothing
    // of defaults, and the file stays as shipped.
    void freshInstallationOpensWithoutComplaint() {
        const QByteArray shipped = settingsBytes();
        QCOMPARE(shipped, QByteArray("/\r\n/\r\n/\r\n/\r\n/\r\n/\r\n/\r\n/\r\n*.jpg;*.jpeg\r\n*.lnk\r\n*.txt\r\n"
                                     " 0\r\n 0\r\n 0\r\n 0\r\n 5\r\n 5\r\n 5\r\n 1\r\n 1\r\n 1\r\n"));
        rt::form<Form10>().RunCommandItem(4);
        QCoreApplication::processEvents();
        QVERIFY(f8().Visible());
        QCOMPARE(fx->queueCodes(), QStringList{"0809"});
        QCOMPARE(settingsBytes(), shipped);
        QVERIFY(!f8().TransferSettingsDiffer());
    }

    void readsTheFileAndResumes_data() {
        QTest::addColumn<int>("resume");
        QTest::addColumn<QList<int>>("intervals");
        QTest::newRow("resume") << 1 << QList<int>{100, 600, 1100};
        QTest::newRow("no resume") << 0 << QList<int>{0, 0, 0};
    }
    void readsTheFileAndResumes() {
        QFETCH(int, resume);
        QFETCH(QList<int>, intervals);
        QVERIFY(settings(resume).save(path("torvik.ini")));
        const QByteArray before = settingsBytes();
        Form8& f = f8();
        QVERIFY(!f.Visible());
        QVERIFY(fx->queueCodes().isEmpty());
        QCOMPARE(f.Dir4->Path(), path("watch"));
        QCOMPARE(f.Dir2->Path(), path("dest2"));
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(f.timer(n).Interval(), intervals[n]);
            QCOMPARE(f.watchBox(n)->Value(), resume);
            QCOMPARE(f.watchBox(n)->isEnabled(), true);
        }
        QCOMPARE(f.Check5(1)->Value(), 0);
        QCOMPARE(f.Slider3->Value(), 0);
        QCOMPARE(settingsBytes(), before);
        QVERIFY(!f.TransferSettingsDiffer());
    }

    // A short or damaged file keeps every value it holds; only the missing ones take
    // their defaults, the file is written whole again and the user is told.
    void damagedFileKeepsWhatItHolds() {
        QStringList lines = settings().lines();
        lines[9] = "*.png";
        writeLines(lines.mid(0, 10));
        Form8& f = f8();
        QCOMPARE(f.Text1->Text(), QString("*.jpg;*.jpeg"));
        QCOMPARE(f.Text2->Text(), QString("*.png"));
        QCOMPARE(f.Text3->Text(), QString("*.txt"));
        QCOMPARE(f.Dir4->Path(), path("watch"));
        QCOMPARE(f.Dir1->Path(), path("dest1"));
        QCOMPARE(f.Check4->Value(), 0);
        QCOMPARE(fx->queueCodes(), QStringList{"1004"});
        QCoreApplication::processEvents();
        QVERIFY(f.Visible());
        const auto back = readTransferLines(path("torvik.ini"));
        QVERIFY(back && back->size() == 21);
        QCOMPARE(back->at(4), path("dest1"));
        QCOMPARE(back->at(9), QString("*.png"));
        QCOMPARE(back->at(18), QString(" 1"));
    }

    // An unmounted destination stops only its own unit; the others resume.
    void missingDestinationStopsOnlyItsUnit() {
        TransferSettings s = settings();
        s.folders[0] = path("usb/photos");
        s.drives[0] = "/media/usb";
        QVERIFY(s.save(path("torvik.ini")));
        Form8& f = f8();
        QCOMPARE(f.Check1->Value(), 0);
        QVERIFY(!f.Timer1.running());
        QVERIFY(f.Timer2.running());
        QVERIFY(f.Timer3.running());
        QCOMPARE(f.Dir2->Path(), path("dest2"));
        QCOMPARE(fx->queueCodes(), QStringList{"1004"});
    }

    void unmountedDriveLineFollowsItsFolder() {
        TransferSettings s = settings();
        s.drives[1] = "c:";
        QVERIFY(s.save(path("torvik.ini")));
        Form8& f = f8();
        QCOMPARE(f.Drive2->Drive(), mountPointOf(path("dest2")));
        QCOMPARE(f.Dir2->Path(), path("dest2"));
        QVERIFY(fx->queueCodes().isEmpty());
        QVERIFY(f.TransferSettingsDiffer()); // the file still says "c:"
    }

    // A file is moved once it has stayed the same for two seconds; one file a tick.
    void movesSettledFilesOneATick() {
        QVERIFY(settings(1, {1, 0, 0}).save(path("torvik.ini")));
        put("watch/b.jpg");
        put("watch/a.jpg");
        put("watch/c.txt");
        put("watch/.hidden.jpg");
        Form8& f = f8();
        fx->env.advance(100);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        QVERIFY(f.Picture2(0)->Visible());
        QVERIFY(f.Dir4->isEnabled()); // a resumed unit locks its folders from its next tick
        fx->env.advance(1900);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        fx->env.advance(100);
        QVERIFY(!f.Dir4->isEnabled() && !f.Dir1->isEnabled() && f.Dir2->isEnabled());
        QVERIFY(!QFile::exists(path("watch/a.jpg")));
        QCOMPARE(readBytes(path("dest1/a.jpg")), QByteArray("data"));
        QCOMPARE(fx->queue(), QStringList{moveMessage(1, "a.jpg")});
        fx->env.advance(100);
        QVERIFY(QFile::exists(path("dest1/b.jpg")));
        QVERIFY(QFile::exists(path("watch/c.txt")));
        fx->env.advance(100);
        QVERIFY(QFile::exists(path("watch/.hidden.jpg")));
        QCOMPARE(fx->queue().size(), 2);
    }

    // The first tick that finds the file starts its quiet while; the first tick two seconds
    // later moves it.
    void speedSetsTheTick_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("movedAt");
        QTest::newRow("fast") << 10 << 2100;
        QTest::newRow("design") << 5 << 3000;
        QTest::newRow("slow") << 0 << 3300;
    }
    void speedSetsTheTick() {
        QFETCH(int, speed);
        QFETCH(int, movedAt);
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Check1->SetValue(1);
        f.Slider1->SetValue(speed);
        put("watch/a.jpg");
        f.Command7_Click();
        fx->env.advance(movedAt - 1);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        fx->env.advance(1);
        QVERIFY(QFile::exists(path("dest1/a.jpg")));
    }

    void nameClash_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("rename");
        QTest::addColumn<QString>("landed");
        QTest::addColumn<QString>("said");
        QTest::newRow("rename") << "photo.jpg" << QStringList{"photo.jpg"} << 1 << "photo_copy0001.jpg"
                                << "photo.jpgをリネームし、photo_copy0001.jpg";
        QTest::newRow("rename twice") << "photo.jpg" << QStringList{"photo.jpg", "photo_copy0001.jpg"} << 1
                                      << "photo_copy0001_copy0002.jpg"
                                      << "photo.jpgをリネームし、photo_copy0001_copy0002.jpg";
        QTest::newRow("replace") << "photo.jpg" << QStringList{"photo.jpg"} << 0 << "photo.jpg"
                                 << "photo.jpg";
        QTest::newRow("brackets") << "a[1].jpg" << QStringList{"a[1].jpg"} << 1 << "a[1]_copy0001.jpg"
                                  << "a[1].jpgをリネームし、a[1]_copy0001.jpg";
        QTest::newRow("semicolon") << "x;y.jpg" << QStringList{"x;y.jpg"} << 1 << "x;y_copy0001.jpg"
                                   << "x;y.jpgをリネームし、x;y_copy0001.jpg";
        QTest::newRow("other case") << "photo.jpg" << QStringList{"PHOTO.JPG"} << 1 << "photo.jpg"
                                    << "photo.jpg";
    }
    void nameClash() {
        QFETCH(QString, name);
        QFETCH(QStringList, present);
        QFETCH(int, rename);
        QFETCH(QString, landed);
        QFETCH(QString, said);
        TransferSettings s = settings(1, {1, 0, 0});
        s.rename[0] = rename;
        QVERIFY(s.save(path("torvik.ini")));
        for (const QString& p : present)
            put("dest1/" + p, "old");
        put("watch/" + name, "new");
        f8();
        fx->env.advance(2100);
        QCOMPARE(readBytes(path("dest1/" + landed)), QByteArray("new"));
        for (const QString& p : present)
            if (p != landed) QCOMPARE(readBytes(path("dest1/" + p)), QByteArray("old"));
        QVERIFY(!QFile::exists(path("watch/" + name)));
        QCOMPARE(fx->queue(), QStringList{moveMessage(1, said)});
    }

    // A writer that pauses for longer than a tick (a stalled download) and then writes
    // more, or puts a new file under the name, has not finished: the file waits until it
    // has stayed the same for two seconds.
    void pausedWriterKeepsTheFile_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("writes more") << false;
        QTest::newRow("puts another file of the same size and time") << true;
    }
    void pausedWriterKeepsTheFile() {
        QFETCH(bool, replace);
        QVERIFY(settings(1, {1, 0, 0}).save(path("torvik.ini")));
        const QByteArray first(2000, 'a'), whole = first + QByteArray(10000, 'b');
        put("watch/a.jpg", first);
        const QDateTime time(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
        if (replace) {
            QFile f(path("watch/a.jpg"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
        f8();
        fx->env.advance(1500); // fifteen ticks at the fastest speed
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        if (replace) {
            put("watch/a.part", QByteArray(2000, 'c'));
            QFile part(path("watch/a.part"));
            QVERIFY(part.open(QIODevice::ReadWrite));
            QVERIFY(part.setFileTime(time, QFileDevice::FileModificationTime));
            part.close();
            QVERIFY(::rename(QFile::encodeName(path("watch/a.part")), QFile::encodeName(path("watch/a.jpg"))) == 0);
        } else {
            put("watch/a.jpg", whole);
        }
        fx->env.advance(1900);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        QVERIFY(!QFile::exists(path("dest1/a.jpg")));
        fx->env.advance(200);
        QCOMPARE(readBytes(path("dest1/a.jpg")), replace ? QByteArray(2000, 'c') : whole);
        QVERIFY(!QFile::exists(path("watch/a.jpg")));
    }

    // The watched lists follow names that come and go, and a folder put in the watched
    // folder's place, as a full reading would list them.
    void watchedListsFollowTheFolder() {
        QVERIFY(settings(1, {1, 0, 0}).save(path("torvik.ini")));
        put("watch/m.txt");
        Form8& f = f8();
        f.Text1->SetText("*.*");
        fx->env.advance(100);
        auto listed = [&] {
            QStringList l;
            for (int i = 0; i < f.watchedList(0)->ListCount(); ++i) l << f.watchedList(0)->List(i);
            return l;
        };
        put("watch/b.txt");
        put("watch/A.txt");
        put("watch/.c.txt");
        QVERIFY(QDir(path("watch")).mkdir("d.txt"));
        QVERIFY(QFile::remove(path("watch/m.txt")));
        fx->env.advance(100);
        QCOMPARE(listed(), (QStringList{"A.txt", "b.txt"}));
        QVERIFY(QDir(fx->env.installFolder()).rename("watch", "old"));
        QVERIFY(QDir(fx->env.installFolder()).mkdir("watch"));
        put("watch/z.txt");
        fx->env.advance(100);
        QCOMPARE(listed(), QStringList{"z.txt"});
        put("watch/y.txt");
        fx->env.advance(100);
        QCOMPARE(listed(), (QStringList{"y.txt", "z.txt"}));
    }

    // A destination on another file system (a memory disk).
    std::optional<TransferSettings> settingsToOtherFileSystem(const QTemporaryDir& usb) {
        if (!usb.isValid() || mountPointOf(usb.path()) == mountPointOf(path("watch"))) return std::nullopt;
        TransferSettings s = settings(1, {1, 0, 0});
        s.folders[0] = usb.path();
        s.drives[0] = mountPointOf(usb.path());
        return s;
    }

    // A source that cannot be removed after its copy is not copied again and again: the
    // copy is taken back, and a file of the same name it replaced comes back as it was;
    // the files behind it still move. Each failure is told once; the retries are quiet.
    void stuckSourceIsSkipped_data() {
        QTest::addColumn<int>("rename");
        QTest::newRow("renaming") << 1;
        QTest::newRow("replacing") << 0;
    }
    void stuckSourceIsSkipped() {
        QFETCH(int, rename);
        QTemporaryDir usb(QStringLiteral("/dev/shm/merrowin-test-XXXXXX"));
        std::optional<TransferSettings> s = settingsToOtherFileSystem(usb);
        if (!s) QSKIP("no second file system for temporary folders here");
        s->rename[0] = rename;
        QVERIFY(s->save(path("torvik.ini")));
        writeBytes(usb.filePath("a.jpg"), "old");
        put("watch/a.jpg", "new");
        put("watch/b.jpg");
        refusals = 0;
        transfer::removeSource = refuseRemoval;
        fx->env.fakes.boxes->expect(plat::mb::Ok, "「a.jpg」を移動できませんでした");
        Form8& f = f8();
        fx->env.advance(2400);
        QCoreApplication::sendPostedEvents(); // the box comes after the tick
        QCOMPARE(refusals, 2); // a.jpg once, then b.jpg once
        QVERIFY(QFile::exists(path("watch/a.jpg")) && QFile::exists(path("watch/b.jpg")));
        QCOMPARE(QDir(usb.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
        QCOMPARE(readBytes(usb.filePath("a.jpg")), QByteArray("old"));
        QCOMPARE(fx->env.fakes.boxes->pending(), 0);
        QVERIFY(fx->env.fakes.boxes->shown.last().text.contains("「b.jpg」を移動できませんでした"));
        QVERIFY(fx->queue().isEmpty());
        fx->env.advance(63000); // tried again after a minute and a quiet while, not told again
        QCoreApplication::sendPostedEvents();
        QCOMPARE(refusals, 4);
        QVERIFY(fx->env.fakes.boxes->verifyNoUnexpected());
        QCOMPARE(QFileInfo(usb.filePath("a.jpg")).size(), 3);
        transfer::removeSource = ::unlink;
        put("watch/c.jpg");
        fx->env.advance(2200);
        QVERIFY(QFile::exists(usb.filePath("c.jpg")));
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        QVERIFY(fx->queue().contains(moveMessage(1, "c.jpg")));
        Q_UNUSED(f);
    }

    // A writer at the source while it is copied to another file system: the copy is taken
    // back, the file it would have replaced stays, and the file waits for its quiet while.
    void sourceChangedDuringCopyWaits_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("writes more") << false;
        QTest::newRow("puts another file under the name") << true;
    }
    void sourceChangedDuringCopyWaits() {
        QFETCH(bool, replace);
        QTemporaryDir usb(QStringLiteral("/dev/shm/merrowin-test-XXXXXX"));
        std::optional<TransferSettings> s = settingsToOtherFileSystem(usb);
        if (!s) QSKIP("no second file system for temporary folders here");
        s->rename[0] = 0;
        QVERIFY(s->save(path("torvik.ini")));
        writeBytes(usb.filePath("a.jpg"), "old");
        put("watch/a.jpg", "first");
        static bool replacing;
        static QString source;
        replacing = replace;
        source = path("watch/a.jpg");
        transfer::copyContents = [](const char*, int in, int out) {
            char buffer[64];
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 || ::write(out, buffer, size_t(n)) != n) return false;
            if (replacing) {
                writeBytes(source + ".part", "other");
                ::rename(QFile::encodeName(source + ".part"), QFile::encodeName(source));
            } else {
                QFile f(source);
                if (!f.open(QIODevice::Append)) return false;
                f.write(" and more");
            }
            transfer::copyContents = copyOnly;
            return true;
        };
        f8();
        fx->env.advance(2100);
        QCOMPARE(QDir(usb.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
        QCOMPARE(readBytes(usb.filePath("a.jpg")), QByteArray("old"));
        const QByteArray now = replace ? QByteArray("other") : QByteArray("first and more");
        QCOMPARE(readBytes(path("watch/a.jpg")), now);
        QVERIFY(fx->queue().isEmpty());
        fx->env.advance(1900);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        fx->env.advance(200);
        QCOMPARE(readBytes(usb.filePath("a.jpg")), now);
        QVERIFY(!QFile::exists(path("watch/a.jpg")));
    }

    // The watched folder under another name (a link, a trailing "/") is the watched folder.
    void destinationThatIsTheWatchedFolderIsRefused_data() {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("link") << "alias";
        QTest::newRow("trailing slash") << "watch/";
        QTest::newRow("dot dot") << "dest2/../watch";
    }
    void destinationThatIsTheWatchedFolderIsRefused() {
        QFETCH(QString, spelling);
        QVERIFY(QFile::link(path("watch"), path("alias")));
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Check1->SetValue(1);
        f.Dir1->SetPath(path(spelling));
        QCOMPARE(f.Check1->Value(), 0);
        QVERIFY(!f.Check1->isEnabled());
        // Watched folder moved onto a destination's link: that unit is refused too.
        f.Dir1->SetPath(path("dest1"));
        QVERIFY(f.Check1->isEnabled());
        QVERIFY(QFile::link(path("dest2"), path("alias2")));
        f.Dir4->SetPath(path("alias2"));
        QVERIFY(!f.Check2->isEnabled());
        QVERIFY(f.Check1->isEnabled());
    }

    void tickRefusesAFolderThatBecameTheWatchedOne() {
        QVERIFY(settings(1, {1, 0, 0}).save(path("torvik.ini")));
        put("watch/a.jpg");
        Form8& f = f8();
        QVERIFY(QDir(path("dest1")).removeRecursively());
        QVERIFY(QFile::link(path("watch"), path("dest1")));
        f.WatchTick(0);
        f.WatchTick(0);
        QCOMPARE(readBytes(path("watch/a.jpg")), QByteArray("data"));
        QCOMPARE(f.Check1->Value(), 0);
        QVERIFY(!f.Timer1.Enabled());
    }

    void emergencyStopEndsEveryUnit() {
        QVERIFY(settings().save(path("torvik.ini")));
        const QByteArray before = settingsBytes();
        Form8& f = f8();
        fx->env.advance(1100);
        QVERIFY(f.Picture2(2)->Visible());
        QVERIFY(!f.Dir4->isEnabled());
        f.Command6_Click();
        put("watch/a.jpg");
        fx->env.advance(5000);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        for (int n = 0; n < 3; ++n) {
            QVERIFY(!f.timer(n).Enabled());
            QCOMPARE(f.watchBox(n)->Value(), 0);
            QVERIFY(!f.Picture2(n)->Visible());
            QVERIFY(f.drive(n)->isEnabled() && f.dir(n)->isEnabled());
        }
        QVERIFY(f.Dir4->isEnabled() && f.Drive4->isEnabled());
        QCOMPARE(settingsBytes(), before);
        QVERIFY2(fx->queue().isEmpty(), qPrintable(fx->queue().join(";")));
        // An apply sets the intervals but runs nothing until the start button.
        f.Check2->SetValue(1);
        QVERIFY(f.ApplyTransferSettings());
        fx->env.advance(2000);
        QVERIFY(QFile::exists(path("watch/a.jpg")));
        f.Text2->SetText("*.jpg");
        f.Command7_Click();
        fx->env.advance(3000);
        QVERIFY(QFile::exists(path("dest2/a.jpg")));
    }

    void uncheckedUnitStopsAtItsNextTick() {
        QVERIFY(settings(1, {1, 0, 0}).save(path("torvik.ini")));
        Form8& f = f8();
        fx->env.advance(100);
        QVERIFY(f.Picture2(0)->Visible());
        f.Check1->SetValue(0);
        fx->env.advance(100);
        QVERIFY(!f.Timer1.Enabled());
        QVERIFY(!f.Picture2(0)->Visible());
        QVERIFY(!f.Dir1->isEnabled()); // locked until the emergency stop
        f.Check1->SetValue(1);
        fx->env.advance(1000);
        QVERIFY(!f.Picture2(0)->Visible());
    }

    void startWithNothingToWatchSaysSo() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        fx->env.fakes.boxes->expect(plat::mb::Ok, "監視対象がありません。");
        f8().Command7_Click();
        QCOMPARE(fx->env.fakes.boxes->shown.last().title, QString("確認"));
        QCOMPARE(fx->env.fakes.boxes->shown.last().style, 32);
        QVERIFY(f8().Dir4->isEnabled());
    }

    void viewSwitchAsksOnlyAboutChanges() {
        QVERIFY(settings(1, {0, 0, 0}).save(path("torvik.ini")));
        const QByteArray before = settingsBytes();
        Form8& f = f8();
        f.Command2_Click();
        QCOMPARE(f.Label11->Caption(), Form8::transferCaption());
        QVERIFY(f.Picture1->Visible());
        f.Command2_Click();
        QCOMPARE(f.Label11->Caption(), Form8::folderTopCaption());
        QVERIFY(fx->queue().isEmpty());

        f.Command2_Click();
        f.Text1->SetText("*.png");
        fx->env.fakes.boxes->expect(plat::mb::No, "設定を保存しますか");
        f.Command2_Click();
        QCOMPARE(fx->env.fakes.boxes->shown.last().style, 308);
        QCOMPARE(fx->queueCodes(), QStringList{"1008"});
        QCOMPARE(f.Text1->Text(), QString("*.png"));
        QCOMPARE(settingsBytes(), before);
        QVERIFY(!f.Picture1->Visible());

        f.Command2_Click();
        fx->env.fakes.boxes->expect(plat::mb::Yes, "設定を保存しますか");
        f.Command2_Click();
        QCOMPARE(fx->queueCodes(), (QStringList{"1008", "1008", "1001"}));
        QCOMPARE(readTransferLines(path("torvik.ini"))->at(8), QString("*.png"));
        QVERIFY(!f.TransferSettingsDiffer());
    }

    void closeHidesWhileUnitsMayRun() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Show();
        f.Command4_Click();
        QVERIFY(rt::isLoaded<Form8>());
        QVERIFY(!f.Visible());
        QCOMPARE(fx->queueCodes(), QStringList{"1002"});
        f.Command6_Click();
        f.Command4_Click();
        QVERIFY(!rt::isLoaded<Form8>());
    }

    void applyRefusesWhatTheFileCannotHold() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        const QByteArray before = settingsBytes();
        const QString odd = path("watch/\U0001F4F7");
        QVERIFY(QDir().mkpath(odd));
        Form8& f = f8();
        f.Command2_Click();
        f.Dir3->SetPath(odd);
        f.Check3->SetValue(1);
        fx->env.fakes.boxes->expect(plat::mb::Ok, "\U0001F4F7");
        f.Command1_Click();
        QCOMPARE(settingsBytes(), before);
        QVERIFY2(fx->queue().isEmpty(), qPrintable(fx->queue().join(";")));
        QVERIFY(f.Dir3->isEnabled());
        QVERIFY(f.Picture1->Visible()); // stays on the transfer view to be mended
    }

    void failedSaveIsSaidAndNotAnnounced() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        QVERIFY(QFile::remove(path("torvik.ini")));
        QVERIFY(QDir(fx->env.installFolder()).mkdir("torvik.ini"));
        f.Command2_Click();
        f.Check1->SetValue(1);
        fx->env.fakes.boxes->expect(plat::mb::Ok, "保存できませんでした");
        f.Command1_Click();
        QVERIFY(!fx->queueCodes().contains("1001"));
        QCOMPARE(f.Timer1.Interval(), 100); // what is on screen still runs
    }

    void applyWritesAndLocks() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Command2_Click();
        f.Check2->SetValue(1);
        f.Slider2->SetValue(7);
        f.Check4->SetValue(1);
        f.Command1_Click();
        QCOMPARE(fx->queueCodes(), QStringList{"1001"});
        QCOMPARE(f.Label11->Caption(), Form8::folderTopCaption());
        QVERIFY(!f.Dir2->isEnabled() && !f.Dir4->isEnabled() && f.Dir1->isEnabled());
        QCOMPARE(f.Timer2.Interval(), 400);
        const auto lines = *readTransferLines(path("torvik.ini"));
        QCOMPARE(lines.mid(11, 7), (QStringList{" 1", " 0", " 1", " 0", " 10", " 7", " 0"}));
    }

    void emptiedPatternKeepsTheListsPattern() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Text1->SetText("*.png");
        QCOMPARE(f.File1->Pattern(), QString("*.png"));
        f.Text1->SetText("");
        QCOMPARE(f.File1->Pattern(), QString("*.png"));
    }

    // The exit ends running units and the small window, whatever their close rules.
    void exitUnloadsTheOrganizerAndItsSmallWindow() {
        QVERIFY(settings().save(path("torvik.ini")));
        f8().Command3_Click();
        QVERIFY(f8().Timer1.running());
        QuitAssistant(0);
        QVERIFY(!rt::isLoaded<Form8>());
        QVERIFY(!rt::isLoaded<File_sub>());
    }

    void folderSmallWindowFollowsTheFolder() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Dir5->SetPath(path("dest1"));
        f.Command3_Click();
        QVERIFY(rt::isLoaded<File_sub>());
        File_sub& s = rt::form<File_sub>();
        QVERIFY(s.Visible());
        QVERIFY(fx->env.fakes.topmost->isTopmost(&s));
        QCOMPARE(s.Label1->Caption(), path("dest1"));
        QVERIFY(!f.Command3->isEnabled() && f.Command5->isEnabled());
        f.Dir5->SetPath(path("dest2"));
        QCOMPARE(s.WebBrowser1->LocationPath(), path("dest2"));
        QCOMPARE(s.Label1->Caption(), path("dest2"));
        QCOMPARE(f.File4->Path(), path("dest2"));
        // Its path label brings the organizer back.
        f.Hide();
        s.Label1_Click();
        QVERIFY(f.Visible());
        f.Command5_Click();
        QVERIFY(!rt::isLoaded<File_sub>());
        f.Dir5->SetPath(path("dest3"));
        QVERIFY(!rt::isLoaded<File_sub>());
        QCOMPARE(f.File4->Path(), path("dest3"));
    }

    void driveThatCannotBeOpenedKeepsTheFolder() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.Dir5->SetPath(path("dest1"));
        f.Drive5->SetDrive("/no/such/drive");
        QCOMPARE(f.Dir5->Path(), path("dest1"));
        QCOMPARE(f.Drive5->Drive(), QString("/no/such/drive"));
        QCOMPARE(fx->queueCodes(), QStringList{"1003"});
        // A drive that opens takes the folder list to it.
        f.Drive5->SetDrive(mountPointOf(path("dest1")));
        QCOMPARE(fx->queueCodes(), QStringList{"1003"});
        QCOMPARE(mountPointOf(f.Dir5->Path()), mountPointOf(path("dest1")));
    }

    void listsGrowUnderTheMouse_data() {
        QTest::addColumn<int>("over");
        QTest::addColumn<QList<int>>("heights"); // Dir1..Dir4, File1..File3
        QTest::newRow("Dir1") << 0 << QList<int>{1770, 930, 930, 300, 270, 270, 270};
        QTest::newRow("Dir3") << 2 << QList<int>{930, 930, 1770, 300, 270, 270, 270};
        QTest::newRow("Dir4") << 3 << QList<int>{930, 930, 930, 2000, 270, 270, 270};
        QTest::newRow("File2") << 5 << QList<int>{930, 930, 930, 300, 270, 2000, 270};
        QTest::newRow("background") << -1 << QList<int>{930, 930, 930, 300, 270, 270, 270};
    }
    void listsGrowUnderTheMouse() {
        QFETCH(int, over);
        QFETCH(QList<int>, heights);
        QVERIFY(settings(0).save(path("torvik.ini")));
        Form8& f = f8();
        f.ListMouseMove(1); // Dir2 open first: moving elsewhere closes it (or not)
        f.ListMouseMove(-1);
        f.ListMouseMove(over);
        const QList<int> got{f.Dir1->Height(),  f.Dir2->Height(),  f.Dir3->Height(), f.Dir4->Height(),
                             f.File1->Height(), f.File2->Height(), f.File3->Height()};
        QCOMPARE(got, heights);
        // The watched folder's lists close only on the background.
        f.ListMouseMove(3);
        f.ListMouseMove(0);
        QCOMPARE(f.Dir4->Height(), 2000);
        f.ListMouseMove(-1);
        QCOMPARE(f.Dir4->Height(), 300);
    }

    // The four folder lists show their own folder (below the folders it lies in) whatever
    // their height: when the window opens, after the mouse made them grow and shrink back,
    // and when the window opens again in the same run, hidden or closed before.
    void folderListsKeepTheirFolderInSight() {
        QVERIFY(settings(0).save(path("torvik.ini")));
        const auto outOfSight = [this] {
            QCoreApplication::processEvents();
            Form8& f = f8();
            QStringList out;
            for (rt::DirListBox* d : {f.Dir1, f.Dir2, f.Dir3, f.Dir4}) {
                const int own = d->count() - d->ListCount() - 1;
                const QRect row = d->visualItemRect(d->item(own)), seen = d->viewport()->rect();
                if (seen.intersected(row).height() < std::min(row.height(), seen.height()))
                    out << QString("%1 (row %2 at %3, %4 pixels high, top row %5)")
                               .arg(d->Path())
                               .arg(own)
                               .arg(row.top())
                               .arg(seen.height())
                               .arg(d->itemAt(1, 1) ? d->itemAt(1, 1)->text().trimmed() : QString());
            }
            return out.join("; ");
        };
        // The panel's item, as she opens it, then the page with the lists.
        const auto open = [this] {
            rt::form<Form10>().RunCommandItem(4);
            QCoreApplication::processEvents();
            if (!f8().Dir1->isVisible()) f8().Command2_Click();
            QCoreApplication::processEvents();
            for (rt::DirListBox* d : {f8().Dir1, f8().Dir2, f8().Dir3, f8().Dir4})
                if (!d->isVisible()) return false;
            return f8().Visible();
        };
        QVERIFY(open());
        QCOMPARE(outOfSight(), QString());
        for (int list : {0, 1, 2, 3}) {
            f8().ListMouseMove(list);
            f8().ListMouseMove(-1);
        }
        QCOMPARE(outOfSight(), QString());
        f8().Command4_Click(); // hidden while its units may run
        QVERIFY(open());
        QCOMPARE(outOfSight(), QString());
        QVERIFY(rt::unload<Form8>(rt::FormCode));
        QVERIFY(open());
        QCOMPARE(outOfSight(), QString());
    }

    // A watched folder whose path is 1,621 characters long (folders of some two hundred
    // characters each, the last one Japanese at both ends), in the watched folder's list at
    // its one-row design height and grown under the mouse: the folder's own row is in sight
    // and no wider than the list, no sideways scroll bar lies over it, and its tooltip holds
    // the whole path in lines that fit on the screen.
    void longWatchedFolderIsReadable() {
        QString longPath = path("watch");
        for (int n = 1; longPath.size() < 1621 - 220; ++n)
            longPath += QString("/folder-%1-").arg(n) + QString(190, QLatin1Char('a' + n));
        const QString head = QString::fromUtf8("監視の始まり"), tail = QString::fromUtf8("監視の終わり");
        longPath += "/" + head + QString(1621 - longPath.size() - 1 - head.size() - tail.size(), 'x') + tail;
        QCOMPARE(longPath.size(), 1621);
        QVERIFY(QDir().mkpath(longPath));
        TransferSettings s = settings(0, {0, 0, 0});
        s.folders[3] = longPath;
        QVERIFY(s.save(path("torvik.ini")));

        rt::form<Form10>().RunCommandItem(4);
        Form8& f = f8();
        f.Command2_Click();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(f.Visible() && f.Dir4->isVisible());
        QCOMPARE(f.Dir4->Path(), longPath);
        for (bool grown : {false, true, false}) {
            f.ListMouseMove(grown ? 3 : -1);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QString where = grown ? "grown" : "one row high";
            rt::DirListBox* d = f.Dir4;
            const int own = d->count() - d->ListCount() - 1;
            const QRect row = d->visualItemRect(d->item(own)), seen = d->viewport()->rect();
            const QScrollBar* sideways = d->horizontalScrollBar();
            QVERIFY2(!sideways->isVisible(),
                     qPrintable(QString("%1: a sideways scroll bar %2 pixels high lies over the list's %3 pixels")
                                    .arg(where)
                                    .arg(sideways->height())
                                    .arg(d->height())));
            QVERIFY2(seen.intersected(row).height() >= std::min(row.height(), seen.height()),
                     qPrintable(QString("%1: the folder's row at %2 is %3 of its %4 pixels in sight")
                                    .arg(where)
                                    .arg(row.top())
                                    .arg(seen.intersected(row).height())
                                    .arg(row.height())));
            QVERIFY2(row.left() >= seen.left() && row.right() <= seen.right(),
                     qPrintable(QString("%1: the folder's row spans %2 to %3, the list shows %4 to %5")
                                    .arg(where)
                                    .arg(row.left())
                                    .arg(row.right())
                                    .arg(seen.left())
                                    .arg(seen.right())));
            // The tooltip in lines the 1024-pixel screen holds.
            const QStringList lines = d->item(own)->toolTip().split('\n');
            QCOMPARE(lines.join(QString()), longPath);
            const QFontMetrics tipFont(QToolTip::font());
            for (const QString& line : lines)
                QVERIFY2(tipFont.horizontalAdvance(line) < 1000,
                         qPrintable(QString("a tooltip line %1 pixels wide: %2").arg(tipFont.horizontalAdvance(line)).arg(line)));
        }
    }
};

QTEST_MAIN(TestFileOrganizer)
#include "test_file_organizer.moc"
