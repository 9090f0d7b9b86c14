/*
 * Turns the settings into 21 text lines in a fixed order (4 drives, 4 folders, 3 patterns, resume,
 * then the watch, speed and rename numbers) and writes them through a line writer. It also checks
 * that the texts survive code page 932, reads a saved file back into lines, and parses plain
 * integers.
 */
#include "tools/TransferSettings.h"

#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QFile>

QStringList TransferSettings::lines() const {
    QStringList out;
    for (const QString& d : drives)
        out << d;
    for (const QString& f : folders)
        out << f;
    for (const QString& p : patterns)
        out << p;
    out << rt::Str(resume);
    for (int v : watch)
        out << rt::Str(v);
    for (int v : speed)
        out << rt::Str(v);
    for (int v : rename)
        out << rt::Str(v);
    return out;
}

bool TransferSettings::save(const QString& path, QString* error) const {
    rt::LineWriter w;
    for (const QString& l : lines())
        w.print(l);
    return w.save(path, error);
}

QString TransferSettings::unencodable(QString* character) const {
    // Only the first 11 lines are checked, since those are the texts.
    const QStringList all = lines().mid(0, 11);
    for (const QString& text : all) {
        bool ok = true;
        QString bad;
        rt::encodeCp932(text, &ok, &bad);
        if (!ok) {
            // A character outside the basic plane takes two UTF-16 units (a surrogate pair), so
            // both are kept.
            if (character) *character = bad.left(bad.size() > 1 && bad.at(0).isHighSurrogate() ? 2 : 1);
            return text;
        }
    }
    return {};
}

std::optional<QStringList> readTransferLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = rt::decodeCp932(f.readAll());
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        out << text.mid(start, i - start);
        // CR LF counts as one line end, and a lone CR or LF each ends a line: "a\r\nb" gives "a",
        // "b".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    // A last line with no line end still counts, but a trailing line end adds no empty line.
    if (start < text.size()) out << text.mid(start);
    return out;
}

std::optional<int> strictInteger(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = (t.at(0) == u'-' || t.at(0) == u'+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (qsizetype k = i; k < t.size(); ++k)
        if (!t.at(k).isDigit() || t.at(k).unicode() > '9') return std::nullopt;
    bool ok = false;
    // toInt fails on overflow, so "99999999999" gives nothing.
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
