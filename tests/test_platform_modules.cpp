// The printing and serial libraries: the program maps neither at start; the printing module
// is loaded on the first page and the serial module when a line is first opened, both from
// the installation folder; without the printing module a page fails with its reason.

#include "platform/real.h"
#include "platform/serialline.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString installDir() { return qEnvironmentVariable("MERROWIN_INSTALL_DIR"); }


const QStringList kPrinting = {QStringLiteral("libQt6PrintSupport"), QStringLiteral("merrowin_print")};
const QStringList kSerial = {QStringLiteral("libQt6SerialPort"), QStringLiteral("merrowin_serial")};

} // namespace

class TestPlatformModules : public QObject {
    Q_OBJECT

private slots:
    // First, while nothing has been printed or dialled in this process (linked as the
    // program is).
    void programMapsNoPrintingOrSerialLibraries() {
        QCOMPARE(mappedFiles(kPrinting + kSerial), QStringList());
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {installDir() + QStringLiteral("/merrowin")});
        if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0) QSKIP("ldd cannot read the program");
        const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY(needed.contains(QStringLiteral("libQt6Widgets")));
        for (const QString& lib : kPrinting + kSerial) QVERIFY2(!needed.contains(lib), qPrintable(lib));
    }

    // Every thread the process starts (Qt starts several) gets its own copy of the program's
    // thread storage, written in full when the thread starts, so it must stay small.
    void programThreadStorageIsSmall() {
        QFile program(installDir() + QStringLiteral("/merrowin"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        const QByteArray image = program.readAll();
        QVERIFY(size_t(image.size()) >= sizeof(Elf64_Ehdr));
        Elf64_Ehdr header;
        memcpy(&header, image.constData(), sizeof header);
        QVERIFY(memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64);
        QVERIFY(header.e_phoff + size_t(header.e_phnum) * sizeof(Elf64_Phdr) <= size_t(image.size()));
        quint64 storage = 0;
        for (int i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment;
            memcpy(&segment, image.constData() + header.e_phoff + i * sizeof(Elf64_Phdr), sizeof segment);
            if (segment.p_type == PT_TLS) storage += segment.p_memsz;
        }
        QVERIFY2(storage <= 4096, qPrintable(QStringLiteral("%1 bytes of thread storage").arg(storage)));
    }

    void printerLoadsItsModuleOnTheFirstPage() {
        AssistantFixture fx;
        const QString pdf = fx.env.path(QStringLiteral("card.pdf"));
        qputenv("MERROWIN_PRINT_PDF", pdf.toLocal8Bit());
        const auto unset = qScopeGuard([] { qunsetenv("MERROWIN_PRINT_PDF"); });
        std::unique_ptr<plat::Printer> printer = plat::makeModulePrinter();
        QCOMPARE(mappedFiles(kPrinting), QStringList());

        QString error;
        QVERIFY2(printer->printPage(QSizeF(100, 148),
                                    [](QPainter& p) { p.drawText(QPointF(1440, 1440), QStringLiteral("謹賀新年")); },
                                    &error),
                 qPrintable(error));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.read(5) == "%PDF-");
        QCOMPARE(mappedFiles(kPrinting).size(), 2);
    }

    void missingPrintModuleFailsThePageWithItsReason() {
        QTemporaryDir empty;
        std::unique_ptr<plat::Printer> printer = plat::makeModulePrinter(empty.filePath(QStringLiteral("merrowin_print")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^nothing can be printed: ")));
        QVERIFY(!printer->setUp(nullptr));
        QString error;
        bool painted = false;
        QVERIFY(!printer->printPage(QSizeF(100, 148), [&](QPainter&) { painted = true; }, &error));
        QVERIFY(!painted);
        QVERIFY(error.contains(QStringLiteral("merrowin_print")));
    }

    // A line opened on a pseudo-terminal: the module comes with the first open, and the
    // bytes go both ways through it.
    void serialLineLoadsItsModuleWhenOpened() {
        AssistantFixture fx;
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        const QByteArray device = ptsname(master);
        const int near = ::open(device.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(near >= 0);
        const auto closeNear = qScopeGuard([near] { ::close(near); });
        termios t{};
        tcgetattr(near, &t);
        cfmakeraw(&t);
        tcsetattr(near, TCSANOW, &t);
        qputenv("MERROWIN_COM7", device);
        const auto unset = qScopeGuard([] { qunsetenv("MERROWIN_COM7"); });

        plat::SerialLine line;
        QVERIFY(!line.isOpen());
        QCOMPARE(mappedFiles(kSerial), QStringList());
        QString error;
        QVERIFY2(line.open(7, QStringLiteral("9600,N,8,1"), &error), qPrintable(error));
        QCOMPARE(mappedFiles(kSerial).size(), 2);

        QVERIFY(line.send("ATZ\r"));
        QByteArray sent;
        QSocketNotifier readable(master, QSocketNotifier::Read);
        connect(&readable, &QSocketNotifier::activated, this, [&] {
            char buf[64];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) sent.append(buf, int(n));
        });
        QTRY_COMPARE_WITH_TIMEOUT(sent, QByteArray("ATZ\r"), 10000);

        QSignalSpy arrived(&line, &plat::SerialLine::dataArrived);
        QCOMPARE(::write(master, "OK\r\n", 4), ssize_t(4));
        QVERIFY(arrived.wait(10000));
        QByteArray reply = line.readAll();
        QTRY_VERIFY_WITH_TIMEOUT((reply += line.readAll()) == "OK\r\n", 10000);

        line.close();
        QVERIFY(!line.isOpen());
        QVERIFY(!line.send("ATH\r"));
        // A settings text it cannot understand closes the line again, with the reason.
        QVERIFY(!line.open(7, QStringLiteral("9600,X,8,1"), &error));
        QVERIFY(error.contains(QStringLiteral("9600,X,8,1")));
        QVERIFY(!line.isOpen());
    }
};

QTEST_MAIN(TestPlatformModules)
#include "test_platform_modules.moc"
