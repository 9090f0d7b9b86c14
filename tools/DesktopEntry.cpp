/*
 * Turns a desktop entry's Exec command into a launcher command line. DesktopEntryExec picks the
 * raw value of the first Exec key in the [Desktop Entry] group. DesktopExecWords first undoes the
 * string escapes, then splits the result by the Exec quoting and field-code rules.
 * FindDesktopProgram resolves the first word to an executable path, and DesktopEntryTarget joins
 * that path with the remaining words, quoting those that need it. The string escapes must be
 * undone first, because a doubled backslash in the value becomes the single backslash that the
 * quoting rules then read.
 */
#include "tools/DesktopEntry.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The escapes of a desktop entry's string values.
QString unescapeValue(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        // A backslash that ends the value has nothing to escape, so it is copied as it is.
        if (c != QLatin1Char('\\') || i + 1 >= v.size()) {
            out += c;
            continue;
        }
        const QChar n = v.at(++i);
        // Example: a\sb becomes "a b" and a doubled backslash becomes one backslash. Any other
        // pair, such as a backslash and a quote, is kept whole for the quoting pass.
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default:
            // Not a string escape: the quoting rules of Exec see it.
            out += QLatin1Char('\\');
            out += n;
        }
    }
    return out;
}

bool isFieldCode(QChar c) {
    return QStringLiteral("fFuUdDnNickvm").contains(c);
}

} // namespace

QStringList DesktopExecWords(const QString& execValue) {
    const QString v = unescapeValue(execValue);
    QStringList words;
    QString word;
    bool inWord = false;     // a word has begun (an empty quoted word counts)
    bool onlyFieldCode = false; // the word so far was nothing but one field code
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == QLatin1Char('"')) {
            inWord = true;
            bool closed = false;
            for (++i; i < v.size(); ++i) {
                const QChar q = v.at(i);
                if (q == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                // Inside quotes, a backslash escapes only a quote, backquote, dollar or backslash,
                // and any other backslash is copied. Example: the quoted text "a\"b" gives the
                // word a"b.
                if (q == QLatin1Char('\\') && i + 1 < v.size() && QStringLiteral("\"`$\\").contains(v.at(i + 1)))
                    word += v.at(++i);
                else
                    word += q;
            }
            // An unclosed quote rejects the whole value, so DesktopEntryTarget then finds no
            // program.
            if (!closed) return {};
            onlyFieldCode = false;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            // A word made of nothing but field codes is dropped, while an empty quoted word is
            // kept: prog %f gives [prog], and prog "" gives [prog, ""].
            if (inWord && !(onlyFieldCode && word.isEmpty())) words << word;
            word.clear();
            inWord = onlyFieldCode = false;
        } else if (c == QLatin1Char('%') && i + 1 < v.size()) {
            // A percent sign at the very end fails the test above and is kept as a plain
            // character. A percent before a letter that is neither % nor a field code is dropped
            // together with that letter.
            const QChar code = v.at(++i);
            if (code == QLatin1Char('%')) {
                word += QLatin1Char('%');
                onlyFieldCode = false;
            } else if (isFieldCode(code)) {
                // Files, addresses, the icon, the name: none is given when a button starts it.
                onlyFieldCode = !inWord || (onlyFieldCode && word.isEmpty());
            }
            // The word counts as begun either way. onlyFieldCode stays true only when the code
            // opened the word or followed nothing but field codes. So %f%u is dropped whole, while
            // --file=%f keeps --file= and x%f keeps x.
            inWord = true;
        } else {
            word += c;
            inWord = true;
            onlyFieldCode = false;
        }
    }
    // The last word has no blank after it, so it is added here by the same rule.
    if (inWord && !(onlyFieldCode && word.isEmpty())) words << word;
    return words;
}

QString DesktopEntryExec(const QByteArray& fileBytes) {
    bool inMain = false;
    // A trailing carriage return is removed from each line, so files with either line ending read
    // alike.
    for (QByteArray line : fileBytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.startsWith('[')) {
            // Each group header switches the scan on or off. Only keys under [Desktop Entry]
            // count, and a later group with that name turns the scan back on.
            inMain = t == "[Desktop Entry]";
            continue;
        }
        if (!inMain || t.startsWith('#')) continue;
        const int eq = t.indexOf('=');
        // The key is compared after trimming, so "Exec = x" matches, but a localized key such as
        // Exec[de] does not. A line with no = or starting with one is skipped, and the first match
        // wins.
        if (eq <= 0 || t.left(eq).trimmed() != "Exec") continue;
        return QString::fromUtf8(t.mid(eq + 1).trimmed());
    }
    return {};
}

QString FindDesktopProgram(const QString& program, const QString& searchPath) {
    if (program.isEmpty()) return {};
    // Any one of the three execute bits is enough; a directory or a missing path gives empty.
    if (program.startsWith(QLatin1Char('/'))) {
        const QFileInfo info(program);
        // The permission bits themselves: root may "execute" any file by access rights.
        const bool runnable =
            info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        return info.isFile() && runnable ? info.absoluteFilePath() : QString();
    }
    // A relative path containing a slash is refused rather than resolved against any directory.
    if (program.contains(QLatin1Char('/'))) return {};
    const QStringList dirs = searchPath.isEmpty() ? QStringList() : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return QStandardPaths::findExecutable(program, dirs);
}

QString DesktopEntryTarget(const QByteArray& fileBytes, const QString& searchPath) {
    const QStringList words = DesktopExecWords(DesktopEntryExec(fileBytes));
    if (words.isEmpty()) return {};
    const QString program = FindDesktopProgram(words.first(), searchPath);
    if (program.isEmpty()) return {};
    // The program stays unquoted even with blanks (the launcher finds such paths word by
    // word), so that a target never starts with a quote in the launcher file.
    QString target = program;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& w = words.at(i);
        const bool quote = w.isEmpty() || w.contains(QLatin1Char(' ')) || w.contains(QLatin1Char('\t')) ||
                           w.contains(QLatin1Char('"'));
        target += QLatin1Char(' ');
        if (quote) {
            QString q = w;
            // Example: the word a"b is written as "a"""b", with each inner quote tripled. An empty
            // word is written as "" so it is not lost between blanks.
            q.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
            target += QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            target += w;
        }
    }
    return target;
}
