#include "schedule/KeptLines.h"

#include "runtime/text/cp932.h"

KeptLines SplitKeptLines(const QByteArray& bytes) {
    KeptLines out;
    rt::Cp932Decoder decoder;
    QString line;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray raw = bytes.mid(pos, end - pos);
        bool twice = false;
        const bool ok = decoder.decode(raw, line, &twice);
        // Kept as well: a line holding a character the code page has under two codes (髙 as
        // EE E0 or FB FC), which the encoder writes under one of them only.
        if (!ok || (twice && rt::encodeCp932(line) != raw)) out.raw[line].append(raw);
        out.lines << line;
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r') {
            ++pos;
            if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        } else if (pos < bytes.size()) {
            ++pos; // a lone LF
        }
    }
    return out;
}

bool JoinKeptLines(const QStringList& lines, const RawLineBytes& raw, QByteArray* bytes, QString* unencodable) {
    bytes->clear();
    QString bad;
    // How many of each text's original byte lines are used up: a copy beyond them (an entry
    // added again unchanged) takes the last.
    QHash<QString, int> used;
    for (const QString& line : lines) {
        if (auto it = raw.constFind(line); it != raw.constEnd() && !it->isEmpty()) {
            int& n = used[line];
            *bytes += it->at(std::min<qsizetype>(n, it->size() - 1));
            ++n;
        } else {
            bool ok = true;
            QString lineBad;
            *bytes += rt::encodeCp932(line, &ok, &lineBad);
            bad += lineBad;
        }
        *bytes += "\r\n";
    }
    if (unencodable) *unencodable = bad;
    return bad.isEmpty();
}
