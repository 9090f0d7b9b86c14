#pragma once
// Qt's own words (the buttons of message boxes, the print and font dialogs, a web page
// that cannot be shown) in Japanese, like the rest of the program.

#include <QString>

namespace plat {

// Makes Japanese the program's locale and loads Qt's Japanese translations from Qt's
// translations folder (or from `folder` when given). False when they are not installed;
// the program then goes on with Qt's English words.
bool SpeakJapanese(const QString& folder = QString());

} // namespace plat
