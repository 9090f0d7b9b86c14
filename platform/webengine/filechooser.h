#pragma once
// The engine's file chooser (a file to upload, several, a folder) is the toolkit's own file
// dialog. Qt's Japanese catalogue leaves some of its words in English, and it writes sizes and
// dates in the system's locale rather than the program's: here everything it shows is put into
// Japanese.

class QFileDialog;

namespace webhost {

// Makes every word and number the dialog shows Japanese: a folder's kind, sizes and dates
// (its other words come from Qt's Japanese catalogue). The dialog becomes the toolkit's own,
// not the desktop's, which the host always uses.
void JapaneseFileDialog(QFileDialog& dialog);

} // namespace webhost
