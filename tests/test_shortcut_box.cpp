// The shortcut box: its shape, its three folders, dragging by the buttons with the click
// slack, hiding by a right press, and its refusal to close.

#include "core/SpeechBalloon.h"
#include "support/assistant.h"
#include "tools/DesktopEntry.h"
#include "tools/FolderView.h"
#include "tools/ShortcutBox.h"

#include <QtTest>

using Moves = QList<QPoint>; // pointer positions in twips within the pressed button

class TestShortcutBox : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    Form7& box() { return rt::form<Form7>(); }
    rt::PictureBox* button(int n) { return n == 1 ? box().Command2 : n == 2 ? box().Command1 : box().Command3; }

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
    }
    void cleanup() { fx.reset(); }

    // The start step loads it hidden, cut to its picture, on the first folder.
    void loadedHiddenAndShapedAtStart() {
        QVERIFY(rt::isLoaded<Form7>());
        QVERIFY(!box().Visible());
        QCOMPARE(box().WebBrowser1->LocationPath(), Form7::BoxFolder(1));
        QVERIFY(QFileInfo(Form7::BoxFolder(1)).isDir());
        const QRegion shape = fx->env.fakes.shaper->shape(&box());
        QVERIFY(!shape.contains(QPoint(0, 0)));           // a rounded corner is cut away
        QVERIFY(shape.contains(QPoint(150, 120)));        // the folder view
        QVERIFY(shape.contains(QPoint(294 / 2, 10)));     // the title strip
        QCOMPARE(box().Width(), 4425);
        QCOMPARE(box().Height(), 3495);
    }

    // Its picture is decoded only when the box is first shown; shown, it is the shipped
    // picture and gives the same outline the start cut the box to.
    void pictureDecodedOnFirstShow() {
        plat::TransFormControl* face = box().ysTransForm1;
        QVERIFY(!face->pictureDecoded());
        const QRegion atStart = fx->env.fakes.shaper->shape(&box());
        const QImage shipped = BuiltinPicture(QStringLiteral("shortcut_box.png"), {295, 233});
        QCOMPARE(face->pictureSize(), shipped.size());
        QCOMPARE(face->geometry(), QRect(QPoint(0, 0), shipped.size()));

        box().Show();
        QVERIFY(QTest::qWaitForWindowExposed(&box()));
        QVERIFY(face->pictureDecoded());
        QCOMPARE(face->grab().toImage().convertToFormat(QImage::Format_RGB32), shipped);
        face->TransForm(true);
        QCOMPARE(fx->env.fakes.shaper->shape(&box()), atStart);
        QCOMPARE(plat::TransFormControl::outline(face->picture()), plat::TransFormControl::outline(shipped));
    }

    // Press and release on a button, with the pointer moves between, given in twips.
    void clickOpensFolderUnlessDragged_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<Moves>("moves");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QPoint>("travel"); // how far the window went
        QTest::newRow("Box1, a plain click") << 1 << Moves{} << true << QPoint(0, 0);
        QTest::newRow("Box2, a plain click") << 2 << Moves{} << true << QPoint(0, 0);
        QTest::newRow("Box3, a plain click") << 3 << Moves{} << true << QPoint(0, 0);
        QTest::newRow("within the slack") << 3 << Moves{{110, 100}, {100, 110}} << true << QPoint(10, 10);
        QTest::newRow("one long move still clicks") << 2 << Moves{{600, 400}} << true << QPoint(500, 300);
        QTest::newRow("a drag only moves") << 2 << Moves{{600, 400}, {100, 100}} << false << QPoint(500, 300);
        QTest::newRow("11 twips is a drag") << 1 << Moves{{111, 100}, {100, 100}} << false << QPoint(11, 0);
    }
    void clickOpensFolderUnlessDragged() {
        QFETCH(int, folder);
        QFETCH(Moves, moves);
        QFETCH(bool, opens);
        QFETCH(QPoint, travel);
        Form7& f = box();
        f.Show();
        f.Move(3000, 2000);
        // Somewhere else first, so that a click shows in the location.
        f.WebBrowser1->Navigate(fx->env.installFolder());
        f.Button_MouseDown(folder, 1, 0, 100, 100);
        for (const QPoint& p : moves)
            f.Button_MouseMove(folder, 1, 0, p.x(), p.y());
        f.Button_MouseUp(folder, 1, 0, 100, 100);
        QCOMPARE(f.Left(), 3000 + travel.x());
        QCOMPARE(f.Top(), 2000 + travel.y());
        QCOMPARE(f.WebBrowser1->LocationPath(),
                 opens ? Form7::BoxFolder(folder) : QDir::cleanPath(fx->env.installFolder()));
        // The next plain click works again.
        f.Button_MouseDown(folder, 1, 0, 100, 100);
        f.Button_MouseUp(folder, 1, 0, 100, 100);
        QCOMPARE(f.WebBrowser1->LocationPath(), Form7::BoxFolder(folder));
    }

    void moveWithoutButtonDoesNothing() {
        Form7& f = box();
        f.Move(3000, 2000);
        f.Button_MouseDown(1, 1, 0, 100, 100);
        f.Button_MouseMove(1, 0, 0, 900, 900);
        QCOMPARE(f.Left(), 3000);
        QCOMPARE(f.Top(), 2000);
    }

    void rightPressHides() {
        Form7& f = box();
        f.Show();
        f.Button_MouseDown(2, 2, 0, 100, 100);
        QVERIFY(!f.Visible());
        f.Button_MouseUp(2, 2, 0, 100, 100);
        QCOMPARE(f.WebBrowser1->LocationPath(), Form7::BoxFolder(2));
    }

    // Every close is refused; the folder shown stays.
    void closeIsRefused_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("the user") << int(rt::FormControlMenu);
        QTest::newRow("the program") << int(rt::FormCode);
        QTest::newRow("the session ending") << int(rt::AppWindows);
    }
    void closeIsRefused() {
        QFETCH(int, reason);
        box().Button_MouseDown(3, 1, 0, 0, 0);
        box().Button_MouseUp(3, 1, 0, 0, 0);
        QVERIFY(!rt::unload<Form7>(reason));
        QVERIFY(rt::isLoaded<Form7>());
        QCOMPARE(box().WebBrowser1->LocationPath(), Form7::BoxFolder(3));
    }

    // A box folder that is missing shows nothing and says nothing.
    void missingFolderShowsNothing() {
        QVERIFY(QDir(Form7::BoxFolder(2)).removeRecursively());
        box().Show();
        QVERIFY(box().WebBrowser1->model() != nullptr); // Box1, read when first shown
        box().Button_MouseDown(2, 1, 0, 0, 0);
        box().Button_MouseUp(2, 1, 0, 0, 0);
        QCOMPARE(box().WebBrowser1->LocationPath(), Form7::BoxFolder(2));
        QVERIFY(box().WebBrowser1->model() == nullptr);
        QVERIFY(fx->env.fakes.boxes->shown.isEmpty());
    }

    // Every shipped entry names a program.
    void shippedEntriesNameTheirPrograms() {
        int count = 0;
        for (int n = 1; n <= 3; ++n) {
            QDir dir(Form7::BoxFolder(n));
            for (const QString& name : dir.entryList({QStringLiteral("*.desktop")})) {
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(!DesktopExecWords(DesktopEntryExec(f.readAll())).isEmpty(), qPrintable(name));
                ++count;
            }
        }
        QVERIFY(count >= 3);
    }
};

QTEST_MAIN(TestShortcutBox)
#include "test_shortcut_box.moc"
