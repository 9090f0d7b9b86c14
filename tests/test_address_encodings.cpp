// Master files whose lines are in more than one encoding: a spreadsheet's UTF-8 book that an
// earlier build saved in part (its edited lines in code page 932, a byte-order mark sorted into
// the middle). Each line is read in the encoding it is in, the user is told which lines were in
// which, and a save writes the whole book in code page 932. The code page 932 bytes here are
// written out as literals, not made by our own encoder.

#include "address/AddressRecord.h"
#include "address/Pieces.h"
#include "support/book_pieces.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace address;

namespace {

const QByteArray Rest(39, ','); // the other 39 fields of a line, empty

// ｱｵｷ,青木 and ｲﾄｳ,伊藤, and the katakana アオキ,アオキ, in code page 932.
const QByteArray AokiCp932 = "\xB1\xB5\xB7,\x90\xC2\x96\xD8";
const QByteArray ItoCp932 = "\xB2\xC4\xB3,\x88\xC9\x93\xA1";
const QByteArray AokiKataCp932 = "\x83\x41\x83\x49\x83\x4C,\x83\x41\x83\x49\x83\x4C";
const QByteArray Mark = "\xEF\xBB\xBF";

QByteArray utf8(const char* text) {
    return QByteArray(text);
}


} // namespace

class TestAddressEncodings : public QObject {
    Q_OBJECT

  private slots:
    // Small books, each line's encoding as the file has it. A line that is text in both
    // encodings and holds no kana or kanji as UTF-8 (Greek α as UTF-8 is ﾎｱ in code page 932,
    // ﾃｽ in code page 932 is ý as UTF-8) is read as most of the book's other lines are.
    void eachLineIsReadInItsOwnEncoding_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("records"); // first two fields
        QTest::addColumn<QList<int>>("utf8Lines");
        QTest::addColumn<QList<int>>("cp932Lines");
        QTest::addColumn<QList<int>>("eitherLines");
        QTest::addColumn<QByteArray>("saved"); // empty: the file is to be kept as it is
        QTest::addColumn<QStringList>("told");
        const QByteArray e = Rest + "\r\n";
        QTest::newRow("a UTF-8 line beside one in code page 932")
            << utf8("ｱｵｷ,青木") + e + ItoCp932 + e << QStringList{"ｱｵｷ,青木", "ｲﾄｳ,伊藤"} << QList<int>{1}
            << QList<int>{2} << QList<int>{} << AokiCp932 + e + ItoCp932 + e
            << QStringList{"UTF-8 の行（1 行）：1 行目", "シフトJIS の行（1 行）：2 行目",
                           "全体をアドレス帳の形式"};
        QTest::newRow("a byte-order mark on a middle line, one inside a field")
            << ItoCp932 + e + Mark + utf8("ｱｵｷ,青木") + e + utf8("ｱｵｷ,") + Mark + utf8("青木") + e
            << QStringList{"ｲﾄｳ,伊藤", "ｱｵｷ,青木", "ｱｵｷ,青木"} << QList<int>{2, 3} << QList<int>{1}
            << QList<int>{} << ItoCp932 + e + AokiCp932 + e + AokiCp932 + e
            << QStringList{"UTF-8 の行（2 行）：2～3 行目"};
        QTest::newRow("ASCII lines are in neither encoding")
            << utf8("ｱｵｷ,青木") + e + "aoki,Aoki" + e + ItoCp932 + e + "ito,Ito" + e + utf8("アオキ,アオキ") +
                   e
            << QStringList{"ｱｵｷ,青木", "aoki,Aoki", "ｲﾄｳ,伊藤", "ito,Ito", "アオキ,アオキ"}
            << QList<int>{1, 5} << QList<int>{3} << QList<int>{}
            << AokiCp932 + e + "aoki,Aoki" + e + ItoCp932 + e + "ito,Ito" + e + AokiKataCp932 + e
            << QStringList{"UTF-8 の行（2 行）：1、5 行目", "シフトJIS の行（1 行）：3 行目"};
        QTest::newRow("text in both among UTF-8 lines: UTF-8")
            << utf8("ｱｵｷ,青木") + e + utf8("a,α") + e + utf8("ｲﾄｳ,伊藤") + e
            << QStringList{"ｱｵｷ,青木", "a,α", "ｲﾄｳ,伊藤"} << QList<int>{1, 2, 3} << QList<int>{}
            << QList<int>{2} << AokiCp932 + e + "a,\x83\xBF" + e + ItoCp932 + e
            << QStringList{"UTF-8 で保存されています",
                           "ほかの多くの行に合わせて UTF-8 として読みました。内容を確かめてください：2 行目"};
        QTest::newRow("text in both among code page 932 lines: code page 932")
            << AokiCp932 + e + ItoCp932 + e + utf8("ｱｵｷ,青木") + e + "\xC3\xBD,x" + e
            << QStringList{"ｱｵｷ,青木", "ｲﾄｳ,伊藤", "ｱｵｷ,青木", "ﾃｽ,x"} << QList<int>{3} << QList<int>{1, 2, 4}
            << QList<int>{4} << AokiCp932 + e + ItoCp932 + e + AokiCp932 + e + "\xC3\xBD,x" + e
            << QStringList{"シフトJIS として読みました。内容を確かめてください：4 行目"};
        QTest::newRow("text in neither beside UTF-8 lines: kept")
            << utf8("ｱｵｷ,青木") + e + "\x80\x80" + e << QStringList{"ｱｵｷ,青木", "\uFFFD\uFFFD,"}
            << QList<int>{1} << QList<int>{2} << QList<int>{} << QByteArray()
            << QStringList{"読めない行があります：2 行目", "そのまま残します"};
    }
    void eachLineIsReadInItsOwnEncoding() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, records);
        QFETCH(QList<int>, utf8Lines);
        QFETCH(QList<int>, cp932Lines);
        QFETCH(QList<int>, eitherLines);
        QFETCH(QByteArray, saved);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);
        const LoadResult r = LoadMasterRecords(path);
        QStringList firstTwo;
        for (const QString& rec : r.records)
            firstTwo << rec.section(u',', 0, 1);
        QCOMPARE(firstTwo, records);
        QVERIFY(r.utf8);
        QCOMPARE(r.utf8Lines, utf8Lines);
        QCOMPARE(r.cp932Lines, cp932Lines);
        QCOMPARE(r.eitherLines, eitherLines);
        bool keep = false;
        const QString notice = MasterFileNotice(r, &keep);
        for (const QString& t : told)
            QVERIFY2(notice.contains(t), qPrintable(notice));
        QCOMPARE(keep, saved.isEmpty());
        if (!keep) QCOMPARE(MasterFileBytes(r.records, r.originals), saved);
    }

    // The book the earlier build saved: 10,000 lines read in stretches side by side, its
    // byte-order mark at line 8,331, line 5,000 in code page 932 and the others in UTF-8 (half
    // of them katakana that also decode as code page 932). Every line is read right, the user
    // is told where each encoding is, and the saved book is code page 932 throughout, which
    // opens again as such.
    void theMixedBookOfTenThousandLines() {
        QByteArray file, saved;
        QStringList expected;
        for (int n = 1; n <= 10000; ++n) {
            // The number, and a field long enough for the book to come to four stretches.
            const QByteArray number = "," + QByteArray::number(n).rightJustified(5, '0') + "," +
                                      QByteArray(120, 'x') + QByteArray(37, ',') + "\r\n";
            const QString numberText = "," + QString::number(n).rightJustified(5, u'0') + "," +
                                       QString(120, u'x') + QString(36, u',');
            if (n == 5000) {
                file += ItoCp932 + number;
                saved += ItoCp932 + number;
                expected << "ｲﾄｳ,伊藤" + numberText;
            } else {
                const bool kata = n % 2 == 0;
                file +=
                    (n == 8331 ? Mark : QByteArray()) + utf8(kata ? "アオキ,アオキ" : "ｱｵｷ,青木") + number;
                saved += (kata ? AokiKataCp932 : AokiCp932) + number;
                expected << (kata ? QStringLiteral("アオキ,アオキ") : QStringLiteral("ｱｵｷ,青木")) +
                                numberText;
            }
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);
        const PiecesChosen chosen(4);
        LastPieceCount = 0;
        const LoadResult r = LoadMasterRecords(path);
        QCOMPARE(LastPieceCount.load(), 4);
        QCOMPARE(r.records.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(r.records.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(r.records.at(i).left(20))));
        QVERIFY(r.utf8);
        QCOMPARE(r.cp932Lines, QList<int>{5000});
        QCOMPARE(r.utf8Lines.size(), 9999);
        QVERIFY(r.unreadableLines.isEmpty());
        QVERIFY(r.otherShapeLines.isEmpty());
        bool keep = true;
        const QString notice = MasterFileNotice(r, &keep);
        QVERIFY(!keep);
        for (const QString& t : {QStringLiteral("UTF-8 の行（9999 行）：1～4999、5001～10000 行目"),
                                 QStringLiteral("シフトJIS の行（1 行）：5000 行目")})
            QVERIFY2(notice.contains(t), qPrintable(notice));
        QString error;
        QVERIFY2(SaveMasterRecords(path, r.records, &error, r.originals), qPrintable(error));
        QVERIFY(readBytes(path) == saved);

        // The book as it opens, sorted: the same records, and saved in its order, the same bytes
        // line for line.
        writeBytes(path, file);
        QStringList sorted;
        const LoadResult s =
            LoadMasterRecordsSorted(path, [&](QString&& record, QString&&, qsizetype) { sorted << record; });
        QCOMPARE(s.cp932Lines, QList<int>{5000});
        QStringList expectedSorted = expected;
        std::stable_sort(expectedSorted.begin(), expectedSorted.end(),
                         [](const QString& a, const QString& b) { return CompareRecords(a, b) < 0; });
        QVERIFY(sorted == expectedSorted);
        QVERIFY(MasterFileBytes(sorted, s.originals) == MasterFileBytes(expectedSorted));

        // Opened again after the save: code page 932, nothing to tell.
        writeBytes(path, saved);
        const LoadResult again = LoadMasterRecords(path);
        QVERIFY(!again.utf8);
        QVERIFY(again.records == expected);
        QVERIFY(MasterFileNotice(again, &keep).isEmpty());
    }
};

QTEST_MAIN(TestAddressEncodings)
#include "test_address_encodings.moc"
