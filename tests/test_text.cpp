/*
 * Tests the text runtime the tools build on: CP932 encoding and decoding with reports of what
 * fails, Str and Val number text, FieldReader reading comma fields and whole lines, LineWriter
 * output with its atomic save and append, and the mapping of app-relative paths. Readers and
 * writers are checked against each other, so what write puts out must come back field by field
 * through input. Save failures are forced through a file-size limit, a blocked path or unencodable
 * text, and each must leave the old file as it was and name the path in the error. allFields
 * drains a reader, and FileSizeLimit lowers the process's file-size limit for one scope.
 */
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "support/files.h"

#include <QtTest>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace rt;

namespace {


// Reads fields until atEnd is true, so it never reads past the end.
QStringList allFields(FieldReader& r) {
    QStringList out;
    while (!r.atEnd())
        out << r.input();
    return out;
}

// Makes any write past `bytes` fail (EFBIG) for this process, even as root; restored on scope exit.
class FileSizeLimit {
  public:
    // SIGXFSZ is ignored first, so a write over the limit returns an error instead of ending the
    // process; only the soft limit rlim_cur is lowered, and the hard limit stays.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Puts back the limit and the handler saved at construction, so later tests write without a
    // limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

// Qt runs each slot once per row of its _data partner.
class TestText : public QObject {
    Q_OBJECT

  private slots:
    void codecRoundTrip_data();
    void codecRoundTrip();
    void unencodableIsReported_data();
    void unencodableIsReported();
    void invalidBytesDecode();
    void lineDecoderIsTheConverter();
    void inputMethodFormsAreSaved_data();
    void inputMethodFormsAreSaved();
    void logTextReplacesWhatCannotBeSaved();

    void str_data();
    void str();
    void val_data();
    void val();

    void fieldInput_data();
    void fieldInput();
    void recordsSpanLines();
    void lineInputMixesWithInput();
    void atEnd_data();
    void atEnd();
    void openMissingFile();

    void writeForms();
    void lineBreaksInsideARecordAreBlanks_data();
    void lineBreaksInsideARecordAreBlanks();
    void saveAndReadBack();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveThroughOurTemporaryFile();
    void saveToImpossiblePath_data();
    void saveToImpossiblePath();
    void append();

    void appPaths();
};

// Each row pairs a text with its exact CP932 bytes; the pair must hold both ways, encoding and
// decoding.
void TestText::codecRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Abc 123,.\"") << QByteArray("Abc 123,.\"");
    QTest::newRow("half-width katakana")
        << QStringLiteral("ｽｹｼﾞｭｰﾙ") << QByteArray("\xBD\xB9\xBC\xDE\xAD\xB0\xD9");
    QTest::newRow("full-width bar") << QStringLiteral("\uFF5C") << QByteArray("\x81\x62");
    QTest::newRow("wave dash") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
    QTest::newRow("full-width minus") << QStringLiteral("\uFF0D") << QByteArray("\x81\x7C");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("kabushiki") << QStringLiteral("㈱") << QByteArray("\x87\x8A");
    QTest::newRow("taka") << QStringLiteral("髙") << QByteArray("\xFB\xFC");
    // The literal is split because "d" and "a" are hex digits and would otherwise join the \x5C
    // escape.
    QTest::newRow("backslash") << QStringLiteral("\\dat\\")
                               << QByteArray("\x5C"
                                             "dat\x5C");
    QTest::newRow("ideographic space") << QStringLiteral("\u3000") << QByteArray("\x81\x40");
    QTest::newRow("mixed line") << QStringLiteral("月曜日 ｱﾄﾞﾚｽ,\"①\"\r\n")
                                << QByteArray(
                                       "\x8C\x8E\x97\x6A\x93\xFA \xB1\xC4\xDE\xDA\xBD,\"\x87\x40\"\r\n");
}

void TestText::codecRoundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    bool ok = false;
    // bad starts non-empty to prove that encodeCp932 clears it when everything encodes.
    QString bad = QStringLiteral("x");
    QCOMPARE(encodeCp932(text, &ok, &bad), bytes);
    QVERIFY(ok);
    QVERIFY(bad.isEmpty());
    // ok is reset to false so the true that follows comes from decodeCp932 itself.
    ok = false;
    QCOMPARE(decodeCp932(bytes, &ok), text);
    QVERIFY(ok);
}

// Each unencodable character becomes one "?" and is listed, in order, in the report, even an emoji
// that takes two UTF-16 units.
void TestText::unencodableIsReported_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("emoji") << QStringLiteral("a😀b") << QStringLiteral("😀") << QByteArray("a?b");
    QTest::newRow("vietnamese") << QStringLiteral("ạ月") << QStringLiteral("ạ") << QByteArray("?\x8C\x8E");
    // glibc would quietly write the yen sign as "\", which reads back as a different character.
    QTest::newRow("yen sign") << QStringLiteral("1¥") << QStringLiteral("¥") << QByteArray("1?");
    QTest::newRow("two of them") << QStringLiteral("😀x🎉") << QStringLiteral("😀🎉") << QByteArray("?x?");
}

void TestText::unencodableIsReported() {
    QFETCH(QString, text);
    QFETCH(QString, bad);
    QFETCH(QByteArray, bytes);
    // ok starts true so the false must come from the encoder.
    bool ok = true;
    QString reported;
    QCOMPARE(encodeCp932(text, &ok, &reported), bytes);
    QVERIFY(!ok);
    QCOMPARE(reported, bad);
}

// Characters an input method types that have no CP932 bytes of their own are saved as the listed
// look-alike, so the encoding succeeds but reads back as the saved text.
void TestText::inputMethodFormsAreSaved_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("wave dash") << QStringLiteral("10時〜12時") << QStringLiteral("10時～12時");
    QTest::newRow("minus") << QStringLiteral("〒123−4567") << QStringLiteral("〒123－4567");
    QTest::newRow("em dash") << QStringLiteral("A—B") << QStringLiteral("A―B");
    QTest::newRow("double bar") << QStringLiteral("‖") << QStringLiteral("∥");
    QTest::newRow("cent pound not") << QStringLiteral("¢£¬") << QStringLiteral("￠￡￢");
}

void TestText::inputMethodFormsAreSaved() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    bool ok = false;
    QString bad;
    const QByteArray bytes = encodeCp932(typed, &ok, &bad);
    QVERIFY2(ok, qPrintable(bad));
    QCOMPARE(decodeCp932(bytes), saved);
    // Through the file writer as the tools save.
    QTemporaryDir dir;
    LineWriter w;
    w.print(typed);
    QString error;
    QVERIFY2(w.save(dir.filePath("f.txt"), &error), qPrintable(error));
    QFile f(dir.filePath("f.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(decodeCp932(f.readAll()), saved + "\r\n");
}

void TestText::logTextReplacesWhatCannotBeSaved() {
    // Each character that cannot be encoded becomes "・", and look-alikes map as the encoder maps
    // them.
    QCOMPARE(replaceUnencodable(QStringLiteral("天気😀です〜")), QStringLiteral("天気・です～"));
    QCOMPARE(replaceUnencodable(QStringLiteral("ok")), QStringLiteral("ok"));
    bool ok = false;
    // Yen, Vietnamese and emoji together still encode with ok true once replaced.
    encodeCp932(replaceUnencodable(QStringLiteral("1¥ ạ 🎉")), &ok);
    QVERIFY(ok);
}

void TestText::invalidBytesDecode() {
    bool ok = true;
    // The literal is split so "b" does not join the \x80 escape; the byte of no character decodes
    // to U+FFFD and sets ok false.
    QCOMPARE(decodeCp932(QByteArray("a\x80"
                                    "b"),
                         &ok),
             QStringLiteral("a\uFFFDb"));
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(decodeCp932(QByteArray("a\x82"), &ok), QStringLiteral("a\uFFFD")); // lead byte cut off
    QVERIFY(!ok);
}

// The line decoder of large files decodes through a table, decodeCp932 through glibc's
// converter: the same text and the same verdict for every byte and every pair of bytes, and
// for mixed lines of kanji, kana, bytes of no character and cut-off pairs, one after another
// into one reused text.
void TestText::lineDecoderIsTheConverter() {
    // One decoder and one output text are reused across every call, so state left over from an
    // earlier decode would show up as a mismatch.
    Cp932Decoder decoder;
    QString text;
    const auto same = [&](const QByteArray& b) {
        bool ok = false;
        const QString expected = decodeCp932(b, &ok);
        const bool good = decoder.decode(b, text);
        if (text == expected && good == ok) return true;
        qWarning("bytes %s: %s (%d) from the table, %s (%d) from the converter", b.toHex(' ').constData(),
                 qPrintable(text), int(good), qPrintable(expected), int(ok));
        return false;
    };
    // Every single byte and all 65,536 byte pairs.
    for (int a = 0; a < 256; ++a) {
        QVERIFY(same(QByteArray(1, char(a))));
        for (int b = 0; b < 256; ++b) QVERIFY(same(QByteArray{char(a), char(b)}));
    }
    // Lines of bytes drawn mostly from first bytes, kana and ASCII, with now and then a byte
    // of no character.
    const QByteArray alphabet("\x81\x82\x83\x88\x89\x9F\xE0\xEA\xED\xEE\xFA\xFC\xB1\xDF\x80\xA0\xFD"
                              "\x40\x7F\xFF,A0 \r\n\x00", 27);
    // A fixed seed and linear congruential step give the same 20,000 lines on every run.
    quint32 seed = 12345;
    for (int line = 0; line < 20000; ++line) {
        QByteArray b;
        seed = seed * 1664525u + 1013904223u;
        // The top byte modulo 24 gives lines of 0 to 23 bytes.
        const int n = int(seed >> 24) % 24;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // When the top four bits are below 3 (3 chances in 16), any byte is taken; otherwise
            // one from the alphabet.
            b += (seed >> 28) < 3 ? char(seed >> 8) : alphabet.at(int((seed >> 8) % quint32(alphabet.size())));
        }
        QVERIFY(same(b));
    }
}

// Rows show Str's form: a leading blank for zero and positive values, no zero before the point, at
// most 15 significant digits, E notation from 1E+15 and for small values, and -0 printed as " 0".
void TestText::str_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("9") << 9.0 << " 9";
    QTest::newRow("-3") << -3.0 << "-3";
    QTest::newRow("0") << 0.0 << " 0";
    QTest::newRow("-0") << -0.0 << " 0";
    QTest::newRow(".5") << 0.5 << " .5";
    QTest::newRow("-.5") << -0.5 << "-.5";
    QTest::newRow("2.345") << 2.345 << " 2.345";
    // At 15 digits, 1/3 shows fifteen 3s and 0.1 + 0.2 rounds to .3.
    QTest::newRow("1/3") << 1.0 / 3.0 << " .333333333333333";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << " .3";
    QTest::newRow("15 digits") << 123456789012345.0 << " 123456789012345";
    QTest::newRow("1E15") << 1e15 << " 1E+15";
    QTest::newRow("small") << 0.00001 << " 1E-05";
    QTest::newRow("twips") << 4320.0 << " 4320";
}

void TestText::str() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Str(value), text);
    // Val must read back each text; zero rows expect plain 0.0, so the -0 row does too.
    QCOMPARE(Val(text), value == 0 ? 0.0 : value);
}

// Rows show Val's reading: blanks and tabs are skipped anywhere, reading stops at the first
// character that cannot continue a number, E or D marks an exponent, &H and &O mark hex and octal,
// &H values are 16-bit signed, and full-width digits are not numbers.
void TestText::val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("blank 9") << " 9" << 9.0;
    QTest::newRow("-3") << "-3" << -3.0;
    QTest::newRow("2.345") << " 2.345" << 2.345;
    QTest::newRow("-0.5") << "-0.5" << -0.5;
    QTest::newRow("-.5") << "-.5" << -0.5;
    QTest::newRow("trailing text") << "12abc" << 12.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks inside") << " 1 2\t3 " << 123.0;
    QTest::newRow("exponent") << "1.5E3" << 1500.0;
    QTest::newRow("D exponent") << "2D-2" << 0.02;
    QTest::newRow("bare E") << "7E" << 7.0;
    // A second point ends the number, so only 1.2 is read.
    QTest::newRow("two points") << "1.2.3" << 1.2;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("hex 16-bit") << "&HFFFF" << -1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("full-width digit") << "１２" << 0.0;
}

void TestText::val() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Val(text), value);
}

// Rows show the field rules: CR LF, LF or CR each end a line; blanks around unquoted fields are
// trimmed but kept inside quotes; text after a closing quote is dropped up to the comma; an
// unclosed quote runs to the line end.
void TestText::fieldInput_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "a,b\r\nc\r\n" << QStringList{"a", "b", "c"};
    QTest::newRow("LF only") << "a,b\nc\n" << QStringList{"a", "b", "c"};
    QTest::newRow("CR only") << "a,b\rc\r" << QStringList{"a", "b", "c"};
    QTest::newRow("mixed line ends") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no final line end") << "a,b" << QStringList{"a", "b"};
    QTest::newRow("comma in quotes") << "\"a,b\",c\r\n" << QStringList{"a,b", "c"};
    QTest::newRow("blanks") << "  x y  ,\t\"  q \" ,z \r\n" << QStringList{"x y", "  q ", "z"};
    QTest::newRow("empty fields") << "a,,b\r\n" << QStringList{"a", "", "b"};
    QTest::newRow("empty quoted") << "\"\",b\r\n" << QStringList{"", "b"};
    QTest::newRow("empty line") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
    // A trailing comma gives one empty field before the next line.
    QTest::newRow("trailing comma") << "a,\r\nb\r\n" << QStringList{"a", "", "b"};
    QTest::newRow("text after quote") << "\"ab\"cd,e\r\n" << QStringList{"ab", "e"};
    QTest::newRow("unclosed quote") << "\"ab,c\r\nd\r\n" << QStringList{"ab,c", "d"};
    QTest::newRow("numbers") << " 9,-3, 2.345\r\n" << QStringList{"9", "-3", "2.345"};
    QTest::newRow("japanese") << "\"ｽｹｼﾞｭｰﾙ\",～－｜\r\n" << QStringList{"ｽｹｼﾞｭｰﾙ", "～－｜"};
}

void TestText::fieldInput() {
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    FieldReader r(text);
    QCOMPARE(allFields(r), fields);
    // Reading the last field does not set pastEnd; one more input returns an empty text and sets
    // it.
    QVERIFY(!r.pastEnd());
    QCOMPARE(r.input(), QString());
    QVERIFY(r.pastEnd());
}

void TestText::recordsSpanLines() {
    // A 10-field record written as 6 + 4 fields, then one with 12 fields on a line: the reader does not
    // care about lines, so the two extras start the next record.
    const QString text = "1,2,3,4,5,6\r\n7,8,9,10\r\n"
                         "a,b,c,d,e,f,g,h,i,j,k,l\r\n"
                         "m,n,o,p,q,r,s,t\r\n";
    FieldReader r(text);
    // inputNumber reads each field as a number; the first ten come from two lines.
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(r.inputNumber(), double(i));
    QStringList second, third;
    for (int i = 0; i < 10; ++i)
        second << r.input();
    for (int i = 0; i < 10; ++i)
        third << r.input();
    QCOMPARE(second.join(""), QStringLiteral("abcdefghij"));
    QCOMPARE(third.join(""), QStringLiteral("klmnopqrst"));
    QVERIFY(r.atEnd());
}

void TestText::lineInputMixesWithInput() {
    FieldReader r(QStringLiteral("a,b c, d \r\nnext,line\r\n x\ny"));
    QCOMPARE(r.input(), QStringLiteral("a"));
    QCOMPARE(r.lineInput(), QStringLiteral("b c, d ")); // rest of the line, untouched
    QCOMPARE(r.lineInput(), QStringLiteral("next,line"));
    QCOMPARE(r.input(), QStringLiteral("x")); // the field ate its line end
    QCOMPARE(r.lineInput(), QStringLiteral("y"));
    QVERIFY(r.atEnd());
    // atEnd is true after the last line, but only a further read sets pastEnd.
    QVERIFY(!r.pastEnd());
    QCOMPARE(r.lineInput(), QString());
    QVERIFY(r.pastEnd());
}

// atEnd is true once nothing but a single final line end is left; "\r\n\r\n" still holds an empty
// line, and after "a," the field b still waits.
void TestText::atEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("end");
    QTest::newRow("empty") << "" << 0 << true;
    QTest::newRow("only CRLF") << "\r\n" << 0 << true;
    QTest::newRow("only LF") << "\n" << 0 << true;
    QTest::newRow("two line ends") << "\r\n\r\n" << 0 << false;
    QTest::newRow("one line, CRLF") << "a\r\n" << 1 << true;
    QTest::newRow("one line, no CRLF") << "a" << 1 << true;
    QTest::newRow("before last line") << "a\r\nb" << 1 << false;
    QTest::newRow("extra blank line") << "a\r\n\r\n" << 1 << true;
    QTest::newRow("after comma") << "a,b\r\n" << 1 << false;
    QTest::newRow("unread") << "a\r\n" << 0 << false;
}

void TestText::atEnd() {
    QFETCH(QString, text);
    QFETCH(int, reads);
    QFETCH(bool, end);
    FieldReader r(text);
    for (int i = 0; i < reads; ++i)
        r.input();
    QCOMPARE(r.atEnd(), end);
}

// open gives an empty optional for a missing file; the Japanese name checks that the path comes
// through whole in the error.
void TestText::openMissingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("無い.dat");
    QString error;
    QVERIFY(!FieldReader::open(path, &error).has_value());
    QVERIFY2(error.contains(path), qPrintable(error));
}

// print writes the text as it is plus CR LF, and print() alone an empty line; write quotes texts,
// writes numbers without the leading blank, writes booleans as #TRUE# and #FALSE#, an empty
// QVariant as nothing and an empty text as "".
void TestText::writeForms() {
    LineWriter w;
    w.print(Str(9));
    w.print();
    w.write({QStringLiteral("a,b"), 5, -3, 0.5, 2.345, true, false, QVariant(), QStringLiteral("")});
    QCOMPARE(w.text(), QStringLiteral(" 9\r\n\r\n\"a,b\",5,-3,.5,2.345,#TRUE#,#FALSE#,,\"\"\r\n"));

    // What Write # puts out reads back field by field.
    FieldReader r(w.text());
    QCOMPARE(r.inputNumber(), 9.0);
    // The empty line reads as one empty field.
    QCOMPARE(r.input(), QString());
    const QStringList expected{"a,b", "5", "-3", ".5", "2.345", "#TRUE#", "#FALSE#", "", ""};
    for (const QString& e : expected)
        QCOMPARE(r.input(), e);
    QVERIFY(r.atEnd());
}

void TestText::lineBreaksInsideARecordAreBlanks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("written");
    // Each break becomes one blank: CR LF counts as one, LF then CR as two, and a trailing CR LF
    // also becomes a blank before the writer's own CR LF.
    QTest::newRow("CR LF") << "Line\r\nBreak" << "Line Break\r\n" << "\"Line Break\"\r\n";
    QTest::newRow("lone LF") << "a\nb" << "a b\r\n" << "\"a b\"\r\n";
    QTest::newRow("lone CR") << "a\rb" << "a b\r\n" << "\"a b\"\r\n";
    QTest::newRow("LF CR, trailing") << "a\n\rb\r\n" << "a  b \r\n" << "\"a  b \"\r\n";
}

void TestText::lineBreaksInsideARecordAreBlanks() {
    // One record a line: a break inside a field would make the next reader see two records.
    QFETCH(QString, field);
    QFETCH(QString, printed);
    QFETCH(QString, written);
    LineWriter p;
    p.print(field);
    QCOMPARE(p.text(), printed);
    LineWriter w;
    w.write({field});
    QCOMPARE(w.text(), written);
}

void TestText::saveAndReadBack() {
    QTemporaryDir dir;
    // The katakana file name checks a non-ASCII path on save and open.
    const QString path = dir.filePath("ｽｹｼﾞｭｰﾙ.txt");
    LineWriter w;
    w.print(QStringLiteral("月曜日～｜"));
    w.write({QStringLiteral("①㈱髙"), 12});
    QString error;
    QVERIFY2(w.save(path, &error), qPrintable(error));
    QCOMPARE(readBytes(path), QByteArray("\x8C\x8E\x97\x6A\x93\xFA\x81\x60\x81\x62\r\n"
                                         "\"\x87\x40\x87\x8A\xFB\xFC\",12\r\n"));
    auto r = FieldReader::open(path, &error);
    QVERIFY2(r.has_value(), qPrintable(error));
    // No bytes failed to decode while the file was read.
    QVERIFY(!r->hadInvalidBytes());
    QCOMPARE(r->lineInput(), QStringLiteral("月曜日～｜"));
    QCOMPARE(r->input(), QStringLiteral("①㈱髙"));
    QCOMPARE(r->inputNumber(), 12.0);
    QVERIFY(r->atEnd());

    // writeTextFileAtomic replaces the whole content, leaving nothing of the longer old text.
    QVERIFY2(writeTextFileAtomic(path, QStringLiteral("x\r\n"), &error), qPrintable(error));
    QCOMPARE(readBytes(path), QByteArray("x\r\n"));
}

void TestText::failedSaveKeepsOldFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sizeLimit"); // 0: none
    // The unencodable row fails before any byte is written.
    QTest::newRow("unencodable") << QStringLiteral("ok\r\n😀\r\n") << 0;
    // A file size limit cuts the write short like a full disk does (and works as root too). The small
    // one fits Qt's write buffer, where a short write used to go unnoticed.
    QTest::newRow("write cut short") << QString(QStringLiteral("長い行です\r\n")).repeated(20) << 64;
    QTest::newRow("long write cut short") << QString(QStringLiteral("長い行です\r\n")).repeated(2000) << 4096;
}

void TestText::failedSaveKeepsOldFile() {
    QFETCH(QString, text);
    QFETCH(int, sizeLimit);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    const QByteArray old("\x8C\x8E old\r\n");
    writeBytes(path, old);

    LineWriter w;
    w.print(text);
    QString error;
    bool saved = true;
    // The limit applies only around save, so writing the old file and the checks after it run
    // without a limit.
    if (sizeLimit > 0) {
        FileSizeLimit limit(sizeLimit);
        saved = w.save(path, &error);
    } else {
        saved = w.save(path, &error);
    }
    QVERIFY(!saved);
    // The error names the path with native separators, and for the unencodable row also the
    // character.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    if (sizeLimit == 0) QVERIFY2(error.contains(QStringLiteral("😀")), qPrintable(error));
    // The old bytes survive, and no temporary file is left beside them.
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

// The save writes beside the file under the one name the start's clean-up takes for its own
// leftover, then renames it over the file; the file keeps its permissions, and a link stays a link
// to the file it names.
void TestText::saveThroughOurTemporaryFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sys.ini");
    writeBytes(path, "old\r\n");
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    // The watch on the folder records creations and moves out, so the save's temporary file is
    // seen even though it is gone afterwards.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_FROM) >= 0);
    QString error;
    QVERIFY2(writeTextFileAtomic(path, QStringLiteral("new\r\n"), &error), qPrintable(error));

    alignas(inotify_event) char events[4096];
    // The non-blocking read takes every event queued so far.
    const ssize_t n = ::read(watch, events, sizeof events);
    QStringList made;
    for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + i);
        if (e->len > 0 && (e->mask & IN_CREATE)) made << QFile::decodeName(e->name);
        // Each event is followed by its name of len bytes, so the step covers both.
        i += ssize_t(sizeof(inotify_event) + e->len);
    }
    // Exactly one file is created, and isSaveLeftover must take its name as the leftover of
    // sys.ini.
    QCOMPARE(made.size(), 1);
    QString saving;
    QVERIFY2(isSaveLeftover(made.first(), &saving), qPrintable(made.first()));
    QCOMPARE(saving, QStringLiteral("sys.ini"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sys.ini"});
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    // The owner's read and write bits are masked out; every other permission must match what was
    // set before the save.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);

    const QString link = dir.filePath("link.ini");
    QVERIFY(QFile::link(path, link));
    QVERIFY2(writeTextFileAtomic(link, QStringLiteral("linked\r\n"), &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    // The save through the link wrote the file it names, and the link is still a link.
    QCOMPARE(readBytes(path), QByteArray("linked\r\n"));
}

void TestText::saveToImpossiblePath_data() {
    QTest::addColumn<QString>("relPath");
    QTest::newRow("parent is a file") << "plain.txt/x.dat";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("missing folder") << "none/x.dat";
}

void TestText::saveToImpossiblePath() {
    QFETCH(QString, relPath);
    QTemporaryDir dir;
    writeBytes(dir.filePath("plain.txt"), "keep\r\n");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QString path = dir.filePath(relPath);
    QString error;
    QVERIFY(!writeTextFileAtomic(path, QStringLiteral("data\r\n"), &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QCOMPARE(readBytes(dir.filePath("plain.txt")), QByteArray("keep\r\n"));
    QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
}

// append creates the file when it is missing and adds to its end, so the two writers' lines follow
// one another.
void TestText::append() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    LineWriter first, second;
    first.print(QStringLiteral("開始"));
    second.print(QStringLiteral("終了"));
    QString error;
    QVERIFY2(first.append(path, &error), qPrintable(error)); // creates the file
    QVERIFY2(second.append(path, &error), qPrintable(error));
    QCOMPARE(readBytes(path), encodeCp932(QStringLiteral("開始\r\n終了\r\n")));

    writeBytes(dir.filePath("plain.txt"), "x");
    const QString bad = dir.filePath("plain.txt/log.txt");
    QVERIFY(!first.append(bad, &error));
    QVERIFY2(error.contains(bad), qPrintable(error));

    LineWriter emoji;
    emoji.print(QStringLiteral("😀"));
    // Unencodable text makes append fail without touching the file.
    QVERIFY(!emoji.append(path, &error));
    QCOMPARE(readBytes(path), encodeCp932(QStringLiteral("開始\r\n終了\r\n")));

    LineWriter longer;
    longer.print(QString(100, u'x'));
    bool appended = true;
    {
        // A 64-byte limit is below what the file and 100 more bytes need, so the append fails and
        // its error names the path.
        FileSizeLimit limit(64);
        appended = longer.append(path, &error);
    }
    QVERIFY(!appended);
    QVERIFY2(error.contains(path), qPrintable(error));
}

void TestText::appPaths() {
    // The trailing slash is dropped; backslash paths go under the folder with forward slashes, and
    // a bare name goes straight under it.
    setAppFolder(QStringLiteral("/opt/merrowin/"));
    QCOMPARE(appFolder(), QStringLiteral("/opt/merrowin"));
    QCOMPARE(appPath(QStringLiteral("\\dat\\msg_map.dat")), QStringLiteral("/opt/merrowin/dat/msg_map.dat"));
    QCOMPARE(appPath(QStringLiteral("\\ｽｹｼﾞｭｰﾙ\\月曜日.txt")),
             QStringLiteral("/opt/merrowin/ｽｹｼﾞｭｰﾙ/月曜日.txt"));
    QCOMPARE(appPath(QStringLiteral("mrk.txt")), QStringLiteral("/opt/merrowin/mrk.txt"));
}

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
