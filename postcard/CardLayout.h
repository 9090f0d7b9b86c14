#pragma once
// The address side of a postcard as values: every text of the card with its place, size
// and font, and the rules that lay one address record out on it in vertical writing.
// Nothing here needs a window, so the rules are tested on their own; the postcard window
// holds one CardFace and paints it on screen and on paper with the same painter.

#include "postcard/PostcardSource.h"

#include <QRectF>
#include <QString>
#include <array>

// One text of the card, in twips from the card face's top-left corner; sizes in points.
// Each line of the caption is centred across the width, lines advance by one em, a line
// wider than the label wraps, and lines that do not fit the height are left out.
struct FaceLabel {
    QString caption;
    double left = 0, top = 0, width = 0, height = 0;
    QString fontName;
    double size = 9;
    bool visible = true;

    double right() const { return left + width; }
};

// The labels of the card face, named as the window names them.
struct CardFace {
    std::array<FaceLabel, 7> Label1; // postcode digits, first at the left
    std::array<FaceLabel, 3> Label2; // address columns, right to left
    FaceLabel Label3;                // company
    FaceLabel Label4;                // the single name
    std::array<FaceLabel, 5> Label5; // joint names, right to left
    std::array<FaceLabel, 2> Label6; // "様" for the single name, for the joint names
    FaceLabel Label7;                // position title
    std::array<FaceLabel, 3> Label8; // sender address, postcode, name
};

// The design font of the card's texts; the postcode digits have their own.
inline const QString CardDesignFont = QStringLiteral("HG正楷書体-PRO");
inline const QString PostcodeFont = QStringLiteral("ＭＳ 明朝");

// The face's design offset on the card (the print offset as shipped and as "戻" sets it):
// at this offset the face's postcode boxes lie over the card's own.
constexpr double DesignOffsetLeft = -60, DesignOffsetTop = -30;
constexpr double TwipsPerMm = 1440 / 25.4;

// Postcode box i (0 to 6, first at the left) of a real postcard, in twips on the face.
QRectF PostcodeBoxOnFace(int i);

// The card itself, 100 × 148 mm, in twips.
inline constexpr double CardWidthTwips = 100 * TwipsPerMm, CardHeightTwips = 148 * TwipsPerMm;
// Where the face puts text, in twips on the face: each label's column of text (one character
// of the largest size the layout sets it to, in the middle of the label) from its top to its
// bottom. A print offset that keeps this on the card prints every text on the card.
QRectF FaceTextArea();

// The card face as the window is designed: places, sizes, fonts, "0" in the postcode
// boxes, "様" in both honorifics (the joint one hidden), the other texts empty.
CardFace DesignCardFace();

// Every character followed by CR LF; the empty text stays empty.
QString ToVerticalText(const QString& text);

// The address labels' design places and sizes (captions left as they are).
void PlaceCardLabels(CardFace& face);
// The start state of a card: places of the company, the joint names and their "様",
// sizes, empty captions, the single name's "様" shown. The postcode boxes and the sender
// lines are left as they are.
void ResetCardLayout(CardFace& face);

// The address text as it is printed: the number block in full-width digits with "ノ" for
// its dashes, blanks dropped, "ー" after the number block as "｜".
QString NormaliseAddress(const QString& address);

// The three address lines of a normalised address: what comes before the number block,
// the number block (with 丁目, 番地, 号 and the like), and the rest.
struct AddressLines {
    QString line1, line2, line3;
};
AddressLines SplitAddressLines(const QString& normalised);

// Lays the record out on a face in its reset state. Returns true when something does not
// fit the card (the print run then asks whether to go on).
bool LayOutPostcard(CardFace& face, const PostcardRecord& record, bool jointNames, bool smallerPrint);

// Characters, not UTF-16 units.
int charCount(const QString& s);
