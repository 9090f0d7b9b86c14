// Address book benchmark on a generated master file of 10,000 records: the floor (reading and
// decoding the file alone), opening the book until all records are shown and painted, showing
// all records again, and saving. Each is the median of five runs; the ratio is to the floor.
//
//   merrowin-bench-address [records]        (QT_QPA_PLATFORM=offscreen is fine)
//   merrowin-bench-address --master <file> [records]   writes such a master file and ends
//   (bench/address_open.sh opens it through the window).

#include "address/AddressBook.h"
#include "address/AddressExport.h"
#include "address/AddressSettings.h"
#include "address/AddressRecord.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"

#include <QHash>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A fixed starting seed, so every run of the program generates the same records and the same file.
quint32 seed = 12345;
// Linear congruential step; dropping the low 8 bits and masking to 24 keeps a value in
// 0..16777215, which the callers reduce with %.
quint32 next() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
}
// Builds n entries of from, each chosen by next() modulo its size; from must not be empty, or the
// modulo divides by zero.
QString pick(const QStringList& from, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += from.at(int(next() % quint32(from.size())));
    return s;
}

// Each record has address::SlotCount slots, all empty except 0 to 4, 11 and 24 to 26; the slots
// are joined by JoinAllSlots, each record ends in CRLF, and the whole text is encoded as CP932
// like a real master file.
QByteArray generate(int count) {
    // Splitting on an empty separator with SkipEmptyParts gives one entry per character, so pick
    // draws single characters.
    const QStringList kana = QString("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ").split(QString(), Qt::SkipEmptyParts);
    const QStringList kanji = QString("山田佐藤鈴木高橋田中伊藤渡辺中村小林加藤吉田松本井上木村林清水森池").split(QString(), Qt::SkipEmptyParts);
    const QStringList place = QString("東京都大阪府名古屋市札幌福岡横浜神戸京都川崎").split(QString(), Qt::SkipEmptyParts);
    QString text;
    for (int i = 0; i < count; ++i) {
        QStringList f;
        for (int s = 0; s < address::SlotCount; ++s) f << QString();
        f[0] = pick(kana, 4) + " " + pick(kana, 3);
        f[1] = pick(kanji, 2) + "　" + pick(kanji, 2);
        // Zero-padded to fixed widths: a draw of 7 and then 42 gives "007-0042".
        f[2] = QString("%1-%2").arg(next() % 1000, 3, 10, QChar('0')).arg(next() % 10000, 4, 10, QChar('0'));
        f[3] = pick(place, 3) + QString("%1丁目%2-%3").arg(next() % 9 + 1).arg(next() % 30 + 1).arg(next() % 20 + 1);
        f[4] = QString("0%1-%2-%3").arg(next() % 99).arg(next() % 9999).arg(next() % 9999);
        // Numbered by record index, so no two records share this slot.
        f[11] = QString("user%1@example.jp").arg(i);
        // The two values keep their leading space.
        f[24] = (next() % 2) ? " 1" : " 0";
        f[25] = pick(kanji, 6) + "｜" + pick(place, 4) + "｜" + pick(kanji, 3);
        f[26] = "自宅";
        text += address::JoinAllSlots(f) + "\r\n";
    }
    return rt::encodeCp932(text);
}

// Five timed runs sorted by milliseconds; ms[2] is the middle one, so a single slow or fast run
// does not move the result.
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

// The ratio divides by the given floor, so a floor's own line always reads 1.00.
void report(const char* what, double ms, double floor) {
    std::printf("%-36s %8.1f ms   %5.2f x floor\n", what, ms, ms / floor);
}

} // namespace

// Message boxes answer at once and say what they were about, so that nothing waits for a click.
class NoBoxes : public plat::MessageBoxes {
  public:
    // Every box is printed and answered Ok at once.
    int show(const QString& text, int, const QString&) override {
        std::printf("(message box: %s)\n", qPrintable(text));
        return plat::mb::Ok;
    }
};

int main(int argc, char** argv) {
    // Unbuffered, so each line reaches the output as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Needs both the flag and a path; a record count that atoi reads as 0 or less becomes 1, and
    // none at all gives 10000.
    if (argc > 2 && QByteArray(argv[1]) == "--master") {
        QFile f(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = generate(argc > 3 ? std::max(1, atoi(argv[3])) : 10000);
        // Ends with 0 only when the file opened and every byte was written.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? 0 : 1;
    }
    QApplication app(argc, argv);
    // The same rule as for --master: at least one record, 10000 by default.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    auto services = plat::makeRealServices();
    // Replaced before installServices, so the installed services answer every message box without
    // waiting.
    services->messageBoxes = std::make_unique<NoBoxes>();
    plat::installServices(services.get());
    // The temporary folder serves as the program folder for everything below and is removed with
    // dir when main returns.
    QTemporaryDir dir;
    rt::setAppFolder(dir.path());
    QDir(dir.path()).mkpath("ｱﾄﾞﾚｽ");
    // An empty settings file is created and closed at once.
    QFile ini(dir.path() + "/ｱﾄﾞﾚｽ/add_setup.ini");
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.close();
    const QByteArray bytes = generate(count);
    {
        QFile f(address::MasterFilePath());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    }
    std::printf("%d records, %lld bytes\n", count, (long long)bytes.size());

    const auto readAndDecode = [] {
        QFile f(address::MasterFilePath());
        if (!f.open(QIODevice::ReadOnly)) return;
        const QString text = rt::decodeCp932(f.readAll());
        if (text.isEmpty()) std::puts("empty");
    };
    // Warmed up first (the code page's conversion tables load on first use), so that the floor
    // is the steady cost the book pays at every opening.
    readAndDecode();
    const double floor = median(readAndDecode);
    report("floor: read and decode", floor, floor);

    // Each run opens a fresh form and then destroys every form, so all five runs start from
    // nothing.
    const double open = median([] {
        add_main& m = rt::form<add_main>();
        m.Show();
        m.repaint();
        QCoreApplication::processEvents();
        rt::FormRegistry::destroyAll();
    });
    report("open and show all records", open, floor);

    // Opened once more and kept open for all the measurements that follow.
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
        // Only the lengths are compared, not the bytes.
        QFile f(address::MasterFilePath());
        f.open(QIODevice::ReadOnly);
        std::printf("saved file %s the generated one\n", f.readAll().size() == bytes.size() ? "is as long as" : "DIFFERS from");
    }
    std::printf("targets: open <= 3 x floor, save <= 2 x floor\n\n");

    // Searching and handing out: each against the bare work it cannot avoid.
    rt::form<add_setup>();
    // A copy of List1's items taken once; the floors scan this copy, not the window.
    const QStringList items = m.List1->Items();
    const double scanFloor = median([&items] {
        int n = 0;
        for (const QString& it : items) n += it.contains(QStringLiteral("大阪")) ? 1 : 0;
        // n is never negative; the test only makes the count used.
        if (n < 0) std::puts("");
    });
    report("floor: one pass of contains()", scanFloor, scanFloor);
    // Each search sets Combo1's text and runs Command1_Click; the hits are left in List2, read
    // after the median's last run.
    auto search = [&m](const QString& text) {
        return median([&m, text] {
            m.Combo1->SetText(text);
            m.Command1_Click();
            m.repaint();
            QCoreApplication::processEvents();
        });
    };
    const double whole = search(QStringLiteral("大阪"));
    report("whole-text search", whole, scanFloor);
    std::printf("    hits: %d\n", m.List2->ListCount());
    const double field = search(QStringLiteral("住所：東京"));
    report("field search", field, scanFloor);

    // The floor for duplicates: one hash insertion per record's name, from NameOfRecord.
    const double dupFloor = median([&items] {
        QHash<QString, int> h;
        for (const QString& it : items) ++h[address::NameOfRecord(it)];
        if (h.isEmpty()) std::puts("");
    });
    report("floor: hashing every name", dupFloor, dupFloor);
    const double dups = median([&m] {
        m.ExtractDuplicates();
        m.repaint();
        QCoreApplication::processEvents();
    });
    report("duplicate extraction", dups, dupFloor);
    std::printf("    duplicates: %d\n", m.List2->ListCount());

    // A search with empty text refills List2, whose items become the export's input; all twenty
    // Check1 boxes and every entry of in.ticked are set, for every column.
    m.Combo1->SetText(QString());
    m.Command1_Click();
    for (int i = 0; i < 20; ++i) m.Check1(i)->SetValue(1);
    address::ListExportInput in;
    in.items = m.List2->Items();
    for (bool& t : in.ticked) t = true;
    address::ListExportText text;
    // The export text is built once here, so the floor below times only the writing of its two
    // files.
    address::BuildAddressList(in, &text);
    QDir().mkpath(address::ListFolderPath());
    const double exportFloor = median([&text] {
        address::WriteBytesAtomic(address::ListPagePath(), text.page, nullptr);
        address::WriteBytesAtomic(address::ListCsvPath(), text.csv, nullptr);
    });
    report("floor: writing the two files' bytes", exportFloor, exportFloor);
    // The full export, building its text as well as writing it, against that floor.
    const double exported = median([&m] { m.WriteAddressList(); });
    report("export of every record, every column", exported, exportFloor);
    std::printf("targets: whole-text search and duplicates <= 200 ms, export <= 1000 ms\n");
    // The forms are destroyed while the application and the installed services still exist.
    rt::FormRegistry::destroyAll();
    return 0;
}
