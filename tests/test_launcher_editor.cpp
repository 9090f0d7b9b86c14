// The launcher editor and its file: reading programs out of desktop entries, the launcher
// file's round trip, drops that copy, and the editor's buttons up to the launcher bar.

#include "core/LauncherBar.h"
#include "panel/CommandPanel.h"
#include "panel/OptionsDialog.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"
#include "support/files.h"
#include "tools/DesktopEntry.h"
#include "tools/FolderView.h"
#include "tools/LauncherEditor.h"
#include "tools/LauncherFile.h"

#include <QMimeData>
#include <QProcess>
#include <QtTest>

namespace {

// Creates any missing parent folders and a one-line shell script with owner read, write and
// execute only, so it counts as a runnable program. The "plain" file is written without this step,
// for the not-executable case.
void makeProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Builds a minimal application entry with the given line last; entry("Exec=myapp %U") ends in
// "Name=Test\nExec=myapp %U\n".
QByteArray entry(const QByteArray& exec) {
    return "[Desktop Entry]\nType=Application\nName=Test\n" + exec + "\n";
}

} // namespace

// init makes a fresh fixture for every test and cleanup drops it. The programs folder and its bin
// path are set up once and shared by all tests.
class TestLauncherEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    QTemporaryDir programs;
    QString bin;

    runtya& editor() { return rt::form<runtya>(); }
    QString launcherFile() const { return fx->env.path(QStringLiteral("ランチャ.ini")); }
    // A desktop entry somewhere outside the installation folder, as the user's own.
    QString userEntry(const QString& name, const QByteArray& bytes) {
        // Kept under the shared programs folder, apart from the fixture's files, so a test can
        // check that drops copy these files rather than move them.
        const QString path = programs.filePath(QStringLiteral("desktop/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeBytes(path, bytes);
        return path;
    }
    // Sends a drag-enter and then a drop, carrying the files as local URLs and offering both copy
    // and move, to the editor's browser viewport. Both events must be accepted and copy must be
    // the chosen action, so the user's files stay in place.
    void drop(const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        QWidget* target = editor().WebBrowser1->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);
    }
    QStringList dropFolderFiles() const {
        // Hidden files are listed too, so a dot file left in the drop folder would not go
        // unnoticed.
        return QDir(runtya::DropFolder()).entryList(QDir::Files | QDir::Hidden);
    }

  private slots:
    // Builds two runnable scripts, one with a blank in its name, and a non-executable file. It
    // then puts the bin folder first on the process's PATH, so an entry's bare "myapp" resolves
    // there.
    void initTestCase() {
        bin = programs.filePath(QStringLiteral("bin"));
        makeProgram(bin + QStringLiteral("/myapp"));
        makeProgram(bin + QStringLiteral("/spaced app"));
        writeBytes(bin + QStringLiteral("/plain"), "not a program");
        // Desktop entries name programs on the path.
        qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
    }
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
    }
    void cleanup() { fx.reset(); }

    void desktopEntryGivesTheProgram_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("target"); // "BIN" stands for the test's program folder
        // Field codes are dropped and the program is resolved to its full path. A literal %% stays
        // as one %, and a field code inside a word such as --file=%f leaves the rest of that word.
        QTest::newRow("field code removed") << entry("Exec=myapp %U") << "BIN/myapp";
        QTest::newRow("arguments kept") << entry("Exec=myapp --new-window %u") << "BIN/myapp --new-window";
        QTest::newRow("field code inside a word")
            << entry("Exec=myapp --file=%f --icon %i %c %k") << "BIN/myapp --file= --icon";
        QTest::newRow("percent sign") << entry("Exec=myapp 100%%") << "BIN/myapp 100%";
        QTest::newRow("quoted program with a blank")
            << entry("Exec=\"BIN/spaced app\" %F") << "BIN/spaced app";
        // The target is written so that QProcess::splitCommand gives back the entry's words: a
        // quote inside a quoted word becomes three quotes, so say "hi" is written "say """hi"""".
        QTest::newRow("quoted argument") << entry("Exec=myapp \"two words\" \"say \\\"hi\\\"\"")
                                         << "BIN/myapp \"two words\" \"say \"\"\"hi\"\"\"\"";
        QTest::newRow("absolute program") << entry("Exec=BIN/myapp") << "BIN/myapp";
        // Lines may end in CR LF, blanks around the equals sign are allowed, and the trailing
        // blank is trimmed from the target.
        QTest::newRow("CR LF lines and blanks") << QByteArray("[Desktop Entry]\r\nExec = myapp -x \r\n") << "BIN/myapp -x";
        // From here on each row must give an empty target: a program that cannot be found, a
        // relative or missing path, no execute permission, no Exec, an Exec only under an action,
        // an unclosed quote, nothing but a field code, or bytes that are not an entry.
        QTest::newRow("program not on the path") << entry("Exec=no-such-program-here %U") << "";
        QTest::newRow("relative program") << entry("Exec=bin/myapp") << "";
        QTest::newRow("absolute program missing") << entry("Exec=/no/such/dir/myapp") << "";
        QTest::newRow("not executable") << entry("Exec=BIN/plain") << "";
        QTest::newRow("no Exec (a link)") << QByteArray("[Desktop Entry]\nType=Link\nURL=https://example.org/\n") << "";
        QTest::newRow("Exec only in an action")
            << QByteArray("[Desktop Entry]\nName=x\n[Desktop Action new]\nExec=myapp\n") << "";
        QTest::newRow("unclosed quote") << entry("Exec=\"myapp --x") << "";
        QTest::newRow("only a field code") << entry("Exec=%U") << "";
        QTest::newRow("not a desktop entry") << QByteArray("\x7f" "ELF\x02\x01\x01") << "";
    }
    void desktopEntryGivesTheProgram() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, target);
        // The BIN placeholder is replaced in both the entry and the expected target before they
        // are compared.
        bytes.replace("BIN", bin.toUtf8());
        target.replace(QStringLiteral("BIN"), bin);
        QCOMPARE(DesktopEntryTarget(bytes), target);
        // The launcher splits the target back into the entry's own words.
        if (!target.isEmpty() && !target.contains(QStringLiteral("spaced"))) {
            const QStringList words = DesktopExecWords(DesktopEntryExec(bytes));
            QCOMPARE(QProcess::splitCommand(target).mid(1), words.mid(1));
        }
    }

    void launcherFileRoundTripsByteExact_data() {
        QTest::addColumn<QString>("text");
        // Each record is a title and a target separated by a comma and ended by CR LF, six records
        // in all. "-," is an empty slot, and a title or target that holds a comma is wrapped in
        // quotes.
        QTest::newRow("shipped form") << "フォルダ,xdg-open .\r\nブラウザ,x-www-browser\r\n端末,x-terminal-emulator\r\n"
                                         "エディタ,mousepad\r\n-,\r\n-,\r\n";
        QTest::newRow("target with a comma") << "ｱﾌﾟﾘ,\"/opt/a,b/app\"\r\n-,\r\n-,\r\n-,\r\n-,\r\n-,\r\n";
        QTest::newRow("empty title, quoted words") << ",/usr/bin/app \"two words\"\r\n-,\r\n-,\r\n-,\r\n-,\r\n-,\r\n";
        QTest::newRow("title with a comma") << "\"a,b\",/usr/bin/app\r\n-,\r\n-,\r\n-,\r\n-,\r\n-,\r\n";
    }
    void launcherFileRoundTripsByteExact() {
        QFETCH(QString, text);
        // The text is stored as CP932 bytes, and after being read and written back the file must
        // match them byte for byte.
        const QByteArray bytes = rt::encodeCp932(text);
        writeBytes(launcherFile(), bytes);
        const LauncherSlots read = ReadLauncherSlots(launcherFile());
        QVERIFY(!read[0].target.isEmpty());
        // Reading removes the quotes that wrap a target holding a comma.
        QVERIFY(!read[0].target.startsWith(QLatin1Char('"')));
        QString error;
        QVERIFY2(WriteLauncherFile(launcherFile(), read, &error), qPrintable(error));
        QCOMPARE(readBytes(launcherFile()), bytes);
        // The editor applies what it loaded unchanged.
        editor().Command5_Click();
        QCOMPARE(readBytes(launcherFile()), bytes);
        // In the shared items the targets follow the titles: slot 0's target is at index 6, as
        // slot 2's is at 8 in applyReachesFileItemsAndBar.
        QCOMPARE(Module().LauncherItems[6], read[0].target);
    }

    // A missing or short launcher file gives empty slots, saved as "-,".
    void missingOrShortFileGivesEmptySlots_data() {
        // The missing and empty rows carry the same empty bytes; the exists column decides whether
        // a file is written at all.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("two records, no final line end") << QByteArray("a,/bin/a\r\nb,/bin/b") << true;
    }
    void missingOrShortFileGivesEmptySlots() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFile::remove(launcherFile());
        if (exists) writeBytes(launcherFile(), bytes);
        runtya& e = editor();
        QVERIFY(e.Visible());
        // In every row slots 2 to 5 show as empty, while slots 0 and 1 hold the two records when
        // the file has them.
        for (int i = 2; i < 6; ++i) {
            QCOMPARE(e.Option1(i)->Caption(), QStringLiteral("-"));
            QCOMPARE(e.Text4(i)->Text(), QString());
        }
        e.Command5_Click();
        // For these rows, applying writes six records: either two empty slots or the two given
        // records, now ending in CR LF, followed by four empty ones.
        const QByteArray expected = (bytes.isEmpty() ? QByteArray("-,\r\n-,\r\n") : QByteArray("a,/bin/a\r\nb,/bin/b\r\n")) +
                                    "-,\r\n-,\r\n-,\r\n-,\r\n";
        QCOMPARE(readBytes(launcherFile()), expected);
        QVERIFY(!rt::isLoaded<runtya>());
    }

    // Dropped entries are copied in: the user's own files stay where they were.
    void dropCopiesAndAnalyseFillsTheBoxes() {
        const QString mine = userEntry(QStringLiteral("myapp.desktop"), entry("Exec=myapp %U"));
        const QString other = userEntry(QStringLiteral("zzz.desktop"), entry("Exec=nothing-here"));
        // Dropping myapp.desktop a second time keeps the first copy and names the new one "myapp
        // (2).desktop".
        drop({mine, other});
        drop({mine});
        QCOMPARE(dropFolderFiles(), (QStringList{"myapp (2).desktop", "myapp.desktop", "zzz.desktop"}));
        QVERIFY(QFileInfo::exists(mine) && QFileInfo::exists(other));
        QCOMPARE(editor().File1->ListCount(), 3);

        // Both copies name myapp, so whichever one is analysed, the boxes get its resolved path
        // and the title myapp.
        editor().Command1_Click();
        // The first listed entry is analysed, all are removed from the drop folder.
        QCOMPARE(editor().Text2->Text(), bin + QStringLiteral("/myapp"));
        QCOMPARE(editor().Text3->Text(), QStringLiteral("myapp"));
        QVERIFY(dropFolderFiles().isEmpty());
        QCOMPARE(editor().File1->ListCount(), 0);
        QVERIFY(QFileInfo::exists(mine) && QFileInfo::exists(other));
        QCOMPARE(readBytes(mine), entry("Exec=myapp %U"));
    }

    void analyseWithoutEntryOrProgram() {
        runtya& e = editor();
        e.Text2->SetText(QStringLiteral("/keep/me"));
        // A file that is no desktop entry: thrown away, nothing else changes.
        writeBytes(runtya::DropFolder() + QStringLiteral("/notes.txt"), "hello");
        e.Command1_Click();
        QCOMPARE(e.Text2->Text(), QStringLiteral("/keep/me"));
        QVERIFY(dropFolderFiles().isEmpty());
        // An entry whose program cannot be found: "Erorr", which register and test run refuse.
        writeBytes(runtya::DropFolder() + QStringLiteral("/abcdefg.desktop"), entry("Exec=no-such-program-here"));
        e.Command1_Click();
        QCOMPARE(e.Text2->Text(), runtya::NoTarget);
        // The title here is the file name's first five characters, so abcdefg gives abcde.
        QCOMPARE(e.Text3->Text(), QStringLiteral("abcde"));
        // With NoTarget in the box, register must leave slot 0's caption as it was, and test run
        // must start nothing.
        const QString before = e.Option1(0)->Caption();
        e.Command6_Click();
        e.Command2_Click();
        QCOMPARE(e.Option1(0)->Caption(), before);
        QVERIFY(fx->env.fakes.launcher->started.isEmpty());
    }

    // Register, apply: the file, the shared items and the bar's captions; a bar button then
    // starts the program.
    void applyReachesFileItemsAndBar() {
        writeBytes(launcherFile(), rt::encodeCp932(QStringLiteral("ﾒﾓ,mousepad\r\n-,\r\n-,\r\n-,\r\n-,\r\n-,\r\n")));
        runtya& e = editor();
        QCOMPARE(e.Option1(0)->Caption(), QStringLiteral("ﾒﾓ"));
        e.Option1(2)->SetValue(true);
        e.Text3->SetText(QStringLiteral("テキストエディタ"));
        e.Text2->SetText(bin + QStringLiteral("/myapp --new"));
        e.Command6_Click();
        QCOMPARE(e.Option1(2)->Caption(), QStringLiteral("テキストエディタ")); // whole until applied
        // Edit loads a slot back; delete clears one.
        e.Option1(0)->SetValue(true);
        e.Command3_Click();
        QCOMPARE(e.Text3->Text(), QStringLiteral("ﾒﾓ"));
        QCOMPARE(e.Text2->Text(), QStringLiteral("mousepad"));
        e.Command4_Click();
        QCOMPARE(e.Option1(0)->Caption(), QStringLiteral("-"));
        // Test run starts the program in the box.
        e.Command2_Click();
        QCOMPARE(fx->env.fakes.launcher->started.size(), 1);
        QCOMPARE(fx->env.fakes.launcher->started[0].commandLine, QStringLiteral("mousepad"));

        e.Command5_Click();
        QVERIFY(!rt::isLoaded<runtya>());
        // After apply, slot 0 is an empty record and slot 2's title is cut to five characters:
        // テキストエディタ becomes テキストエ.
        QCOMPARE(readBytes(launcherFile()),
                 rt::encodeCp932(QStringLiteral("-,\r\n-,\r\nテキストエ,%1/myapp --new\r\n-,\r\n-,\r\n-,\r\n").arg(bin)));
        const auto& items = Module().LauncherItems;
        QCOMPARE(items[2], QStringLiteral("テキストエ"));
        QCOMPARE(items[8], bin + QStringLiteral("/myapp --new"));
        QCOMPARE(items[0], QStringLiteral("-"));
        QCOMPARE(items[6], QString());
        Form25& bar = rt::form<Form25>();
        QCOMPARE(bar.Label1(2)->Caption(), QStringLiteral("テキストエ"));
        QCOMPARE(bar.Label1(0)->Caption(), QStringLiteral("-"));
        // The title on button 2 is shown in an 8-point font, and its face matches the picture held
        // in Picture2(0).
        QCOMPARE(bar.Label1(2)->font().pointSizeF(), 8.0);
        QCOMPARE(bar.Picture1(2)->Picture(), bar.Picture2(0)->Picture());

        // A press and release on button 2 of the bar starts that slot's target.
        bar.Picture1_MouseDown(2, 1, 0, 100, 100);
        bar.Picture1_MouseUp(2, 1, 0, 100, 100);
        QCOMPARE(fx->env.fakes.launcher->started.size(), 2);
        QCOMPARE(fx->env.fakes.launcher->started[1].commandLine, bin + QStringLiteral("/myapp --new"));
    }

    // Apply dresses the bar's buttons in the chosen panel's item pictures; without a panel
    // the bar keeps its own, and every button face shows the normal picture again.
    void applyTakesThePanelsButtonPictures_data() {
        // The layout text goes into Form6.Text3 before apply; "9" names no panel, so
        // ActiveCommandPanel gives none.
        QTest::addColumn<QString>("layout");
        QTest::newRow("layout 0") << "0";
        QTest::newRow("layout 2") << "2";
        QTest::newRow("no such layout") << "9";
    }
    void applyTakesThePanelsButtonPictures() {
        QFETCH(QString, layout);
        Form25& bar = rt::form<Form25>();
        QImage own(20, 10, QImage::Format_RGB32);
        own.fill(Qt::red);
        // A red picture in Picture2(0) and an empty face on button 3 show whether apply replaces
        // the bar's own picture and restores every face.
        bar.Picture2(0)->SetPicture(own);
        bar.Picture1(3)->SetPicture(QImage());
        rt::form<Form6>().Text3->SetText(layout);
        editor().Command5_Click();
        CommandPanel* panel = ActiveCommandPanel();
        QCOMPARE(panel != nullptr, layout != QLatin1String("9"));
        // With a panel, Picture2(0) and Picture2(1) take the panel's Picture7(0) and Picture7(1);
        // without one the red picture stays. In both cases all six faces must match Picture2(0).
        const QImage expected = panel ? panel->Picture7(0)->Picture() : own;
        QCOMPARE(bar.Picture2(0)->Picture(), expected);
        if (panel) QCOMPARE(bar.Picture2(1)->Picture(), panel->Picture7(1)->Picture());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(bar.Picture1(i)->Picture(), expected);
    }

    // A launcher file that cannot be written is said, and nothing changes.
    void failedWriteIsReported() {
        QFile::remove(launcherFile());
        // A folder at the file's path makes the write fail. The expected box is set up before the
        // click that shows it.
        QVERIFY(QDir().mkpath(launcherFile())); // a folder where the file should be
        const auto before = Module().LauncherItems;
        runtya& e = editor();
        e.Text3->SetText(QStringLiteral("x"));
        e.Text2->SetText(QStringLiteral("/bin/x"));
        e.Command6_Click();
        fx->env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("保存できませんでした"));
        e.Command5_Click();
        // After the failure the editor stays loaded, the shared items are unchanged and the folder
        // is still there.
        QVERIFY(rt::isLoaded<runtya>());
        QVERIFY(Module().LauncherItems == before);
        QVERIFY(QFileInfo(launcherFile()).isDir());
    }

    // A comma and a quote together cannot be kept in the file: register refuses and says so.
    void registerRefusesWhatTheFileCannotHold_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        // A comma alone or a quote alone can be stored; only the two together are refused, in the
        // title as well as in the target.
        QTest::newRow("comma in the target") << "a" << "/opt/a,b/app" << false;
        QTest::newRow("quote in the target") << "a" << "/usr/bin/app \"x y\"" << false;
        QTest::newRow("comma and quote") << "a" << "/usr/bin/app \"x,y\"" << true;
        QTest::newRow("title with both") << "\"a,b" << "/usr/bin/app" << true;
    }
    void registerRefusesWhatTheFileCannotHold() {
        QFETCH(QString, title);
        QFETCH(QString, target);
        QFETCH(bool, refused);
        runtya& e = editor();
        const QString before = e.Text4(0)->Text();
        e.Text3->SetText(title);
        e.Text2->SetText(target);
        if (refused) fx->env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("登録できません"));
        e.Command6_Click();
        // A refused register leaves slot 0's target box as it was. An accepted one is applied and
        // must read back unchanged from the file.
        QCOMPARE(e.Text4(0)->Text(), refused ? before : target);
        if (refused) return;
        e.Command5_Click();
        QCOMPARE(ReadLauncherSlots(launcherFile())[0].target, target);
    }

    void testRunFailureIsSaid() {
        runtya& e = editor();
        // The fake launcher fails, and test run must then show a box with the expected text.
        fx->env.fakes.launcher->failWith(QStringLiteral("program not found"));
        e.Text2->SetText(QStringLiteral("/no/such/program"));
        fx->env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("起動できませんでした"));
        e.Command2_Click();
    }

    // A desktop entry opened in a folder view starts its program; other files open with the
    // desktop's program for them.
    void folderViewOpensItems() {
        const QString app = userEntry(QStringLiteral("a.desktop"), entry("Exec=myapp %f"));
        const QString text = userEntry(QStringLiteral("b.txt"), "text");
        FolderView view(nullptr);
        QVERIFY(view.OpenItem(app));
        // The entry's %f is dropped and myapp is resolved through PATH. A file that is not an
        // entry is passed on to be opened instead of started.
        QCOMPARE(fx->env.fakes.launcher->started.last().commandLine, bin + QStringLiteral("/myapp"));
        QVERIFY(view.OpenItem(text));
        QCOMPARE(fx->env.fakes.launcher->opened.last(), text);
        const QString broken = userEntry(QStringLiteral("c.desktop"), entry("Exec=no-such-program-here"));
        // A broken entry is refused with a box that names the file, and OpenItem returns false.
        fx->env.fakes.boxes->expect(plat::mb::Ok, QStringLiteral("c.desktop"));
        QVERIFY(!view.OpenItem(broken));
    }
};

QTEST_MAIN(TestLauncherEditor)
#include "test_launcher_editor.moc"
