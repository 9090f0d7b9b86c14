// The printing and serial libraries: the program maps neither at start; the printing module
// is loaded on the first page and the serial module when a line is first opened, both from
// the installation folder; without the printing module a page fails with its reason.

#include "platform/builtinpictures.h"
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

// The program headers of a 64-bit ELF file; none when it is not one.
QList<Elf64_Phdr> segments(QFile& file) {
    const QByteArray image = (file.seek(0), file.readAll());
    Elf64_Ehdr header;
    if (size_t(image.size()) < sizeof header) return {};
    memcpy(&header, image.constData(), sizeof header);
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phoff + size_t(header.e_phnum) * sizeof(Elf64_Phdr) > size_t(image.size()))
        return {};
    QList<Elf64_Phdr> all(header.e_phnum);
    memcpy(all.data(), image.constData() + header.e_phoff, header.e_phnum * sizeof(Elf64_Phdr));
    return all;
}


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
        const QList<Elf64_Phdr> all = segments(program);
        QVERIFY(!all.isEmpty());
        quint64 storage = 0;
        for (const Elf64_Phdr& segment : all)
            if (segment.p_type == PT_TLS) storage += segment.p_memsz;
        QVERIFY2(storage <= 4096, qPrintable(QStringLiteral("%1 bytes of thread storage").arg(storage)));
    }

    // The compiled-in pictures lie in the program file outside everything the loader maps,
    // and each reads back as the picture the build made.
    void builtinPicturesStayOnDiskAndReadBack() {
        QFile program(installDir() + QStringLiteral("/merrowin"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        quint64 at = 0, size = 0;
        QVERIFY(builtin::FindSection(program, ".merrowin.pictures", &at, &size));
        QVERIFY(size > 0);
        for (const Elf64_Phdr& segment : segments(program))
            if (segment.p_type == PT_LOAD)
                QVERIFY(at >= segment.p_offset + segment.p_filesz || at + size <= segment.p_offset);

        QFile list(qEnvironmentVariable("MERROWIN_SOURCE_DIR") + QStringLiteral("/data/art/pictures.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        int pictures = 0;
        while (!list.atEnd()) {
            const QStringList fields = QString::fromUtf8(list.readLine()).simplified().split(QLatin1Char(' '));
            if (fields.size() != 4 || !fields[1].startsWith(QStringLiteral("builtin/"))) continue;
            QFile built(installDir() + QStringLiteral("/../") + fields[1]);
            QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(built.fileName()));
            const QString name = fields[1].mid(8);
            QVERIFY2(builtin::PictureBytes(name) == built.readAll(), qPrintable(name));
            ++pictures;
        }
        QVERIFY(pictures > 0);
        QCOMPARE(builtin::Picture(QStringLiteral("balloon.png")).size(), QSize(324, 45));
        QCOMPARE(builtin::PictureSize(QStringLiteral("char0_full.png")), QSize(200, 400));
        QVERIFY(builtin::Picture(QStringLiteral("no_such_picture.png")).isNull());
        QVERIFY(!builtin::PictureSize(QStringLiteral("no_such_picture.png")).isValid());
    }

#ifdef MERROWIN_OPTIMIZED
    // The functions that run at start and at rest are laid out first in the program's code, so
    // that at rest only their stretch of it is resident; a list gone stale empties it.
    void startAndRestCodeLiesTogether() {
        QFile program(installDir() + QStringLiteral("/merrowin"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        quint64 at = 0, hot = 0, rest = 0;
        QVERIFY(builtin::FindSection(program, ".text.merrowin_hot", &at, &hot));
        QVERIFY(builtin::FindSection(program, ".text", &at, &rest));
        QVERIFY2(hot > (hot + rest) / 10 && hot < (hot + rest) / 2,
                 qPrintable(QStringLiteral("%1 of %2 bytes").arg(hot).arg(hot + rest)));
    }
#endif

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
