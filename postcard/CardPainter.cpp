#include "postcard/CardPainter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double TwipsPerPoint = 20;

// Marks that lie along the line in horizontal writing turn a quarter for vertical columns.
bool turnsInColumns(uint c) {
    static const QString marks =
        QStringLiteral("ー―‐－-～〜…‥＝=「」『』（）()［］【】〔〕｛｝〈〉《》＜＞<>");
    return marks.toUcs4().contains(c);
}

// Commas and full stops sit in the top-right corner of their cell in vertical writing.
bool sitsTopRight(uint c) {
    return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

// Small kana sit in the top-right part of their cell in vertical writing.
bool sitsSmallTopRight(uint c) {
    static const QString small = QStringLiteral("ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");
    return small.toUcs4().contains(c);
}

QString one(uint c) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
}

} // namespace

QFont faceFont(const FaceLabel& label) {
    QFont f(label.fontName.isEmpty() ? CardDesignFont : label.fontName);
    f.setPixelSize(qMax(1, qRound(label.size * TwipsPerPoint)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {
// Every row of the caption, the ones past the label's height included.
QStringList allRows(const FaceLabel& label) {
    const QFontMetricsF fm(faceFont(label));
    QString text = label.caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QStringList rows;
    if (text.isEmpty()) return rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString row;
        for (uint c : line.toUcs4()) {
            const QString next = row + one(c);
            if (!row.isEmpty() && fm.horizontalAdvance(next) > label.width) {
                rows << row;
                row = one(c);
            } else {
                row = next;
            }
        }
        rows << row;
    }
    return rows;
}

} // namespace

int rowsThatFit(const FaceLabel& label) {
    const double em = label.size * TwipsPerPoint;
    return em > 0 ? int((label.height + 0.5) / em) : 0;
}

QStringList faceRows(const FaceLabel& label) {
    return allRows(label).mid(0, rowsThatFit(label));
}

bool captionFits(const FaceLabel& label) {
    return allRows(label).size() <= rowsThatFit(label);
}

void paintFaceLabel(QPainter& p, const FaceLabel& label) {
    if (!label.visible || label.caption.isEmpty()) return;
    const QFont font = faceFont(label);
    const QFontMetricsF fm(font);
    const double em = label.size * TwipsPerPoint;
    // Rows are centred in their cell of one em.
    const double lift = (fm.ascent() - fm.descent()) / 2;
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    const QStringList rows = faceRows(label);
    for (int k = 0; k < rows.size(); ++k) {
        const QString& row = rows.at(k);
        const double cx = label.left + label.width / 2, cy = label.top + k * em + em / 2;
        const QList<uint> cs = row.toUcs4();
        if (cs.size() == 1 && turnsInColumns(cs.first())) {
            p.save();
            p.translate(cx, cy);
            p.rotate(90);
            p.drawText(QPointF(-fm.horizontalAdvance(row) / 2, lift), row);
            p.restore();
        } else if (cs.size() == 1 && sitsSmallTopRight(cs.first())) {
            // Horizontal writing puts a small kana low in the middle of its cell; vertical
            // writing puts it up against the column's right side, just below the cell's top.
            const QRectF ink = fm.tightBoundingRect(row);
            const double inkRight = cx + em * 0.45, inkTop = cy - em * 0.45;
            p.drawText(QPointF(inkRight - ink.right(), inkTop - ink.top()), row);
        } else if (cs.size() == 1 && sitsTopRight(cs.first())) {
            p.drawText(QPointF(cx - fm.horizontalAdvance(row) / 2 + em * 0.55, cy + lift - em * 0.55), row);
        } else {
            p.drawText(QPointF(cx - fm.horizontalAdvance(row) / 2, cy + lift), row);
        }
    }
    p.restore();
}

void paintPostcodeDigit(QPainter& p, const FaceLabel& label) {
    if (!label.visible || label.caption.isEmpty()) return;
    QFont font = faceFont(label);
    // The ink, not the font's cell, is centred: half-width and full-width digits of any font
    // then keep the same room to every line of the box.
    QRectF ink = QFontMetricsF(font).tightBoundingRect(label.caption);
    // A digit keeps 1 mm to every line: the post office's 0.8 mm, and room for a page that is
    // a little wider or narrower than the card (a PDF page is whole points), so that the digit
    // stands clear of the lines measured from either edge. A wider digit (the full-width ones of
    // many fonts) is set smaller.
    constexpr double clear = 2 * TwipsPerMm;
    const double room = qMin((label.width - clear) / ink.width(), (label.height - clear) / ink.height());
    if (ink.width() > 0 && ink.height() > 0 && room < 1) {
        font.setPixelSize(qMax(1, int(font.pixelSize() * room)));
        ink = QFontMetricsF(font).tightBoundingRect(label.caption);
    }
    const QPointF centre(label.left + label.width / 2, label.top + label.height / 2);
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(centre - ink.center(), label.caption);
    p.restore();
}

void paintCardFace(QPainter& p, const CardFace& f) {
    for (const FaceLabel& l : f.Label1)
        paintPostcodeDigit(p, l);
    for (const FaceLabel& l : f.Label2)
        paintFaceLabel(p, l);
    paintFaceLabel(p, f.Label3);
    paintFaceLabel(p, f.Label7);
    paintFaceLabel(p, f.Label4);
    for (const FaceLabel& l : f.Label5)
        paintFaceLabel(p, l);
    for (const FaceLabel& l : f.Label6)
        paintFaceLabel(p, l);
    for (const FaceLabel& l : f.Label8)
        paintFaceLabel(p, l);
}

void installPostcardFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP")};
    QFont::insertSubstitutions(CardDesignFont, mincho);
    QFont::insertSubstitutions(PostcodeFont, mincho);
}
