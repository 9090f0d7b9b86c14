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

struct ListExportText {
    QString page;
    QString csv;
};

ListExportText BuildAddressList(const ListExportInput& in);

QString ListFolderPath();
QString ListPagePath();
QString ListCsvPath();

// Writes both files (the list folder is made when missing); false with the reason when one of
// them could not be written.
bool WriteAddressListFiles(const ListExportText& text, QString* error);

} // namespace address
