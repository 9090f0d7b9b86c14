// Master files whose lines are in more than one encoding: a spreadsheet's UTF-8 book that an
// earlier build saved in part (its edited lines in code page 932, a byte-order mark sorted into
// the middle). Each line is read in the encoding it is in, the user is told which lines were in
// which, and a save writes the whole book in code page 932. The code page 932 bytes here are
// written out as literals, not made by our own encoder.

#include "address/AddressRecord.h"
#include "address/MasterFileLines.h"
#include "address/Pieces.h"
#include "support/book_pieces.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <iconv.h>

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

// The C library's own converter, not ours: bytes from one encoding into another, empty when
// some character has no place in the other. One converter for each pair, opened once.
class Converter {
  public:
    Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    QByteArray operator()(const QByteArray& bytes) {
        if (cd_ == iconv_t(-1)) return {};
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* o = out.data();
        size_t outLeft = size_t(out.size());
        const size_t done = iconv(cd_, &in, &inLeft, &o, &outLeft);
        if (done == size_t(-1) || inLeft != 0) return {};
        out.resize(out.size() - qsizetype(outLeft));
        return out;
    }

  private:
    iconv_t cd_;
};

// A reading in hiragana as the book keeps it: half-width katakana (ヵ and ヶ, which have none, as
// they are).
QString halfWidthReading(const QString& hiragana) {
    static const QHash<QString, QString> half = [] {
        QHash<QString, QString> h;
        for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
            const QString one(QChar{c});
            h.insert(one.normalized(QString::NormalizationForm_KC), one);
            for (char16_t mark : {u'\uFF9E', u'\uFF9F'}) {
                const QString two = one + QChar{mark};
                const QString full = two.normalized(QString::NormalizationForm_KC);
                if (full.size() == 1) h.insert(full, two);
            }
        }
        return h;
    }();
    QString out;
    for (QChar c : hiragana) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) c = QChar(c.unicode() + 0x60);
        out += half.value(QString(c), QString(c));
    }
    return out;
}

constexpr const char* NameDictionary = "/usr/share/edict/enamdict";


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
        // A name in both with a kanji as UTF-8: read as the lines of one encoding only are, and
        // named only where it was read as code page 932 (川所 as UTF-8 reads 蟾晄園 in code page
        // 932; 續山 in code page 932 reads 㔎R as UTF-8).
        QTest::newRow("a name in both among UTF-8 lines: UTF-8, as it seems")
            << utf8("ｱｵｷ,青木") + e + utf8(",川所") + e << QStringList{"ｱｵｷ,青木", ",川所"} << QList<int>{1, 2}
            << QList<int>{} << QList<int>{} << AokiCp932 + e + ",\x90\xEC\x8F\x8A" + e
            << QStringList{"UTF-8 で保存されています"};
        QTest::newRow("a name in both among code page 932 lines: code page 932, named")
            << AokiCp932 + e + ItoCp932 + e + utf8("ｱｵｷ,青木") + e + ",\xE3\x94\x8E\x52" + e
            << QStringList{"ｱｵｷ,青木", "ｲﾄｳ,伊藤", "ｱｵｷ,青木", ",續山"} << QList<int>{3} << QList<int>{1, 2, 4}
            << QList<int>{4} << AokiCp932 + e + ItoCp932 + e + AokiCp932 + e + ",\xE3\x94\x8E\x52" + e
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

    // Whether a whole file is UTF-8 (the older address file, and the book that takes its records)
    // is told by the same rule as the book's lines: the lines in one encoding only decide, and a
    // book of lines that are text in both is the program's own unless its code page 932 reading
    // shows what UTF-8 read so shows. Code page 932 names that happen to be valid UTF-8 holding a
    // kanji (續山 is E3 94 8E 52, "㔎R"), or without one (燿山, ﾔｽ), are not taken for UTF-8.
    void aBookIsToldUtf8ByItsLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        const QByteArray zokuyama = "\xCB\xB7\xCA\xBC,\xE3\x94\x8E\x52,433-4698,,06-2222-0001"; // ﾋｷﾊｼ,續山
        QTest::newRow("UTF-8: the mark, then ASCII") << QByteArray("\xEF\xBB\xBF" "0,abc\r\n") << true;
        QTest::newRow("UTF-8: katakana and ASCII, which decode as cp932 too")
            << utf8("0,ヤマダ,03-1111,,,,,,,,,0\r\n0,イトウ,03-2222,,,,,,,,,0\r\n") << true;
        QTest::newRow("UTF-8: kanji") << utf8("東京都港区") << true;
        QTest::newRow("UTF-8: full-width digits") << utf8("０３－１１１１") << true;
        QTest::newRow("UTF-8: a name that decodes as cp932 too, among others")
            << utf8("ｱｵｷ,青木\r\nｶﾜ,川所\r\nｲﾄｳ,伊藤\r\n") << true;
        QTest::newRow("cp932: kanji, ASCII")
            << QByteArray("0,\x8E\x52\x93\x63,03-1111,,,,,\x93\x8C\x8B\x9E\x93\x73,,,,0\r\n") << false;
        QTest::newRow("cp932: hiragana") << QByteArray("\x82\xA0\x82\xA2\x82\xA4") << false;
        QTest::newRow("cp932: half-width katakana") << QByteArray("\xBD\xB9\xBC\xDE\xAD\xB0\xD9") << false;
        QTest::newRow("cp932: a kanji and half-width kana that are UTF-8 kana, among others")
            << QByteArray("\xE3\x81\xA1,\x8E\x52\x93\x63\r\n") << false;
        QTest::newRow("cp932: 續山 alone") << zokuyama + "\r\n" << false;
        QTest::newRow("cp932: 續山 among ordinary records")
            << AokiCp932 + "\r\n" + zokuyama + "\r\n" + ItoCp932 + "\r\n" << false;
        QTest::newRow("cp932: 菫子 alone, as UTF-8 俎q, a name the book can hold")
            << QByteArray("\xE4\xBF\x8E\x71\r\n") << false;
        QTest::newRow("cp932: ﾔｽ,燿山, valid UTF-8 without a kanji") << QByteArray("\xD4\xBD,\xE0\xA0\x8E\x52\r\n") << false;
        QTest::newRow("ASCII only") << QByteArray("0,Yamada,03-1111\r\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void aBookIsToldUtf8ByItsLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(IsUtf8Book(bytes), utf8);
        // The book reads it so too.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, bytes);
        const LoadResult r = LoadMasterRecords(path);
        if (!QByteArray(QTest::currentDataTag()).startsWith("UTF-8: full")) QCOMPARE(r.utf8, utf8);
    }

    // A plain code page 932 book of 2,000 ordinary records, some of whose lines happen to be valid
    // UTF-8 (續山 with a kanji as UTF-8, 燿山 and ﾔｽ without), opens as the program wrote it: no
    // word of UTF-8, every record as written, saved byte for byte, also sorted as the book opens.
    void aPlainCp932BookIsReadAsAlways() {
        const QByteArray e = QByteArray(36, ',') + "\r\n";
        const QByteArrayList oddOnes = {
            "\xCB\xB7\xCA\xBC,\xE3\x94\x8E\x52,433-4698,,06-2222-0001", // ﾋｷﾊｼ,續山
            ",\xE3\x89\x96\x7B,100-0001,,03-1111-2222",                  // ,繪本
            "\xD4\xBD,\xE0\xA0\x8E\x52,530-0001,,06-3333-4444",          // ﾔｽ,燿山
        };
        const QStringList oddTexts = {QStringLiteral("ﾋｷﾊｼ,續山,433-4698,,06-2222-0001"),
                                      QStringLiteral(",繪本,100-0001,,03-1111-2222"),
                                      QStringLiteral("ﾔｽ,燿山,530-0001,,06-3333-4444")};
        QByteArray file;
        QStringList expected;
        for (int n = 0; n < 2000; ++n) {
            const QByteArray phone = "03-" + QByteArray::number(1000 + n) + "-0000";
            if (n % 500 == 250) {
                file += oddOnes.at((n / 500) % 3) + e;
                expected << oddTexts.at((n / 500) % 3) + QString(35, u',');
            } else {
                file += (n % 2 ? AokiCp932 : ItoCp932) + ",100-0001,," + phone + e;
                expected << (n % 2 ? QStringLiteral("ｱｵｷ,青木") : QStringLiteral("ｲﾄｳ,伊藤")) + ",100-0001,," +
                                QString::fromLatin1(phone) + QString(35, u',');
            }
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        writeBytes(path, file);
        const LoadResult r = LoadMasterRecords(path);
        QVERIFY(!r.utf8);
        QVERIFY(r.records == expected);
        bool keep = true;
        QCOMPARE(MasterFileNotice(r, &keep), QString());
        QVERIFY(!keep);
        QVERIFY(MasterFileBytes(r.records, r.originals) == file);
        QVERIFY(!IsUtf8Book(file));
        QStringList sorted;
        const LoadResult s = LoadMasterRecordsSorted(path, [&](QString&& record, QString&&, qsizetype) { sorted << record; });
        QVERIFY(!s.utf8);
        QCOMPARE(sorted.size(), expected.size());
        QVERIFY(sorted.contains(oddTexts.at(0) + QString(35, u',')));
    }

    // Real names: every name and reading of the name dictionary that code page 932 can hold, each
    // entry a record (reading in half-width katakana, name), written by the C library's converter
    // as a code page 932 book, and once as a UTF-8 book. Each comes back as itself, and is saved
    // byte for byte as the code page 932 book.
    void realNamesComeBackAsThemselves() {
        QFile dict(QString::fromLatin1(NameDictionary));
        QVERIFY2(dict.open(QIODevice::ReadOnly),
                 "the name dictionary is missing: the test command installs the package enamdict");
        const QByteArray rest(39, ',');
        Converter fromEucJp("EUC-JP", "UTF-8"), toCp932("UTF-8", "CP932"), fromCp932("CP932", "UTF-8");
        QByteArray cp932Book, utf8Book;
        QStringList expected;
        int lineNumber = 0;
        while (!dict.atEnd()) {
            const QByteArray line = dict.readLine();
            if (lineNumber++ == 0) continue; // the dictionary's own heading
            const QString text = QString::fromUtf8(fromEucJp(line));
            const qsizetype space = text.indexOf(u' ');
            if (space <= 0) continue;
            const QString name = text.left(space);
            QString reading;
            if (text.mid(space + 1).startsWith(u'[')) reading = halfWidthReading(text.mid(space + 2).section(u']', 0, 0));
            QByteArray nameBytes = toCp932(name.toUtf8());
            QByteArray readingBytes = toCp932(reading.toUtf8());
            if (nameBytes.isEmpty() && readingBytes.isEmpty()) continue;
            const QByteArray bytes = readingBytes + "," + nameBytes;
            // As the code page 932 bytes say, through the C library's table, not ours.
            const QByteArray asUtf8 = fromCp932(bytes);
            QVERIFY(!asUtf8.isEmpty());
            cp932Book += bytes + rest + "\r\n";
            utf8Book += asUtf8 + rest + "\r\n";
            expected << QString::fromUtf8(asUtf8) + QString(38, u',');
        }
        QVERIFY2(expected.size() > 500000, qPrintable(QString::number(expected.size())));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mst_data.csv"));
        for (const bool inUtf8 : {false, true}) {
            writeBytes(path, inUtf8 ? utf8Book : cp932Book);
            const LoadResult r = LoadMasterRecords(path);
            QCOMPARE(r.utf8, inUtf8);
            QCOMPARE(r.records.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i)
                if (r.records.at(i) != expected.at(i))
                    QFAIL(qPrintable(QStringLiteral("%1 book, line %2: %3 read as %4")
                                         .arg(inUtf8 ? "UTF-8" : "code page 932")
                                         .arg(i + 1)
                                         .arg(expected.at(i).section(u',', 0, 1), r.records.at(i).section(u',', 0, 1))));
            bool keep = true;
            const QString notice = MasterFileNotice(r, &keep);
            QVERIFY(!keep);
            QCOMPARE(notice.isEmpty(), !inUtf8);
            QString error;
            QVERIFY2(SaveMasterRecords(path, r.records, &error, r.originals), qPrintable(error));
            const QByteArray saved = readBytes(path);
            if (saved != cp932Book) {
                const QList<QByteArray> a = saved.split('\n'), b = cp932Book.split('\n');
                for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                    if (a.at(i) != b.at(i))
                        QFAIL(qPrintable(QStringLiteral("saved line %1 differs: %2 for %3")
                                             .arg(i + 1)
                                             .arg(QString::fromLatin1(a.at(i).left(30).toHex(' ')),
                                                  QString::fromLatin1(b.at(i).left(30).toHex(' ')))));
                QFAIL("the saved book differs in length");
            }
        }
    }
};

QTEST_MAIN(TestAddressEncodings)
#include "test_address_encodings.moc"
