/*
 * Lays one address record out on a postcard's address side, held as plain values. The design face
 * is built from fixed twip places, reset between cards, and then filled by LayOutPostcard. A
 * record string is cut into comma slots and mapped to a PostcardRecord. Its address passes through
 * NormaliseAddress and SplitAddressLines into up to three vertical columns, and its names and
 * company are sized by their character counts; every caption of the address side is finally turned
 * into one character per line. Counts are in Unicode code points, so a character outside the basic
 * plane counts as one.
 */
#include "postcard/CardLayout.h"

#include <QList>

namespace {

using Chars = QList<uint>; // one entry per character

Chars chars(const QString& s) {
    return s.toUcs4();
}

QString text(const Chars& c, qsizetype from = 0, qsizetype n = -1) {
    const Chars part = c.mid(from, n);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size());
}

bool isFullDigit(uint c) {
    return c >= 0xFF10 && c <= 0xFF19;
}
bool isHalfDigit(uint c) {
    return c >= '0' && c <= '9';
}

constexpr uint FullDash = 0xFF0D;  // －
constexpr uint LongMark = 0x30FC;  // ー
constexpr uint MiddleDot = 0x30FB; // ・
constexpr uint FullBlank = 0x3000; // 　
constexpr uint No = 0x30CE;        // ノ
constexpr uint FullBar = 0xFF5C;   // ｜

FaceLabel label(double left, double top, double width, double height, double size,
                const QString& font = CardDesignFont, const QString& caption = QString()) {
    FaceLabel l;
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.size = size;
    l.fontName = font;
    l.caption = caption;
    return l;
}

// Empty, or nothing but blanks.
bool isBlank(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char(' ') && c != QChar(FullBlank)) return false;
    return true;
}

// Left edges in twips of the five joint-name labels, right to left, 600 apart; the layout's step
// 12 moves some of them, and step 10 and PlaceCardLabels put them back.
const double JointLefts[5] = {3900, 3300, 2700, 2100, 1500};
// A column holds 15 characters at 17 points or more, 18 at 15 points or less.
int capacity(double size) {
    return size >= 17 ? 15 : 18;
}

} // namespace

int charCount(const QString& s) {
    return int(s.toUcs4().size());
}

// Works on code points, so a surrogate pair stays on one line; the last character is followed by
// CR LF too, so "ab" gives "a\r\nb\r\n".
QString ToVerticalText(const QString& text) {
    QString out;
    for (uint c : chars(text)) {
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        out += QStringLiteral("\r\n");
    }
    return out;
}

QRectF PostcodeBoxOnFace(int i) {
    // A postcard's postcode boxes as the post office prints them, in millimetres from the
    // card's top-left corner: 5.7 wide and 8.0 tall, 12.0 below the top, gaps of 1.3 between
    // the first three, 1.9 before the fourth, 1.1 between the last four, the seventh ending
    // 8.0 from the right edge of the 100 mm card.
    constexpr double width = 5.7, height = 8.0, top = 12.0, rightOfLast = 100 - 8.0;
    constexpr double gaps[6] = {1.3, 1.3, 1.9, 1.1, 1.1, 1.1};
    // Box 0 starts seven widths and all six gaps left of box 6's right end: 92 − 39.9 − 7.8 = 44.3
    // mm. Each later box adds a width and the gap after the box before it, so box 1 starts at
    // 51.3; i must lie in 0 to 6, as gaps has six entries.
    double left = rightOfLast - 7 * width;
    for (double g : gaps)
        left -= g;
    for (int k = 0; k < i; ++k)
        left += width + gaps[k];
    // With TwipsPerMm near 56.69, box 0 lands about 2571 twips from the face's left and 710 from
    // its top, the negative design offsets adding 60 and 30.
    const QRectF mm(left, top, width, height);
    // The window's face stands at its design offset over the card's corner.
    return QRectF(mm.left() * TwipsPerMm - DesignOffsetLeft, mm.top() * TwipsPerMm - DesignOffsetTop,
                  mm.width() * TwipsPerMm, mm.height() * TwipsPerMm);
}

CardFace DesignCardFace() {
    CardFace f;
    for (int i = 0; i < 7; ++i) {
        const QRectF box = PostcodeBoxOnFace(i);
        f.Label1[size_t(i)] =
            label(box.left(), box.top(), box.width(), box.height(), 20.25, PostcodeFont, QStringLiteral("0"));
    }
    f.Label2[0] = label(5160, 1320, 435, 5715, 14.25);
    f.Label2[1] = label(4800, 1320, 435, 5685, 14.25);
    f.Label2[2] = label(4440, 1320, 435, 5670, 14.25);
    f.Label3 = label(4380, 1140, 555, 5835, 20.25);
    f.Label7 = label(3960, 1560, 435, 3735, 20.25);
    f.Label4 = label(2520, 1740, 855, 4575, 36);
    for (int i = 0; i < 5; ++i)
        f.Label5[size_t(i)] = label(JointLefts[i], 1740, 615, 4515, 26.25);
    f.Label6[0] = label(2520, 6360, 855, 855, 26.25, CardDesignFont, QStringLiteral("様"));
    f.Label6[1] = label(2580, 6240, 855, 855, 24, CardDesignFont, QStringLiteral("様"));
    f.Label6[1].visible = false;
    f.Label8[0] = label(1140, 3240, 255, 3615, 9.75);
    f.Label8[1] = label(900, 3240, 255, 3615, 9.75);
    f.Label8[2] = label(420, 3660, 435, 3195, 14.25);
    return f;
}

QRectF FaceTextArea() {
    CardFace f = DesignCardFace();
    // The layout sets the address columns at up to 18 points; the rest at their design size
    // or within their label.
    for (FaceLabel& l : f.Label2)
        l.size = 18;
    QRectF area;
    const auto add = [&area](const FaceLabel& l) {
        // A point is 20 twips, so one character at l.size is l.size × 20 wide; the column is that
        // wide and centred, or the whole label if narrower. An address label 435 wide at 18 points
        // gives a 360-twip column starting 37.5 in.
        const double column = qMin(l.width, l.size * 20);
        area = area.united(QRectF(l.left + (l.width - column) / 2, l.top, column, l.height));
    };
    for (const FaceLabel& l : f.Label1)
        add(l);
    for (const FaceLabel& l : f.Label2)
        add(l);
    add(f.Label3);
    add(f.Label4);
    for (const FaceLabel& l : f.Label5)
        add(l);
    for (const FaceLabel& l : f.Label6)
        add(l);
    add(f.Label7);
    for (const FaceLabel& l : f.Label8)
        add(l);
    return area;
}

// Sizes set here differ from DesignCardFace's (14 against 14.25, 24 against 26.25). The position
// title's left is not reset here; the layout's step 10 sets it.
void PlaceCardLabels(CardFace& f) {
    f.Label3.left = 4380;
    f.Label6[1].left = 2520;
    for (int i = 0; i < 5; ++i)
        f.Label5[size_t(i)].left = JointLefts[i];
    for (FaceLabel& l : f.Label2)
        l.size = 14;
    f.Label3.size = 20;
    f.Label4.size = 24;
    for (FaceLabel& l : f.Label5)
        l.size = 24;
    f.Label6[0].size = 24;
    f.Label6[1].size = 24;
}

void ResetCardLayout(CardFace& f) {
    PlaceCardLabels(f);
    // The position title goes back to its design size too: the smaller print of one card
    // must not shrink the titles of the cards after it.
    f.Label7.size = 20.25;
    // The postcode captions are left alone, but the layout replaces all seven anyway.
    for (FaceLabel& l : f.Label2)
        l.caption.clear();
    f.Label3.caption.clear();
    f.Label4.caption.clear();
    for (FaceLabel& l : f.Label5)
        l.caption.clear();
    f.Label7.caption.clear();
    f.Label6[0].visible = true;
    f.Label6[1].visible = false;
}

QString NormaliseAddress(const QString& address) {
    // Before lasts until the first digit, InNumbers while digits, dashes, ー or ・ follow, and After
    // for the rest. The state changes before each character is written, and there is no way back:
    // a later number keeps its ASCII digits.
    enum { Before, InNumbers, After } state = Before;
    Chars out;
    for (uint c : chars(address)) {
        const bool digit = isFullDigit(c) || isHalfDigit(c);
        if (state == InNumbers && !(digit || c == LongMark || c == FullDash || c == '-' || c == MiddleDot))
            state = After;
        if (state == Before && digit) state = InNumbers;
        // Dashes become ノ in every state, ー only inside the block. "港区1-2-3 ABCタワー" gives
        // "港区１ノ２ノ３ABCタワ｜"; the blank ends the block and is dropped.
        if (c == '-' || c == FullDash || (c == LongMark && state == InNumbers))
            out.append(No);
        else if (isHalfDigit(c) && state == InNumbers)
            out.append(0xFF10 + (c - '0'));
        else if (c == ' ' || c == FullBlank)
            ;
        else if (c == LongMark && state == After)
            out.append(FullBar);
        else
            out.append(c);
    }
    return text(out);
}

AddressLines SplitAddressLines(const QString& normalised) {
    const Chars t = chars(normalised);
    qsizetype first = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (isFullDigit(t[i])) {
            first = i;
            break;
        }
    // Without a number block the whole address is the first line.
    if (first < 0) return {normalised, QString(), QString()};
    const Chars r = t.mid(first);
    const auto inBlock = [&r](qsizetype i) {
        const uint c = r[i];
        const uint prev = i > 0 ? r[i - 1] : 0;
        const uint next = i + 1 < r.size() ? r[i + 1] : 0;
        if (isFullDigit(c)) return true;
        for (uint k : {uint(0x756A) /*番*/, uint(0x53F7) /*号*/, uint(0x6761) /*条*/, MiddleDot, No, FullBar})
            if (c == k) return true;
        if (c == 0x4E01 /*丁*/ && next == 0x76EE /*目*/) return true;
        if (c == 0x76EE /*目*/ && prev == 0x4E01) return true;
        if (c == 0x5730 /*地*/ && prev == 0x756A) return true;
        return false;
    };
    AddressLines lines{text(t, 0, first), text(r), QString()};
    for (qsizetype i = 1; i < r.size(); ++i)
        if (!inBlock(i)) {
            lines.line2 = text(r, 0, i);
            lines.line3 = text(r, i);
            break;
        }
    return lines;
}

// Overflow does not stop the layout; the card is laid out fully either way.
bool LayOutPostcard(CardFace& f, const PostcardRecord& r, bool jointNames, bool smallerPrint) {
    bool overflow = false;

    // 1. Names.
    const bool s18 = !r.f18.isEmpty(), s19 = !r.f19.isEmpty(), s20 = !r.f20.isEmpty(), s21 = !r.f21.isEmpty();
    auto& j = f.Label5;
    // Joint names count only when filled from f18 on without a gap. One extra name uses j[1] and
    // j[2], two use j[1] to j[3], three use j[1] to j[4], and four use all five from j[0]; a gap,
    // such as f19 without f18, sets no name at all.
    if (!jointNames || (!s18 && !s19 && !s20 && !s21)) {
        f.Label4.caption = r.f1;
    } else if (s18 && !s19 && !s20 && !s21) {
        j[1].caption = r.f1;
        j[2].caption = r.f18;
    } else if (s18 && s19 && !s20 && !s21) {
        j[1].caption = r.f1;
        j[2].caption = r.f18;
        j[3].caption = r.f19;
    } else if (s18 && s19 && s20 && !s21) {
        j[1].caption = r.f1;
        j[2].caption = r.f18;
        j[3].caption = r.f19;
        j[4].caption = r.f20;
    } else if (s18 && s19 && s20 && s21) {
        j[0].caption = r.f1;
        j[1].caption = r.f18;
        j[2].caption = r.f19;
        j[3].caption = r.f20;
        j[4].caption = r.f21;
    } else {
        // A gap in the joint names leaves the card without an addressee: the user is asked.
        overflow = true;
    }

    // A card without its addressee's name would print a lone "様": the user is asked.
    if (isBlank(r.f1)) overflow = true;

    // 2. Name sizes.
    const int nameLen = charCount(f.Label4.caption);
    // In joint mode Label4 is empty, so nameLen is 0. A six-character name gets 26 points; a
    // ten-character one gets 24 and overflows in step 13.
    const double nameSize = nameLen <= 5 ? 36 : nameLen <= 8 ? 26 : 24;
    f.Label4.size = nameSize;
    f.Label6[0].size = nameLen <= 5 ? 26 : nameSize;
    // One joint name over eight characters sets every joint name and the joint 様 to 24, so the
    // columns stay alike.
    bool longJoint = false;
    for (const FaceLabel& l : j)
        longJoint = longJoint || charCount(l.caption) > 8;
    for (FaceLabel& l : j)
        l.size = longJoint ? 24 : 26;
    f.Label6[1].size = longJoint ? 24 : 26;

    // 3. Address kind.
    QString address, postcode;
    // Any non-empty f26 other than 自宅 selects the second address (f10, f9) and the company f7. The
    // title f8 appears only beside a single name.
    if (!r.f26.isEmpty() && r.f26 != QStringLiteral("自宅")) {
        address = r.f10;
        postcode = r.f9;
        f.Label3.caption = r.f7;
        f.Label3.size = charCount(r.f7) > 12 ? 20 : 22;
        if (!f.Label4.caption.isEmpty()) f.Label7.caption = r.f8;
    } else {
        address = r.f3;
        postcode = r.f2;
    }

    // 4. Postcode: the last seven characters without dashes and blanks (a blank often stands
    // where the dash goes: "100 0005"), "0" in front of short ones. A record without a postcode leaves the
    // boxes empty for the hand, not "0000000".
    QString code = postcode;
    code.remove(QLatin1Char('-')).remove(QChar(FullDash)).remove(QChar(LongMark));
    code.remove(QLatin1Char(' ')).remove(QChar(FullBlank));
    // Seven zeros go in front and the last seven characters are kept, so "123" gives 0000123 and
    // "12345678" gives 2345678.
    const Chars digits = chars(QStringLiteral("0000000") + code);
    for (int i = 0; i < 7; ++i)
        f.Label1[size_t(i)].caption = isBlank(code) ? QString() : text(digits, digits.size() - 7 + i, 1);

    // 5.–7. Address lines and columns.
    const AddressLines lines = SplitAddressLines(NormaliseAddress(address));
    const int l1 = charCount(lines.line1), l2 = charCount(lines.line2), l3 = charCount(lines.line3);
    auto& a = f.Label2;
    // Place and number block share one 18-point column of 15 when they fit: 6 + 8 = 14 gives two
    // columns, with line3 in the second.
    if (l1 + l2 <= 15) {
        a[0].caption = lines.line1 + lines.line2;
        a[1].caption = lines.line3;
        a[2].caption.clear();
        a[0].size = a[1].size = a[2].size = 18;
    } else {
        a[0].caption = lines.line1;
        a[1].caption = lines.line2;
        a[2].caption = lines.line3;
        // Only a first line of at most 15 keeps 18 points. 16 to 18 characters set all three
        // columns at 14 (18 a column); longer lines get 13, still 18 a column, and step 13 flags
        // them.
        if (l1 <= 15) {
            a[0].size = a[1].size = 18;
            a[2].size = l3 > 15 ? 14 : 18;
        } else {
            a[0].size = a[1].size = a[2].size = l1 <= 18 ? 14 : 13;
        }
    }

    // 8. Columns after the first end at the bottom of their label.
    const auto fillUp = [](FaceLabel& l) {
        // At 18 points, 10 characters get 5 full-width blanks in front; a caption at or over
        // capacity is left as is. The first column is not filled and starts at the top.
        const int blanks = capacity(l.size) - charCount(l.caption);
        if (blanks > 0) l.caption = QString(blanks, QChar(FullBlank)) + l.caption;
    };
    fillUp(a[1]);
    if (!a[2].caption.isEmpty()) fillUp(a[2]);

    // 9. Two columns move one to the left.
    if (a[2].caption.isEmpty()) {
        a[2].caption = a[1].caption;
        a[1].caption = a[0].caption;
        a[0].caption.clear();
    }

    // 10. Places.
    f.Label3.left = 4380;
    f.Label7.left = 3960;
    f.Label6[1].left = 2520;
    for (int i = 0; i < 5; ++i)
        j[size_t(i)].left = JointLefts[i];
    // At design places the company goes just left of the last address column and the title left of
    // it: 4440 − 555 = 3885, then 3885 − 435 = 3450.
    if (!a[2].caption.isEmpty()) {
        f.Label3.left = a[2].left - f.Label3.width;
        f.Label7.left = f.Label3.left - f.Label7.width;
    }

    // 11. Honorifics.
    f.Label6[0].visible = !f.Label4.caption.isEmpty();
    f.Label6[1].visible = f.Label4.caption.isEmpty();

    // 12. Two or four joint names are centred on the card.
    const auto set = [&j](int i) { return !j[size_t(i)].caption.isEmpty(); };
    // Two names straddle 2700: j[2] from 2392.5 and j[1] from 3007.5, each 615 wide. Four names
    // shift right by half a width, 307.5, unless a third address column and a company are set;
    // then only the joint 様 moves, centred on 2520.
    if (set(1) && set(2) && !set(0) && !set(3) && !set(4)) {
        j[2].left = 2700 - j[2].width / 2;
        j[1].left = j[2].left + j[2].width;
    } else if (!set(0) && set(1) && set(2) && set(3) && set(4)) {
        if (!a[2].caption.isEmpty() && !f.Label3.caption.isEmpty())
            f.Label6[1].left = 2520 - f.Label6[1].width / 2;
        else
            for (int i = 1; i <= 4; ++i)
                j[size_t(i)].left += j[size_t(i)].width / 2;
    }

    // 13. What does not fit.
    if (charCount(f.Label4.caption) > 9) overflow = true;
    // allFive holds only with four joint names, the one case using j[0]; with a third address
    // column and a company it counts as overflow.
    bool allFive = true;
    for (const FaceLabel& l : j) {
        if (charCount(l.caption) > 9) overflow = true;
        allFive = allFive && !l.caption.isEmpty();
    }
    if (charCount(f.Label3.caption) > 14) overflow = true;
    for (const FaceLabel& l : a)
        if (charCount(l.caption) > capacity(l.size)) overflow = true;
    if (!a[2].caption.isEmpty() && !f.Label3.caption.isEmpty() && allFive) overflow = true;

    // 14. Smaller print.
    if (smallerPrint) {
        const int first = charCount(a[0].caption);
        if (first > 14)
            for (FaceLabel& l : a)
                l.size = first < 18 ? 14.25 : 12;
        if (charCount(f.Label3.caption) > 13) f.Label3.size = f.Label7.size = 18;
        if (charCount(f.Label4.caption) > 8) {
            f.Label4.size = 22;
            f.Label6[0].size = 20;
        }
        if (longJoint) {
            for (FaceLabel& l : j)
                l.size = 20;
            f.Label6[1].size = 20;
        }
    }

    // 15. Vertical text.
    for (FaceLabel& l : a)
        l.caption = ToVerticalText(l.caption);
    f.Label3.caption = ToVerticalText(f.Label3.caption);
    f.Label4.caption = ToVerticalText(f.Label4.caption);
    for (FaceLabel& l : j)
        l.caption = ToVerticalText(l.caption);
    return overflow;
}

// ---- the record seam -------------------------------------------------------------------

QStringList SplitRecordSlots(const QString& item) {
    // Splits on every comma, with no quoting, into at most 41 slots. Text after the 41st comma is
    // dropped, and short items are padded, so an empty item gives 41 empty strings.
    QStringList parts{QString()};
    for (QChar c : item) {
        if (c == QLatin1Char(',')) {
            if (parts.size() == 41) break;
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    while (parts.size() < 41)
        parts.append(QString());
    return parts;
}

PostcardRecord PostcardRecord::fromSlots(const QStringList& s) {
    // Only slots 1, 2, 3, 7 to 10, 18 to 21 and 26 are read; a short list gives empty fields for
    // the missing slots.
    const auto at = [&s](int i) { return i < s.size() ? s.at(i) : QString(); };
    PostcardRecord r;
    r.f1 = at(1);
    r.f2 = at(2);
    r.f3 = at(3);
    r.f7 = at(7);
    r.f8 = at(8);
    r.f9 = at(9);
    r.f10 = at(10);
    r.f18 = at(18);
    r.f19 = at(19);
    r.f20 = at(20);
    r.f21 = at(21);
    r.f26 = at(26);
    return r;
}

PostcardRecord PostcardRecord::fromItem(const QString& item) {
    return fromSlots(SplitRecordSlots(item));
}
