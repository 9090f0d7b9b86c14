#include "address/RecordOrder.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace address {

namespace {

// A key is the fields' keys one after another; a field's key is its base letters, LevelEnd,
// its marks (FirstMark + the mark, trailing plain ones left out) and FieldEnd. Both ends sort
// before any letter or mark, so a shorter field comes first, and the marks count only between
// fields of equal letters.
constexpr char16_t FieldEnd = 0;
constexpr char16_t LevelEnd = 1;
constexpr char16_t FirstMark = 2;
enum Mark : char16_t { Plain, Small, Voiced, SemiVoiced, LongVowel };

constexpr char16_t FirstKana = 0x3041;     // ぁ
constexpr char16_t LastKana = 0x3096;      // ゖ
constexpr char16_t LongVowelMark = 0x30FC; // ー

struct Kana {
    char16_t base = 0;
    Mark mark = Plain;
    char16_t vowel = 0; // of the base: what a ー after it stands for
};
using KanaTable = std::array<Kana, LastKana - FirstKana + 1>;

constexpr KanaTable makeKanaTable() {
    KanaTable t{};
    for (char16_t c = FirstKana; c <= LastKana; ++c)
        t[c - FirstKana].base = c;
    const auto set = [&t](char16_t c, char16_t base, Mark m) { t[c - FirstKana] = {base, m, 0}; };
    // Where the code points lie: small ぁぃぅぇぉ each just before its large form; from か to ぢ
    // and from つ to ど each voiced form just after its plain one; from は to ぽ plain, voiced
    // and semi-voiced in threes; small ゃゅょ each just before its large form.
    for (char16_t c = u'ぁ'; c <= u'ぉ'; c += 2)
        set(c, c + 1, Small);
    for (char16_t c = u'が'; c <= u'ぢ'; c += 2)
        set(c, c - 1, Voiced);
    set(u'っ', u'つ', Small);
    for (char16_t c = u'づ'; c <= u'ど'; c += 2)
        set(c, c - 1, Voiced);
    for (char16_t c = u'は'; c <= u'ほ'; c += 3) {
        set(c + 1, c, Voiced);
        set(c + 2, c, SemiVoiced);
    }
    for (char16_t c = u'ゃ'; c <= u'ょ'; c += 2)
        set(c, c + 1, Small);
    set(u'ゎ', u'わ', Small);
    set(u'ゔ', u'う', Voiced);
    set(u'ゕ', u'か', Small);
    set(u'ゖ', u'け', Small);
    const char16_t rows[][5] = {{u'あ', u'い', u'う', u'え', u'お'}, {u'か', u'き', u'く', u'け', u'こ'},
                                {u'さ', u'し', u'す', u'せ', u'そ'}, {u'た', u'ち', u'つ', u'て', u'と'},
                                {u'な', u'に', u'ぬ', u'ね', u'の'}, {u'は', u'ひ', u'ふ', u'へ', u'ほ'},
                                {u'ま', u'み', u'む', u'め', u'も'}, {u'や', 0, u'ゆ', 0, u'よ'},
                                {u'ら', u'り', u'る', u'れ', u'ろ'}, {u'わ', u'ゐ', 0, u'ゑ', u'を'}};
    const char16_t vowels[5] = {u'あ', u'い', u'う', u'え', u'お'};
    for (const auto& row : rows)
        for (int k = 0; k < 5; ++k)
            if (row[k]) t[row[k] - FirstKana].vowel = vowels[k];
    return t;
}
constexpr KanaTable Kanas = makeKanaTable();

const Kana* kana(char16_t c) {
    return c >= FirstKana && c <= LastKana ? &Kanas[c - FirstKana] : nullptr;
}

// Half-width ｡ to ﾟ (U+FF61 to U+FF9F) as their full-width forms.
constexpr char16_t HalfWidth[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン゛゜";
static_assert(std::size(HalfWidth) - 1 == 0xFF9F - 0xFF61 + 1);
constexpr char16_t HalfVoiced = 0xFF9E;     // ﾞ
constexpr char16_t HalfSemiVoiced = 0xFF9F; // ﾟ

// Writes the key of text to out, field after field, and stops after the field that takes it
// to `most` units or more (0: the whole key). True when the whole key was written.
template <class Units> bool writeKey(QStringView text, Units& out, qsizetype most) {
    QVarLengthArray<char16_t, 64> marks;
    char16_t before = 0; // the base letter before, in this field
    const qsizetype n = text.size();
    const auto endField = [&] {
        while (!marks.isEmpty() && marks.last() == FirstMark + Plain)
            marks.removeLast();
        out.push_back(LevelEnd);
        for (const char16_t m : marks)
            out.push_back(m);
        out.push_back(FieldEnd);
        marks.clear();
        before = 0;
    };
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = text[i].unicode();
        if (c == u',') {
            endField();
            if (most > 0 && qsizetype(out.size()) >= most) return false;
            continue;
        }
        if (c >= 0xFF61 && c <= HalfSemiVoiced) {
            // ｶﾞ, ﾊﾟ and ｳﾞ are one letter each, as their full-width forms are.
            c = HalfWidth[c - 0xFF61];
            const char16_t next = i + 1 < n ? text[i + 1].unicode() : 0;
            const Kana* k = kana(char16_t(c - 0x60));
            if (k && (next == HalfVoiced || next == HalfSemiVoiced)) {
                const Mark want = next == HalfVoiced ? Voiced : SemiVoiced;
                const char16_t step = want == Voiced ? 1 : 2;
                if (c == u'ウ' && want == Voiced) {
                    c = u'ヴ';
                    ++i;
                } else if (const Kana* m = kana(char16_t(c - 0x60 + step));
                           m && m->mark == want && m->base == c - 0x60) {
                    c += step;
                    ++i;
                }
            }
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            c -= 0xFEE0; // full-width ASCII
        } else if (c == 0x3000) {
            c = u' ';
        }
        if (c >= u'ァ' && c <= u'ヶ')
            c -= 0x60; // katakana as hiragana
        else if (c == u'ヽ' || c == u'ヾ')
            c -= 0x60;
        char16_t letter;
        Mark mark = Plain;
        if (const Kana* k = kana(c)) {
            letter = k->base;
            mark = k->mark;
        } else if (const Kana* b = kana(before); c == LongVowelMark && b && b->vowel) {
            letter = b->vowel;
            mark = LongVowel;
        } else if (c < 0x80) {
            letter = (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : std::max(c, FirstMark);
        } else if (QChar::isSurrogate(c)) {
            letter = c;
        } else {
            const char32_t folded = QChar::toCaseFolded(char32_t(c));
            letter = folded <= 0xFFFF ? char16_t(folded) : c;
        }
        out.push_back(letter);
        marks.push_back(FirstMark + mark);
        before = letter;
    }
    endField();
    return true;
}

using Key = QVarLengthArray<char16_t, 512>;

// -1 or 1 at the first unit where the keys differ; 0 when one is the start of the other.
int firstDifference(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb) {
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

int CompareRecords(QStringView a, QStringView b) {
    // The keys' first fields nearly always tell; the rest is made only when they do not.
    Key ka, kb;
    const bool wholeA = writeKey(a, ka, RecordKeys::Width);
    const bool wholeB = writeKey(b, kb, RecordKeys::Width);
    if (const int c = firstDifference(ka.data(), ka.size(), kb.data(), kb.size())) return c;
    if (!wholeA || !wholeB) {
        ka.clear();
        kb.clear();
        writeKey(a, ka, 0);
        writeKey(b, kb, 0);
        if (const int c = firstDifference(ka.data(), ka.size(), kb.data(), kb.size())) return c;
    }
    if (ka.size() != kb.size()) return ka.size() < kb.size() ? -1 : 1;
    return sign(a.compare(b, Qt::CaseSensitive));
}

void RecordKeys::resize(qsizetype records) {
    units_.resize(size_t(records * Width));
    lengths_.resize(size_t(records));
}

void RecordKeys::reserve(qsizetype records) {
    units_.reserve(size_t(records * Width));
    lengths_.reserve(size_t(records));
}

void RecordKeys::set(qsizetype i, QStringView text) {
    QVarLengthArray<char16_t, 2 * Width> k;
    const bool whole = writeKey(text, k, Width);
    const bool cut = !whole || k.size() > Width;
    const qsizetype n = std::min<qsizetype>(k.size(), Width);
    std::copy_n(k.data(), n, units_.begin() + i * Width);
    lengths_[size_t(i)] = quint8(n) | (cut ? CutShort : 0);
}

void RecordKeys::append(QStringView text) {
    resize(size() + 1);
    set(size() - 1, text);
}

bool RecordKeys::less(qsizetype i, QStringView a, const RecordKeys& other, qsizetype j, QStringView b) const {
    const quint8 la = lengths_[size_t(i)], lb = other.lengths_[size_t(j)];
    const qsizetype na = la & ~CutShort, nb = lb & ~CutShort;
    const char16_t* ka = units_.data() + i * Width;
    const char16_t* kb = other.units_.data() + j * Width;
    const qsizetype n = std::min(na, nb);
    for (qsizetype u = 0; u < n; ++u)
        if (ka[u] != kb[u]) return ka[u] < kb[u];
    // One key is the start of the other: a whole key that is the shorter comes first, and two
    // whole keys of the same length are equal. Any other case needs the whole keys.
    const bool wholeA = !(la & CutShort), wholeB = !(lb & CutShort);
    if (na <= nb && wholeA && !(na == nb && wholeB)) return true;
    if (nb <= na && wholeB && !(na == nb && wholeA)) return false;
    if (na == nb && wholeA && wholeB) return a.compare(b, Qt::CaseSensitive) < 0;
    return CompareRecords(a, b) < 0;
}

} // namespace address
