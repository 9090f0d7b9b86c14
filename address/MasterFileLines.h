#pragma once
// The master file's lines one by one: the encoding each is in, and the lines the user should
// look at. A book a spreadsheet saved in UTF-8 and an earlier build then saved in part (its
// edited lines in code page 932, the others as they were) holds lines of both encodings, so the
// encoding is decided line by line, not once for the file.

#include "address/AddressRecord.h"
#include "runtime/text/cp932.h"

#include <QByteArrayView>
#include <QString>

namespace address {

enum class LineEncoding : unsigned char {
    Ascii, // no byte past 0x7F: the same text in either encoding
    Cp932, // not UTF-8 (or no text in either: then read as code page 932, ok false)
    Utf8,  // a byte-order mark, or no code page 932 text
    Either // text in both: read as the book's lines of one encoding say
};

struct LineReading {
    LineEncoding encoding = LineEncoding::Ascii;
    bool asUtf8 = false; // the text is the UTF-8 reading
    bool ok = true;      // the bytes were text in the encoding read
    bool twice = false;  // of a code page 932 reading: a character the code page holds twice
    bool japanese = false; // of a line in both: kana or kanji as UTF-8
    QByteArrayView body; // the line's bytes without a byte-order mark
};

// Reads one line's bytes (no line end) into text, in the encoding they are in; a line that is
// text in both encodings is read as UTF-8 when eitherAsUtf8 is set. Byte-order marks never reach
// the text.
LineReading ReadBookLine(QByteArrayView bytes, bool eitherAsUtf8, rt::Cp932Decoder& decoder, QString& text);

// Fills r's lists of lines (counted as a text editor counts them, empty ones too) from the
// file's bytes: lines that are no text, lines that cannot be one record of the book, and the
// lines of each encoding.
void FindLinesToShow(const QByteArray& bytes, bool eitherAsUtf8, LoadResult& r);

// The rule by which a book is UTF-8: more of its lines are text in UTF-8 only than in code page
// 932 only (a byte-order mark makes its line UTF-8's), and lines that are text in both go with
// them. Where those lines do not settle it (a small book, every line text in both), the book is
// the program's own, code page 932, unless LinesInBothLookUtf8.
bool IsUtf8Book(QByteArrayView bytes);
// The lines that are text in both, read as UTF-8, are text the book can hold, and read as code
// page 932 some show what UTF-8 read so shows.
bool LinesInBothLookUtf8(QByteArrayView bytes);

} // namespace address
