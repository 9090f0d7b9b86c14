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

// Decodes many short pieces (the lines of a large file) one after another with one converter,
// each into the same text buffer, so that no piece pays for opening a converter or for a buffer
// of its own. The text is that of decodeCp932. One decoder belongs to one thread.
class Cp932Decoder {
  public:
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;
    // Replaces out with the text of b; false when b held a byte sequence that is not valid.
    bool decode(QByteArrayView b, QString& out);

  private:
    void* cd_;
};

} // namespace rt
