// Address book benchmark on a generated master file of 10,000 records: the floor (reading and
// decoding the file alone), opening the book until all records are shown and painted, showing
// all records again, and saving. Each is the median of five runs; the ratio is to the floor.
//
//   merrowin-bench-address [records]        (QT_QPA_PLATFORM=offscreen is fine)

#include "address/AddressBook.h"
#include "address/AddressRecord.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

quint32 seed = 12345;
quint32 next() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
}
QString pick(const QStringList& from, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += from.at(int(next() % quint32(from.size())));
    return s;
}

QByteArray generate(int count) {
    const QStringList kana = QString("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ").split(QString(), Qt::SkipEmptyParts);
    const QStringList kanji = QString("山田佐藤鈴木高橋田中伊藤渡辺中村小林加藤吉田松本井上木村林清水森池").split(QString(), Qt::SkipEmptyParts);
    const QStringList place = QString("東京都大阪府名古屋市札幌福岡横浜神戸京都川崎").split(QString(), Qt::SkipEmptyParts);
    QString text;
    for (int i = 0; i < count; ++i) {
        QStringList f;
        for (int s = 0; s < address::SlotCount; ++s) f << QString();
        f[0] = pick(kana, 4) + " " + pick(kana, 3);
        f[1] = pick(kanji, 2) + "　" + pick(kanji, 2);
        f[2] = QString("%1-%2").arg(next() % 1000, 3, 10, QChar('0')).arg(next() % 10000, 4, 10, QChar('0'));
        f[3] = pick(place, 3) + QString("%1丁目%2-%3").arg(next() % 9 + 1).arg(next() % 30 + 1).arg(next() % 20 + 1);
        f[4] = QString("0%1-%2-%3").arg(next() % 99).arg(next() % 9999).arg(next() % 9999);
        f[11] = QString("user%1@example.jp").arg(i);
        f[24] = (next() % 2) ? " 1" : " 0";
        f[25] = pick(kanji, 6) + "｜" + pick(place, 4) + "｜" + pick(kanji, 3);
        f[26] = "自宅";
        text += address::JoinAllSlots(f) + "\r\n";
    }
    return rt::encodeCp932(text);
}

double median(const std::function<void()>& run) {
    std::vector<double> ms;
    for (int k = 0; k < 5; ++k) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

void report(const char* what, double ms, double floor) {
    std::printf("%-36s %8.1f ms   %5.2f x floor\n", what, ms, ms / floor);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    auto services = plat::makeRealServices();
    plat::installServices(services.get());
    QTemporaryDir dir;
    rt::setAppFolder(dir.path());
    QDir(dir.path()).mkpath("ｱﾄﾞﾚｽ");
    const QByteArray bytes = generate(count);
    {
        QFile f(address::MasterFilePath());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    }
    std::printf("%d records, %lld bytes\n", count, (long long)bytes.size());

    const double floor = median([] {
        QFile f(address::MasterFilePath());
        if (!f.open(QIODevice::ReadOnly)) return;
        const QString text = rt::decodeCp932(f.readAll());
        if (text.isEmpty()) std::puts("empty");
    });
    report("floor: read and decode", floor, floor);

    const double open = median([] {
        add_main& m = rt::form<add_main>();
        m.Show();
        m.repaint();
        QCoreApplication::processEvents();
        rt::FormRegistry::destroyAll();
    });
    report("open and show all records", open, floor);

    add_main& m = rt::form<add_main>();
    m.Show();
    QCoreApplication::processEvents();
    const double showAll = median([&m] {
        m.ShowAllRecords();
        m.repaint();
        QCoreApplication::processEvents();
    });
    report("show all records again", showAll, floor);

    const double save = median([&m] {
        QString error;
        if (!m.SaveMasterFile(&error)) std::printf("save failed: %s\n", qPrintable(error));
    });
    report("save", save, floor);
    {
        QFile f(address::MasterFilePath());
        f.open(QIODevice::ReadOnly);
        std::printf("saved file %s the generated one\n", f.readAll().size() == bytes.size() ? "is as long as" : "DIFFERS from");
    }
    std::printf("targets: open <= 3 x floor, save <= 2 x floor\n");
    rt::FormRegistry::destroyAll();
    return 0;
}
