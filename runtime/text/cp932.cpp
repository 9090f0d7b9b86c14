#include "runtime/text/cp932.h"

#include <algorithm>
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

QString decodeCp932(const QByteArray& b, bool* ok) {
    bool good = true;
    QByteArray utf8;
    // Room for the usual text up front: growing the buffer a piece at a time copies it over and
    // over, which made reading a large file slow.
    utf8.reserve(b.size() + b.size() / 2 + 16);
    Converter cv("UTF-8", "CP932");
    if (!cv.valid()) {
        if (ok) *ok = false;
        return {};
    }
    QByteArray work = b;
    char* in = work.data();
    size_t left = static_cast<size_t>(work.size());
    while (left > 0) {
        Converter::Stop stop = cv.run(in, left, utf8);
        if (stop == Converter::Stop::Done) break;
        good = false;
        utf8.append("\xEF\xBF\xBD");                    // U+FFFD
        if (stop == Converter::Stop::Incomplete) break; // a lead byte cut off at the end
        ++in;
        --left;
    }
    if (ok) *ok = good;
    return QString::fromUtf8(utf8);
}

} // namespace rt
