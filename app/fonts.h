#pragma once

// Maps the Windows font names the windows ask for onto the installed Japanese fonts.
void installFontSubstitutions();
