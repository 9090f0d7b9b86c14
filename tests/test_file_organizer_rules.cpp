// What a transfer unit does to one file, without the window: the copy marker, the free
// name in the destination, same-folder checks, the move on one file system and across two,
// and the settings file's lines.

#include "support/files.h"
#include "tools/FileTransfer.h"
#include "tools/TransferSettings.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

// Every file these tests create goes through here, and its content defaults to one byte "x",
// because the names and stamps matter more than the contents.
void touch(const QString& path, const QByteArray& bytes = "x") {
    writeBytes(path, bytes);
}

// Installed as transfer::removeSource, it fails the way unlink reports a failure: it sets errno to
// EPERM and returns -1. Removing the source then never succeeds, so the mover's rollback path
// runs.
int refuseRemoval(const char*) {
    errno = EPERM;
    return -1;
}

} // namespace

// Checks the transfer helpers one at a time on real temporary folders, with no window or timers
// involved.
class TestFileOrganizerRules : public QObject {
    Q_OBJECT

  private slots:
    // The marker is "_copy" plus the counter, put before the first dot. Without a dot it goes
    // before the last character, so "README" becomes "READM_copy0001E". A one-character name gets
    // it in front. A leading dot puts it at position 0. A name that already carries a marker gets
    // a second one rather than a renumbered first.
    void copyMarkerGoesBeforeTheFirstDot_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("result");
        QTest::newRow("photo") << "photo.jpg"
                               << "0001"
                               << "photo_copy0001.jpg";
        QTest::newRow("second clash") << "photo_copy0001.jpg"
                                      << "0002"
                                      << "photo_copy0001_copy0002.jpg";
        QTest::newRow("dots") << "a.b.c"
                              << "0001"
                              << "a_copy0001.b.c";
        QTest::newRow("no dot") << "README"
                                << "0001"
                                << "READM_copy0001E";
        QTest::newRow("one character") << "X"
                                       << "0001"
                                       << "_copy0001X";
        QTest::newRow("leading dot") << ".hidden"
                                     << "0001"
                                     << "_copy0001.hidden";
    }
    // withCopyMarker is a pure string function, so no files are touched here.
    void copyMarkerGoesBeforeTheFirstDot() {
        QFETCH(QString, name);
        QFETCH(QString, counter);
        QFETCH(QString, result);
        QCOMPARE(transfer::withCopyMarker(name, counter), result);
    }

    // The counter stays four digits wide with leading zeros, and 9999 wraps to 0000 instead of
    // growing a fifth digit.
    void counterKeepsFourDigits() {
        QCOMPARE(transfer::nextCounter("0001"), QString("0002"));
        QCOMPARE(transfer::nextCounter("0099"), QString("0100"));
        QCOMPARE(transfer::nextCounter("9999"), QString("0000"));
    }

    // The exact name is asked for; wildcard characters and other letter cases never hide
    // or fake a clash.
    void freeNameAsksForTheExactName_data() {
        // present lists the names already in the folder, rename says whether renaming is allowed,
        // and renamed is whether the returned name differs from the source.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("free") << QStringList{} << "photo.jpg" << true << "photo.jpg" << false;
        QTest::newRow("clash") << QStringList{"photo.jpg"} << "photo.jpg" << true << "photo_copy0001.jpg"
                               << true;
        QTest::newRow("two clashes") << QStringList{"photo.jpg", "photo_copy0001.jpg"} << "photo.jpg" << true
                                     << "photo_copy0001_copy0002.jpg" << true;
        // With renaming off, the clashing name comes back unchanged and still counts as found. The
        // caller then has to decide whether to replace.
        QTest::newRow("rename off") << QStringList{"photo.jpg"} << "photo.jpg" << false << "photo.jpg"
                                    << false;
        QTest::newRow("brackets") << QStringList{"a[1].jpg"} << "a[1].jpg" << true << "a[1]_copy0001.jpg"
                                  << true;
        // Only "a1.jpg" exists, so if "a[1].jpg" were read as a pattern it would fake a clash.
        QTest::newRow("bracket pattern is no wildcard")
            << QStringList{"a1.jpg"} << "a[1].jpg" << true << "a[1].jpg" << false;
        QTest::newRow("semicolon") << QStringList{"x;y.jpg"} << "x;y.jpg" << true << "x;y_copy0001.jpg"
                                   << true;
        QTest::newRow("question mark") << QStringList{"ab.jpg"} << "a?.jpg" << true << "a?.jpg" << false;
        // The lookup is case-sensitive, so "PHOTO.JPG" does not block "photo.jpg".
        QTest::newRow("other case") << QStringList{"PHOTO.JPG"} << "photo.jpg" << true << "photo.jpg"
                                    << false;
    }
    void freeNameAsksForTheExactName() {
        QFETCH(QStringList, present);
        QFETCH(QString, source);
        QFETCH(bool, rename);
        QFETCH(QString, target);
        QFETCH(bool, renamed);
        QTemporaryDir dir;
        for (const QString& p : present)
            touch(dir.filePath(p));
        // Every row expects found to be true; the target name and renamed are what differ from row
        // to row.
        const transfer::FreeName n = transfer::freeTargetName(dir.path(), source, rename);
        QVERIFY(n.found);
        QCOMPARE(n.name, target);
        QCOMPARE(n.renamed(), renamed);
    }

    void danglingLinkCountsAsTaken() {
        QTemporaryDir dir;
        // The link points at a name that was never created, so a plain existence check that
        // follows links would call "photo.jpg" free. freeTargetName must still treat the name as
        // taken.
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("photo.jpg")));
        QCOMPARE(transfer::freeTargetName(dir.path(), "photo.jpg", true).name, QString("photo_copy0001.jpg"));
    }

    // sameFolder must resolve symbolic links, a trailing slash and "..". A subfolder or a name in
    // another letter case is a different folder.
    void sameFolderSeesThroughLinksAndSpellings() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("watch/sub"));
        QVERIFY(QFile::link(dir.filePath("watch"), dir.filePath("alias")));
        const QString w = dir.filePath("watch");
        QVERIFY(transfer::sameFolder(w, dir.filePath("alias")));
        QVERIFY(transfer::sameFolder(w, w + "/"));
        QVERIFY(transfer::sameFolder(w, dir.filePath("watch/sub/..")));
        QVERIFY(!transfer::sameFolder(w, dir.filePath("watch/sub")));
        QVERIFY(!transfer::sameFolder(w, dir.filePath("Watch")));
    }

    // In the "kept" row the target exists and replacing is off, so the source stays put and the
    // old bytes survive.
    void moveOnOneFileSystem_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QByteArray>("targetAfter");
        QTest::newRow("free") << false << false << true << QByteArray("new");
        QTest::newRow("replace") << true << true << true << QByteArray("new");
        QTest::newRow("kept") << true << false << false << QByteArray("old");
    }
    void moveOnOneFileSystem() {
        QFETCH(bool, targetExists);
        QFETCH(bool, replace);
        QFETCH(bool, moved);
        QFETCH(QByteArray, targetAfter);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("to");
        touch(dir.filePath("a.jpg"), "new");
        if (targetExists) touch(dir.filePath("to/a.jpg"), "old");
        const auto r = transfer::moveFile(dir.filePath("a.jpg"), dir.filePath("to/a.jpg"), replace);
        QCOMPARE(r == transfer::MoveResult::Moved, moved);
        // The source is gone exactly when the move was reported as Moved.
        QCOMPARE(QFile::exists(dir.filePath("a.jpg")), !moved);
        QCOMPARE(readBytes(dir.filePath("to/a.jpg")), targetAfter);
    }

    // Across file systems the file is copied under a temporary name, checked and put in
    // place; the source goes only after that. A source that cannot be removed leaves no copy.
    void moveAcrossFileSystems() {
        QTemporaryDir here;
        // /dev/shm is used to try for a second file system; the check on the next line decides
        // whether it really is one.
        QTemporaryDir there(QStringLiteral("/dev/shm/merrowin-test-XXXXXX"));
        // Equal root paths mean both temporary folders share one file system, so no cross-device
        // copy would happen.
        if (!there.isValid() || QStorageInfo(here.path()).rootPath() == QStorageInfo(there.path()).rootPath())
            QSKIP("no second file system for temporary folders here");
        QByteArray big(3 * 1024 * 1024 + 17, 'q');
        touch(here.filePath("big.bin"), big);
        QCOMPARE(transfer::moveFile(here.filePath("big.bin"), there.filePath("big.bin"), false),
                 transfer::MoveResult::Moved);
        QVERIFY(!QFile::exists(here.filePath("big.bin")));
        QCOMPARE(readBytes(there.filePath("big.bin")), big);
        // Only the final name remains in the target folder, so no temporary copy was left behind.
        QCOMPARE(QDir(there.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"});

        // A target that is taken is not overwritten when replacing is off.
        touch(here.filePath("big.bin"), "second");
        // The target already holds the first file. With replace false, both files must keep their
        // bytes.
        QCOMPARE(transfer::moveFile(here.filePath("big.bin"), there.filePath("big.bin"), false),
                 transfer::MoveResult::NotMoved);
        QCOMPARE(readBytes(there.filePath("big.bin")), big);
        QCOMPARE(readBytes(here.filePath("big.bin")), QByteArray("second"));
        // Still one file, so the refused move left no temporary copy.
        QCOMPARE(QDir(there.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // A copy that cannot be made keeps the source and leaves nothing behind.
        QCOMPARE(transfer::moveFile(here.filePath("big.bin"), there.filePath("gone/big.bin"), false),
                 transfer::MoveResult::NotMoved);
        // The target's parent folder "gone" does not exist, so the copy fails and the source keeps
        // its bytes.
        QCOMPARE(readBytes(here.filePath("big.bin")), QByteArray("second"));

        // The source resists removal: the copy is taken back, the source stays.
        transfer::removeSource = refuseRemoval;
        const auto r = transfer::moveFile(here.filePath("big.bin"), there.filePath("other.bin"), false);
        // The hook is restored before any QCOMPARE, which returns early on failure and would
        // otherwise leave removal broken for later tests.
        transfer::removeSource = ::unlink;
        // SourceStuck differs from NotMoved: the copy had succeeded and was then removed again
        // because the source would not go.
        QCOMPARE(r, transfer::MoveResult::SourceStuck);
        QCOMPARE(readBytes(here.filePath("big.bin")), QByteArray("second"));
        QVERIFY(!QFile::exists(there.filePath("other.bin")));
        // The one file left is big.bin from the first move; other.bin and any temporary name are
        // gone.
        QCOMPARE(QDir(there.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // With replace on and no source, nothing is created at the target either.
    void missingSourceMovesNothing() {
        QTemporaryDir dir;
        QCOMPARE(transfer::moveFile(dir.filePath("gone.jpg"), dir.filePath("x.jpg"), true),
                 transfer::MoveResult::NotMoved);
        QVERIFY(!QFile::exists(dir.filePath("x.jpg")));
    }

    // Two stamps of an unchanged file compare equal, and appending one byte makes them differ. A
    // missing file yields a stamp whose exists is false.
    void settleStampSeesGrowth() {
        QTemporaryDir dir;
        touch(dir.filePath("a"), "12");
        const transfer::FileStamp first = transfer::stampOf(dir.filePath("a"));
        QVERIFY(first.exists);
        QCOMPARE(transfer::stampOf(dir.filePath("a")), first);
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("3");
        f.close();
        QVERIFY(!(transfer::stampOf(dir.filePath("a")) == first));
        QVERIFY(!transfer::stampOf(dir.filePath("missing")).exists);
    }

    // The expected bytes fix the line order: four drives, four folders, three patterns, the resume
    // flag, then three watch, three speed and three rename values. Every line ends in CR LF and
    // each number is written with a leading blank.
    void settingsLinesAreByteExact() {
        TransferSettings s;
        s.drives = {"/", "/mnt/usb", "/", "/"};
        s.folders = {"/a", "/mnt/usb/写真", "/c", "/home/u/Downloads"};
        s.patterns = {"*.jpg;*.jpeg", "*.lnk", "*.txt"};
        s.resume = 1;
        s.watch = {1, 0, 1};
        s.speed = {10, 0, 5};
        s.rename = {1, 0, 1};
        QTemporaryDir dir;
        QVERIFY(s.save(dir.filePath("torvik.ini")));
        QCOMPARE(
            readBytes(dir.filePath("torvik.ini")),
            QByteArray(
                "/\r\n/mnt/usb\r\n/\r\n/\r\n/a\r\n/mnt/usb/\x8e\xca\x90\x5e\r\n/c\r\n/home/u/Downloads\r\n"
                "*.jpg;*.jpeg\r\n*.lnk\r\n*.txt\r\n 1\r\n 1\r\n 0\r\n 1\r\n 10\r\n 0\r\n 5\r\n 1\r\n 0\r\n "
                "1\r\n"));
        // Reading the file back must give exactly the lines that were saved, non-ASCII folder
        // included.
        const auto back = readTransferLines(dir.filePath("torvik.ini"));
        QVERIFY(back);
        QCOMPARE(*back, s.lines());
    }

    // unencodable returns the first folder the settings file cannot hold and writes the offending
    // character to ch. An empty result means every folder can be written.
    void settingsRefuseWhatTheFileCannotHold() {
        TransferSettings s;
        s.folders = {"/a", "/b", "/c", "/tmp/\U0001F600"};
        QString ch;
        QCOMPARE(s.unencodable(&ch), QString("/tmp/\U0001F600"));
        QCOMPARE(ch, QString("\U0001F600"));
        s.folders[3] = "/tmp/写真～";
        QVERIFY(s.unencodable().isEmpty());
    }

    void strictIntegerTakesBlanksOnly_data() {
        QTest::addColumn<QString>("line");
        // value_or(-99) turns an empty optional into -99, so a failed conversion can sit in the
        // same int column as real values.
        QTest::addColumn<int>("value"); // -99: does not convert
        QTest::newRow("blank first") << " 5" << 5;
        QTest::newRow("bare") << "10" << 10;
        QTest::newRow("blanks around") << "  1  " << 1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("empty") << "" << -99;
        QTest::newRow("word") << "True" << -99;
        QTest::newRow("trailing text") << "5x" << -99;
        QTest::newRow("decimal") << "1.5" << -99;
    }
    // strictInteger allows blanks on either side and a minus sign. Any other character, or an
    // empty line, gives no value.
    void strictIntegerTakesBlanksOnly() {
        QFETCH(QString, line);
        QFETCH(int, value);
        const auto v = strictInteger(line);
        QCOMPARE(v.value_or(-99), value);
    }
};

QTEST_MAIN(TestFileOrganizerRules)
#include "test_file_organizer_rules.moc"
