// The message maps that ship with the program: the default map and the extra character "01"'s own
// map. Everything the assistant says comes from them, so a missing row, a lost end mark or a stray
// "|END" is a fault the user sees (a balloon that never closes, or the program ending by itself).

#include "core/MessageCodes.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtTest>

namespace {

const QStringList kMapFiles = {QStringLiteral("msg_map.dat"), QStringLiteral("msg_map01.dat")};

const QStringList kSoundNames = {
    QStringLiteral("-"),
    QStringLiteral("snd\\chime.wav"),
    QStringLiteral("snd\\pop.wav"),
    QStringLiteral("snd\\notify.wav"),
    QStringLiteral("snd\\bye.wav"),
    QStringLiteral("snd\\warn.wav"),
    QStringLiteral("snd\\ok.wav"),
};

constexpr int kFirstRequiredGroups = 16; // groups 01..16 must have their header
constexpr int kMaxGroups = 20;
constexpr int kMaxRecordsPerGroup = 61; // header plus rows 1..60
constexpr int kMaxStagedLength = 101;   // the typewriter keeps 100 characters after its first tick
constexpr int kBalloonWidth = 76;       // two lines of 19 full-width characters, in half-width units

struct Record {
    QString marker;
    QStringList columns; // columns 0..8; column 8 is also the sound
    int line = 0;        // 1-based line in the file
};

struct MessageMap {
    QString text;
    QStringList lines;
    QList<QList<Record>> groups; // index 0: records before the first header
};

QString mapPath(const QString& name) {
    return QString::fromLocal8Bit(qgetenv("MERROWIN_SOURCE_DIR")) + QStringLiteral("/data/dat/") + name;
}

// One line split the way the comma field input reads it: blanks before a field are skipped, a field
// in double quotes keeps its commas and blanks, an unquoted field loses its trailing blanks.
QStringList splitLine(const QString& line, QString* problem) {
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && (line.at(i) == u' ' || line.at(i) == u'\t'))
            ++i;
        QString field;
        if (i < n && line.at(i) == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0) {
                *problem = QStringLiteral("unclosed double quote");
                field = line.mid(i + 1);
                i = n;
            } else {
                field = line.mid(i + 1, close - i - 1);
                i = close + 1;
                for (; i < n && line.at(i) != u','; ++i)
                    if (line.at(i) != u' ' && line.at(i) != u'\t')
                        *problem = QStringLiteral("text after a closing quote");
            }
        } else {
            const qsizetype start = i;
            while (i < n && line.at(i) != u',')
                ++i;
            field = line.mid(start, i - start);
            if (field.contains(u'"')) *problem = QStringLiteral("double quote inside a field");
            while (!field.isEmpty() && (field.back() == u' ' || field.back() == u'\t'))
                field.chop(1);
        }
        fields << field;
        if (i >= n) break;
        ++i; // the comma
    }
    return fields;
}

bool isHeader(const QString& marker) {
    return !marker.startsWith(u'-');
}

// Reads the map as the program does: a stream of ten-field records, a header starting the next
// group. The UTF-8 source stands in for the code page 932 file the build makes from it.
MessageMap loadMap(const QString& name, QString* error) {
    MessageMap map;
    QFile f(mapPath(name));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(f.fileName());
        return map;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    map.text = utf8(f.readAll());
    if (utf8.hasError()) *error = QStringLiteral("%1 is not valid UTF-8").arg(name);
    map.lines = map.text.split(u'\n');
    if (!map.lines.isEmpty() && map.lines.last().isEmpty()) map.lines.removeLast();

    map.groups.append(QList<Record>());
    rt::FieldReader reader(map.text);
    int record = 0;
    while (!reader.atEnd()) {
        Record r;
        r.marker = reader.input();
        for (int k = 0; k < 9; ++k)
            r.columns << reader.input();
        r.line = ++record;
        if (isHeader(r.marker)) map.groups.append(QList<Record>());
        map.groups.last().append(r);
    }
    return map;
}

const Record* findRow(const MessageMap& map, int group, int row) {
    if (group < 1 || group >= map.groups.size() || row < 1 || row >= map.groups.at(group).size())
        return nullptr;
    return &map.groups.at(group).at(row);
}

int expectedPieces(const QString& code) {
    for (const MessageCodeEntry& s : kMessageCodes)
        if (code == QLatin1String(s.code)) return s.pieces;
    return 0;
}

// Values as long as the producers plausibly insert them, in the producers' own forms: numbers with
// their leading blank, the reminder's heading cut to 17 padded characters, a renamed file name.
QHash<QString, QStringList> sampleValues() {
    const QString heading = QStringLiteral("プロジェクト定例会議").leftJustified(17, u'　');
    const QString moved = QStringLiteral("photo.jpgをリネームし、photo0001.jpg");
    return {
        {QStringLiteral("0101"), {QStringLiteral("16")}},
        {QStringLiteral("0406"), {heading}},
        {QStringLiteral("0407"), {heading}},
        {QStringLiteral("0408"), {heading}},
        {QStringLiteral("0811"), {QString()}},
        {QStringLiteral("0812"), {QStringLiteral("すべての情報")}},
        {QStringLiteral("0823"), {QStringLiteral(" 12"), QStringLiteral(" 31"), QStringLiteral("水曜日")}},
        {QStringLiteral("0824"), {QStringLiteral(" 23"), QStringLiteral(" 59")}},
        {QStringLiteral("1005"), {moved}},
        {QStringLiteral("1006"), {moved}},
        {QStringLiteral("1007"), {moved}},
        {QStringLiteral("1301"), {QStringLiteral("水曜日")}},
        {QStringLiteral("1401"),
         {QStringLiteral(" 12"), QStringLiteral(" 31"), QStringLiteral(" 23"), QStringLiteral(" 59")}},
        {QStringLiteral("1414"), {QStringLiteral(" 85")}},
        {QStringLiteral("1422"), {QStringLiteral(" 12.345")}},
        {QStringLiteral("1601"), {QStringLiteral("メールソフト")}},
    };
}

// These two put their value in front of piece 0; the "nothing" item joins its two pieces directly.
bool valueFirst(const QString& code) {
    return code == u"1301" || code == u"1601";
}
bool joinedDirectly(const QString& code) {
    return code == u"0827";
}

int shownWidth(const QString& s) {
    int w = 0;
    for (QChar c : s)
        w += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
    return w;
}

} // namespace

class TestMsgMapShipped : public QObject {
    Q_OBJECT

    QHash<QString, MessageMap> maps_;

    const MessageMap& map(const QString& name) const { return *maps_.constFind(name); }

    static void perFile() {
        QTest::addColumn<QString>("file");
        for (const QString& f : kMapFiles)
            QTest::newRow(qPrintable(f)) << f;
    }

  private slots:
    void initTestCase() {
        QVERIFY2(!qgetenv("MERROWIN_SOURCE_DIR").isEmpty(), "MERROWIN_SOURCE_DIR is not set");
        for (const QString& f : kMapFiles) {
            QString error;
            maps_.insert(f, loadMap(f, &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }

    // Every line is one whole record, so the stream reading lines up with the lines of the file.
    void lineFormat_data() { perFile(); }
    void lineFormat() {
        QFETCH(QString, file);
        const MessageMap& m = map(file);
        QVERIFY2(!m.text.contains(u'\r'), "source map must use LF line ends");
        QVERIFY2(m.text.endsWith(u'\n'), "last line must end with a line break");
        int records = 0;
        for (const auto& g : m.groups)
            records += g.size();
        QCOMPARE(records, m.lines.size());

        int index = 0;
        for (const auto& g : m.groups) {
            for (const Record& r : g) {
                const QString& line = m.lines.at(index++);
                QString problem;
                const QStringList fields = splitLine(line, &problem);
                const QByteArray where = QStringLiteral("line %1: %2").arg(index).arg(line).toUtf8();
                QVERIFY2(problem.isEmpty(), (where + " — " + problem.toUtf8()).constData());
                QVERIFY2(fields.size() == 10,
                         (where + " — field count " + QByteArray::number(fields.size())).constData());
                QCOMPARE(r.marker, fields.at(0));
                QCOMPARE(r.columns, fields.mid(1));
                QVERIFY2(kSoundNames.contains(fields.at(9)), (where + " — unknown sound name").constData());
            }
        }
    }

    void groups_data() { perFile(); }
    void groups() {
        QFETCH(QString, file);
        const MessageMap& m = map(file);
        QVERIFY2(m.groups.at(0).isEmpty(), "message records before the first header");
        const int headers = int(m.groups.size()) - 1;
        QVERIFY2(headers >= kFirstRequiredGroups && headers <= kMaxGroups,
                 qPrintable(QString::number(headers)));
        for (int g = 1; g <= headers; ++g) {
            const QList<Record>& group = m.groups.at(g);
            const QString number = QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
            QVERIFY2(group.at(0).marker.startsWith(QLatin1Char('#') + number),
                     qPrintable(group.at(0).marker));
            QVERIFY2(group.size() <= kMaxRecordsPerGroup, qPrintable(number));
            for (int r = 1; r < group.size(); ++r) {
                // The label names the code that lands on this row, so a missing filler row shows up.
                const Record& rec = group.at(r);
                const QString code = number + QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
                QCOMPARE(rec.marker, QLatin1Char('-') + code);
                QVERIFY2(!rec.columns.at(0).isEmpty(), qPrintable(code));
                // Even rows no producer names are complete messages, so nothing can hang the balloon.
                if (expectedPieces(code) == 0) QVERIFY2(rec.columns.at(0).endsWith(u'|'), qPrintable(code));
            }
        }
    }

    void codes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("pieces");
        for (const QString& f : kMapFiles)
            for (const MessageCodeEntry& s : kMessageCodes)
                QTest::addRow("%s %s %s", qPrintable(f), s.code, s.producer)
                    << f << QString::fromLatin1(s.code) << s.pieces;
    }
    void codes() {
        QFETCH(QString, file);
        QFETCH(QString, code);
        QFETCH(int, pieces);
        QVERIFY(pieces >= 1 && pieces <= 5);
        const Record* rec = findRow(map(file), code.left(2).toInt(), code.mid(2).toInt());
        QVERIFY2(rec, "no row for this code");

        const QStringList& p = rec->columns;
        for (int k = 0; k < pieces; ++k) {
            const bool last = k == pieces - 1;
            if (!(joinedDirectly(code) && k == 0))
                QVERIFY2(!p.at(k).isEmpty(), qPrintable(QString::number(k)));
            QVERIFY2(!p.at(k).contains(u'｜'), "full-width bar closes the balloon mid-message");
            if (last) {
                QVERIFY2(p.at(k).endsWith(u'|') || p.at(k).endsWith(QLatin1String("|END")),
                         qPrintable(p.at(k)));
                QCOMPARE(p.at(k).count(u'|'), 1);
            } else {
                QVERIFY2(!p.at(k).contains(u'|'), qPrintable(QString::number(k)));
            }
        }
        for (int k = pieces; k < 8; ++k)
            QVERIFY2(!p.at(k).contains(u'|'), qPrintable(QString::number(k)));

        // Compose as the producer does and look at what the balloon gets.
        const QHash<QString, QStringList> samples = sampleValues();
        const QStringList values = samples.value(code);
        const int expected = valueFirst(code) ? 1 : joinedDirectly(code) ? 0 : pieces - 1;
        QVERIFY2(values.size() == expected, "sample values do not match the producer's values");
        QString text = valueFirst(code) ? values.at(0) + p.at(0) : p.at(0);
        if (!valueFirst(code))
            for (int k = 1; k < pieces; ++k)
                text += (joinedDirectly(code) ? QString() : values.at(k - 1)) + p.at(k);

        QVERIFY2(text.size() + 5 <= kMaxStagedLength, qPrintable(text)); // plus code and "*"
        const QString shown = text.left(text.indexOf(u'|'));
        QVERIFY2(!shown.trimmed().isEmpty(), "nothing to show");
        QVERIFY2(shownWidth(shown) <= kBalloonWidth, qPrintable(shown));
        // Two blanks are a silent tick: only a deliberate hold right before the end mark.
        const qsizetype twoBlanks = shown.indexOf(QLatin1String("  "));
        if (twoBlanks >= 0) QVERIFY2(shown.mid(twoBlanks).trimmed().isEmpty(), qPrintable(shown));
    }

    // The quit button and the taskbar window queue 0821 then 0822 and rely on the map to end the
    // program; any other row carrying the mark would end it by surprise.
    void endMark_data() { perFile(); }
    void endMark() {
        QFETCH(QString, file);
        const MessageMap& m = map(file);
        QStringList carriers;
        for (int g = 1; g < m.groups.size(); ++g)
            for (int r = 1; r < m.groups.at(g).size(); ++r)
                for (const QString& piece : m.groups.at(g).at(r).columns)
                    if (piece.contains(QLatin1String("|END"))) carriers << m.groups.at(g).at(r).marker;
        QCOMPARE(carriers.size(), 1);
        QVERIFY2(carriers.first() == u"-0821" || carriers.first() == u"-0822", qPrintable(carriers.first()));
    }

    void encodable_data() { perFile(); }
    void encodable() {
        QFETCH(QString, file);
        bool ok = true;
        QString bad;
        rt::encodeCp932(map(file).text, &ok, &bad);
        QVERIFY2(ok, qPrintable(QStringLiteral("not in code page 932: ") + bad));
    }

    // The character's map is read over the default one: it keeps the same rows and sounds, so
    // switching characters changes her words and nothing else.
    void characterMapMatchesDefault() {
        const MessageMap& base = map(kMapFiles.at(0));
        const MessageMap& other = map(kMapFiles.at(1));
        QCOMPARE(other.groups.size(), base.groups.size());
        for (int g = 0; g < base.groups.size(); ++g) {
            QCOMPARE(other.groups.at(g).size(), base.groups.at(g).size());
            for (int r = 0; r < base.groups.at(g).size(); ++r) {
                const Record& a = base.groups.at(g).at(r);
                const Record& b = other.groups.at(g).at(r);
                QCOMPARE(b.marker, a.marker);
                QCOMPARE(b.columns.at(8), a.columns.at(8));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMsgMapShipped)
#include "test_msgmap_shipped.moc"
