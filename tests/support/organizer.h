#pragma once
// The organizer's usual test settings: the watched folder "watch" and the destinations
// "dest1".."dest3" in the fixture's installation folder, three units at speeds 10, 5 and 0.

#include "support/assistant.h"
#include "tools/FileOrganizer.h"
#include "tools/TransferSettings.h"

#include <array>

inline TransferSettings organizerSettings(const AssistantFixture& fx, int resume = 1,
                                          std::array<int, 3> watch = {1, 1, 1}) {
    TransferSettings s;
    for (int i = 0; i < 4; ++i) {
        const QString folder = fx.env.path(i < 3 ? QStringLiteral("dest%1").arg(i + 1) : QStringLiteral("watch"));
        s.folders[size_t(i)] = folder;
        s.drives[size_t(i)] = mountPointOf(folder);
    }
    s.resume = resume;
    s.watch = watch;
    s.speed = {10, 5, 0};
    s.rename = {1, 0, 1};
    return s;
}
