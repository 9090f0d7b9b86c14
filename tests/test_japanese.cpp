// The words the system and Qt give (errors, dialog buttons) reach the user in Japanese.

#include "platform/fontnames.h"
#include "platform/japanese.h"
#include "runtime/text/errortext.h"
#include "runtime/text/linefile.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QApplication>
#include <QFontDatabase>
#include <QtTest>
#include <cerrno>

namespace {

// English words left in a text meant for the user (paths aside).
bool hasEnglishWords(const QString& text) {
    // Any run of three or more ASCII letters between word boundaries counts as English, so a
    // two-letter token passes. Paths are stripped first, since "/tmp/a.txt" would match on "tmp".
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z]{3,}\\b"));
    return word.match(text).hasMatch();
}

} // namespace

// The folder lives as long as the test object, so the data rows can name a missing file inside it
// and the folder itself.
class TestJapanese : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void systemReasons_data() {
        QTest::addColumn<int>("err");
        for (int e : {ENOENT, EACCES, EISDIR, ENOSPC, EROFS, EXDEV, EEXIST, ENOTDIR, EBUSY})
            QTest::newRow(qPrintable(QString::number(e))) << e;
    }
    void systemReasons() {
        QFETCH(int, err);
        const QString t = rt::SystemErrorText(err);
        QVERIFY2(!t.isEmpty() && !hasEnglishWords(t), qPrintable(t));
    }

    // The texts of the C library and of Qt's file classes, as a message box would show them.
    void systemAndQtTexts_data() {
        QTest::addColumn<QString>("english");
        // The kept column is the part that may stay unchanged, such as a failing call's name or a
        // file path. It is removed before the English check and must still be present afterwards,
        // so the translation may neither leave English in nor drop it.
        QTest::addColumn<QString>("kept");
        // Read in the local 8-bit encoding, as strerror words it under the current locale.
        QTest::newRow("errno text") << QString::fromLocal8Bit(strerror(ENOENT)) << "";
        QTest::newRow("Qt's directory") << "file to open is a directory" << "";
        QTest::newRow("Qt's save file") << "Partial write. Partition full?" << "";
        QTest::newRow("with what failed") << "execve: No such file or directory" << "execve: ";
        QTest::newRow("naming a file") << "Existing file /tmp/a.txt is not writable" << "/tmp/a.txt";
    }
    void systemAndQtTexts() {
        QFETCH(QString, english);
        QFETCH(QString, kept);
        const QString t = rt::JapaneseErrorText(english);
        QVERIFY2(!hasEnglishWords(QString(t).remove(kept)), qPrintable(t));
        QVERIFY2(t.contains(kept), qPrintable(t));
    }

    // What a user meets: a file that is not there, a folder where a file should be.
    void fileErrorsReachTheUserInJapanese_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << dir.filePath("nothing.txt");
        QTest::newRow("a folder") << dir.path();
    }
    void fileErrorsReachTheUserInJapanese() {
        QFETCH(QString, path);
        QString error;
        // Both paths fail to open. The message may name the path in native separators, so that
        // text is taken out before looking for English.
        QVERIFY(!rt::FieldReader::open(path, &error));
        QVERIFY2(!hasEnglishWords(QString(error).remove(QDir::toNativeSeparators(path))), qPrintable(error));
        QFile f(path);
        // Either QFile refuses to open, or it opens but yields no byte; either way FileErrorText
        // must word its error without English.
        QVERIFY(!f.open(QIODevice::ReadOnly) || f.read(1).isEmpty());
        QVERIFY2(!hasEnglishWords(rt::FileErrorText(f)), qPrintable(rt::FileErrorText(f)));
    }

    // Qt's own dialogs: the buttons of a message box, and the locale the browser engine takes.
    void qtDialogsSpeakJapanese() {
        // SpeakJapanese must return true, and once it has returned the default locale must be
        // Japanese; the buttons below are read after that call.
        QVERIFY(plat::SpeakJapanese());
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            const QString t = box.button(b)->text();
            QVERIFY2(!hasEnglishWords(t), qPrintable(t));
        }
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    }
};

// Registered as a metatype so that QTest can keep family lists in a data column and QFETCH can
// take them out.
Q_DECLARE_METATYPE(QList<plat::FontFamily>)

class TestFontChoices : public QObject {
    Q_OBJECT
  private slots:
    void orderAndNames_data() {
        QTest::addColumn<QList<plat::FontFamily>>("families");
        QTest::addColumn<QStringList>("shown");
        using F = plat::FontFamily;
        // Each family is given as its name, its localized name (empty if none) and whether it
        // writes Japanese. The expected list puts the Japanese ones first, under their localized
        // names where they have one, and shows D050000L without its bracketed foundry.
        QTest::newRow("Japanese first, readable names")
            << QList<F>{{"D050000L [URW ]", "", false},
                        {"DejaVu Sans", "", false},
                        {"IPAPGothic", "IPA Pゴシック", true},
                        {"Noto Sans CJK JP", "", true},
                        {"IPAGothic", "IPAゴシック", true}}
            << QStringList{"IPA Pゴシック", "IPAゴシック", "Noto Sans CJK JP", "D050000L", "DejaVu Sans"};
        // Two foundries of one family collapse to a single name once the bracket is dropped.
        QTest::newRow("one family from two foundries, once")
            << QList<F>{{"Nimbus Sans [UKWN]", "", false}, {"Nimbus Sans [URW]", "", false}}
            << QStringList{"Nimbus Sans"};
    }
    void orderAndNames() {
        QFETCH(QList<plat::FontFamily>, families);
        QFETCH(QStringList, shown);
        QCOMPARE(plat::FontChoiceList(families), shown);
    }

    // On this machine: the Japanese fonts the set-up installs come first under their
    // Japanese names, and a name from the list finds its font.
    void installedFonts() {
        const QList<plat::FontFamily> installed = plat::InstalledFontFamilies();
        const QStringList list = plat::FontChoiceList(installed);
        QVERIFY(!list.isEmpty());
        for (const QString& name : list) QVERIFY2(!name.contains(QLatin1Char('[')), qPrintable(name));
        QVERIFY2(list.contains(QStringLiteral("IPAゴシック")), qPrintable(list.join(", ")));
        // The first name shown must map back, by localized or own name, to an installed family
        // that writes Japanese.
        const auto first = std::find_if(installed.begin(), installed.end(), [&](const plat::FontFamily& f) {
            return f.localized == list.first() || f.name == list.first();
        });
        QVERIFY2(first != installed.end() && first->writesJapanese, qPrintable(list.first()));
        QVERIFY(list.indexOf(QStringLiteral("IPAゴシック")) < list.indexOf(QStringLiteral("DejaVu Sans")) ||
                !list.contains(QStringLiteral("DejaVu Sans")));
        // The Japanese name must resolve through Qt to the IPAGothic family.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("IPAゴシック"))).family(), QStringLiteral("IPAGothic"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestJapanese japanese;
    TestFontChoices fonts;
    // Two test classes need their own main, and the QApplication is there for the message box. The
    // single | runs both classes even when the first fails, and the result is nonzero if either
    // had failures.
    return QTest::qExec(&japanese, argc, argv) | QTest::qExec(&fonts, argc, argv);
}
#include "test_japanese.moc"
