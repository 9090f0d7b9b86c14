// The file organizer left watching a large folder: a watched folder of 10,000 files of
// which none match, the three units at the fastest speed. Prints the processor share of
// the process over the measured seconds, its longest unit tick and its longest event.
//   merrowin-bench-organizer on|off|reread [seconds] [churn]
// "off" is the same process with the organizer's units not running; "reread" re-reads
// the three file lists at every tick. With "churn" a second process makes and removes a
// temporary file in the watched folder every 0.5 s (a download folder); its own work is
// not counted. The longest event is the longest the interface thread spent on any one
// event: the units' ticks, and the folder's notices taken between them.

#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "tools/FileOrganizer.h"
#include "tools/TransferSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The longest the interface thread spent on one event (a unit's tick, a folder notice
// taken between ticks, anything else), once measuring.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool measuring = false;
    qint64 longestNs = 0;
    bool notify(QObject* receiver, QEvent* e) override {
        if (depth_ > 0 || !measuring) return QApplication::notify(receiver, e);
        ++depth_;
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, e);
        longestNs = std::max(longestNs, t.nsecsElapsed());
        --depth_;
        return done;
    }

  private:
    int depth_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("on");
    const int seconds = argc > 2 ? atoi(argv[2]) : 30;
    const bool churn = argc > 3 && QByteArray(argv[3]) == "churn";
    auto services = plat::makeRealServices();
    plat::installServices(services.get());

    QTemporaryDir home;
    QDir root(home.path());
    for (const char* d : {"watch", "dest1", "dest2", "dest3"})
        root.mkdir(QString::fromLatin1(d));
    for (int i = 0; i < 10000; ++i) {
        QFile f(root.filePath(QStringLiteral("watch/file%1.dat").arg(i, 5, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly)) return 1;
    }
    QDir::setCurrent(home.path());
    rt::setAppFolder(home.path());
    TransferSettings s;
    for (int i = 0; i < 4; ++i) {
        s.folders[size_t(i)] =
            root.filePath(i < 3 ? QStringLiteral("dest%1").arg(i + 1) : QStringLiteral("watch"));
        s.drives[size_t(i)] = mountPointOf(s.folders[size_t(i)]);
    }
    s.resume = mode == QLatin1String("off") ? 0 : 1;
    s.watch = {1, 1, 1};
    s.speed = {10, 10, 10};
    if (!s.save(rt::appPath(TransferSettings::fileName()))) return 1;

    pid_t churner = -1;
    if (churn) {
        const QByteArray temp = QFile::encodeName(root.filePath(QStringLiteral("watch/download.tmp")));
        churner = fork();
        if (churner == 0) {
            for (;;) {
                const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) ::close(fd);
                usleep(250000);
                ::unlink(temp.constData());
                usleep(250000);
            }
        }
    }

    Form8& organizer = rt::form<Form8>();
    // The longest tick of a unit, as the interface thread sees it.
    qint64 longestNs = 0;
    bool measuring = false;
    for (int n = 0; n < 3; ++n) {
        rt::Timer& t = organizer.timer(n);
        auto tick = t.onTimer;
        t.onTimer = [&, tick] {
            QElapsedTimer e;
            e.start();
            if (tick) tick();
            if (measuring) longestNs = std::max(longestNs, e.nsecsElapsed());
        };
    }
    QTimer reread;
    if (mode == QLatin1String("reread")) {
        QObject::connect(&reread, &QTimer::timeout, [&] {
            for (int n = 0; n < 3; ++n)
                organizer.watchedList(n)->Refresh();
        });
        reread.start(100);
    }
    // Let the folder's fresh changes age past the stamp's two-second window, and the
    // units take their first ticks, before measuring.
    sleep(3);
    double start = 0;
    QTimer::singleShot(1000, &app, [&] {
        start = processorSeconds();
        measuring = true;
        app.measuring = true;
    });
    QTimer::singleShot(1000 + seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double used = processorSeconds() - start;
    std::printf("%-7s %-6s %5.2f %% of one processor over %d s (%.2f s), longest tick %.2f ms, "
                "longest event %.2f ms\n",
                qPrintable(mode), churn ? "churn" : "still", 100.0 * used / seconds, seconds, used,
                double(longestNs) / 1e6, double(app.longestNs) / 1e6);
    if (churner > 0) {
        ::kill(churner, SIGKILL);
        ::waitpid(churner, nullptr, 0);
    }
    rt::FormRegistry::destroyAll();
    return 0;
}
