#include "schedule/DictionaryFiles.h"
#include "runtime/text/errortext.h"

#include "runtime/text/linefile.h"

#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>

namespace dict {

namespace {

constexpr long long LastEntryNumber = 99999999;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(QDir(rt::appFolder()).relativeFilePath(path));
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// The whole file, or nothing when it is missing. A file that exists but cannot be read is an
// error: treating it as empty would let a rewrite drop every entry in it.
bool readAll(const QString& path, QByteArray* bytes, QString* error) {
    bytes->clear();
    QFile f(path);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("辞書のファイル「%1」を読めません: %2").arg(shown(path), rt::FileErrorText(f)));
        return false;
    }
    *bytes = f.readAll();
    return true;
}

// Replaces the file in one step (temporary file, then rename). Unbuffered, so that a short
// write is seen here and never committed.
bool writeAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return rt::writeBytesAtomic(path, bytes, error);
}

// One raw line of a file with its own line end, so that lines the dictionary keeps are
// written back byte for byte. Code page 932 never uses CR or LF inside a character.
QList<QByteArray> rawLines(const QByteArray& bytes) {
    QList<QByteArray> out;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            out.append(bytes.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < n) out.append(bytes.mid(start));
    return out;
}

// The index without the lines of one entry number. Digits are single bytes in code page 932
// and never the second byte of a character, so the first eight bytes are the first eight
// characters whenever they are the number.
QByteArray withoutEntry(const QByteArray& index, const QByteArray& number) {
    QByteArray out;
    out.reserve(index.size());
    for (const QByteArray& line : rawLines(index))
        if (!line.startsWith(number)) out += line;
    return out;
}

QByteArray withLineAppended(QByteArray index, const QByteArray& line) {
    if (!index.isEmpty() && !index.endsWith('\n') && !index.endsWith('\r')) index += "\r\n";
    return index + line + "\r\n";
}

// The key and the text in code page 932, or a message that says which character cannot be
// kept in the dictionary's files.
bool encodeEntry(const QString& key, const QString& text, QByteArray* keyBytes, QByteArray* textBytes,
                 QString* error) {
    bool ok = true;
    QString bad;
    *keyBytes = rt::encodeCp932(key, &ok, &bad);
    if (!ok) {
        setError(error, QStringLiteral("検索キーに辞書へ保存できない文字があります: %1").arg(bad));
        return false;
    }
    *textBytes = rt::encodeCp932(text, &ok, &bad);
    if (!ok) {
        setError(error, QStringLiteral("本文に辞書へ保存できない文字があります: %1").arg(bad));
        return false;
    }
    return true;
}

bool checkNumber(const QString& number, QString* error) {
    if (isEntryNumber(number)) return true;
    setError(error, QStringLiteral("項目番号「%1」が正しくありません。").arg(number));
    return false;
}

// The lines of a file without their line ends.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> out;
    for (QByteArray line : rawLines(bytes)) {
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        out.append(line);
    }
    return out;
}

} // namespace

QString folder() {
    return rt::appPath(QStringLiteral("\\辞書"));
}
QString indexPath() {
    return rt::appPath(QStringLiteral("\\辞書\\辞書.idx"));
}
QString counterPath() {
    return rt::appPath(QStringLiteral("\\辞書\\setup.sys"));
}
QString backupPath() {
    return rt::appPath(QStringLiteral("\\辞書\\辞書.bak"));
}
QString entryPath(const QString& number) {
    return rt::appPath(QStringLiteral("\\辞書\\") + number + QStringLiteral(".dat"));
}

bool isEntryNumber(QStringView s) {
    if (s.size() != 8) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool namesEntry(QStringView line) {
    return line.size() > 8 && !line.startsWith(u'*') && isEntryNumber(line.left(8));
}

bool keyMatches(QStringView keyText, QStringView searchKey) {
    if (searchKey == AllEntriesKey) return true;
    // Start positions 9 to 40 of the line are 0 to 31 of the key text: a match must lie within
    // the first 31 characters and the key's own length.
    return keyText.left(31 + searchKey.size()).indexOf(searchKey) >= 0;
}

QString readEntryText(const QString& number, bool* found) {
    if (found) *found = false;
    if (!isEntryNumber(number)) return {};
    QFile f(entryPath(number));
    if (!f.open(QIODevice::ReadOnly)) return {};
    if (found) *found = true;
    QByteArray bytes = f.readAll();
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return rt::decodeCp932(bytes);
}

long long readCounter() {
    QFile f(counterPath());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> lines = splitLines(f.read(4096));
    if (lines.isEmpty()) return 0;
    const double v = rt::Val(QString::fromLatin1(lines.first()));
    if (!(v > 0)) return 0;
    return v > double(LastEntryNumber) ? LastEntryNumber + 1 : (long long)v;
}

long long highestIndexedNumber() {
    QByteArray bytes;
    if (!readAll(indexPath(), &bytes, nullptr)) return 0;
    long long highest = 0;
    for (const QByteArray& line : splitLines(bytes)) {
        if (line.size() <= 8 || line.startsWith('*')) continue;
        const QByteArray head = line.left(8);
        bool digits = true;
        for (char c : head) digits = digits && c >= '0' && c <= '9';
        if (digits) highest = std::max(highest, head.toLongLong());
    }
    return highest;
}

QString nextEntryNumber() {
    long long next = std::max(readCounter(), highestIndexedNumber()) + 1;
    // An entry file nobody lists still belongs to someone: it is never written over.
    while (next <= LastEntryNumber && QFile::exists(entryPath(QStringLiteral("%1").arg(next, 8, 10, QLatin1Char('0')))))
        ++next;
    if (next > LastEntryNumber) return {};
    return QStringLiteral("%1").arg(next, 8, 10, QLatin1Char('0'));
}

bool registerEntry(const QString& number, const QString& key, const QString& text, QString* error) {
    if (!checkNumber(number, error)) return false;
    QByteArray keyBytes, textBytes, index;
    if (!encodeEntry(key, text, &keyBytes, &textBytes, error)) return false;
    if (!readAll(indexPath(), &index, error)) return false;
    const QString entry = entryPath(number);
    if (QFile::exists(entry)) {
        setError(error, QStringLiteral("項目番号 %1 のファイルがすでにあります。").arg(number));
        return false;
    }
    if (!writeAtomic(entry, textBytes + "\r\n", error)) return false;
    if (!writeAtomic(indexPath(), withLineAppended(index, number.toLatin1() + keyBytes), error)) {
        QFile::remove(entry);
        return false;
    }
    // The counter only speeds up the next number: the index alone already keeps a new entry
    // from taking this one, so a counter that cannot be written loses nothing.
    writeAtomic(counterPath(), rt::Str(number.toLongLong()).toLatin1() + "\r\n", nullptr);
    return true;
}

bool replaceEntry(const QString& number, const QString& key, const QString& text, QString* error) {
    if (!checkNumber(number, error)) return false;
    QByteArray keyBytes, textBytes, index, oldEntry;
    if (!encodeEntry(key, text, &keyBytes, &textBytes, error)) return false;
    if (!readAll(indexPath(), &index, error)) return false;
    const QString entry = entryPath(number);
    const bool hadEntry = QFile::exists(entry);
    if (!readAll(entry, &oldEntry, error)) return false;
    const QByteArray rest = withoutEntry(index, number.toLatin1());
    if (!writeAtomic(backupPath(), rest, error)) return false;
    if (!writeAtomic(entry, textBytes + "\r\n", error)) return false;
    if (!writeAtomic(indexPath(), withLineAppended(rest, number.toLatin1() + keyBytes), error)) {
        // The index still names the old entry: give it its old text back.
        if (hadEntry)
            writeAtomic(entry, oldEntry, nullptr);
        else
            QFile::remove(entry);
        return false;
    }
    return true;
}

bool deleteEntry(const QString& number, QString* error) {
    if (!checkNumber(number, error)) return false;
    QByteArray index;
    if (!readAll(indexPath(), &index, error)) return false;
    const QByteArray rest = withoutEntry(index, number.toLatin1());
    if (!writeAtomic(backupPath(), rest, error)) return false;
    if (!writeAtomic(indexPath(), rest, error)) return false;
    // Once the index no longer lists it, a file left behind is never shown and never reused.
    QFile::remove(entryPath(number));
    return true;
}

} // namespace dict
