#include "address/AddressRecord.h"
#include "runtime/text/errortext.h"

#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <iconv.h>

namespace address {

namespace {

const QChar Comma = u',';
const QChar FullWidthComma = QChar(0xFF0C);
const QChar FileLineBreak = QChar(0xFF5C); // "｜"
const QLatin1String CrLf("\r\n");

// Line breaks of the remarks as "｜": CR LF pairs and lone LFs; a lone CR stays.
QString remarksToFile(const QString& r) {
    if (!r.contains(u'\n')) return r;
    QString out;
    out.reserve(r.size());
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c == u'\r' && i + 1 < r.size() && r.at(i + 1) == u'\n') {
            out += FileLineBreak;
            ++i;
        } else if (c == u'\n') {
            out += FileLineBreak;
        } else {
            out += c;
        }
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
        } else if (c == u'\n' && commas != RemarksSlot) {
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

QString NameOfRecord(const QString& text) {
    const qsizetype first = text.indexOf(Comma);
    if (first < 0) return {};
    const qsizetype second = text.indexOf(Comma, first + 1);
    return second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
}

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
    fields[RemarksSlot] = remarksToFile(fields[RemarksSlot]);
    fields[TagSlot].clear();
    return JoinAllSlots(fields);
}

QString RecordTextFromFileLine(const QString& line) {
    QStringList fields = SplitAddressRecord(line);
    fields[RemarksSlot].replace(FileLineBreak, CrLf);
    return JoinRecordText(fields);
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

int CompareRecords(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

QString MasterFilePath() { return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\mst_data.csv")); }

LoadResult LoadMasterRecords(const QString& path) {
    LoadResult r;
    QFile f(path);
    if (!f.exists()) {
        r.missing = true;
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("ファイル「%1」を読めません: %2").arg(QDir::toNativeSeparators(path), rt::FileErrorText(f));
        return r;
    }
    bool ok = true;
    const QString text = rt::decodeCp932(f.readAll(), &ok);
    r.invalidBytes = !ok;
    // A line ends at CR LF; "," and double quotes are ordinary characters.
    qsizetype start = 0;
    r.records.reserve(text.size() / 160 + 1);
    while (start < text.size()) {
        qsizetype end = text.indexOf(CrLf, start);
        if (end < 0) end = text.size();
        if (end > start) r.records.append(RecordTextFromFileLine(QStringView(text).mid(start, end - start).toString()));
        start = end + 2;
    }
    return r;
}

QByteArray MasterFileBytes(const QStringList& records) {
    QString text;
    qsizetype size = 0;
    for (const QString& rec : records) size += rec.size() + 4;
    text.reserve(size);
    for (const QString& rec : records) {
        if (rec == DeletionMark) continue; // never a record of the file
        appendFileLine(text, rec);
        text += CrLf;
    }
    return encodeStored(text);
}

bool SaveMasterRecords(const QString& path, const QStringList& records, QString* error) {
    return WriteBytesAtomic(path, MasterFileBytes(records), error);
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

QStringList LegacyRecordLines(const QString& legacyText) {
    QStringList lines;
    rt::FieldReader in(legacyText);
    while (!in.atEnd()) {
        // Past the end the reader gives empty items: a short last record is padded.
        QString item[12];
        for (QString& s : item) s = StorableField(in.input());
        QStringList fields;
        for (int i = 0; i < SlotCount; ++i) fields.append(QString());
        fields[1] = item[1];
        fields[4] = item[2];
        fields[23] = item[4];
        fields[5] = item[5];
        fields[2] = item[6];
        fields[3] = item[7];
        fields[11] = item[8];
        fields[22] = item[9];
        fields[RemarksSlot] = item[10] + QStringLiteral("：　ＴＥＬ２：") + item[3];
        fields[26] = QStringLiteral("自宅");
        lines.append(JoinAllSlots(fields));
    }
    return lines;
}

bool ImportLegacyAddressFile(QString* error) {
    const QString legacyPath = LegacyFilePath();
    QFileInfo info(legacyPath);
    if (!info.exists() || !info.isFile()) return true;
    QFile legacy(legacyPath);
    if (!legacy.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("ファイル「%1」を読めません: %2").arg(QDir::toNativeSeparators(legacyPath), rt::FileErrorText(legacy));
        return false;
    }
    const QStringList lines = LegacyRecordLines(rt::decodeCp932(legacy.readAll()));
    legacy.close();

    QByteArray bytes;
    QFile master(MasterFilePath());
    if (master.exists()) {
        if (!master.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("ファイル「%1」を読めません: %2").arg(QDir::toNativeSeparators(MasterFilePath()), rt::FileErrorText(master));
            return false;
        }
        bytes = master.readAll();
        master.close();
        // A last line without its line end would otherwise run into the first new record.
        if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) bytes += "\r\n";
    }
    QString added;
    for (const QString& line : lines) added += line + CrLf;
    bytes += encodeStored(added);
    if (!WriteBytesAtomic(MasterFilePath(), bytes, error)) return false;
    // Deleted only once its records are safely in the master file.
    if (!QFile::remove(legacyPath)) {
        if (error) *error = QStringLiteral("ファイル「%1」を削除できません。").arg(QDir::toNativeSeparators(legacyPath));
        return false;
    }
    return true;
}

} // namespace address
