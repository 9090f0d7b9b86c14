#include "runtime/text/cp932.h"
#include "runtime/text/cp932table.h"

#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <cerrno>
#include <iconv.h>

namespace rt {

namespace {

// One conversion descriptor per call keeps the codec usable from any thread.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t descriptor() const { return cd_; }

    enum class Stop { Done, BadInput, Incomplete };

    // Converts as much of [in, in+inLeft) as possible, appending to out. Returns why it stopped;
    // in/inLeft then point at the offending bytes.
    Stop run(char*& in, size_t& inLeft, QByteArray& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (r != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            if (errno == EINVAL) return Stop::Incomplete;
            return Stop::BadInput;
        }
        return Stop::Done;
    }

  private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with lead (1 for anything unexpected, so we always advance).
int utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

QByteArray encodeRaw(const QByteArray& utf8, QString* bad) {
    QByteArray out;
    Converter cv("CP932", "UTF-8");
    if (!cv.valid()) {
        if (bad) *bad = QStringLiteral("(CP932 conversion unavailable)");
        return out;
    }
    QByteArray work = utf8;
    char* in = work.data();
    size_t left = static_cast<size_t>(work.size());
    while (left > 0) {
        if (cv.run(in, left, out) == Converter::Stop::Done) break;
        size_t n = std::min<size_t>(left, utf8Length(static_cast<unsigned char>(*in)));
        if (bad) bad->append(QString::fromUtf8(in, static_cast<qsizetype>(n)));
        out.append('?');
        in += n;
        left -= n;
    }
    return out;
}

} // namespace

QString foldToCp932(const QString& text) {
    // Input methods and web pages give these code points; code page 932 holds the same
    // characters under the second code point of each pair, so they are saved, not refused.
    static constexpr char16_t pairs[][2] = {
        {u'\u301C', u'\uFF5E'}, // 〜 → ～
        {u'\u2212', u'\uFF0D'}, // − → －
        {u'\u2014', u'\u2015'}, // — → ―
        {u'\u2016', u'\u2225'}, // ‖ → ∥
        {u'\u00A2', u'\uFFE0'}, // ¢ → ￠
        {u'\u00A3', u'\uFFE1'}, // £ → ￡
        {u'\u00AC', u'\uFFE2'}, // ¬ → ￢
    };
    QString s = text;
    for (QChar& c : s)
        for (const auto& p : pairs)
            if (c.unicode() == p[0]) c = QChar(p[1]);
    return s;
}

QByteArray encodeCp932(const QString& text, bool* ok, QString* unencodable) {
    const QString s = foldToCp932(text);
    QString bad;
    QByteArray out = encodeRaw(s.toUtf8(), &bad);
    if (bad.isEmpty()) {
        // glibc maps a few characters without a code of their own onto a neighbour (¥ to "\", ‾ to
        // "~"). Writing them would change the user's text behind their back, so they count as
        // unencodable too.
        if (decodeCp932(out) != s) {
            out.clear();
            for (qsizetype i = 0; i < s.size();) {
                qsizetype n = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
                const QString ch = s.mid(i, n);
                QString chBad;
                QByteArray bytes = encodeRaw(ch.toUtf8(), &chBad);
                if (chBad.isEmpty() && decodeCp932(bytes) != ch) {
                    chBad = ch;
                    bytes = "?";
                }
                bad += chBad;
                out += bytes;
                i += n;
            }
        }
    }
    if (ok) *ok = bad.isEmpty();
    if (unencodable) *unencodable = bad;
    return out;
}

QString replaceUnencodable(const QString& text, const QString& replacement) {
    const QString s = foldToCp932(text);
    bool ok = true;
    encodeCp932(s, &ok);
    if (ok) return s;
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype n = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        const QString ch = s.mid(i, n);
        bool chOk = true;
        encodeCp932(ch, &chOk);
        out += chOk ? ch : replacement;
        i += n;
    }
    return out;
}

namespace {

const char* utf16Name() { return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"; }

// Straight into the text's own UTF-16 buffer, sized up front: every byte of the code page gives
// at most one UTF-16 unit. Going through UTF-8 and growing buffers made opening a large file slow.
bool decodeInto(iconv_t cd, QByteArrayView b, QString& out) {
    bool good = true;
    if (out.size() < b.size() + 16) out.resize(b.size() + 16);
    char* base = reinterpret_cast<char*>(out.data());
    char* dst = base;
    size_t room = size_t(out.size()) * 2;
    const auto grow = [&] {
        const qsizetype used = dst - base;
        out.resize(out.size() * 2);
        base = reinterpret_cast<char*>(out.data());
        dst = base + used;
        room = size_t(out.size()) * 2 - size_t(used);
    };
    // iconv does not write to its input.
    char* in = const_cast<char*>(b.data());
    size_t left = static_cast<size_t>(b.size());
    while (left > 0) {
        if (iconv(cd, &in, &left, &dst, &room) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        good = false;
        if (room < 2) grow();
        const char16_t replacement = 0xFFFD;
        std::memcpy(dst, &replacement, 2);
        dst += 2;
        room -= 2;
        if (errno == EINVAL) break; // a lead byte cut off at the end
        ++in;
        --left;
    }
    // A piece that stopped inside a character leaves nothing behind for the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.truncate((dst - base) / 2);
    return good;
}

} // namespace

QString decodeCp932(const QByteArray& b, bool* ok) {
    Converter cv(utf16Name(), "CP932");
    if (!cv.valid()) {
        if (ok) *ok = false;
        return {};
    }
    QString out;
    const bool good = decodeInto(cv.descriptor(), b, out);
    if (ok) *ok = good;
    return out;
}

bool Cp932Decoder::decode(QByteArrayView b, QString& out, bool* twice) {
    using namespace cp932table;
    // Every byte gives at most one UTF-16 unit.
    out.resize(b.size());
    char16_t* const first = reinterpret_cast<char16_t*>(out.data());
    char16_t* d = first;
    const auto* in = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    bool good = true;
    bool other = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = in[i];
        if (const char16_t u = Single[c]; u != None) {
            *d++ = u;
            ++i;
            continue;
        }
        const unsigned lead = LeadIndex[c];
        if (lead && i + 1 < n) {
            if (const char16_t u = Pairs[lead - 1][in[i + 1]]; u != None) {
                // The NEC row (87) and the IBM extensions (ED EE, FA to FC) repeat characters
                // found elsewhere in the code page.
                other = other || c == 0x87 || c == 0xED || c == 0xEE || c >= 0xFA;
                *d++ = u;
                i += 2;
                continue;
            }
        }
        // As the converter goes on: a byte of no character, a first byte whose second makes
        // none, or a first byte at the end gives U+FFFD, and the next byte starts afresh.
        good = false;
        *d++ = 0xFFFD;
        ++i;
    }
    out.truncate(d - first);
    if (twice) *twice = other;
    return good;
}

Utf8Reading readUtf8(QByteArrayView b) {
    Utf8Reading r;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const auto* const end = p + b.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        r.ascii = false;
        int n = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            r.valid = false;
            return r;
        }
        if (end - p <= n) {
            r.valid = false;
            return r;
        }
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                r.valid = false;
                return r;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Longer forms of shorter characters, surrogates and what lies past the last plane are no UTF-8.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            r.valid = false;
            return r;
        }
        if (n == 2 && ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF))) r.japanese = true;
        p += n + 1;
    }
    return r;
}

bool hasUtf8Bom(QByteArrayView b) { return b.startsWith("\xEF\xBB\xBF"); }

} // namespace rt
