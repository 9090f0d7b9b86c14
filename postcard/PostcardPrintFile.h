#pragma once
// The postcard window's settings file "\ｱﾄﾞﾚｽ\print.ini": the print offset and the three
// sender lines, five lines in code page 932 with CR LF.

#include <QSizeF>
#include <QString>
#include <array>

struct PostcardPrintSettings {
    double left = -60, top = -30; // the print offset, twips
    std::array<QString, 3> sender{QStringLiteral("○○県○○市○○町○○"),
                                  QStringLiteral("　　　　　　　０１２３４５６"),
                                  QStringLiteral("　　　○○　○○○")};
};

QString PostcardPrintFilePath();

// The offsets, twips, at which every text of the face stays on the card, ends included. The
// window's arrows stop at these ends, and the file is read back within them.
struct PostcardOffsetRange {
    double minLeft, maxLeft, minTop, maxTop;
};
PostcardOffsetRange AcceptedPostcardOffsets();

// Reads the file. The sender lines are read whole, commas and quotes included; a missing
// file, a missing line, or an offset line that is not a plain number gives the shipped value;
// so does an offset that would move some of the face's text off the card.
PostcardPrintSettings ReadPostcardPrintFile(const QString& path);
// Writes the file anew: the offset in signed text form (" 12", "-60"), then the lines as
// they stand. False with the reason when it could not be written.
bool WritePostcardPrintFile(const QString& path, const PostcardPrintSettings& s, QString* error);
