#pragma once
// The keyword dictionary's files in "\辞書": the index (one line per entry: eight digits of
// entry number, then the key text), the counter of entry numbers, one entry file per entry
// and the index backup. Lines are handled as code page 932 bytes wherever a file is rewritten,
// so every line the dictionary does not change comes back byte for byte.

#include <QByteArray>
#include <QString>

namespace dict {

// The search key that lists every entry.
inline const QString AllEntriesKey = QStringLiteral("すべての情報");

QString folder();
QString indexPath();
QString counterPath();
QString backupPath();
// The entry file of an entry number (which must be eight digits: see isEntryNumber).
QString entryPath(const QString& number);

// Exactly eight ASCII digits: the only thing that ever names an entry file.
bool isEntryNumber(QStringView s);

// Whether an index line names an entry: more than eight characters, not a comment, and its
// first eight characters are digits. Characters 1 to 8 are then the entry number, the rest
// the key text.
bool namesEntry(QStringView line);

// Whether the key text holds the search key starting within its first 32 characters (the
// line's characters 9 to 40), or the search key asks for every entry.
bool keyMatches(QStringView keyText, QStringView searchKey);

// An entry file's text as it is shown: its final line end is the file's own, not part of the
// text, so showing and saving again leaves the file as it was. A missing file is empty.
QString readEntryText(const QString& number, bool* found = nullptr);

// The counter file's number (0 when it is missing or holds no number).
long long readCounter();
// The highest entry number in the index (0 for none).
long long highestIndexedNumber();
// The entry number a new entry gets: one more than both the counter and every number in the
// index, passing over numbers whose entry file still lies in the folder. Empty when the
// numbers have run out.
QString nextEntryNumber();

// Each of these changes the files only when every step can be done: on failure nothing the
// user had is lost, and *error says what went wrong.

// A new entry: its entry file, its index line at the end of the index, then the counter.
bool registerEntry(const QString& number, const QString& key, const QString& text, QString* error);
// A changed entry keeps its number; its index line moves to the end with the new key.
bool replaceEntry(const QString& number, const QString& key, const QString& text, QString* error);
// Removes the entry's index lines and its entry file.
bool deleteEntry(const QString& number, QString* error);

} // namespace dict
