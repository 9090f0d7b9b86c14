// The browser engine in its host process, as the web views see it, over fake hosts in virtual
// time: when a host is started and ended, pages surviving a host that dies, what the views
// send and what they report; and the messages between program and host.

#include "platform/webhost.h"
#include "platform/webview.h"
#include "support/fakes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <signal.h>

using plat::wire::Message;

namespace {

// One host as the test sees it: what it was sent, whether it was asked to end. The record
// outlives the link the engine holds.
struct FakeHost {
    std::vector<Message> got;
    bool stopAsked = false;
    plat::WebHostLink* link = nullptr;

    // The host process ends (asked to, or not).
    void end() {
        if (link && link->ended) link->ended();
    }
    void say(const Message& m) {
        if (link && link->received) link->received(m);
    }
    QStringList verbs() const {
        QStringList v;
        for (const Message& m : got) v << m.verb;
        return v;
    }
    // The page ids of the pages this host was asked to make.
    QList<int> created() const {
        QList<int> ids;
        for (const Message& m : got)
            if (m.verb == "create") ids << m.page;
        return ids;
    }
};

class FakeLink : public plat::WebHostLink {
  public:
    explicit FakeLink(std::shared_ptr<FakeHost> h) : host_(std::move(h)) { host_->link = this; }
    ~FakeLink() override { host_->link = nullptr; }
    void send(const Message& m) override { host_->got.push_back(m); }
    void stop() override { host_->stopAsked = true; }

  private:
    std::shared_ptr<FakeHost> host_;
};

} // namespace

class TestWebHost : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::Environment> env;
    std::vector<std::shared_ptr<FakeHost>> hosts; // every host started, in order
    std::unique_ptr<QWidget> window;

    std::unique_ptr<plat::WebView> view() { return std::make_unique<plat::WebView>(window.get()); }
    FakeHost& host(size_t i) { return *hosts.at(i); }
    // The id of the page made last: the last page the newest host was asked for.
    int lastPage() { return hosts.back()->created().last(); }

  private slots:
    void init() {
        env = std::make_unique<fake::Environment>();
        hosts.clear();
        env->fakes.all().web = plat::makeHostWebEngine([this]() -> std::unique_ptr<plat::WebHostLink> {
            hosts.push_back(std::make_shared<FakeHost>());
            return std::make_unique<FakeLink>(hosts.back());
        });
        window = std::make_unique<QWidget>();
    }
    void cleanup() {
        window.reset();
        env.reset();
    }

    // No host until the first page; one host for the pages shown together; ended the set
    // while after the last page has gone, and not before; the next page starts a new one.
    void hostLivesWhilePagesAreShown() {
        QVERIFY(hosts.empty());
        auto a = view();
        QVERIFY(a->hasEngine());
        QCOMPARE(hosts.size(), size_t(1));
        auto b = view();
        QCOMPARE(hosts.size(), size_t(1));
        QCOMPARE(host(0).created().size(), 2);

        a.reset();
        QVERIFY(host(0).verbs().contains("destroy"));
        env->advance(3 * plat::kWebHostLingerMs);
        QVERIFY(!host(0).stopAsked);

        b.reset();
        env->advance(plat::kWebHostLingerMs - 10);
        QVERIFY(!host(0).stopAsked);
        env->advance(10);
        QVERIFY(host(0).stopAsked);
        host(0).end();

        auto c = view();
        QCOMPARE(hosts.size(), size_t(2));
        QCOMPARE(host(1).verbs(), QStringList{"create"});
        c.reset();
        env->advance(plat::kWebHostLingerMs);
        QVERIFY(host(1).stopAsked);
    }

    // A page opened again within the while keeps the running host, and the while starts
    // afresh when that page goes.
    void pageOpenedAgainSoonKeepsTheHost() {
        auto a = view();
        a.reset();
        env->advance(plat::kWebHostLingerMs - 1000);
        auto b = view();
        QCOMPARE(hosts.size(), size_t(1));
        env->advance(3 * plat::kWebHostLingerMs);
        QVERIFY(!host(0).stopAsked);
        b.reset();
        env->advance(plat::kWebHostLingerMs - 10);
        QVERIFY(!host(0).stopAsked);
        env->advance(10);
        QVERIFY(host(0).stopAsked);
    }

    // A page opened while the old host is still ending gets a host of its own, and the old
    // host's end does not touch it.
    void pageOpenedWhileTheHostEnds() {
        auto a = view();
        a.reset();
        env->advance(plat::kWebHostLingerMs);
        QVERIFY(host(0).stopAsked);
        auto b = view();
        QCOMPARE(hosts.size(), size_t(2));
        host(0).end();
        b->Navigate("http://x/");
        QCOMPARE(host(1).verbs(), (QStringList{"create", "load"}));
        QVERIFY(host(1).link);
    }

    // A host that dies leaves its pages blank and idle; nothing is sent for them any more;
    // the next page starts a new host, which never hears of the old pages.
    void deadHostIsSurvived() {
        auto a = view();
        const int idA = lastPage();
        host(0).say({"state", idA, {true, QUrl("http://x/")}});
        QVERIFY(a->Busy());
        QList<bool> states;
        a->CommandStateChange = [&] { states << a->Busy(); };

        host(0).end();
        QVERIFY(!a->Busy());
        QCOMPARE(states, QList<bool>{false});
        QCOMPARE(a->LocationURL(), QString("http://x/"));
        a->Navigate("http://y/");
        a->GoBack();
        a->Refresh();

        auto b = view();
        QCOMPARE(hosts.size(), size_t(2));
        a.reset();
        QCOMPARE(host(1).verbs(), QStringList{"create"});
        b->Navigate("http://z/");
        QCOMPARE(host(1).got.back(), (Message{"load", lastPage(), {QUrl("http://z/")}}));
        b.reset();
        env->advance(plat::kWebHostLingerMs);
        QVERIFY(host(1).stopAsked);
    }

    // The last page going with its host already dead leaves nothing to end.
    void lastPageOfADeadHost() {
        auto a = view();
        host(0).end();
        a.reset();
        env->advance(plat::kWebHostLingerMs);
        QVERIFY(!host(0).stopAsked);
        auto b = view();
        QCOMPARE(hosts.size(), size_t(2));
    }

    // What each control of the view asks of the host.
    void viewCommandsReachTheHost_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("address") << "navigate:http://example.com/a" << "load" << QVariantList{QUrl("http://example.com/a")};
        QTest::newRow("blank") << "navigate:" << "load" << QVariantList{QUrl("about:blank")};
        QTest::newRow("local file") << "navigate:/tmp/履歴.html" << "load" << QVariantList{QUrl::fromLocalFile("/tmp/履歴.html")};
        QTest::newRow("back") << "back" << "back" << QVariantList{};
        QTest::newRow("forward") << "forward" << "forward" << QVariantList{};
        QTest::newRow("refresh") << "refresh" << "reload" << QVariantList{};
        QTest::newRow("stop") << "stop" << "stop" << QVariantList{};
    }
    void viewCommandsReachTheHost() {
        QFETCH(QString, action);
        QFETCH(QString, verb);
        QFETCH(QVariantList, args);
        auto a = view();
        auto b = view();
        const int idB = lastPage();
        if (action.startsWith("navigate:")) b->Navigate(action.mid(9));
        else if (action == "back") b->GoBack();
        else if (action == "forward") b->GoForward();
        else if (action == "refresh") b->Refresh();
        else if (action == "stop") b->Stop();
        QCOMPARE(host(0).got.back(), (Message{verb, idB, args}));
    }

    // What the host reports reaches the view of its page (and no other), and the view's
    // questions are answered from it at once.
    void hostEventsReachTheView() {
        auto a = view();
        auto b = view();
        const int idB = lastPage();
        QStringList titles, statuses;
        QList<bool> states;
        b->TitleChange = [&](const QString& t) { titles << t; };
        b->StatusTextChange = [&](const QString& t) { statuses << t; };
        b->CommandStateChange = [&] { states << b->Busy(); };
        a->TitleChange = [&](const QString& t) { titles << "A:" + t; };

        b->Navigate("http://x/");
        QCOMPARE(b->LocationURL(), QString("http://x/"));
        host(0).say({"state", idB, {true, QUrl("http://x/start")}});
        QVERIFY(b->Busy());
        QVERIFY(!a->Busy());
        QCOMPARE(b->LocationURL(), QString("http://x/start"));
        host(0).say({"status", idB, {"開いています: x"}});
        host(0).say({"title", idB, {"天気", QUrl("http://x/weather")}});
        QCOMPARE(b->LocationName(), QString("天気"));
        QCOMPARE(b->LocationURL(), QString("http://x/weather"));
        host(0).say({"state", idB, {false, QUrl("http://x/weather")}});
        QVERIFY(!b->Busy());
        host(0).say({"no such thing", idB, {1}});
        host(0).say({"title", idB + 100, {"elsewhere", QUrl("http://e/")}});
        QCOMPARE(titles, QStringList{"天気"});
        QCOMPARE(statuses, QStringList{"開いています: x"});
        QCOMPARE(states, (QList<bool>{true, false}));
        QCOMPARE(a->LocationName(), QString());
    }

    // A host program that cannot be started leaves the page blank, and the next page tries
    // again.
    void missingHostProgram() {
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            warnings << m;
        });
        env->fakes.all().web = plat::makeHostWebEngine(env->path("no-such-host"));
        auto a = view();
        a->Navigate("http://x/");
        QTRY_VERIFY(warnings.join("\n").contains("web pages cannot be shown"));
        a->Navigate("http://y/");
        QCOMPARE(a->LocationURL(), QString("http://y/"));
        a.reset();
        warnings.clear();
        auto b = view();
        QVERIFY(b->hasEngine());
        QTRY_VERIFY(warnings.join("\n").contains("web pages cannot be shown"));
        qInstallMessageHandler(previous);
    }

    // A host that does not end when its input closes never holds the program up: whether its
    // last page has gone or the engine itself ends (as at the program's end), the engine lets
    // go of it at once, and it is killed a while later.
    void hostThatIgnoresItsEndIsNotWaitedFor_data() {
        QTest::addColumn<bool>("engineEnds");
        QTest::newRow("last page gone") << false;
        QTest::newRow("engine ends") << true;
    }
    void hostThatIgnoresItsEndIsNotWaitedFor() {
        QFETCH(bool, engineEnds);
        const QString pidFile = env->path("host.pid");
        const QString program = env->path("stubborn-host");
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env->fakes.all().web = plat::makeHostWebEngine(program);
        auto a = view();
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(f.readAll().trimmed().toInt());
        QVERIFY(pid > 0);
        const auto running = [pid] { return ::kill(pid, 0) == 0; };

        QElapsedTimer took;
        took.start();
        a.reset();
        if (engineEnds) env->fakes.all().web.reset();
        else env->advance(plat::kWebHostLingerMs);
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString("held up for %1 ms").arg(took.elapsed())));
        QCoreApplication::processEvents();
        QVERIFY(running());
        env->advance(plat::kWebHostKillMs - 10);
        QCoreApplication::processEvents();
        QVERIFY(running());
        env->advance(10);
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 2000);
    }

    // ---- the messages ---------------------------------------------------------------------

    // Messages arrive whole however the bytes are cut on the way.
    void messagesSurviveAnyCut() {
        const std::vector<Message> sent{{"create", 1, {640, 480}},
                                        {"title", 1, {"天気 & <b>", QUrl("http://x/?a=1&b=2")}},
                                        {"state", 2, {true, QUrl()}},
                                        {"window", 3, {qulonglong(0x1c00007)}},
                                        {"back", 7, {}}};
        QByteArray stream;
        for (const Message& m : sent) stream += plat::wire::encode(m);
        for (int piece : {1, 2, 3, 5, 7, 64, int(stream.size())}) {
            plat::wire::Decoder d;
            std::vector<Message> got;
            for (qsizetype at = 0; at < stream.size(); at += piece)
                for (Message& m : d.feed(stream.mid(at, piece))) got.push_back(m);
            QVERIFY2(got == sent, qPrintable(QString("pieces of %1").arg(piece)));
            QVERIFY(!d.broken());
        }
    }

    // A stream that is no stream of messages is given up, keeping what came whole before.
    void brokenStreamIsGivenUp_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("frame too long") << QByteArray("\x7f\xff\xff\xff", 4);
        QTest::newRow("body that does not read") << QByteArray("\x00\x00\x00\x03\xff\xff\xff", 7);
        QTest::newRow("bytes left over in a frame")
            << QByteArray("\x00\x00\x00\x0d", 4) + QByteArray("\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x01", 13);
    }
    void brokenStreamIsGivenUp() {
        QFETCH(QByteArray, tail);
        const Message first{"status", 4, {"ok"}};
        plat::wire::Decoder d;
        const std::vector<Message> got = d.feed(plat::wire::encode(first) + tail);
        QVERIFY(got == std::vector<Message>{first});
        QVERIFY(d.broken());
        QVERIFY(d.feed(plat::wire::encode(first)).empty());
    }
};

QTEST_MAIN(TestWebHost)
#include "test_web_host.moc"
