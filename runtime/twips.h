#pragma once
// Positions and sizes are kept in twips, as the windows' code reasons in them;
// the native window gets whole pixels.

#include <cmath>

namespace rt {

constexpr int TwipsPerPixel = 15;

inline int toPixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }
inline int toTwips(int pixels) { return pixels * TwipsPerPixel; }

} // namespace rt
