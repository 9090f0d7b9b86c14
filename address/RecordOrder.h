#pragma once
// The order of the address book's sorted lists. A reading is one あいうえお order whatever kind
// or width of kana it was typed in: やまだ, ヤマダ and ﾔﾏﾀﾞ stand together, and half-width ｦ,
// small kana and ｰ stand where their full-width hiragana do, not before ｱ.
//
// A record compares field by field (its "," separate them), each field by its collation key:
//  1. the base letters: half-width katakana as full-width (ｶﾞ as one letter ガ), katakana as
//     hiragana, full-width ASCII and the full-width blank as half-width, letters without case;
//     a kana stands as its large, unvoiced form (ぁ as あ, っ as つ, が as か, ぱ as は, ゔ as
//     う), and ー (or ｰ) as the vowel of the kana before it (らーめん as らあめん);
//  2. when the base letters of a field are equal: the marks, letter by letter from the start,
//     the plain kana before its small form, then its voiced and its semi-voiced form, and a
//     written vowel before ー (はは, ばば, ぱぱ; きやく, きゃく; らあめん, らーめん).
// Hiragana in code point order is あいうえお order, so the base letters compare by code point;
// kana come after Latin letters, digits and signs and before kanji. Records equal in every
// key compare by their exact text, which puts hiragana before katakana before half-width.

#include <QString>
#include <QStringView>

#include <vector>

namespace address {

// -1, 0 or 1 as a stands before, with or after b in the sorted lists.
int CompareRecords(QStringView a, QStringView b);

// The collation keys of many records, made once for a sort: the first units of each record's
// key, so that most comparisons of a sort look at a few units each; two records whose first
// units do not tell them apart are compared in full.
class RecordKeys {
  public:
    // Units of a key kept: enough for the reading and the name of nearly every record.
    static constexpr qsizetype Width = 32;

    RecordKeys() = default;
    explicit RecordKeys(qsizetype records) { resize(records); }
    void resize(qsizetype records);
    void reserve(qsizetype records);
    qsizetype size() const { return qsizetype(lengths_.size()); }
    // The key of text as record i (any thread, each its own i), or as a new last record.
    void set(qsizetype i, QStringView text);
    void append(QStringView text);
    // Record i of these keys (text a) before record j of other (text b).
    bool less(qsizetype i, QStringView a, const RecordKeys& other, qsizetype j, QStringView b) const;

  private:
    std::vector<char16_t> units_; // Width units a record
    std::vector<quint8> lengths_; // units used, with CutShort when the key went on
    static constexpr quint8 CutShort = 0x80;
};

} // namespace address
