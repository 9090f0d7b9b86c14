#include "runtime/text/numtext.h"

#include <cmath>

namespace rt {

QString numberText(double v) {
    if (v == 0 || std::isnan(v)) return QStringLiteral("0"); // also turns -0 into "0"
    // 'g' with 15 digits switches to the exponent form exactly where the old runtime did.
    QString t = QString::number(v, 'g', 15).toUpper();
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

QString Str(double v) {
    QString t = numberText(v);
    return t.startsWith(QLatin1Char('-')) ? t : QLatin1Char(' ') + t;
}

QString Str(long long v) {
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}

QString Str(int v) {
    return Str(static_cast<long long>(v));
}

namespace {

double radixValue(const QString& s, qsizetype i, int base) {
    unsigned long long n = 0;
    int digits = 0;
    for (; i < s.size(); ++i) {
        int d = -1;
        const char16_t c = s.at(i).toUpper().unicode();
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0 || d >= base) break;
        n = n * base + d;
        if (++digits > 22) break;
    }
    // Like the old runtime: a value that fits 16 bits is a signed 16-bit integer ("&HFFFF" is -1),
    // otherwise a signed 32-bit one.
    if (n <= 0xFFFF) return static_cast<qint16>(static_cast<quint16>(n));
    return static_cast<qint32>(static_cast<quint32>(n));
}

} // namespace

double Val(const QString& s) {
    QString t;
    t.reserve(s.size());
    for (QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) t += c;

    if (t.size() >= 2 && t.at(0) == QLatin1Char('&')) {
        const QChar k = t.at(1).toUpper();
        if (k == QLatin1Char('H')) return radixValue(t, 2, 16);
        if (k == QLatin1Char('O')) return radixValue(t, 2, 8);
        return 0;
    }

    QString num;
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) { return k < t.size() && t.at(k) >= u'0' && t.at(k) <= u'9'; };
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) num += t.at(i++);
    bool any = false;
    while (isDigit(i))
        num += t.at(i++), any = true;
    if (i < t.size() && t.at(i) == u'.') {
        num += t.at(i++);
        while (isDigit(i))
            num += t.at(i++), any = true;
    }
    if (!any) return 0;
    if (i < t.size() && (t.at(i).toUpper() == u'E' || t.at(i).toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("E");
        if (j < t.size() && (t.at(j) == u'+' || t.at(j) == u'-')) exp += t.at(j++);
        if (isDigit(j)) {
            while (isDigit(j))
                exp += t.at(j++);
            num += exp;
        }
    }
    // Qt gives an infinity on overflow and 0 on underflow, which is what a caller can live with.
    return num.toDouble();
}

} // namespace rt
