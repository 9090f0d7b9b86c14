#pragma once

#include <QByteArray>
#include <QString>

namespace rt {

// Every data file of the program is in code page 932. The conversion goes through glibc's "CP932"
// table, not "SHIFT_JIS": the latter maps ～ － ｜ and the NEC special characters differently from
// what Windows wrote into these files.

// The text with the characters that input methods give but code page 932 holds under another
// code point (〜 − — ‖ ¢ £ ¬) turned into that code point (～ － ― ∥ ￠ ￡ ￢).
QString foldToCp932(const QString& s);

// Encodes s to code page 932, after foldToCp932. A character without a code (or one that would come back as a
// different character, such as ¥ turning into "\") is written as "?", sets *ok to false and is
// appended to *unencodable, so the caller can refuse to save and tell the user which character.
QByteArray encodeCp932(const QString& s, bool* ok = nullptr, QString* unencodable = nullptr);

// The text with every character that code page 932 cannot hold replaced, for the program's own
// records (the activity log), which must go on whatever text passes through them.
QString replaceUnencodable(const QString& s, const QString& replacement = QStringLiteral("・"));

// Decodes code page 932 bytes. A byte sequence that is not valid gives U+FFFD and sets *ok to false.
QString decodeCp932(const QByteArray& b, bool* ok = nullptr);

// How bytes read as UTF-8: valid throughout, and whether they hold a Japanese character of three
// bytes (kana, kanji, full-width forms). Text in code page 932 with kana or kanji in it is almost
// never valid UTF-8 throughout, while a Japanese text in UTF-8 always is.
struct Utf8Reading {
    bool valid = true;
    bool japanese = false;
    bool ascii = true; // no byte past 0x7F: the same text in either encoding
};
Utf8Reading readUtf8(QByteArrayView b);
// The bytes begin with the UTF-8 byte-order mark.
bool hasUtf8Bom(QByteArrayView b);

// Decodes many short pieces (the lines of a large file) one after another, each into the same
// text buffer, through a table of the code page instead of a converter call for each piece.
// The text is that of decodeCp932. A decoder keeps no state: any thread may use one.
class Cp932Decoder {
  public:
    // Replaces out with the text of b; false when b held a byte sequence that is not valid.
    // *twice is set when the text holds a character the code page also holds under another
    // code (the NEC and IBM extensions): encoding the text may not give b back.
    bool decode(QByteArrayView b, QString& out, bool* twice = nullptr);
};

} // namespace rt
