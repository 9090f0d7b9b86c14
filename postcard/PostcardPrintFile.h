#pragma once
// The postcard window's settings file "\ｱﾄﾞﾚｽ\print.ini": the print offset and the three
// sender lines, five lines in code page 932 with CR LF.

#include <QSizeF>
#include <QString>
#include <array>

// The card face (the postcard picture) in twips.
inline const QSizeF PostcardFaceTwips(5670, 8340);

struct PostcardPrintSettings {
    double left = -60, top = -30; // the print offset, twips
    std::array<QString, 3> sender{QStringLiteral("○○県○○市○○町○○"),
                                  QStringLiteral("　　　　　　　０１２３４５６"),
                                  QStringLiteral("　　　○○　○○○")};
};

QString PostcardPrintFilePath();

// Reads the file. The sender lines are read whole, commas and quotes included; a missing
// file, a missing line, or an offset line without a number gives the shipped value; so does
// an offset that is not finite or not smaller than the card face in its direction.
PostcardPrintSettings ReadPostcardPrintFile(const QString& path);
// Writes the file anew: the offset in signed text form (" 12", "-60"), then the lines as
// they stand. False with the reason when it could not be written.
bool WritePostcardPrintFile(const QString& path, const PostcardPrintSettings& s, QString* error);
