/*
 * Reads and writes the six launcher slots as comma-separated records. A field is quoted only when
 * plain comma-field input would not read it back whole.
 */
#include "tools/LauncherFile.h"

#include "runtime/text/linefile.h"

namespace {

bool needsQuotes(const QString& v) {
    if (v.isEmpty()) return false;
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // An empty value is never quoted. " a" and "x,y" get quotes, while a"b stays as it is, because
    // its quote is not at the start.
    return v.contains(QLatin1Char(',')) || blank(v.front()) || blank(v.back()) || v.front() == QLatin1Char('"');
}

} // namespace

LauncherSlots ReadLauncherSlots(const QString& path) {
    LauncherSlots launcher;
    auto in = rt::FieldReader::open(path);
    if (!in) return launcher;
    for (auto& slot : launcher) {
        // A short file leaves the remaining slots at their default "-" with no target.
        if (in->atEnd()) break;
        slot.title = in->input();
        slot.target = in->input();
    }
    return launcher;
}

QString LauncherFileField(const QString& value) {
    return needsQuotes(value) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

bool LauncherFieldStorable(const QString& value) {
    return !(needsQuotes(value) && value.contains(QLatin1Char('"')));
}

bool WriteLauncherFile(const QString& path, const LauncherSlots& launcher, QString* error) {
    rt::LineWriter out;
    for (const auto& slot : launcher)
        out.print(LauncherFileField(slot.title) + QLatin1Char(',') + LauncherFileField(slot.target));
    return out.save(path, error);
}
