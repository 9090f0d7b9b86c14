// The file organizer left watching a large folder: a watched folder of 10,000 files of
// which none match, the three units at the fastest speed. Prints the processor share of
// the process over the measured seconds.
//   merrowin-bench-organizer on|off|reread [seconds]
// "off" is the same process with the organizer's units not running; "reread" re-reads
// the three file lists at every tick, as a unit would without the folder stamp.

#include "core/Forms.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "tools/FileOrganizer.h"
#include "tools/TransferSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("on");
    const int seconds = argc > 2 ? atoi(argv[2]) : 30;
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

    Form8& organizer = rt::form<Form8>();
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
    QTimer::singleShot(1000, &app, [&] { start = processorSeconds(); });
    QTimer::singleShot(1000 + seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double used = processorSeconds() - start;
    std::printf("%-7s %5.2f %% of one processor over %d s (%.2f s)\n", qPrintable(mode),
                100.0 * used / seconds, seconds, used);
    rt::FormRegistry::destroyAll();
    return 0;
}
