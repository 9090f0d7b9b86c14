#pragma once
// The list export: the extraction as a table page and a comma-separated file, with the columns the
// user ticked. No window here.

#include <QString>
#include <QStringList>

namespace address {

struct ListExportInput {
    QStringList items;          // extraction items, in list order
    bool ticked[20] = {};       // the column boxes
    QStringList customCaptions; // captions of the boxes 14 .. 19
    QString title;              // the list title
    bool headings = false;      // title line on the page, heading line in the CSV
};

// Both files as code page 932 bytes. Each record is encoded once and cut at its "," bytes (a comma
// is never the second byte of a character), so that ten thousand records take well under a second.
struct ListExportText {
    QByteArray page;
    QByteArray csv;
};

// False with the characters named when the title or a heading holds one the code page lacks.
bool BuildAddressList(const ListExportInput& in, ListExportText* out, QString* error = nullptr);

QString ListFolderPath();
QString ListPagePath();
QString ListCsvPath();

// Writes both files (the list folder is made when missing); false with the reason when one of
// them could not be written.
bool WriteAddressListFiles(const ListExportText& text, QString* error);

} // namespace address
