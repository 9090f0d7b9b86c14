// The organizer's units sleep while the watched folder stays the same and wake for what
// could give them work: a name coming in, a folder put in the watched folder's place, a
// notice lost to an overflow, a changed pattern, a watch box unticked. What the user sees
// over half a minute must be the same, beat for beat, as when the units tick on every beat.

#include "core/AssistantState.h"
#include "support/assistant.h"
#include "support/files.h"
#include "support/organizer.h"
#include "tools/FileOrganizer.h"

#include <QDir>
#include <QtTest>

class TestFileOrganizerRests : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    QString path(const QString& rel) const { return fx->env.path(rel); }
    Form8& f8() { return rt::form<Form8>(); }
    void put(const QString& rel, const QByteArray& bytes = "data") { writeBytes(path(rel), bytes); }

    // Three units watching "watch" at three speeds (100, 600 and 1100 ms).
    void start(bool rests) {
        fx.reset(); // one fixture at a time: the old one's end resets what the new one sets
        fx = std::make_unique<AssistantFixture>();
        fx->env.scheduler().setTimersRest(rests);
        fx->writeSettings([](SettingsFile& s) { s.setOption(5, false); });
        fx->start();
        fx->quiet();
        for (const char* d : {"watch", "dest1", "dest2", "dest3"})
            QVERIFY(QDir(fx->env.installFolder()).mkdir(d));
        const TransferSettings s = organizerSettings(*fx);
        QVERIFY(s.save(path("torvik.ini")));
    }

    // What a user could see: the folders' files, the window's units and lists, her words.
    QString look() {
        Form8& f = f8();
        QStringList parts;
        for (const char* d : {"watch", "dest1", "dest2", "dest3"})
            parts << QDir(path(d)).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(',');
        for (int n = 0; n < 3; ++n) {
            QStringList listed;
            for (int i = 0; i < f.watchedList(n)->ListCount(); ++i)
                listed << f.watchedList(n)->List(i);
            parts << QStringLiteral("%1 %2 %3 %4 %5 [%6]")
                         .arg(f.Picture2(n)->Visible())
                         .arg(f.watchBox(n)->Value())
                         .arg(f.timer(n).Enabled())
                         .arg(f.dir(n)->isEnabled())
                         .arg(f.drive(n)->isEnabled())
                         .arg(listed.join(','));
        }
        parts << QStringLiteral("%1 %2").arg(f.Dir4->isEnabled()).arg(f.Drive4->isEnabled());
        parts << fx->queue().join(';');
        return parts.join('|');
    }

    // The units whose timers still wait for a beat ("" when every one sleeps).
    QString awake() {
        QString units;
        for (int n = 0; n < 3; ++n)
            if (fx->env.scheduler().isArmed(&f8().timer(n))) units += QString::number(n + 1);
        return units;
    }

    // Half a minute in steps of 100 ms; the outside events come half-way between the beats,
    // as the program's event loop would hand over the folder's notices between ticks.
    void run(bool rests, QStringList& trace) {
        start(rests);
        const QMap<int, std::function<void()>> events{
            {3000, [&] { put("watch/a.jpg"); }},
            {4000, [&] { put("watch/b.txt"); }},
            {5000, [&] { put("watch/c.lnk"); }},
            {7000, [&] { put("watch/p.dat"); }}, // matches no unit yet
            {9000, [&] { put("watch/g.jpg", "g"); }},
            {10000, [&] { put("watch/g.jpg", "gg"); }}, // still being written
            {11000, [&] { put("watch/g.jpg", "ggg"); }},
            {15000, [&] { put("watch/a.jpg", "again"); }}, // a clash: renamed
            {18000,
             [&] {
                 // Another folder under the watched folder's name.
                 QVERIFY(QDir(fx->env.installFolder()).rename("watch", "old"));
                 QVERIFY(QDir(fx->env.installFolder()).mkdir("watch"));
                 put("watch/z.txt");
                 put("watch/q.dat");
             }},
            {22000, [&] { f8().Text1->SetText("*.dat"); }},
            {26000, [&] { f8().Check2->SetValue(0); }},
        };
        f8();
        for (int t = 0; t < 30000; t += 100) {
            fx->env.advance(50);
            if (const auto e = events.constFind(t); e != events.cend()) (*e)();
            QCoreApplication::processEvents();
            fx->env.advance(50);
            trace << QStringLiteral("%1 %2").arg(t + 100).arg(look());
            if (rests && (t == 2500 || t == 14900 || t == 29900))
                QVERIFY2(awake().isEmpty(),
                         qPrintable(QStringLiteral("units %1 awake at %2 ms").arg(awake()).arg(t + 100)));
        }
    }

  private slots:
    void cleanup() { fx.reset(); }

    // Beat for beat the same as units that never rest, which sleep whenever the folder
    // stays the same.
    void restingUnitsDoWhatTickingOnesDo() {
        QStringList ticking, resting;
        run(false, ticking);
        if (QTest::currentTestFailed()) return;
        run(true, resting);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(resting.size(), ticking.size());
        for (qsizetype i = 0; i < ticking.size(); ++i)
            QCOMPARE(resting.at(i), ticking.at(i));
        // The run did what it set out to do.
        QCOMPARE(readBytes(path("dest1/a_copy0001.jpg")), QByteArray("again"));
        QCOMPARE(readBytes(path("dest1/g.jpg")), QByteArray("ggg"));
        QVERIFY(QFile::exists(path("dest2/c.lnk")) && QFile::exists(path("dest3/b.txt")));
        QVERIFY(QFile::exists(path("dest3/z.txt")) && QFile::exists(path("dest1/q.dat")));
        QVERIFY(!QFile::exists(path("watch/p.dat")) && QFile::exists(path("old/p.dat")));
        QVERIFY(!f8().timer(1).Enabled() && !f8().Picture2(1)->Visible());
    }

    // Notices lost to an overflow while every unit sleeps: the overflow itself wakes them
    // and the folder is read whole, so a file whose own notice was lost still moves.
    void overflowWakesARestingUnit() {
        QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
        const int queued = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
        if (queued <= 0 || queued > 100000)
            QSKIP("the notice queue's length is not known or too long to fill");
        start(true);
        f8();
        fx->env.advance(2500);
        QCOMPARE(awake(), QString());
        for (int i = 0; i <= queued; ++i)
            put(QStringLiteral("watch/n%1.dat").arg(i));
        put("watch/late.jpg"); // its notice has no room left
        QCoreApplication::processEvents();
        fx->env.advance(2200);
        QCOMPARE(readBytes(path("dest1/late.jpg")), QByteArray("data"));
    }
};

QTEST_MAIN(TestFileOrganizerRests)
#include "test_file_organizer_rests.moc"
