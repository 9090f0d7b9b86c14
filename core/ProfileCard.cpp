/*
 * Builds and shows the profile card, a borderless window that closes at any click. Its two
 * pictures are drawn once in the constructor. The sketch takes built-in pictures, turns their key
 * colour to paper, scales them, and redraws them as pencil work. The other picture sets the two
 * other characters beside their names. The constructor also lays out sixteen labels from a text
 * table and routes every click on the form, a label or a picture to Form_Click. ShowProfileCard
 * obtains the form, applies on-top when option 8 is ticked, then raises, shows and activates it.
 */
#include "core/ProfileCard.h"
#include "core/OptionStore.h"

#include "core/SpeechBalloon.h"
#include "core/LauncherBar.h"
#include "platform/services.h"
#include "runtime/twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// Pixels to twips at 15 per pixel, truncated: px(200) is 3000 and px(0.5) is 7.
constexpr int px(double pixels) {
    return int(pixels * 15);
}

const QColor CardColour(255, 228, 236);
const QColor FrameColour(214, 112, 140);
const QColor PaperColour(252, 249, 242);
const QColor Graphite(58, 56, 66);

// The picture with the key colour turned to paper, so it can be scaled and traced.
QImage onPaper(const QImage& picture) {
    QImage img = picture.convertToFormat(QImage::Format_RGB32);
    // The top-left pixel is taken as the key colour, so a picture whose corner is part of the
    // figure would lose every pixel of that colour.
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key) line[x] = PaperColour.rgb();
    }
    return img;
}

// A pencil drawing of a coloured picture: its outlines traced dark, its darker areas
// hatched along one diagonal, on paper.
QImage pencil(const QImage& colour) {
    const int w = colour.width(), h = colour.height();
    // Grey levels are read once up front, because the edge filter reads each pixel nine times.
    std::vector<int> lum(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lum[size_t(y * w + x)] = qGray(colour.pixel(x, y));
    // Coordinates are clamped, so pixels on the border reuse their nearest neighbour instead of
    // reading outside the picture.
    const auto at = [&](int x, int y) {
        return lum[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
    };
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sobel gradients across and down: a sharp black-to-white step gives gx = 4 × 255 =
            // 1020.
            const int gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                           2 * at(x - 1, y) - at(x - 1, y + 1);
            const int gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                           2 * at(x, y - 1) - at(x + 1, y - 1);
            // Edge darkness is capped at 1, so a gradient of 210 gives 0.5 and anything from 420
            // up draws full graphite.
            double dark = std::min(1.0, std::hypot(gx, gy) / 420.0);
            // Shade runs from 0 on white to 1 on black.
            const double shade = (255 - at(x, y)) / 255.0;
            // Hatching: every third diagonal carries the shading, light tones fade out.
            if ((x + y) % 3 == 0 && shade > 0.18)
                dark = std::max(dark, shade * 0.55);
            else if (shade > 0.55)
                dark = std::max(dark, (shade - 0.55) * 0.6);
            // Interpolates from paper at dark 0 to graphite at dark 1, channel by channel.
            const auto mix = [dark](int paper, int lead) { return int(paper + (lead - paper) * dark); };
            out.setPixel(x, y,
                         qRgb(mix(PaperColour.red(), Graphite.red()),
                              mix(PaperColour.green(), Graphite.green()),
                              mix(PaperColour.blue(), Graphite.blue())));
        }
    }
    return out;
}

QImage scaled(const QImage& img, int w, int h) {
    // The aspect ratio is kept, so a source of another shape comes out smaller than w × h on one
    // side. 200×400 to 164×328 and 120×160 to 72×96 both scale exactly.
    return img.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage ProfileSketchPicture() {
    const QImage full = onPaper(BuiltinPicture(QStringLiteral("char0_full.png"), QSize(200, 400)));
    const QImage head = onPaper(BuiltinPicture(QStringLiteral("char0_preview.png"), QSize(120, 160)));
    // Sized to match Picture1, px(200) by px(404).
    QImage sheet(200, 404, QImage::Format_RGB32);
    sheet.fill(PaperColour);
    QPainter p(&sheet);
    // The negative left edge crops 14 pixels off the left of the figure, which is 164 wide.
    p.drawImage(-14, 74, pencil(scaled(full, 164, 328)));
    // Two studies of her head, the second turned the other way and a little smaller.
    p.drawImage(126, 8, pencil(scaled(head, 72, 96)));
    p.drawImage(136, 112, pencil(scaled(head.mirrored(true, false), 60, 80)));
    // Grey rules drawn just under each head study: the first ends at 8 + 96 = 104, the second at
    // 112 + 80 = 192.
    p.setPen(QPen(QColor(150, 146, 150), 1));
    p.drawLine(QPointF(132, 198), QPointF(190, 198));
    p.drawLine(QPointF(132, 104), QPointF(194, 104));
    p.setPen(QPen(QColor(190, 184, 178), 1));
    // The half-pixel offset puts the one-pixel frame on pixel centres, so it stays sharp.
    p.drawRect(QRectF(0.5, 0.5, 199, 403));
    return sheet;
}

QImage ProfileSubCharactersPicture() {
    // Sized to match Picture2, px(256) by px(96).
    QImage pic(256, 96, QImage::Format_RGB32);
    pic.fill(CardColour);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    struct Sub {
        const char* picture;
        const char* name;
        const char* latin;
    };
    const Sub subs[2] = {{"char1_preview.png", "シオリ", "Shiori"}, {"char2_preview.png", "ミミ", "Mimi"}};
    for (int i = 0; i < 2; ++i) {
        // Each character takes a 130-pixel column, frame first and then the name to its right.
        const int left = i * 130;
        const QRect frame(left + 2, 2, 66, 88);
        p.setPen(QPen(FrameColour, 1.5));
        p.setBrush(QColor(255, 246, 249));
        p.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QImage face =
            KeyColourSeeThrough(BuiltinPicture(QString::fromLatin1(subs[i].picture), QSize(120, 160)));
        p.drawImage(QRect(left + 6, 5, 58, 78), face);
        QFont name(QStringLiteral("ＭＳ Ｐゴシック"));
        name.setPixelSize(13);
        name.setBold(true);
        p.setFont(name);
        p.setPen(QColor(64, 64, 64));
        p.drawText(QRect(left + 72, 30, 58, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(subs[i].name));
        name.setPixelSize(11);
        name.setItalic(true);
        p.setFont(name);
        p.setPen(QColor(176, 96, 40));
        p.drawText(QRect(left + 72, 50, 58, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(subs[i].latin));
    }
    return pic;
}

namespace {

// One label's look: index selects the Label1 element, and geometry is in pixels turned to twips by
// px.
struct CardText {
    int index;
    double x, y, w, h; // pixels
    const char* text;
    double points;
    bool bold, italic, underline;
    QColor colour;
};

const QColor DarkGrey(64, 64, 64);

} // namespace

Form13::Form13() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form13"));
    SetCaption(QStringLiteral("Profile"));
    Move(0, 0, 7710, 6405);

    Picture1 = new rt::PictureBox(this);
    Picture1->Move(120, 120, px(200), px(404));
    Picture1->SetPicture(ProfileSketchPicture());
    Picture2 = new rt::PictureBox(this);
    Picture2->Move(3540, 4500, px(256), px(96));
    Picture2->SetPicture(ProfileSubCharactersPicture());

    const QColor red(220, 20, 40), lightRed(255, 160, 170), brown(184, 96, 24);
    // Labels 2 and 3 hold the same name, the light one offset one pixel right and down. Label 1's
    // empty text is replaced below.
    const CardText texts[] = {
        {1, 222, 8, 284, 22, "", 11.25, true, true, true, DarkGrey},
        {4, 222, 36, 50, 18, "Name", 9.75, true, true, false, DarkGrey},
        {2, 272, 35, 90, 20, "メロウ", 9.75, true, false, false, red},
        {3, 273, 36, 90, 20, "メロウ", 9.75, true, false, false, lightRed},
        {8, 336, 36, 120, 18, "Merrow", 9.75, true, true, false, brown},
        {9, 236, 60, 84, 18, "身長 165cm", 9.75, true, true, false, DarkGrey},
        {10, 322, 60, 80, 18, "体重 46kg", 9.75, true, true, false, DarkGrey},
        {11, 404, 60, 100, 18, "B88 W55 H89", 9.75, true, true, false, DarkGrey},
        {12, 222, 86, 120, 18, "趣味など：", 9.75, true, true, false, DarkGrey},
        {13, 230, 106, 280, 84,
         "音楽鑑賞が主で、好きなのはジャズ、ラテン系の\nブラス楽器が”ビシッ！”と 効いたアップテンポな曲。\n "
         "他にアクセサリ関係の収集。\n"
         " 人見知りをしない性格で、あまり表情を表に出そうと\nしない",
         8.25, true, false, false, DarkGrey},
        {14, 222, 184, 140, 18, "作者から一言", 9, true, true, false, DarkGrey},
        {15, 230, 203, 280, 70,
         "作業をしばし忘れて見つめてしまうような女性を\n意識してみました。\n "
         "PCで作業をする楽しみが少しでも増えたら幸い\nです。",
         9, true, false, false, DarkGrey},
        {7, 236, 282, 240, 18, "Ｓｕｂ　Ｃｈａｒｕｃｔｏｒｅ", 9.75, true, true, true, DarkGrey},
    };
    // All sixteen labels are created hidden and empty first, so Label1(index) exists for any index
    // in the table. Labels 0, 5 and 6 stay hidden.
    for (int i = 0; i < 16; ++i) {
        auto* l = new rt::Label(this);
        l->setWordWrap(false);
        l->setStyleSheet(QStringLiteral("background: transparent;"));
        l->Move(0, 0, 0, 0);
        l->SetVisible(false);
        // Every label click closes the card through Label1_Click.
        l->Click = [this, i] { Label1_Click(i); };
        Label1.add(l);
    }
    for (const CardText& t : texts) {
        rt::Label* l = Label1(t.index);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPointSizeF(t.points);
        f.setBold(t.bold);
        f.setItalic(t.italic);
        f.setUnderline(t.underline);
        l->setFont(f);
        // The stylesheet is set whole, so the transparent background must be restated with the
        // colour.
        l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(t.colour.name()));
        l->SetCaption(QString::fromUtf8(t.text));
        l->Move(px(t.x), px(t.y), px(t.w), px(t.h));
        l->SetVisible(true);
    }
    // The heading carries its date at the right end.
    Label1(1)->setTextFormat(Qt::RichText);
    // Rich text lets a table set the title left and its date right. It is set after the loop,
    // which would otherwise overwrite it. Label 2 is then raised, because label 3 was created
    // after it and would otherwise cover it.
    Label1(1)->SetCaption(
        QStringLiteral("<table width=\"100%\" cellspacing=0 cellpadding=0><tr><td>Ｐｒｏｆｉｌｅ</td>"
                       "<td align=\"right\">Oct/1999</td></tr></table>"));
    // The red name lies over its light shadow.
    Label1(2)->raise();

    Picture1->Click = [this] { Picture1_Click(); };
    Picture2->Click = [this] { Picture2_Click(); };
}

void Form13::Form_Load() {
    const QRect screen = plat::services().screen->screenTwips();
    // Centres the card using the screen size in twips, the unit that Width and Height use.
    Move(screen.width() / 2.0 - Width() / 2.0, screen.height() / 2.0 - Height() / 2.0);
}

void Form13::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), CardColour);
    p.setPen(QPen(FrameColour, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void Form13::mouseReleaseEvent(QMouseEvent* e) {
    // Acts only when the release lands inside the card, so pressing and dragging off it does not
    // close it.
    if (rect().contains(e->position().toPoint())) Form_Click();
}

void Form13::Form_Click() {
    rt::unload<Form13>(rt::FormCode);
}
void Form13::Label1_Click(int) {
    Form_Click();
}
void Form13::Picture1_Click() {
    Form_Click();
}
void Form13::Picture2_Click() {
    Form_Click();
}

void ShowProfileCard() {
    Form13& card = rt::form<Form13>();
    // Option 8 is the always-on-top tick, so the card stays above an assistant that is kept on
    // top.
    if (OptionTicked(8)) plat::services().topmost->setTopmost(&card, true);
    // Raising before Show and activating after it brings the card to the front whether it is newly
    // built or already open.
    card.raise();
    card.Show();
    card.activateWindow();
}
