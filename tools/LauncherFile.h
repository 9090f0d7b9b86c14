#pragma once
// The launcher file "\ランチャ.ini": six lines "title,target", slot 0 first, code page 932
// with CR LF; an empty slot reads "-,".

#include <QString>
#include <array>

struct LauncherSlot {
    QString title = QStringLiteral("-");
    QString target;
};
using LauncherSlots = std::array<LauncherSlot, 6>;

// Six records by comma-field input. A missing file or missing records give empty slots.
LauncherSlots ReadLauncherSlots(const QString& path);

// A title or target as the file holds it: as it stands, or in double quotes when field
// input would not read it back whole (a comma, blanks at its ends, a quote at its start).
QString LauncherFileField(const QString& value);
// False when no form of the value reads back whole: it needs quotes and holds a quote.
bool LauncherFieldStorable(const QString& value);

// Replaces the file in one step; false with the reason when it could not be written.
bool WriteLauncherFile(const QString& path, const LauncherSlots& launcher, QString* error);
