#include "core/SettingsFile.h"
#include "core/OptionStore.h"

#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <cmath>

namespace {

constexpr int OptionCount = 17;
constexpr int FirstOptionLine = 16;  // op1..op11 on lines 16..26
constexpr int SecondOptionLine = 29; // op14..op19 on lines 29..34

int keyOfIndex(int i) {
    return i < 11 ? i + 1 : i + 3;
}

int lineOfIndex(int i) {
    return i < 11 ? FirstOptionLine + i : SecondOptionLine + (i - 11);
}

QString keyPrefix(int key) {
    return QStringLiteral("op%1=").arg(key);
}

// A whole field that is a number, the way the writers put numbers out. Val alone would read
// "abc" as 0 and "12abc" as 12, which would move a window on a damaged file instead of repairing it.
// The form: digits, an optional point with more digits (at least one digit in all), an optional
// exponent with E or D: "12", "-3.5", ".5", "5.", "1E3", "2D-4".
bool isNumberText(const QString& s) {
    const qsizetype size = s.size();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < size && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) ++i;
        return i - from;
    };
    const auto sign = [&] {
        if (i < size && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    };
    sign();
    qsizetype mantissa = digits();
    if (i < size && s[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < size && QStringLiteral("EeDd").contains(s[i])) {
        ++i;
        sign();
        if (digits() == 0) return false;
    }
    return i == size;
}

// Positions end up as whole pixels: "1E400" reads as infinity and "9E20" overflows any integer,
// so a value outside the integer range is a damaged line like any other.
bool inIntRange(double v) {
    return std::isfinite(v) && std::fabs(v) <= 2147483647.0;
}

// Undecodable bytes read as U+FFFD, which code page 932 cannot hold: keeping such a text would make
// every later save of the file fail.
bool isCleanText(const QString& s) {
    return !s.contains(QChar(QChar::ReplacementCharacter));
}

// "opK=n" with n one of 0..max written without sign or leading zero; -1 otherwise.
int numberAfter(const QString& field, int key, int max) {
    const QString prefix = keyPrefix(key);
    if (!field.startsWith(prefix)) return -1;
    const QString rest = field.mid(prefix.size());
    for (int n = 0; n <= max; ++n)
        if (rest == QString::number(n)) return n;
    return -1;
}

} // namespace

QString DefaultUiFontName() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

SettingsFile SettingsFile::firstStart() {
    SettingsFile s;
    s.restLine = QStringLiteral("1000");
    // Start centred with the clock shown, time reports, the battery watch, today's schedule at
    // start, the log, always on top and sounds; never shut the machine down unasked.
    static constexpr int ticked[] = {2, 3, 4, 5, 7, 8, 18};
    for (int i = 0; i < OptionCount; ++i)
        s.options[i] = keyPrefix(keyOfIndex(i)) + u'0';
    for (int key : ticked)
        s.setOption(key, true);
    s.characterLine = QStringLiteral("op12=0");
    s.layoutField = QStringLiteral("op13=0");
    s.skinField = QStringLiteral("0");
    s.fontLine = QStringLiteral("op_Font=") + DefaultUiFontName();
    s.messageSpeed = 5;
    return s;
}

SettingsFile SettingsFile::read(const QString& path, QList<int>* repaired) {
    SettingsFile s = firstStart();
    if (repaired) repaired->clear();

    auto reader = rt::FieldReader::open(path);
    // Each line is read on its own and then split into fields, so a damaged line (an extra comma,
    // a line too few) never shifts the lines after it.
    QString lines[LineCount];
    bool present[LineCount] = {};
    if (reader) {
        for (int i = 0; i < LineCount; ++i) {
            lines[i] = reader->lineInput();
            if (reader->pastEnd()) break;
            present[i] = true;
        }
    }

    auto repair = [&](int line) {
        if (repaired) repaired->append(line);
    };
    // The first field of a line, the way the comma-separated field input gives it.
    auto field = [&](int line) { return rt::FieldReader(lines[line - 1]).input(); };

    auto number = [&](int line, double& into) {
        const QString f = field(line);
        if (present[line - 1] && isNumberText(f) && inIntRange(rt::Val(f)))
            into = rt::Val(f);
        else
            repair(line);
    };
    number(1, s.form1Left);
    number(2, s.form1Top);
    number(3, s.form5Left);
    number(4, s.form5Top);
    number(5, s.miniMode);
    number(6, s.clockLeft);
    {
        const QString f = field(7);
        if (present[6] && isNumberText(f) && inIntRange(rt::Val(f)))
            s.restLine = f;
        else
            repair(7);
    }
    number(8, s.cpuLeft);
    number(9, s.cpuTop);
    number(10, s.memoryLeft);
    number(11, s.memoryTop);
    number(12, s.launcherLeft);
    number(13, s.launcherTop);
    number(14, s.quickMemoLeft);
    number(15, s.quickMemoTop);

    auto keyed = [&](int line, int key, QString& into) {
        const QString f = field(line);
        if (present[line - 1] && f.startsWith(keyPrefix(key)) && isCleanText(f))
            into = f;
        else
            repair(line);
    };
    for (int i = 0; i < 11; ++i)
        keyed(lineOfIndex(i), keyOfIndex(i), s.options[i]);
    keyed(27, 12, s.characterLine);
    {
        const QString& line = lines[27];
        rt::FieldReader r(line);
        const QString layout = r.input();
        // Past the first field either another one follows or the line ended right after a comma.
        const bool hasComma = !r.atEnd() || line.trimmed().endsWith(u',');
        const QString skin = r.input();
        if (present[27] && hasComma && isCleanText(layout) && isCleanText(skin)) {
            s.layoutField = layout;
            s.skinField = skin;
        } else {
            repair(28);
        }
    }
    for (int i = 11; i < OptionCount; ++i)
        keyed(lineOfIndex(i), keyOfIndex(i), s.options[i]);
    {
        const QString f = field(35);
        if (present[34] && f.size() >= 8 && f.size() - 8 <= MaxFontNameLength && isCleanText(f))
            s.fontLine = f;
        else
            repair(35);
    }
    {
        const QString f = field(36);
        const double v = rt::Val(f);
        if (present[35] && isNumberText(f) && v >= 0 && v <= 7 && v == int(v))
            s.messageSpeed = v;
        else
            repair(36);
    }
    return s;
}

QString SettingsFile::text() const {
    rt::LineWriter w;
    for (double v : {form1Left, form1Top, form5Left, form5Top, miniMode, clockLeft})
        w.print(rt::Str(v));
    w.print(restLine);
    for (double v :
         {cpuLeft, cpuTop, memoryLeft, memoryTop, launcherLeft, launcherTop, quickMemoLeft, quickMemoTop})
        w.print(rt::Str(v));
    auto optionLine = [&](int i) {
        const int key = keyOfIndex(i);
        w.print(keyPrefix(key) + (option(key) ? u'1' : u'0'));
    };
    for (int i = 0; i < 11; ++i)
        optionLine(i);
    w.print(keyPrefix(12) + QString::number(qMax(0, characterNumber())));
    w.print(keyPrefix(13) + QString::number(qMax(0, layoutNumber())) + u',' + skinField);
    for (int i = 11; i < OptionCount; ++i)
        optionLine(i);
    // A font name the code page cannot hold would make the whole file unwritable, and one longer
    // than any font's is damage; that one line falls back to the default font instead.
    bool fontOk = uiFontName().size() <= MaxFontNameLength;
    if (fontOk) rt::encodeCp932(uiFontName(), &fontOk);
    w.print(QStringLiteral("op_Font=") + (fontOk ? uiFontName() : DefaultUiFontName()));
    w.print(rt::Str(messageSpeed));
    return w.text();
}

bool SettingsFile::write(const QString& path, QString* error) const {
    return rt::writeTextFileAtomic(path, text(), error);
}

int SettingsFile::optionIndex(int key) {
    if (key >= 1 && key <= 11) return key - 1;
    if (key >= 14 && key <= 19) return key - 3;
    return -1;
}

bool SettingsFile::option(int key) const {
    const int i = optionIndex(key);
    return i >= 0 && options[i] == keyPrefix(key) + u'1';
}

void SettingsFile::setOption(int key, bool on) {
    const int i = optionIndex(key);
    if (i >= 0) options[i] = keyPrefix(key) + (on ? u'1' : u'0');
}

int SettingsFile::characterNumber() const {
    return numberAfter(characterLine, 12, 10);
}

void SettingsFile::setCharacterNumber(int n) {
    characterLine = keyPrefix(12) + QString::number(n);
}

int SettingsFile::layoutNumber() const {
    return numberAfter(layoutField, 13, 2);
}

void SettingsFile::setLayout(int layout, const QString& skin) {
    layoutField = keyPrefix(13) + QString::number(layout);
    skinField = skin;
}

QString SettingsFile::uiFontName() const {
    return fontLine.mid(8);
}

void SettingsFile::setUiFontName(const QString& name) {
    fontLine = QStringLiteral("op_Font=") + name;
}
