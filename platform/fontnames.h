#pragma once
// The font families a user picks from: readable names, the families that can write
// Japanese first.

#include <QList>
#include <QString>
#include <QStringList>

namespace plat {

struct FontFamily {
    QString name;       // as the font database gives it, maybe with "[foundry]"
    QString localized;  // its Japanese name, when the font has one
    bool writesJapanese = false;
};

// The list shown to the user: each family once, under its Japanese name where it has one
// and without the foundry in brackets; the families that can write Japanese first, each
// group in alphabetical order.
QStringList FontChoiceList(const QList<FontFamily>& families);

// The installed families as the font database and the system's font configuration know them.
QList<FontFamily> InstalledFontFamilies();

} // namespace plat
