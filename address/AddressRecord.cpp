#include "address/AddressRecord.h"
#include "address/MasterFileLines.h"
#include "address/Pieces.h"
#include "address/TextBlock.h"
#include "runtime/text/errortext.h"

#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <map>
#include <vector>

namespace address {

namespace {

// What the user is told of a file the book cannot read, and why.
QString unreadableFileText(const QString& path, const QString& reason) {
    return QStringLiteral("ファイル「%1」を読めません: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

namespace {

const QChar Comma = u',';
const QChar FullWidthComma = QChar(0xFF0C);
const QChar FileLineBreak = QChar(0xFF5C); // "｜"
const QLatin1String CrLf("\r\n");

// Line breaks of the remarks as "｜": CR LF pairs, lone LFs and lone CRs. A CR or LF left in a
// line would end it for the reader and split the record.
QString remarksToFile(const QString& r) {
    if (!r.contains(u'\n') && !r.contains(u'\r')) return r;
    QString out;
    out.reserve(r.size());
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c == u'\r' && i + 1 < r.size() && r.at(i + 1) == u'\n') {
            out += FileLineBreak;
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            out += FileLineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

// A one-line field never holds a line break: each one (CR LF, LF or CR) becomes a blank.
QString oneLine(const QString& v) {
    if (!v.contains(u'\n') && !v.contains(u'\r')) return v;
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == u'\r' && i + 1 < v.size() && v.at(i + 1) == u'\n') ++i;
        out += (c == u'\r' || c == u'\n') ? QChar(u' ') : c;
    }
    return out;
}

// The file line of a record text, appended: a record of exactly 40 fields (every record the lists
// hold) is copied with only its remarks' line breaks changed; anything else goes the long way.
void appendFileLine(QString& out, const QString& rec) {
    qsizetype remarksStart = -1, remarksEnd = -1, commas = 0;
    bool breakElsewhere = false;
    for (qsizetype i = 0; i < rec.size(); ++i) {
        const QChar c = rec.at(i);
        if (c == Comma) {
            ++commas;
            if (commas == RemarksSlot) remarksStart = i + 1;
            if (commas == RemarksSlot + 1) remarksEnd = i;
        } else if ((c == u'\n' || c == u'\r') && commas != RemarksSlot) {
            breakElsewhere = true;
        }
    }
    if (commas != RecordFields - 1 || breakElsewhere) {
        out += FileLineFromRecordText(rec);
        return;
    }
    out += QStringView(rec).left(remarksStart);
    out += remarksToFile(rec.mid(remarksStart, remarksEnd - remarksStart));
    out += QStringView(rec).mid(remarksEnd);
    out += Comma;
}

} // namespace

// Everything or nothing: a temporary file renamed over the old one.
bool WriteBytesAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return rt::writeBytesAtomic(path, bytes, error);
}

QByteArray EncodeStoredText(const QString& text) {
    // Records only ever hold characters the code page has: they were read from it, or the editor
    // checked them. One straight conversion is then enough; anything it cannot convert exactly
    // (U+FFFD from bytes that were already broken in a file) goes through the checking codec,
    // which writes "?" for it.
    const iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return rt::encodeCp932(text);
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() + 16, Qt::Uninitialized); // never longer than its UTF-8
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r != 0) return rt::encodeCp932(text);
    out.resize(out.size() - qsizetype(ol));
    return out;
}

namespace {

QByteArray encodeStored(const QString& text) { return EncodeStoredText(text); }

} // namespace

QStringList SplitAddressRecord(const QString& text) {
    QStringList fields;
    fields.reserve(SlotCount);
    qsizetype start = 0;
    while (fields.size() < SlotCount - 1) {
        const qsizetype comma = text.indexOf(Comma, start);
        if (comma < 0) break;
        fields.append(text.mid(start, comma - start));
        start = comma + 1;
    }
    if (fields.size() < SlotCount) {
        // The last slot reached runs to the next "," (the one that would open a 42nd slot) or the end.
        const qsizetype comma = fields.size() == SlotCount - 1 ? text.indexOf(Comma, start) : -1;
        fields.append(comma < 0 ? text.mid(start) : text.mid(start, comma - start));
    }
    while (fields.size() < SlotCount) fields.append(QString());
    return fields;
}

namespace {

QStringView nameOfRecord(QStringView text) {
    const qsizetype first = text.indexOf(Comma);
    if (first < 0) return {};
    const qsizetype second = text.indexOf(Comma, first + 1);
    return second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
}

} // namespace

QString NameOfRecord(const QString& text) { return nameOfRecord(text).toString(); }

QString JoinRecordText(const QStringList& fields) {
    QString out;
    for (int i = 0; i < RecordFields; ++i) {
        if (i) out += Comma;
        if (i < fields.size()) out += fields.at(i);
    }
    return out;
}

QString JoinAllSlots(const QStringList& fields) {
    QString out = JoinRecordText(fields);
    out += Comma;
    if (fields.size() > TagSlot) out += fields.at(TagSlot);
    return out;
}

QString MakeListIndexTag(qint64 position) {
    const QString digits = QStringLiteral("0000") + QString::number(position < 0 ? -position : position);
    return QStringLiteral("No") + digits.right(4);
}

int TagPosition(const QString& tag) { return tag.right(4).toInt(); }

QString FileLineFromRecordText(const QString& recordText) {
    QStringList fields = SplitAddressRecord(recordText);
    for (int i = 0; i < RecordFields; ++i)
        fields[i] = i == RemarksSlot ? remarksToFile(fields[i]) : oneLine(fields[i]);
    fields[TagSlot].clear();
    return JoinAllSlots(fields);
}

namespace {

// The most units the record text of a line of n units can take: a line break of the remarks
// becomes two, and the fields the line lacks add a comma each.
qsizetype recordTextRoom(qsizetype n) { return 2 * n + RecordFields; }

// Writes the record text of a file line to out (recordTextRoom of the line's size units) in
// one pass over the line, and returns how many units it wrote: a book of ten thousand records
// is read at every opening, and splitting each line into its fields first cost most of that.
// *fileShape tells whether the line has the 41 fields of the lines the book writes.
qsizetype writeRecordTextOfLine(QStringView line, char16_t* out, bool* fileShape = nullptr) {
    char16_t* o = out;
    const char16_t* c = line.utf16();
    const char16_t* const end = c + line.size();
    int field = 0;
    for (; c != end; ++c) {
        if (*c == u',') {
            if (++field == RecordFields) break; // the 41st field on is no part of the record
            *o++ = u',';
        } else if (field == RemarksSlot && *c == FileLineBreak.unicode()) {
            *o++ = u'\r';
            *o++ = u'\n';
        } else {
            *o++ = *c;
        }
    }
    if (fileShape) *fileShape = field == RecordFields && std::find(c + 1, end, u',') == end;
    for (++field; field < RecordFields; ++field) *o++ = u','; // the fields the line lacks
    return o - out;
}

} // namespace

QString RecordTextFromFileLine(const QString& line) {
    QString out(recordTextRoom(line.size()), Qt::Uninitialized);
    out.truncate(writeRecordTextOfLine(line, reinterpret_cast<char16_t*>(out.data())));
    return out;
}

QString StorableField(const QString& value) {
    QString v = value;
    v.replace(Comma, FullWidthComma);
    return v;
}

QString StorableRemarks(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\n' && (i == 0 || value.at(i - 1) != u'\r'))
            out += CrLf;
        else
            out += c;
    }
    return StorableField(out);
}

QString NormalizeForCp932(const QString& value) {
    static const std::pair<char16_t, char16_t> map[] = {
        {0x301C, 0xFF5E}, // 〜 → ～
        {0x2212, 0xFF0D}, // − → －
        {0x2014, 0x2015}, // — → ―
        {0x2016, 0x2225}, // ‖ → ∥
        {0x00A2, 0xFFE0}, // ¢ → ￠
        {0x00A3, 0xFFE1}, // £ → ￡
        {0x00AC, 0xFFE2}, // ¬ → ￢
    };
    QString v = value;
    for (auto [from, to] : map) v.replace(QChar(from), QChar(to));
    return v;
}

QString UnstorableCharacters(const QString& value) {
    QString bad;
    rt::encodeCp932(value, nullptr, &bad);
    // Line breaks are stored as such; only the characters themselves matter here.
    QString unique;
    for (qsizetype i = 0; i < bad.size();) {
        const qsizetype n = (bad.at(i).isHighSurrogate() && i + 1 < bad.size()) ? 2 : 1;
        const QString ch = bad.mid(i, n);
        if (!unique.contains(ch)) unique += ch;
        i += n;
    }
    return unique;
}

QString MasterFilePath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\mst_data.csv")); }

namespace {

// Calls f(start, end) for every line of s that is not empty; a line ends at CR LF, LF or CR.
// The line ends are found with memchr, many bytes at a time.
template <class F>
void forEachLine(QByteArrayView s, F f) {
    const char* const base = s.data();
    const qsizetype n = s.size();
    qsizetype start = 0;
    while (start < n) {
        const auto* lf = static_cast<const char*>(std::memchr(base + start, '\n', size_t(n - start)));
        const qsizetype lfAt = lf ? lf - base : n;
        const auto* cr = static_cast<const char*>(std::memchr(base + start, '\r', size_t(lfAt - start)));
        qsizetype end = cr ? cr - base : lfAt;
        if (end > start) f(start, end);
        if (end < n && base[end] == '\r' && end + 1 < n && base[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

// A file line's bytes as the writer lays the line out: its first 40 fields and an empty 41st.
// "," never stands inside a code page 932 character, so the bytes split where the text does.
QByteArray lineLayoutBytes(const QByteArray& line) {
    QByteArray out;
    out.reserve(line.size() + RecordFields);
    int commas = 0;
    for (const char c : line) {
        if (c == ',' && ++commas == RecordFields) break;
        out += c;
    }
    // Commas copied: those between the fields present. Then the missing fields and the empty 41st.
    out.append(RecordFields - std::min(commas, RecordFields - 1), ',');
    return out;
}

} // namespace

namespace {

// The records of one stretch of a master file's lines, and the lines that keep their bytes.
struct LinesRead {
    QStringList records;  // in file order
    QStringList names;    // when sorted: the name of each record
    std::vector<int> order; // when sorted: the records' indexes in sorted order
    RecordKeys keys;      // when sorted: each record's collation key
    std::vector<std::pair<QString, QByteArray>> originals; // in file order
    bool invalidBytes = false;
    bool otherShape = false; // a line without the 41 fields of the lines the book writes
    // Lines read as UTF-8, lines in code page 932 with more than ASCII, lines that are text in both.
    qsizetype utf8 = 0, cp932 = 0, either = 0;
    QString unstorable;      // of the UTF-8 lines: characters code page 932 cannot hold
    int readError = 0; // errno of a failed read
};

// Calls f(line bytes) for every line of the file's bytes from `from` to `to` that is not empty.
// The bytes go through one small buffer a slice at a time: a copy of the whole file cost the
// opening of a large book more than its decoding, in memory pages touched for the first time.
// Returns 0, or the errno of a read that failed; a file cut short meanwhile ends the stretch early.
template <class F>
int forEachLineOfStretch(int fd, qint64 from, qint64 to, F f) {
    constexpr qint64 Slice = 64 * 1024;
    QByteArray buf;
    buf.reserve(Slice + 4096);
    qint64 at = from;
    bool end = at >= to;
    while (!end) {
        const qsizetype kept = buf.size();
        buf.resize(kept + qsizetype(std::min(Slice, to - at)));
        const ssize_t got = pread(fd, buf.data() + kept, size_t(buf.size() - kept), at);
        if (got < 0 && errno == EINTR) {
            buf.resize(kept);
            continue;
        }
        if (got < 0) return errno;
        buf.resize(kept + got);
        at += got;
        end = got == 0 || at >= to;
        // Whole lines now; a line's beginning waits for the next slice. A CR LF cut between two
        // slices reads as a line end and an empty line, which is no record either.
        qsizetype cut = buf.size();
        if (!end)
            while (cut > 0 && buf[cut - 1] != '\r' && buf[cut - 1] != '\n') --cut;
        const QByteArrayView whole = QByteArrayView(buf).first(cut);
        forEachLine(whole, [&](qsizetype a, qsizetype b) { f(whole.sliced(a, b - a)); });
        buf.remove(0, cut);
    }
    return 0;
}

// Where the stretch that starts near `at` begins: at a line end ("\r" and "\n" are never part
// of a character of the code page, and a stretch that starts with one reads no empty record).
qint64 lineEndFrom(int fd, qint64 at, qint64 size) {
    char b[512];
    while (at < size) {
        const ssize_t got = pread(fd, b, size_t(std::min<qint64>(sizeof b, size - at)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return size; // the stretches' own reading meets the error or the end
        for (ssize_t i = 0; i < got; ++i)
            if (b[i] == '\r' || b[i] == '\n') return at + i;
        at += got;
    }
    return size;
}

LinesRead readLines(int fd, qint64 from, qint64 to, bool sorted, bool eitherAsUtf8) {
    // Each line decoded into one reused buffer: no text of the whole file is built, which cost
    // most of the opening of a large book in memory touched for the first time. The records
    // and their names go into shared blocks, about as many units as the stretch has bytes.
    LinesRead r;
    rt::Cp932Decoder decoder;
    QString lineText;
    TextBlocks texts(qsizetype(to - from) + qsizetype(to - from) / 4 + 1024);
    r.records.reserve(qsizetype((to - from) / 160 + 1));
    if (sorted) {
        r.names.reserve(r.records.capacity());
        r.keys.reserve(r.records.capacity());
    }
    r.readError = forEachLineOfStretch(fd, from, to, [&](QByteArrayView lineBytes) {
        // Each line in the encoding it is in: a book may hold both.
        const LineReading read = ReadBookLine(lineBytes, eitherAsUtf8, decoder, lineText);
        const bool ok = read.ok;
        switch (read.encoding) {
        case LineEncoding::Ascii: break;
        case LineEncoding::Cp932: ++r.cp932; break;
        case LineEncoding::Utf8: ++r.utf8; break;
        case LineEncoding::Either: ++r.either; break;
        }
        if (read.asUtf8) {
            // What code page 932 cannot hold.
            QString bad;
            rt::encodeCp932(lineText, nullptr, &bad);
            if (!bad.isEmpty() && r.unstorable.size() < 1000) r.unstorable += bad;
        }
        if (!ok) r.invalidBytes = true;
        if (lineText.isEmpty()) return;
        bool fileShape = true;
        const QString record = texts.take(writeRecordTextOfLine(lineText, texts.room(recordTextRoom(lineText.size())), &fileShape));
        if (!fileShape) r.otherShape = true;
        if (sorted) {
            r.names.append(texts.add(nameOfRecord(record)));
            r.keys.append(record);
        }
        // A line that may not be written back the same from its text keeps its bytes.
        if (!read.asUtf8 && (!ok || read.twice) && EncodeStoredText(lineText) != read.body)
            r.originals.emplace_back(record, lineLayoutBytes(read.body.toByteArray()));
        r.records.append(record);
    });
    if (sorted) {
        // Sorted here, while the records are fresh in the cache; the records stay in place.
        r.order.resize(size_t(r.records.size()));
        for (size_t i = 0; i < r.order.size(); ++i) r.order[i] = int(i);
        std::stable_sort(r.order.begin(), r.order.end(), [&r](int a, int b) {
            return r.keys.less(a, r.records.at(a), r.keys, b, r.records.at(b));
        });
    }
    return r;
}

} // namespace

LoadResult LoadMasterRecords(const QString& path) { return LoadMasterRecordsSorted(path, nullptr); }

LoadResult LoadMasterRecordsSorted(const QString& path, const SortedRecordSink& each) {
    LoadResult r;
    QFile f(path);
    if (!f.exists()) {
        r.missing = true;
        return r;
    }
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        r.error = unreadableFileText(path, rt::FileErrorText(f));
        return r;
    }
    // Read, not mapped: another program cutting the file short while it is mapped would kill
    // this one. A large book is read in stretches of whole lines side by side, each with its own
    // decoder, from the one open file; the stretches are joined in file order, so the result is
    // that of one reading.
    const int fd = f.handle();
    const qint64 size = f.size();
    const int pieces = PieceCount(size, 256 * 1024);
    std::vector<qint64> bounds{0};
    for (int i = 1; i < pieces; ++i) bounds.push_back(std::max(bounds.back(), lineEndFrom(fd, size * i / pieces, size)));
    bounds.push_back(size);
    std::vector<LinesRead> parts(static_cast<size_t>(pieces));
    const auto readParts = [&](bool eitherAsUtf8) {
        RunPieces(pieces, [&](int i) {
            parts[size_t(i)] = readLines(fd, bounds[size_t(i)], bounds[size_t(i) + 1], bool(each), eitherAsUtf8);
        });
    };
    // Each line is read in the encoding it is in: a spreadsheet's "CSV UTF-8" is UTF-8 throughout,
    // and one an earlier build saved in part also holds lines in code page 932. A line that is text
    // in both (rare: no kana or kanji as UTF-8) is read as most of the book's other lines are;
    // when those are UTF-8, the book is read once more so.
    readParts(false);
    const auto total = [&parts](qsizetype LinesRead::*n) {
        qsizetype sum = 0;
        for (const LinesRead& p : parts) sum += p.*n;
        return sum;
    };
    // The rule of IsUtf8Book, from the stretches' counts; a tie is rare enough (a small book) to
    // be settled from the file once more.
    const qsizetype utf8Only = total(&LinesRead::utf8), cp932Only = total(&LinesRead::cp932);
    r.eitherAsUtf8 = total(&LinesRead::either) > 0 && utf8Only >= cp932Only;
    if (r.eitherAsUtf8 && utf8Only == cp932Only) {
        QFile again(path);
        r.eitherAsUtf8 = again.open(QIODevice::ReadOnly) && LinesInBothLookUtf8(again.readAll());
    }
    if (r.eitherAsUtf8) readParts(true);
    for (const LinesRead& p : parts) {
        if (p.readError == 0) continue;
        // A book read in part would lose the rest at its next saving.
        r.error = unreadableFileText(path, rt::SystemErrorText(p.readError));
        return r;
    }
    r.utf8 = total(&LinesRead::utf8) > 0 || r.eitherAsUtf8;
    bool lookCloser = (r.utf8 && total(&LinesRead::cp932) > 0) || (r.utf8 && total(&LinesRead::either) > 0);
    for (const LinesRead& p : parts) {
        lookCloser = lookCloser || p.invalidBytes || p.otherShape;
        r.unstorable += p.unstorable;
    }
    r.unstorable = UnstorableCharacters(r.unstorable);
    // Which lines the user should look at: only when there are some, from the file once more.
    if (lookCloser) {
        QFile again(path);
        if (again.open(QIODevice::ReadOnly)) FindLinesToShow(again.readAll(), r.eitherAsUtf8, r);
    }
    if (each) {
        for (LinesRead& p : parts) {
            r.invalidBytes = r.invalidBytes || p.invalidBytes;
            for (auto& [record, lineBytes] : p.originals) r.originals[record].append(std::move(lineBytes));
        }
        // The sorted runs merged: the least record at the heads comes next, and of equal ones
        // that of the earliest run, so that equal records keep their file order.
        std::vector<size_t> head(parts.size(), 0);
        const auto headLess = [&](int i, int j) {
            const LinesRead& p = parts[size_t(i)];
            const LinesRead& q = parts[size_t(j)];
            const int a = p.order[head[size_t(i)]], b = q.order[head[size_t(j)]];
            return p.keys.less(a, p.records.at(a), q.keys, b, q.records.at(b));
        };
        qsizetype left = 0;
        for (const LinesRead& p : parts) left += p.records.size();
        for (;; --left) {
            int next = -1;
            for (int i = 0; i < pieces; ++i) {
                if (head[size_t(i)] == parts[size_t(i)].order.size()) continue;
                if (next < 0 || headLess(i, next)) next = i;
            }
            if (next < 0) break;
            LinesRead& p = parts[size_t(next)];
            const int k = p.order[head[size_t(next)]++];
            each(std::move(p.records[k]), std::move(p.names[k]), left);
        }
        return r;
    }
    qsizetype count = 0;
    for (const LinesRead& p : parts) count += p.records.size();
    r.records.reserve(count);
    for (LinesRead& p : parts) {
        r.records.append(std::move(p.records));
        r.invalidBytes = r.invalidBytes || p.invalidBytes;
        for (auto& [record, lineBytes] : p.originals) r.originals[record].append(std::move(lineBytes));
    }
    return r;
}

QByteArray MasterFileBytes(const QStringList& records, const OriginalLines& originals) {
    QString text;
    qsizetype size = 0;
    for (const QString& rec : records) size += rec.size() + 4;
    text.reserve(size);
    QByteArray out;
    OriginalLines left = originals;
    for (const QString& rec : records) {
        if (rec == DeletionMark) continue; // never a record of the file
        if (!left.isEmpty()) {
            const auto it = left.find(rec);
            if (it != left.end() && !it->isEmpty()) {
                // Not edited since it was read: its own bytes.
                out += encodeStored(text);
                text.clear();
                out += it->takeFirst();
                out += "\r\n";
                continue;
            }
        }
        appendFileLine(text, rec);
        text += CrLf;
    }
    if (out.isEmpty()) return encodeStored(text);
    out += encodeStored(text);
    return out;
}

QByteArray EditedLineBytes(const QString& before, const QByteArray& beforeBytes, const QString& after) {
    const QStringList was = SplitAddressRecord(before);
    const QStringList now = SplitAddressRecord(FileLineFromRecordText(after));
    const QList<QByteArray> bytes = lineLayoutBytes(beforeBytes).split(',');
    QByteArray out;
    for (int i = 0; i < RecordFields; ++i) {
        const QString wasInFile = i == RemarksSlot ? remarksToFile(was.at(i)) : was.at(i);
        out += (wasInFile == now.at(i) && i < bytes.size()) ? bytes.at(i) : encodeStored(now.at(i));
        out += ',';
    }
    return out;
}

bool SaveMasterRecords(const QString& path, const QStringList& records, QString* error, const OriginalLines& originals) {
    return WriteBytesAtomic(path, MasterFileBytes(records, originals), error);
}

AddressRecord::AddressRecord() {
    for (int i = 0; i < SlotCount; ++i) fields_.append(QString());
}

AddressRecord AddressRecord::fromText(const QString& text) {
    AddressRecord r;
    r.fields_ = SplitAddressRecord(text);
    return r;
}

void AddressRecord::setField(int slot, const QString& value) {
    if (slot >= 0 && slot < SlotCount) fields_[slot] = value;
}

QString AddressRecord::extractionItem(qint64 position) const {
    QStringList f = fields_;
    f[TagSlot] = MakeListIndexTag(position);
    return JoinAllSlots(f);
}

bool AddressRecord::newYearCard() const { return rt::Val(fields_.at(24)) == 1; }

bool AddressRecord::writesToWork() const { return fields_.at(26) == QStringLiteral("職場"); }

int AddressRecord::tagPosition() const {
    return fields_.at(TagSlot).isEmpty() ? -1 : TagPosition(fields_.at(TagSlot));
}

QString LegacyFilePath() { return rt::appPath(QStringLiteral("\\add.dat")); }

namespace {

// Comma-field input over the bytes of the older file, item for item as the text reader takes
// them ("," '"' blanks and line ends never stand inside a code page 932 character), so that a
// record's own bytes can be kept.
class LegacyItems {
  public:
    explicit LegacyItems(const QByteArray& b) : b_(b) {}
    bool atEnd() const {
        const qsizetype left = b_.size() - pos_;
        if (left <= 0) return true;
        if (left == 1) return lineEnd(pos_);
        return left == 2 && b_.at(pos_) == '\r' && b_.at(pos_ + 1) == '\n';
    }
    qsizetype pos() const { return pos_; }
    // Steps over one item; false when nothing was left. itemEnd() is where its text ended.
    bool skipItem() {
        if (pos_ >= b_.size()) return false;
        while (pos_ < b_.size() && (b_.at(pos_) == ' ' || b_.at(pos_) == '\t')) ++pos_;
        if (pos_ < b_.size() && b_.at(pos_) == '"') {
            ++pos_;
            while (pos_ < b_.size() && b_.at(pos_) != '"' && !lineEnd(pos_)) ++pos_;
            if (pos_ < b_.size() && b_.at(pos_) == '"') ++pos_;
        }
        while (pos_ < b_.size() && b_.at(pos_) != ',' && !lineEnd(pos_)) ++pos_;
        itemEnd_ = pos_;
        if (pos_ < b_.size() && b_.at(pos_) == ',') {
            ++pos_;
        } else {
            if (pos_ < b_.size() && b_.at(pos_) == '\r') ++pos_;
            if (pos_ < b_.size() && b_.at(pos_) == '\n') ++pos_;
        }
        return true;
    }
    qsizetype itemEnd() const { return itemEnd_; }

  private:
    bool lineEnd(qsizetype i) const { return i < b_.size() && (b_.at(i) == '\r' || b_.at(i) == '\n'); }
    const QByteArray& b_;
    qsizetype pos_ = 0;
    qsizetype itemEnd_ = 0;
};

bool isAny(QChar c, const char16_t* set) {
    for (; *set; ++set)
        if (c == QChar(*set)) return true;
    return false;
}

bool isDigitChar(QChar c) { return (c >= u'0' && c <= u'9') || (c >= QChar(0xFF10) && c <= QChar(0xFF19)); }

// Digits and what is written between them in a telephone number.
bool isPhoneChar(QChar c) {
    return isDigitChar(c) || isAny(c, u"-()+*#,. \u3000\uFF0D\u2212\u2010\u30FC\uFF70\uFF08\uFF09\uFF0B\uFF0A\uFF03\uFF0C\uFF0E");
}

bool allOf(const QString& s, bool (*pred)(QChar)) {
    for (QChar c : s)
        if (!pred(c)) return false;
    return true;
}

bool hasDigit(const QString& s) {
    for (QChar c : s)
        if (isDigitChar(c)) return true;
    return false;
}

// The shape of a record of the older file: twelve items of readable text, a name that is no
// telephone number, telephone numbers with digits, a postcode of digits and hyphens. A record cut off by the file's end, or items moved along by a damaged
// separator, do not have it.
bool hasLegacyShape(const QString (&item)[12]) {
    for (const QString& s : item) {
        if (s.size() > 1000) return false;
        for (QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(UnreadableChar)) return false;
    }
    if (!item[1].isEmpty() && allOf(item[1], isPhoneChar)) return false;
    for (int i : {2, 3, 4, 5})
        if (!item[i].isEmpty() && !hasDigit(item[i])) return false;
    QString postcode = item[6];
    if (postcode.startsWith(QChar(0x3012))) postcode.remove(0, 1); // 〒
    if (postcode.size() > 10 || !allOf(postcode, [](QChar c) {
            return isDigitChar(c) || isAny(c, u"- \u3000\uFF0D\u2212\u2010\u30FC\uFF70");
        }))
        return false;
    return true;
}

QString legacyLine(const QString (&item)[12]) {
    QStringList fields;
    for (int i = 0; i < SlotCount; ++i) fields.append(QString());
    fields[1] = StorableField(item[1]);
    fields[4] = StorableField(item[2]);
    fields[23] = StorableField(item[4]);
    fields[5] = StorableField(item[5]);
    fields[2] = StorableField(item[6]);
    fields[3] = StorableField(item[7]);
    fields[11] = StorableField(item[8]);
    fields[22] = StorableField(item[9]);
    fields[RemarksSlot] = StorableField(item[10]) + QStringLiteral("：　ＴＥＬ２：") + StorableField(item[3]);
    fields[26] = QStringLiteral("自宅");
    return JoinAllSlots(fields);
}

} // namespace

LegacyRecords ReadLegacyRecords(const QByteArray& bytes) {
    LegacyRecords out;
    LegacyItems in(bytes);
    while (!in.atEnd()) {
        const qsizetype start = in.pos();
        int read = 0;
        while (read < 12 && in.skipItem()) ++read;
        const QByteArray own = bytes.mid(start, in.itemEnd() - start);
        // Blank lines at the end are no record.
        if (read < 12 && own.trimmed().isEmpty()) continue;
        // The record's items, read again from its own text by the same rule.
        QString item[12];
        rt::FieldReader fields(rt::decodeCp932(own));
        for (QString& s : item) s = fields.input();
        if (read == 12 && hasLegacyShape(item)) {
            out.lines.append(legacyLine(item));
        } else {
            // Kept as the file holds it, separators and line ends included.
            ++out.refused;
            out.refusedBytes += bytes.mid(start, in.pos() - start);
        }
    }
    return out;
}

QStringList LegacyRecordLines(const QString& legacyText) { return ReadLegacyRecords(rt::encodeCp932(legacyText)).lines; }

bool ImportLegacyAddressFile(QString* error, int* imported, int* left, bool* notCp932) {
    if (imported) *imported = 0;
    if (left) *left = 0;
    if (notCp932) *notCp932 = false;
    const QString legacyPath = LegacyFilePath();
    QFileInfo info(legacyPath);
    if (!info.exists() || !info.isFile()) return true;
    QFile legacy(legacyPath);
    if (!legacy.open(QIODevice::ReadOnly)) {
        if (error) *error = unreadableFileText(legacyPath, rt::FileErrorText(legacy));
        return false;
    }
    const QByteArray legacyBytes = legacy.readAll();
    legacy.close();
    // Read as code page 932, a UTF-8 file gives other characters, often in the older file's
    // shape: it stays as it is.
    if (IsUtf8Book(legacyBytes)) {
        if (notCp932) *notCp932 = true;
        return true;
    }
    const LegacyRecords read = ReadLegacyRecords(legacyBytes);
    if (left) *left = read.refused;
    // Nothing that has the older file's shape: the file stays as it is.
    if (read.lines.isEmpty() && read.refused > 0) return true;

    if (!read.lines.isEmpty()) {
        QByteArray bytes;
        QFile master(MasterFilePath());
        if (master.exists()) {
            if (!master.open(QIODevice::ReadOnly)) {
                if (error) *error = unreadableFileText(MasterFilePath(), rt::FileErrorText(master));
                if (left) *left = 0;
                return false;
            }
            bytes = master.readAll();
            master.close();
            // A last line without its line end would otherwise run into the first new record.
            if (!bytes.isEmpty() && !bytes.endsWith('\r') && !bytes.endsWith('\n')) bytes += "\r\n";
        }
        QString added;
        for (const QString& line : read.lines) added += line + CrLf;
        // A master file in UTF-8 takes the new lines in UTF-8: the book reads it whole as such.
        bytes += IsUtf8Book(bytes) ? added.toUtf8() : encodeStored(added);
        if (!WriteBytesAtomic(MasterFilePath(), bytes, error)) {
            if (left) *left = 0;
            return false;
        }
        if (imported) *imported = int(read.lines.size());
    }
    // Once its records are safely in the master file, the older file goes, or keeps only the
    // records that were refused, so that none is imported twice.
    if (read.refused > 0) return WriteBytesAtomic(legacyPath, read.refusedBytes, error);
    if (!QFile::remove(legacyPath)) {
        if (error) *error = QStringLiteral("ファイル「%1」を削除できません。").arg(QDir::toNativeSeparators(legacyPath));
        return false;
    }
    return true;
}

} // namespace address
