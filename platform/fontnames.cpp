/*
 * Builds the font list the user picks from. InstalledFontFamilies takes each family from Qt's font
 * database and adds its Japanese name, found through fontconfig's per-language family names.
 * FontChoiceList then shows each family once under that name, or under the bare family, and puts
 * the Japanese-writing families first.
 */
#include "platform/fontnames.h"

#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace plat {

namespace {

// "D050000L [URW ]" → "D050000L": the font database names the foundry when two foundries
// give the same family; the user knows the family.
QString withoutFoundry(const QString& name) {
    // Static, so it is compiled once; anchored at the end, so only a trailing bracket group and
    // the spaces around it go.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
    return QString(name).remove(foundry).trimmed();
}

// Every family name of every installed font mapped to its Japanese name, from the
// system's font configuration (the font database gives only the first, English one).
QHash<QString, QString> japaneseNames() {
    QHash<QString, QString> out;
    if (!FcInit()) return out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        QStringList names;
        QString japanese;
        FcChar8* value = nullptr;
        // Fontconfig gives one font's family names at indexes 0, 1, …, with FC_FAMILYLANG at the
        // same index naming each one's language; the first name tagged "ja…" is kept.
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &value) == FcResultMatch; ++k) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(value));
            names << name;
            FcChar8* lang = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILYLANG, k, &lang) == FcResultMatch &&
                QByteArray(reinterpret_cast<const char*>(lang)).startsWith("ja") && japanese.isEmpty())
                japanese = name;
        }
        if (japanese.isEmpty()) continue;
        // Every name of the font, the English one included, maps to the Japanese name, so a lookup
        // by the database's name finds it.
        for (const QString& n : names) out.insert(n, japanese);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return out;
}

} // namespace

QStringList FontChoiceList(const QList<FontFamily>& families) {
    QStringList japanese, others;
    QSet<QString> seen;
    for (const FontFamily& f : families) {
        const QString shown = f.localized.isEmpty() ? withoutFoundry(f.name) : f.localized;
        // The first family to show a name wins, and its writesJapanese picks the group; two
        // foundries of one family appear once.
        if (shown.isEmpty() || seen.contains(shown)) continue;
        seen.insert(shown);
        (f.writesJapanese ? japanese : others) << shown;
    }
    const auto byName = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    // Stable, so names equal apart from case keep their input order.
    std::stable_sort(japanese.begin(), japanese.end(), byName);
    std::stable_sort(others.begin(), others.end(), byName);
    return japanese + others;
}

QList<FontFamily> InstalledFontFamilies() {
    const QHash<QString, QString> localized = japaneseNames();
    QList<FontFamily> out;
    for (const QString& name : QFontDatabase::families()) {
        FontFamily f;
        f.name = name;
        // Looked up without the bracketed foundry, so "X [A]" and "X [B]" both find X's Japanese
        // name.
        f.localized = localized.value(withoutFoundry(name));
        f.writesJapanese = QFontDatabase::writingSystems(name).contains(QFontDatabase::Japanese);
        out << f;
    }
    return out;
}

} // namespace plat
