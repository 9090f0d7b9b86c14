#include "postcard/PostcardPrintFile.h"

#include "postcard/CardLayout.h"

#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

QString PostcardPrintFilePath() {
    return rt::appPath(QStringLiteral("\\ｱﾄﾞﾚｽ\\print.ini"));
}

PostcardOffsetRange AcceptedPostcardOffsets() {
    const QRectF area = FaceTextArea();
    return {-area.left(), CardWidthTwips - area.right(), -area.top(), CardHeightTwips - area.bottom()};
}

PostcardPrintSettings ReadPostcardPrintFile(const QString& path) {
    PostcardPrintSettings s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return s;
    QString text = rt::decodeCp932(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) lines.removeLast(); // the last line's own line end
    // An offset is a plain number as the window writes it (" 12", "-60", "-60.5"); anything
    // else ("1d3", "12abc", "1e999") is a damaged line and takes the shipped value.
    static const QRegularExpression number(QStringLiteral("^[ \\t]*[-+]?(\\d+\\.?\\d*|\\.\\d+)[ \\t]*$"));
    // So does an offset that would move some of the text off the card: its cards would print
    // cut off or blank, and the value would be saved back as it is.
    const PostcardOffsetRange range = AcceptedPostcardOffsets();
    const auto readNumber = [&](int i, double& into, double min, double max) {
        if (i >= lines.size() || !number.match(lines.at(i)).hasMatch()) return;
        const double v = rt::Val(lines.at(i));
        if (std::isfinite(v) && v >= min && v <= max) into = v;
    };
    readNumber(0, s.left, range.minLeft, range.maxLeft);
    readNumber(1, s.top, range.minTop, range.maxTop);
    for (int i = 0; i < 3; ++i)
        if (2 + i < lines.size()) s.sender[size_t(i)] = lines.at(2 + i);
    return s;
}

bool WritePostcardPrintFile(const QString& path, const PostcardPrintSettings& s, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    rt::LineWriter w;
    w.print(rt::Str(s.left));
    w.print(rt::Str(s.top));
    for (const QString& line : s.sender)
        w.print(line);
    return w.save(path, error);
}
