#pragma once
// One address as a row of 41 text fields, its three text forms (the record text of the
// all-records list, the extraction item, the master file line), the master file itself and
// the import of the older address file. No window here: the address book and the postcard
// printing both build on it.

#include "address/RecordOrder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace address {

constexpr int SlotCount = 41;     // f0 .. f40
constexpr int RecordFields = 40;  // f0 .. f39 make a record text
constexpr int RemarksSlot = 25;   // f25, several lines
constexpr int TagSlot = 40;       // f40, the tag of an extraction item

// The text of a deleted record that still holds its place in the all-records list while an
// extraction is shown.
inline const QString DeletionMark = QStringLiteral("Del");

// Splits a record text, an extraction item or a file line at every "," into 41 fields; text past
// the 41st slot is ignored, fields the text does not reach stay empty.
QStringList SplitAddressRecord(const QString& text);
// f1 alone, without splitting the whole text (the name column).
QString NameOfRecord(const QString& text);

// f0 .. f39 joined by ",".
QString JoinRecordText(const QStringList& fields);
// f0 .. f40 joined by "," (the file line, and the extraction item when f40 holds the tag).
QString JoinAllSlots(const QStringList& fields);

// "No" and the last four digits of the position.
QString MakeListIndexTag(qint64 position);
// The position a tag names: the number of its last four characters.
int TagPosition(const QString& tag);

// The file line of a record text: line breaks of the remarks (CR LF, or a lone LF) as "｜".
QString FileLineFromRecordText(const QString& recordText);
// The record text of a file line: "｜" of the remarks as CR LF, f40 dropped.
QString RecordTextFromFileLine(const QString& line);

// A value as it may be stored: "," (the separator) becomes "，" so that no field can move into
// the next one.
QString StorableField(const QString& value);
// Remarks as they are kept in the lists: a lone LF becomes CR LF, "," becomes "，".
QString StorableRemarks(const QString& value);
// Characters that input methods give but code page 932 keeps under another code point, mapped
// to the one it keeps (〜 → ～ and so on).
QString NormalizeForCp932(const QString& value);
// The characters of value that code page 932 cannot hold, each once, in order; empty when all
// can be stored.
QString UnstorableCharacters(const QString& value);

// The master file "\ｱﾄﾞﾚｽ\mst_data.csv".
QString MasterFilePath();

// The bytes of the file lines that would not come back the same from their record text (bytes
// that are no code page 932 text, characters the code page holds under two codes such as 髙), by
// record text: a record that was not edited is written back with them, byte for byte. Each
// entry is the line's first 40 fields and the empty 41st, without its line end.
using OriginalLines = QHash<QString, QList<QByteArray>>;

struct LoadResult {
    QStringList records;  // record texts in file order
    bool missing = false; // no file: an empty book
    bool invalidBytes = false;
    QString error;        // the file exists but could not be read
    OriginalLines originals;
    // Lines of the file were UTF-8 (a spreadsheet's "CSV UTF-8", or such a book an earlier build
    // saved in part), each read in the encoding it is in: the UTF-8 lines keep no bytes of their
    // own, so that a saving writes the whole book in code page 932.
    bool utf8 = false;
    QString unstorable;          // of UTF-8 lines: the characters code page 932 cannot hold
    QList<int> unreadableLines;  // lines (counted from 1) holding bytes that are no text
    QList<int> otherShapeLines;  // lines that cannot be one record of the book (a record split)
    // Of a book with UTF-8 lines beside lines in code page 932, or with lines that are text in
    // both: the lines read as UTF-8, those in code page 932 (ASCII lines, the same in both, are
    // in neither), and those that are text in both, read as most of the others were.
    QList<int> utf8Lines, cp932Lines, eitherLines;
    bool eitherAsUtf8 = false;
};
// What the user is told of a book read with lines it could not read, lines of another shape or
// in UTF-8; empty when there is nothing to say. *keepFile is set when the book must not be
// written over (a UTF-8 file that code page 932 cannot hold as it is).
QString MasterFileNotice(const LoadResult& r, bool* keepFile);
// Reads a master file: one record a line (CR LF, LF or CR ends it), empty lines skipped.
LoadResult LoadMasterRecords(const QString& path);
// The same, but each record is handed to `each` with its name (NameOfRecord) and the number of
// records still to come (itself included), in the all-records list's order (CompareRecords;
// equal records in file order), and not kept in the result.
using SortedRecordSink = std::function<void(QString&& record, QString&& name, qsizetype left)>;
LoadResult LoadMasterRecordsSorted(const QString& path, const SortedRecordSink& each);
// Writes the record texts as master file lines, through a temporary file renamed over the old
// one; a record found in originals is written with its original bytes. False with a reason when
// nothing was written.
bool SaveMasterRecords(const QString& path, const QStringList& records, QString* error,
                       const OriginalLines& originals = {});
// Replaces a file with bytes through a temporary file renamed over it (the folder is made when
// missing); false with a reason naming the file.
bool WriteBytesAtomic(const QString& path, const QByteArray& bytes, QString* error);
// Record text in code page 932, fast: one conversion, with the checking codec only for what it
// cannot convert exactly.
QByteArray EncodeStoredText(const QString& text);
// The bytes SaveMasterRecords writes.
QByteArray MasterFileBytes(const QStringList& records, const OriginalLines& originals = {});
// The file line bytes of a record edited from one read with the original bytes before: fields
// the edit left as they were keep their bytes, the others are encoded anew.
QByteArray EditedLineBytes(const QString& before, const QByteArray& beforeBytes, const QString& after);
// The character a byte that is no code page 932 text is read as.
constexpr char16_t UnreadableChar = 0xFFFD;

// One address as its 41 slots, with the text forms and the fields other windows read by name
// (the postcard printing among them).
class AddressRecord {
  public:
    AddressRecord();
    // From a record text, an extraction item or a file line.
    static AddressRecord fromText(const QString& text);
    static AddressRecord fromFileLine(const QString& line) { return fromText(RecordTextFromFileLine(line)); }

    QString field(int slot) const { return fields_.value(slot); }
    void setField(int slot, const QString& value);
    const QStringList& fields() const { return fields_; }

    QString recordText() const { return JoinRecordText(fields_); }
    QString extractionItem(qint64 position) const;
    QString fileLine() const { return FileLineFromRecordText(recordText()); }

    QString kana() const { return fields_.at(0); }
    QString name() const { return fields_.at(1); }
    QString homePostcode() const { return fields_.at(2); }
    QString homeAddress() const { return fields_.at(3); }
    QString company() const { return fields_.at(7); }
    QString position() const { return fields_.at(8); }
    QString workPostcode() const { return fields_.at(9); }
    QString workAddress() const { return fields_.at(10); }
    QStringList jointNames() const { return fields_.mid(18, 4); }
    QString remarks() const { return fields_.at(RemarksSlot); }
    // f24 read as a number is 1.
    bool newYearCard() const;
    // f26 "職場"; anything else, an empty value too, is the home address.
    bool writesToWork() const;
    // The all-records position the tag of an extraction item names (-1 without a tag).
    int tagPosition() const;

  private:
    QStringList fields_;
};

// The master file as a whole: read into record texts, written from them.
class MasterAddressFile {
  public:
    static QString path() { return MasterFilePath(); }
    static LoadResult load(const QString& file = MasterFilePath()) { return LoadMasterRecords(file); }
    static bool save(const QStringList& records, QString* error, const QString& file = MasterFilePath()) {
        return SaveMasterRecords(file, records, error);
    }
};

// The older address file "\add.dat" and its import.
QString LegacyFilePath();
// The older file read as records of twelve items: the file lines of the records that have the
// older file's shape, and the bytes of those that do not (the file without the records that
// fit), which are not imported.
struct LegacyRecords {
    QStringList lines;
    QByteArray refusedBytes;
    int refused = 0;
};
LegacyRecords ReadLegacyRecords(const QByteArray& legacyBytes);
// The file lines the import appends, twelve items a record (the text in code page 932).
QStringList LegacyRecordLines(const QString& legacyText);
// Imports "\add.dat" when it is there: the master file is written once (old content and the new
// lines, temporary file and rename); then "\add.dat" is deleted, or, when some of its records
// were refused, left holding only those. False with a reason when the import failed; "\add.dat"
// then stays as it was for the next opening. imported and left count the records.
// A file in UTF-8 is not imported (its text would turn into other characters) and stays as it
// is, with *notCp932 set.
bool ImportLegacyAddressFile(QString* error, int* imported = nullptr, int* left = nullptr, bool* notCp932 = nullptr);

} // namespace address
