// Searching a large keyword dictionary: how long the search window takes from opening to the
// end of its scan, next to the floor of reading and decoding the index file alone.
//
//   merrowin-bench-dictionary [installation folder] [entries]
//
// The installation folder (default: the build's) is copied to a temporary folder whose
// dictionary is replaced by a generated one; the program's services are the test fakes, so
// nothing is shown, spoken or started. Times are the best of nine runs: on a shared machine
// the other runs only add other programs' work.

#include "core/AssistantWindow.h"
#include "schedule/DictionarySearch.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "schedule/DictionaryFiles.h"
#include "support/fakes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            copyTree(fi.filePath(), target);
        else if (fi.fileName() != QLatin1String("merrowin"))
            QFile::copy(fi.filePath(), target);
    }
}

// Keys like a user's: a few words, some long, every 50th holds "りんご".
void writeDictionary(const QString& folder, int entries) {
    static const char* words[] = {"東京", "会議", "電話番号", "メモ", "レシピ", "パスワードのヒント", "誕生日",
                                  "住所", "本", "映画", "旅行", "買い物", "病院", "学校", "仕事", "趣味"};
    QString text = QStringLiteral("* 生成した辞書\r\n");
    for (int i = 1; i <= entries; ++i) {
        QString key = QString::fromUtf8(words[i % 16]) + QStringLiteral("の") + QString::fromUtf8(words[(i / 16) % 16]) +
                      QStringLiteral("について（その%1）").arg(i);
        if (i % 50 == 0) key += QStringLiteral("りんご");
        text += QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')) + key + QStringLiteral("\r\n");
    }
    QDir(folder + QStringLiteral("/辞書")).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/辞書"));
    QFile f(folder + QStringLiteral("/辞書/辞書.idx"));
    f.open(QIODevice::WriteOnly);
    f.write(rt::encodeCp932(text));
}

double best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

struct Run {
    double wallMs, busyMs;
    int found;
};

Run search(QApplication& app, const QString& key) {
    rt::form<Form1>().Text1->SetText(key);
    double busyNs = 0;
    QElapsedTimer wall;
    wall.start();
    Form2& f = rt::form<Form2>();
    busyNs += wall.nsecsElapsed();
    auto tick = f.Timer1.onTimer;
    f.Timer1.onTimer = [&] {
        QElapsedTimer t;
        t.start();
        tick();
        busyNs += t.nsecsElapsed();
    };
    while (f.scanning()) app.processEvents(QEventLoop::WaitForMoreEvents);
    const Run r{wall.nsecsElapsed() / 1e6, busyNs / 1e6, f.List1->ListCount()};
    rt::unloadForm(&f, rt::FormCode);
    app.processEvents();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString install = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MERROWIN_INSTALL_DIR);
    const int entries = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;

    fake::Services fakes;
    QTemporaryDir tmp;
    copyTree(install, tmp.path());
    writeDictionary(tmp.path(), entries);
    Main(tmp.path());
    Form1& f1 = rt::form<Form1>();
    for (rt::Timer* t : {&f1.Timer1, &f1.Timer2, &f1.Timer3, &f1.Timer4, &f1.Timer5, &f1.Timer6, &f1.Timer7})
        t->SetInterval(0);

    std::vector<double> floor;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(dict::indexPath());
        f.open(QIODevice::ReadOnly);
        const QString text = rt::decodeCp932(f.readAll());
        floor.push_back(t.nsecsElapsed() / 1e6);
        if (text.isEmpty()) return 1;
    }
    const double floorMs = best(floor);
    const qint64 bytes = QFileInfo(dict::indexPath()).size();
    std::printf("dictionary of %d entries, index %lld bytes\n", entries, (long long)bytes);
    std::printf("floor (read and decode the index): %.2f ms\n\n", floorMs);
    std::printf("%-14s %7s %10s %10s %12s %12s\n", "key", "found", "wall ms", "work ms", "work/floor",
                "wall/floor");
    for (const QString& key : {QStringLiteral("りんご"), QStringLiteral("みかん"), dict::AllEntriesKey}) {
        std::vector<double> wall, busy;
        int found = 0;
        for (int i = 0; i < 9; ++i) {
            const Run r = search(app, key);
            wall.push_back(r.wallMs);
            busy.push_back(r.busyMs);
            found = r.found;
        }
        std::printf("%-14s %7d %10.2f %10.2f %12.2f %12.2f\n", qPrintable(key), found, best(wall), best(busy),
                    best(busy) / floorMs, best(wall) / floorMs);
    }
    std::printf("\nwall: from opening the window to the end of the scan, including the first\n"
                "tick's 10 ms wait; work: time spent in the load step and the ticks.\n");
    rt::FormRegistry::destroyAll();
    return 0;
}
