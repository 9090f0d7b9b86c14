// The simple browser with the real browser engine (in its host process), against a server
// run by the test: going to a page, its title, back and forward, the history page (byte for
// byte, with a hostile title), bookmarks kept on disk, help pages, the busy box and the fold;
// what a page asks to be let do answered (refused) at once; the host ending after the browser
// has closed.

#include "support/fakes.h"
#include "support/files.h"
#include "support/shown_text.h"
#include "runtime/text/cp932.h"
#include "tools/SimpleBrowser.h"
#include "platform/webhost.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

Q_DECLARE_METATYPE(UrlMark)

namespace {

// A tiny web server: each path gives a page with the title the test chose.
class PageServer : public QObject {
  public:
    PageServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    QHash<QString, QByteArray> pages; // path → HTML

  private:
    void answer(QTcpSocket* s) {
        const QByteArray request = s->readAll();
        const QByteArray path = request.split(' ').value(1).split('?').value(0);
        const QByteArray body = pages.value(QString::fromUtf8(path), "<html><head><title>none</title></head></html>");
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server_;
};

QByteArray page(const QByteArray& title, const QByteArray& body = {}) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// The engine hosts this test started that are still running.
QStringList runningHosts() {
    QStringList out;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile f("/proc/" + pid + "/stat");
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString stat = QString::fromUtf8(f.readAll());
        // pid (comm) state ppid ...
        const QString comm = stat.section('(', 1).section(')', 0, 0);
        const QStringList rest = stat.section(')', -1).split(' ', Qt::SkipEmptyParts);
        if (comm == "merrowin-web" && rest.value(1) == self && rest.value(0) != "Z") out << pid;
    }
    return out;
}

QByteArray cp932Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += rt::encodeCp932(l) + "\r\n";
    return out;
}

} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::Environment> env;
    std::unique_ptr<PageServer> server;

    web_form& browser() { return rt::form<web_form>(); }
    QString historyPath() { return env->path(QStringLiteral("履歴.html")); }
    QString marksPath() { return env->path(QStringLiteral("mrk.txt")); }

    // Types an address and presses Enter, then waits until the page has its title.
    bool go(const QString& address, const QString& title) {
        browser().Text2->SetText(address);
        browser().Text2_KeyDown(13);
        return QTest::qWaitFor([&] { return browser().WebBrowser1->LocationName() == title && !browser().WebBrowser1->Busy(); }, 20000);
    }
    bool waitForAddress(const QString& address) {
        return QTest::qWaitFor([&] { return browser().Text2->Text() == address && !browser().WebBrowser1->Busy(); }, 20000);
    }

    QTemporaryDir home;

  private slots:
    // Whatever the engine keeps of its own stays in a folder of the test.
    void initTestCase() {
        QVERIFY(home.isValid());
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            qputenv(var, home.path().toUtf8());
    }
    void init() {
        env = std::make_unique<fake::Environment>();
        env->fakes.all().web = plat::makeHostWebEngine(qEnvironmentVariable("MERROWIN_INSTALL_DIR") + "/merrowin-web");
        server = std::make_unique<PageServer>();
        server->pages.insert("/a", page("Page A", "<a href='/b'>b</a>"));
        server->pages.insert("/b", page("Page B"));
        server->pages.insert("/hostile", page("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot;"));
        server->pages.insert("/untitled", "<html><body>no title</body></html>");
        env->fakes.clock->set(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    }
    void cleanup() {
        rt::FormRegistry::destroyAll();
        env.reset();
        server.reset();
    }

    // Every visit to a web page with a title of its own adds three lines to the history page.
    void visitIsRecordedInTheHistoryPage() {
        QVERIFY(browser().WebBrowser1->hasEngine());
        QVERIFY(go(server->url("/a"), "Page A"));
        QTRY_COMPARE(browser().Label1->Caption(), QString("Page A"));
        QCOMPARE(browser().Text2->Text(), server->url("/a"));
        const QString a = server->url("/a");
        QCOMPARE(readBytes(historyPath()),
                 cp932Lines({"<table><tr><td nowrap>",
                             "12-13-2026　09:05:07　『Page A』　<a href=" + a + ">" + a + "</a>",
                             "</td></tr></table>"}));
    }

    // The engine's host ends the set while after the browser has closed, not before, and the
    // browser opened again starts a new one that shows pages.
    void hostEndsAfterTheBrowserCloses() {
        QVERIFY(go(server->url("/a"), "Page A"));
        const QStringList first = runningHosts();
        QVERIFY(!first.isEmpty());
        rt::unloadForm(&browser(), rt::FormCode);
        QTRY_VERIFY(!rt::FormRegistry::find(typeid(web_form)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env->advance(plat::kWebHostLingerMs - 100);
        QCoreApplication::processEvents();
        QCOMPARE(runningHosts(), first);
        env->advance(100);
        QTRY_VERIFY_WITH_TIMEOUT(runningHosts().isEmpty(), 15000);
        QVERIFY(go(server->url("/b"), "Page B"));
        QVERIFY(!runningHosts().isEmpty());
        QVERIFY(runningHosts() != first);
    }

    // A page without a title is titled by its address, which is not a visit worth keeping.
    void untitledPageIsNotRecorded() {
        browser().Text2->SetText(server->url("/untitled"));
        browser().Text2_KeyDown(13);
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationName(), server->url("/untitled"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!browser().WebBrowser1->Busy(), 20000);
        QVERIFY(!QFileInfo::exists(historyPath()));
        QCOMPARE(browser().Label1->Caption(), QString());
    }

    // A page title cannot put markup into the history page that the browser opens at start.
    void hostileTitleIsWrittenAsText() {
        const QString title = "<script>alert(1)</script> & \"q\"";
        QVERIFY(go(server->url("/hostile?x=<b>&y=\"1\""), title));
        QTRY_COMPARE(browser().Label1->Caption(), title);
        // And the window shows it as it is written.
        QCOMPARE(support::shownText(*browser().Label1), title);
        const QString address = browser().Text2->Text();
        QVERIFY(address.startsWith(server->url("/hostile")));
        QString escapedAddress = address;
        escapedAddress.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
        QCOMPARE(readBytes(historyPath()),
                 cp932Lines({"<table><tr><td nowrap>",
                             "12-13-2026　09:05:07　『&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot;』　<a href=" +
                                 escapedAddress + ">" + escapedAddress + "</a>",
                             "</td></tr></table>"}));
        QVERIFY(!readBytes(historyPath()).contains("<script>"));
    }

    // A character the page's code page cannot hold is kept as a character reference.
    void historyKeepsCharactersOutsideTheCodePage() {
        const QStringList lines = HistoryLines(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QString::fromUtf8("晴れ😀"), "http://h/");
        QCOMPARE(lines.value(1), QString("01-02-2026　03:04:05　『晴れ&#x1F600;』　<a href=http://h/>http://h/</a>"));
        bool ok = false;
        rt::encodeCp932(lines.join(""), &ok);
        QVERIFY(ok);
    }

    void whichVisitsAreRecorded_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("web page") << "http://example.com/" << "Example" << true;
        QTest::newRow("ftp") << "ftp://example.com/" << "Files" << true;
        QTest::newRow("titled by its address") << "http://example.com/" << "http://example.com/" << false;
        QTest::newRow("titled by an ftp address") << "http://example.com/" << "ftp:x" << false;
        QTest::newRow("secure page") << "https://example.com/" << "Example" << false;
        QTest::newRow("local page") << "/opt/m/Merrowinヘルプ/Help_sr.html" << "ヘルプ" << false;
        QTest::newRow("file address") << "file:///opt/m/履歴.html" << "履歴" << false;
        QTest::newRow("scheme in capitals") << "HTTP://example.com/" << "Example" << false;
        QTest::newRow("blank page") << "about:blank" << "" << false;
    }
    void whichVisitsAreRecorded() {
        QFETCH(QString, address);
        QFETCH(QString, title);
        QFETCH(bool, recorded);
        QCOMPARE(IsRecordedVisit(address, title), recorded);
    }

    void backAndForward() {
        QVERIFY(go(server->url("/a"), "Page A"));
        QVERIFY(go(server->url("/b"), "Page B"));
        browser().Label5_Click(0);
        QVERIFY(waitForAddress(server->url("/a")));
        QTRY_COMPARE(browser().Label1->Caption(), QString("Page A"));
        browser().Label5_Click(1);
        QVERIFY(waitForAddress(server->url("/b")));
        QTRY_COMPARE(browser().Label1->Caption(), QString("Page B"));
        // Four title changes, four visits.
        QCOMPARE(readBytes(historyPath()).count("<table>"), 4);
        QCOMPARE(browser().Text3->Text(), QString("Stop"));
    }

    // The busy box says "Access" while a page loads and "Stop" when it is there.
    void busyBoxFollowsLoading() {
        QStringList seen;
        auto previous = browser().WebBrowser1->CommandStateChange;
        browser().WebBrowser1->CommandStateChange = [&] {
            previous();
            seen << browser().Text3->Text();
        };
        QVERIFY(go(server->url("/b"), "Page B"));
        QTRY_COMPARE(browser().Text3->Text(), QString("Stop"));
        QVERIFY(seen.contains("Access"));
        QVERIFY(browser().Text1->Text() != QString("ｽﾃｰﾀｽ："));
    }

    void homeAndRefresh() {
        qputenv("MERROWIN_HOME_PAGE", server->url("/b").toUtf8());
        browser().Label5_Click(2);
        QVERIFY(waitForAddress(server->url("/b")));
        browser().Text2->SetText(server->url("/a"));
        browser().Label5_Click(3);
        QVERIFY(waitForAddress(server->url("/a")));
        qunsetenv("MERROWIN_HOME_PAGE");
    }

    // The history page opens at start and is shown by "履歴"; "clear" empties it.
    void historyPageOpensAndClears() {
        writeBytes(historyPath(), cp932Lines(HistoryLines(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "Old", "http://h/")));
        QTRY_VERIFY(browser().WebBrowser1->LocationURL().endsWith("履歴.html"));
        browser().Label5_Click(8);
        QCOMPARE(QFileInfo(historyPath()).size(), 0);
        browser().Label5_Click(7);
        QTRY_VERIFY(browser().WebBrowser1->LocationURL().endsWith("履歴.html"));
    }

    void helpPageOpens() {
        QDir(env->installFolder()).mkpath("Merrowinヘルプ");
        writeBytes(env->path("Merrowinヘルプ/Help_sr.html"), page("スケジュール帳のヘルプ"));
        ShowHelpPage("Help_sr.html");
        QVERIFY(browser().Visible());
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationName(), QString("スケジュール帳のヘルプ"), 20000);
        QVERIFY(browser().WebBrowser1->LocationURL().endsWith("Merrowinヘルプ/Help_sr.html"));
        QVERIFY(!QFileInfo::exists(historyPath()));
    }

    // A help page that is not there shows an empty page and no message.
    void missingHelpPageIsAnEmptyPage() {
        ShowHelpPage("Help_none.html");
        QVERIFY(browser().Visible());
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationURL(), QString("about:blank"), 20000);
        QVERIFY(env->fakes.boxes->shown.isEmpty());
    }

    // The shipped help pages declare their encoding, have a title, and link only to pages
    // that ship (or that the tools' own help buttons name).
    void shippedHelpPagesHold() {
        const QDir help(qEnvironmentVariable("MERROWIN_SOURCE_DIR") + "/data/help");
        const QStringList pages = help.entryList({"*.html"});
        QVERIFY(pages.contains("index.html"));
        const QSet<QString> named{"Help_sr.html", "Help_memo.html", "Help_file.html", "Help_run.html"};
        static const QRegularExpression link("href=\"([^\"#]*)");
        for (const QString& name : pages) {
            const QString text = QString::fromUtf8(readBytes(help.filePath(name)));
            QVERIFY2(text.contains("<meta charset=\"utf-8\">"), qPrintable(name));
            QVERIFY2(text.contains("<title>") && !text.contains("<title></title>"), qPrintable(name));
            for (const auto& m : link.globalMatch(text)) {
                const QString target = m.captured(1);
                if (target.isEmpty()) continue;
                QVERIFY2(help.exists(target) || named.contains(target), qPrintable(name + " → " + target));
            }
        }
    }

    // ---- what a page asks for ----------------------------------------------------------------

    // Every request a page can make of the browser is answered, and refused: the page's script
    // gets its answer within a few seconds (it writes it into its title), and where the page
    // waits on the user's word the status line says what was refused. "*" takes any refusal
    // (a camera the machine lacks may be refused before anyone is asked).
    void pageRequestsAreRefused_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("word");
        const QByteArray media = "navigator.mediaDevices.getUserMedia(%1).then(() => done('given'), e => done(e.name));";
        QTest::newRow("notifications") << QByteArray("Notification.requestPermission().then(done);") << "denied"
                                       << "通知";
        QTest::newRow("location")
            << QByteArray("navigator.geolocation.getCurrentPosition(() => done('given'), e => done('error ' + e.code));")
            << "error 1" << "位置情報";
        QTest::newRow("location watched")
            << QByteArray("navigator.geolocation.watchPosition(() => done('given'), e => done('error ' + e.code));")
            << "error 1" << "位置情報";
        QTest::newRow("camera") << QByteArray(media).replace("%1", "{video: true}") << "*" << QString();
        QTest::newRow("microphone") << QByteArray(media).replace("%1", "{audio: true}") << "*" << QString();
        QTest::newRow("camera and microphone") << QByteArray(media).replace("%1", "{audio: true, video: true}") << "*"
                                               << QString();
        QTest::newRow("screen") << QByteArray("navigator.mediaDevices.getDisplayMedia({video: true}).then(() => "
                                              "done('given'), e => done(e.name));")
                                << "*" << QString();
        QTest::newRow("clipboard") << QByteArray("navigator.clipboard.readText().then(() => done('given'), e => done(e.name));")
                                   << "*" << QString();
        QTest::newRow("storage kept") << QByteArray("navigator.storage.persist().then(p => done(p ? 'given' : 'no'));")
                                      << "no" << QString();
        QTest::newRow("storage quota")
            << QByteArray("navigator.webkitPersistentStorage.requestQuota(1 << 30, n => done(n > 0 ? 'given' : 'no'), e => "
                          "done(e.name));")
            << "*" << QString();
        QTest::newRow("full screen")
            << QByteArray("document.documentElement.requestFullscreen().then(() => done('given'), e => done(e.name));")
            << "*" << QString();
        QTest::newRow("mouse lock") << QByteArray("document.addEventListener('pointerlockerror', () => done('no'));"
                                                  "document.addEventListener('pointerlockchange', () => done('given'));"
                                                  "document.body.requestPointerLock();")
                                    << "no" << "マウスの固定";
        QTest::newRow("protocol handler")
            << QByteArray("try { navigator.registerProtocolHandler('web+merrowin', location.origin + '/?%s', 'x'); "
                          "done('asked'); } catch (e) { done(e.name); }")
            << "*" << QString();
    }
    void pageRequestsAreRefused() {
        QFETCH(QByteArray, script);
        QFETCH(QString, answer);
        QFETCH(QString, word);
        server->pages.insert("/ask", page("asking", "<script>function done(r) { document.title = 'answer:' + r; }" + script +
                                                        "</script>"));
        browser().Text2->SetText(server->url("/ask"));
        browser().Text2_KeyDown(13);
        const auto answered = [&] { return browser().WebBrowser1->LocationName().startsWith("answer:"); };
        // The page comes in well under this on a busy machine; the answer comes with it.
        QVERIFY2(QTest::qWaitFor(answered, 15000),
                 qPrintable("no answer to the page; its title: " + browser().WebBrowser1->LocationName()));
        const QString got = browser().WebBrowser1->LocationName().mid(7);
        if (answer == "*")
            QVERIFY2(got != "given", qPrintable(got));
        else
            QCOMPARE(got, answer);
        if (!word.isEmpty())
            QTRY_VERIFY2(browser().Text1->Text().contains(word), qPrintable("the status line says: " + browser().Text1->Text()));
    }

    // ---- bookmarks ------------------------------------------------------------------------

    void bookmarkFileRoundTrip_data() {
        QTest::addColumn<UrlMark>("mark");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << UrlMark{"天気", "http://w/", "毎朝"} << "天気,http://w/,毎朝";
        QTest::newRow("comma in the title") << UrlMark{"a,b", "http://w/?x=1,2", ""} << "\"a,b\",\"http://w/?x=1,2\",";
        QTest::newRow("blanks kept") << UrlMark{" t ", "http://w/", ""} << "\" t \",http://w/,";
        QTest::newRow("empty") << UrlMark{"", "", ""} << ",,";
    }
    void bookmarkFileRoundTrip() {
        QFETCH(UrlMark, mark);
        QFETCH(QString, line);
        QCOMPARE(UrlMarkLine(mark), line);
        QVERIFY(WriteUrlMarks(marksPath(), {mark, UrlMark{"next", "http://n/", "after"}}));
        const QList<UrlMark> back = ReadUrlMarks(marksPath());
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0], mark);
        QCOMPARE(back[1], (UrlMark{"next", "http://n/", "after"}));
    }

    void bookmarksAddOpenAndDelete() {
        // No file yet: an empty list, and the frame still opens.
        browser().Label5_Click(5);
        QVERIFY(browser().Frame1->Visible());
        QCOMPARE(browser().List1->ListCount(), 0);

        QVERIFY(go(server->url("/a"), "Page A"));
        QTRY_COMPARE(browser().Label1->Caption(), QString("Page A"));
        browser().Label5_Click(6);
        QCOMPARE(browser().Text4->Text(), QString("Page A"));
        QCOMPARE(browser().Text5->Text(), server->url("/a"));
        browser().Text6->SetText("始まり, 最初のページ");
        browser().Command11_Click();
        browser().Text4->SetText("B");
        browser().Text5->SetText(server->url("/b"));
        browser().Text6->SetText("");
        browser().Command11_Click();
        QCOMPARE(readBytes(marksPath()),
                 cp932Lines({"Page A," + server->url("/a") + ",\"始まり, 最初のページ\"", "B," + server->url("/b") + ","}));
        QCOMPARE(browser().List1->ListCount(), 2);
        QCOMPARE(browser().List1->List(0), "Page A/" + server->url("/a") + "/始まり, 最初のページ");

        browser().List1->SetListIndex(1);
        browser().List1_DblClick();
        QVERIFY(waitForAddress(server->url("/b")));

        browser().Command12_Click();
        QVERIFY(!browser().Frame1->Visible());
        browser().List1->item(0)->setCheckState(Qt::Checked);
        browser().Command8_Click();
        QCOMPARE(readBytes(marksPath()), cp932Lines({"B," + server->url("/b") + ","}));
        QCOMPARE(browser().List1->ListCount(), 1);
    }

    // Adding and deleting start from the file, never from a list that does not show it all.
    void bookmarksOnDiskAreNeverLost() {
        writeBytes(marksPath(), cp932Lines({"One,http://1/,x", "Two,http://2/,y"}));
        browser().Label5_Click(6); // the frame without the list
        browser().Text4->SetText("Three");
        browser().Text5->SetText("http://3/");
        browser().Command11_Click();
        QCOMPARE(browser().List1->ListCount(), 3);
        // Another bookmark reaches the file behind the list's back.
        writeBytes(marksPath(), readBytes(marksPath()) + cp932Lines({"Four,http://4/,"}));
        browser().List1->item(1)->setCheckState(Qt::Checked);
        browser().Command8_Click();
        QCOMPARE(readBytes(marksPath()), cp932Lines({"One,http://1/,x", "Three,http://3/,", "Four,http://4/,"}));
        // Nothing ticked: the file stays as it is.
        browser().Command8_Click();
        QCOMPARE(readBytes(marksPath()), cp932Lines({"One,http://1/,x", "Three,http://3/,", "Four,http://4/,"}));
    }

    // A line that is not a bookmark (damaged, or from elsewhere) is not listed, never shifts
    // the bookmarks after it, and a delete leaves every other line byte for byte.
    void damagedBookmarkLinesAreKeptInPlace_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<UrlMark>>("marks");
        QTest::addColumn<UrlMark>("removed");
        QTest::addColumn<QByteArray>("after");
        const UrlMark one{"One", "http://1/", "x"}, two{"Two", "http://2/", "y"}, three{"Three", "http://3/", "z"};
        QTest::newRow("one field")
            << QByteArray("One,http://1/,x\r\nbroken\r\nTwo,http://2/,y\r\n") << QList<UrlMark>{one, two} << one
            << QByteArray("broken\r\nTwo,http://2/,y\r\n");
        QTest::newRow("a NUL") << QByteArray("One,http://1/,x\r\nT") + QByteArray(1, '\0') +
                                      QByteArray("wo,http://2/,y\r\nThree,http://3/,z\r\n")
                               << QList<UrlMark>{one, three} << three
                               << QByteArray("One,http://1/,x\r\nT") + QByteArray(1, '\0') +
                                      QByteArray("wo,http://2/,y\r\n");
        QTest::newRow("a stray CR") << QByteArray("One,http://1/\r,x\r\nTwo,http://2/,y\r\n") << QList<UrlMark>{two}
                                    << two << QByteArray("One,http://1/\r,x\r\n");
        QTest::newRow("four fields") << QByteArray("a,b,c,d\r\nTwo,http://2/,y\r\nOne,http://1/,x\r\n")
                                     << QList<UrlMark>{two, one} << two << QByteArray("a,b,c,d\r\nOne,http://1/,x\r\n");
        QTest::newRow("LF line ends") << QByteArray("One,http://1/,x\nTwo,http://2/,y\n") << QList<UrlMark>{one, two}
                                      << one << QByteArray("Two,http://2/,y\n");
        QTest::newRow("a byte that is no character")
            << QByteArray("\x85,http://0/,\r\nTwo,http://2/,y\r\n")
            << QList<UrlMark>{UrlMark{"\uFFFD", "http://0/", ""}, two} << two << QByteArray("\x85,http://0/,\r\n");
    }
    void damagedBookmarkLinesAreKeptInPlace() {
        QFETCH(QByteArray, file);
        QFETCH(QList<UrlMark>, marks);
        QFETCH(UrlMark, removed);
        QFETCH(QByteArray, after);
        writeBytes(marksPath(), file);
        QCOMPARE(ReadUrlMarks(marksPath()), marks);
        QString error;
        QVERIFY2(RemoveUrlMarks(marksPath(), {removed}, &error), qPrintable(error));
        QCOMPARE(readBytes(marksPath()), after);
    }

    // A new bookmark never runs on from a last line that lost its line end.
    void addingAfterACutOffLine() {
        writeBytes(marksPath(), "One,http://1/,x\r\nTw");
        QString error;
        QVERIFY2(AddUrlMark(marksPath(), UrlMark{"Three", "http://3/", ""}, &error), qPrintable(error));
        QCOMPARE(readBytes(marksPath()), QByteArray("One,http://1/,x\r\nTw\r\nThree,http://3/,\r\n"));
        QCOMPARE(ReadUrlMarks(marksPath()), (QList<UrlMark>{{"One", "http://1/", "x"}, {"Three", "http://3/", ""}}));
    }

    // The window lists only the bookmarks and deletes the one ticked, whatever stands between.
    void theListSkipsDamagedLines() {
        writeBytes(marksPath(), "One,http://1/,x\r\nbroken\r\nTwo,http://2/,y\r\nThree,http://3/,z\r\n");
        browser().Label5_Click(5);
        QCOMPARE(browser().List1->List(1), QString("Two/http://2//y"));
        browser().List1->item(1)->setCheckState(Qt::Checked);
        browser().Command8_Click();
        QCOMPARE(readBytes(marksPath()), QByteArray("One,http://1/,x\r\nbroken\r\nThree,http://3/,z\r\n"));
        QCOMPARE(browser().List1->List(1), QString("Three/http://3//z"));
    }

    // More bookmarks than the old table's 101 rows are all kept and shown.
    void manyBookmarks() {
        QList<UrlMark> marks;
        for (int i = 0; i < 150; ++i)
            marks << UrlMark{QString("t%1").arg(i), QString("http://%1/").arg(i), QString()};
        QVERIFY(WriteUrlMarks(marksPath(), marks));
        browser().Label5_Click(5);
        QCOMPARE(browser().List1->ListCount(), 150);
        QCOMPARE(browser().UrlMarkTable.value(149).address, QString("http://149/"));
    }

    // A title the bookmark file cannot hold is reported, and the file stays as it was.
    void unwritableBookmarkIsReported() {
        writeBytes(marksPath(), cp932Lines({"One,http://1/,x"}));
        browser().Text4->SetText(QString::fromUtf8("😀"));
        env->fakes.boxes->expect(plat::mb::Ok, "ブックマーク");
        browser().Command11_Click();
        QCOMPARE(readBytes(marksPath()), cp932Lines({"One,http://1/,x"}));
    }

    // The toolbar's labels light up under the mouse, turn red while pressed, and the
    // toolbar itself puts them all back to black.
    void toolbarLabelColours() {
        const auto colour = [&](int i) { return browser().Label5(i)->palette().color(QPalette::WindowText); };
        const auto hover = [](QWidget* w) {
            QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        hover(browser().Label5(2));
        QCOMPARE(colour(2), QColor(50, 250, 50));
        QCOMPARE(colour(3), QColor(Qt::black));
        hover(browser().Label5(3));
        QCOMPARE(colour(2), QColor(Qt::black));
        QCOMPARE(colour(3), QColor(50, 250, 50));
        QTest::mousePress(browser().Label5(3), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(colour(3), QColor(250, 50, 50));
        QTest::mouseRelease(browser().Label5(3), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(colour(3), QColor(Qt::black));
        hover(browser().Label5(4));
        hover(browser().Picture1);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(colour(i), QColor(Qt::black));
    }

    // A bigger window gives the web view, the status line and the toolbar the room.
    void layoutFollowsTheWindow() {
        web_form& b = browser();
        b.Move(0, 0, 9000, 7500);
        b.Form_Resize();
        QCOMPARE(b.WebBrowser1->Width(), 9000);
        QCOMPARE(b.WebBrowser1->Height(), 7500 - 270 - 1440);
        QCOMPARE(b.Text1->Top(), 7500 - 270);
        QCOMPARE(b.Text1->Width(), 9000 - 975 - 150);
        QCOMPARE(b.Text3->Left(), 9000 - 975 - 150);
        QCOMPARE(b.Text2->Width(), 9000 - 2 * 120);
        QCOMPARE(b.Picture1->Width(), 9000);
        QCOMPARE(b.Picture1->Picture().width(), 600);
        // Too small for the web view: nothing moves.
        b.Move(0, 0, 3000, 1500);
        b.Form_Resize();
        QCOMPARE(b.WebBrowser1->Width(), 9000);
    }

    // Folding twice brings the toolbar back; the web view then starts under the toolbar.
    void foldAndUnfold() {
        browser().Label5_Click(9);
        QCOMPARE(browser().Picture1->Top(), -1155);
        QCOMPARE(browser().Label5(9)->Caption(), QString("▽"));
        QCOMPARE(browser().WebBrowser1->Top(), 300);
        browser().Label5_Click(9);
        QCOMPARE(browser().Picture1->Top(), 0);
        QCOMPARE(browser().Label5(9)->Caption(), QString("△"));
        QCOMPARE(browser().WebBrowser1->Top(), 1455);
        QCOMPARE(browser().WebBrowser1->Height(), browser().Height() - browser().Text1->Height() - 1455);
    }
};

QTEST_MAIN(TestBrowser)
#include "test_browser.moc"
