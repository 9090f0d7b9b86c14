#pragma once

#include <QString>

namespace rt {

// Number text as the data files have always held it.

// Signed text form: a leading blank when the value is not negative, no decimals on integral values,
// up to 15 significant digits without trailing zeros, no zero before the point (" .5", "-.5"), and
// the E form outside 1E-5 ... 1E15 (" 1E+15").
QString Str(double v);
QString Str(int v);
QString Str(long long v);

// The same text without the leading blank, as written between commas of a record.
QString numberText(double v);

// Reads the number at the start of s: blanks and tabs are ignored anywhere, then an optional sign,
// digits, an optional point and digits and an optional exponent (E or D); it stops at the first other
// character and gives 0 when there is no number. "&H1F" and "&O17" read hexadecimal and octal.
double Val(const QString& s);

} // namespace rt
