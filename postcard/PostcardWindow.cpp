/*
 * Builds the postcard window and carries out its buttons, working throughout in twips. The
 * constructor places every control in twips. Form_Load reads the print file for the offset and the
 * sender lines, then centres the window. Each click changes Picture1's labels or offset and calls
 * Refresh to repaint. paintClientArea draws the same face for the screen (scaled down by 15) and
 * for paper (the printer's page). The offset and the sender lines are written back by Command8 and
 * again whenever the window unloads.
 */
#include "postcard/PostcardWindow.h"

#include "core/SpeechBalloon.h"
#include "platform/services.h"
#include "postcard/CardPainter.h"
#include "postcard/PostcardPrintFile.h"
#include "postcard/PrintEngine.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Converts widget pixels to the twips the form and the painter work in; for example, 5640 twips /
// 15 = 376 pixels.
constexpr double TwipsPerPixel = 15;

// Font sizes are in points, but the place and size go to Move in twips, like every other control.
rt::CommandButton* button(QWidget* parent, const QString& caption, double l, double t, double w, double h,
                          double points = 9) {
    auto* b = new rt::CommandButton(parent, caption);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(points);
    b->setFont(f);
    b->Move(l, t, w, h);
    return b;
}

// Every label of the face but the postcode digits.
template <class F> void forAddressLabels(CardFace& f, F&& fn) {
    for (FaceLabel& l : f.Label2)
        fn(l);
    fn(f.Label3);
    fn(f.Label4);
    for (FaceLabel& l : f.Label5)
        fn(l);
    for (FaceLabel& l : f.Label6)
        fn(l);
    fn(f.Label7);
    for (FaceLabel& l : f.Label8)
        fn(l);
}

} // namespace

QImage PostcardFacePicture() {
    return BuiltinPicture(QStringLiteral("postcard_face.png"), QSize(378, 556));
}

add_print1::add_print1() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("add_print1"));
    installPostcardFonts();
    SetCaption(QStringLiteral("宛名印刷　（はがき）"));
    Move(0, 0, 5640, 8340);
    // A fixed frame with a close box only, and no taskbar button.
    setWindowFlags(Qt::Window | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Pins the client area to the form's twip size: 5640 / 15 = 376 and 8340 / 15 = 556 pixels.
    setFixedSize(qRound(5640 / TwipsPerPixel), qRound(8340 / TwipsPerPixel));
    setAutoFillBackground(false);

    // Picture2 keeps a copy so that Form_Load can put the picture back on Picture1 after it has
    // been emptied.
    Picture2 = PostcardFacePicture();
    Picture1.Picture = Picture2;

    // Command7 first, so that Command1 and Command2 lie above it.
    Command7 = button(this, QStringLiteral("印刷中止"), 0, 0, 1995, 315);
    Command1 = button(this, QStringLiteral("連名表示"), 0, 0, 975, 315);
    Command2 = button(this, QStringLiteral("テスト印刷"), 960, 0, 1035, 315);
    Command3 = button(this, QStringLiteral("印刷設定"), 1980, 0, 975, 315);
    Command6 = button(this, QStringLiteral("フォントサイズテスト"), 2940, 0, 1695, 315, 8.25);
    Command4 = button(this, QStringLiteral("閉じる"), 4620, 0, 1035, 315);
    // The array order is the index Command5_Click switches on: 0 up, 1 left, 2 right, 3 down, 4
    // back to the shipped offset.
    const struct {
        const char* caption;
        double left, top;
    } arrows[5] = {{"↑", 480, 660}, {"←", 120, 1020}, {"→", 840, 1020}, {"↓", 480, 1380}, {"戻", 480, 1020}};
    for (int i = 0; i < 5; ++i) {
        rt::CommandButton* b =
            button(this, QString::fromUtf8(arrows[i].caption), arrows[i].left, arrows[i].top, 375, 375);
        // Each lambda captures its own i, so one handler serves all five buttons.
        b->Click = [this, i] { Command5_Click(i); };
        Command5.add(b);
    }
    const double textSizes[3] = {9, 9, 11.25};
    const QString designTexts[3] = {QStringLiteral("○○県○○市○○町○○"),
                                    QStringLiteral("　　　　　　　０１２３４５６"),
                                    QStringLiteral("　　　○○　○○○")};
    // Three sender boxes stacked 300 twips apart from 7020 down. They stay hidden until a sender
    // label is clicked.
    for (int i = 0; i < 3; ++i) {
        auto* t = new rt::TextBox(this);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPointSizeF(textSizes[i]);
        t->setFont(f);
        t->Move(60, 7020 + 300 * i, 3615, 315);
        t->SetText(designTexts[i]);
        t->SetVisible(false);
        Text1.add(t);
    }
    // Shown only while the sender lines are being edited.
    Command8 = button(this, QStringLiteral("OK"), 3000, 7860, 675, 255);
    Command8->SetVisible(false);

    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Command6->Click = [this] { Command6_Click(); };
    Command7->Click = [this] { Command7_Click(); };
    Command8->Click = [this] { Command8_Click(); };
}

void add_print1::Form_Load() {
    // A missing or damaged file still yields the shipped values, so the loop below always has
    // three lines.
    const PostcardPrintSettings s = ReadPostcardPrintFile(PostcardPrintFilePath());
    Picture1.Left = s.left;
    Picture1.Top = s.top;
    Picture1.Picture = Picture2;
    SetAddressFont(currentPostcardSource().addressFontName());
    for (int i = 0; i < 3; ++i) {
        Text1(i)->SetText(s.sender[size_t(i)]);
        // The boxes keep the lines as typed; the labels get the vertical form that the card draws.
        face().Label8[size_t(i)].caption = ToVerticalText(s.sender[size_t(i)]);
    }
    // Where a new window goes: the middle of the work area.
    const QRect area = plat::services().screen->workAreaTwips();
    // Worked example: a work area 28800 twips wide gives left = area.left + (28800 − 5640) / 2 =
    // area.left + 11580.
    Move(area.left() + (area.width() - Width()) / 2.0, area.top() + (area.height() - Height()) / 2.0);
}

void add_print1::SetAddressFont(const QString& name) {
    const QString font = name.isEmpty() ? CardDesignFont : name;
    // Label1, the postcode digits, keeps its own font.
    forAddressLabels(face(), [&font](FaceLabel& l) { l.fontName = font; });
    Refresh();
}

// Saves what is on screen: the canvas offset and the boxes' text, not the labels' vertical
// captions. A failed write is reported but does not stop the caller.
void add_print1::writePrintFile() {
    PostcardPrintSettings s;
    s.left = Picture1.Left;
    s.top = Picture1.Top;
    for (int i = 0; i < 3; ++i)
        s.sender[size_t(i)] = Text1(i)->Text();
    QString error;
    if (!WritePostcardPrintFile(PostcardPrintFilePath(), s, &error))
        plat::services().messageBoxes->show(
            QStringLiteral("はがきの印刷設定を保存できませんでした。\r\n") + error, plat::mb::Exclamation);
}

// Stops the running engine's timer, if there is one, before saving; every way of unloading passes
// through here, so the offset is stored each time.
void add_print1::Form_QueryUnload(int&, int) {
    if (PostcardPrintEngine* engine = PostcardPrintEngine::current()) engine->Timer1.SetEnabled(false);
    writePrintFile();
}

void add_print1::Command1_Click() {
    CardFace& f = face();
    // A non-empty Label4 means the single-name layout is showing, so the click switches to joint
    // names; otherwise it switches back.
    const bool toJoint = !f.Label4.caption.isEmpty();
    f.Label2[0].caption = QStringLiteral("住所１　５６７８９０１２３４５６７８９");
    f.Label2[1].caption = QStringLiteral("住所２　５６７８９０１２３４５６７８９");
    f.Label2[2].caption = QStringLiteral("住所３　５６７８９０１２３４５６７８９");
    f.Label3.caption = QStringLiteral("社名　４５６７８９０");
    if (toJoint) {
        f.Label4.caption.clear();
        f.Label7.caption.clear();
        for (int i = 0; i < 5; ++i)
            f.Label5[size_t(i)].caption = QStringLiteral("連名%1　５６７８").arg(QChar(0xFF11 + i));
        // Only one of the two Label6 entries shows at a time, matching the layout in use.
        f.Label6[0].visible = false;
        f.Label6[1].visible = true;
        Command1->SetCaption(QStringLiteral("連名非表示"));
    } else {
        f.Label4.caption = QStringLiteral("氏名３４５６");
        f.Label7.caption = QStringLiteral("役職　４５６７");
        for (FaceLabel& l : f.Label5)
            l.caption.clear();
        f.Label6[0].visible = true;
        f.Label6[1].visible = false;
        Command1->SetCaption(QStringLiteral("連名表示"));
    }
    Refresh();
}

// Checks each of the three sender labels against the rows its height holds; the limit in the
// message is rowsThatFit for that label.
QString add_print1::senderOverflow() {
    static const char* const names[3] = {"住所", "郵便番号", "氏名"};
    QString text;
    for (int i = 0; i < 3; ++i) {
        const FaceLabel& l = face().Label8[size_t(i)];
        if (!captionFits(l))
            text += QStringLiteral("差出人の%1がはがきに入りきりません（%2文字まで）。\r\n")
                        .arg(QString::fromUtf8(names[i]))
                        .arg(rowsThatFit(l));
    }
    // The closing sentence is added only when at least one line overflowed.
    if (!text.isEmpty()) text += QStringLiteral("入りきらない文字は印刷されません。");
    return text;
}

void add_print1::warnOfSenderOverflow() {
    const QString text = senderOverflow();
    if (!text.isEmpty()) plat::services().messageBoxes->show(text, plat::mb::Exclamation);
}

void add_print1::Command2_Click() {
    // The sender lines the card cannot hold are told before the paper shows it.
    warnOfSenderOverflow();
    QString error;
    // A test print that fails says so; the set-up is the place to mend it.
    if (!printWindow(&error))
        plat::services().messageBoxes->show(QStringLiteral("テスト印刷ができませんでした。\r\n") + error,
                                            plat::mb::Exclamation);
}

void add_print1::Command3_Click() {
    plat::services().printer->setUp(this);
}

void add_print1::Command4_Click() {
    rt::unloadForm(this, rt::FormCode);
}

// Each press moves the offset one twip. The bound is tested before the step, so an offset inside
// the accepted range never leaves it.
void add_print1::Command5_Click(int index) {
    // The arrows stop before some text of the card would go off its edge: such an offset
    // would print cut off, and the file does not take it back.
    const PostcardOffsetRange range = AcceptedPostcardOffsets();
    switch (index) {
    case 0:
        if (Picture1.Top - 1 >= range.minTop) Picture1.Top -= 1;
        break;
    case 1:
        if (Picture1.Left - 1 >= range.minLeft) Picture1.Left -= 1;
        break;
    case 2:
        if (Picture1.Left + 1 <= range.maxLeft) Picture1.Left += 1;
        break;
    case 3:
        if (Picture1.Top + 1 <= range.maxTop) Picture1.Top += 1;
        break;
    case 4:
        // Matches the defaults of PostcardPrintSettings.
        Picture1.Top = -30;
        Picture1.Left = -60;
        break;
    }
    Refresh();
}

void add_print1::Command6_Click() {
    struct Preset {
        QStringList address;
        double addressSize;
        QString company;
        double companySize;
        QString name;
        double nameSize, jointSize, honorific0, honorific1;
    };
    const QStringList longAddress{QStringLiteral("住所１　５６７８９０１２３４５６７８９"),
                                  QStringLiteral("住所２　５６７８９０１２３４５６７８"),
                                  QStringLiteral("住所３　５６７８９０１２３４５６７８")};
    const QString longCompany = QStringLiteral("社名　４５６７８９０１２３４");
    Preset p;
    // The current name size picks the next preset, so repeated clicks cycle the name size 24 → 36
    // → 26 → 24; any other size goes to 24.
    const double now = face().Label4.size;
    if (now == 24)
        p = {{QStringLiteral("住所１　５６７８９０１２３４５"),
              QStringLiteral("住所２　５６７８９０１２３４５"),
              QStringLiteral("住所３　５６７８９０１２３４５")},
             18,
             QStringLiteral("社名　４５６７８９０１２"),
             22,
             QStringLiteral("氏名３４５６"),
             36,
             26,
             26,
             26};
    else if (now == 36)
        p = {longAddress, 14, longCompany, 20, QStringLiteral("氏名３４５６７８"), 26, 24, 26, 24};
    else
        p = {longAddress, 14, longCompany, 20, QStringLiteral("氏名３４５６７８９"), 24, 24, 24, 24};

    CardFace& f = face();
    for (int i = 0; i < 3; ++i)
        f.Label2[size_t(i)].caption = p.address[i];
    f.Label3.caption = p.company;
    // Command1's caption shows which layout is active: anything but "連名表示" means joint names are
    // on screen.
    if (Command1->Caption() != QStringLiteral("連名表示")) {
        f.Label7.caption.clear();
        f.Label4.caption.clear();
        for (FaceLabel& l : f.Label5)
            l.caption = p.name;
    } else {
        f.Label7.caption = QStringLiteral("役職　４５６７８");
        f.Label4.caption = p.name;
        for (FaceLabel& l : f.Label5)
            l.caption.clear();
    }
    for (FaceLabel& l : f.Label2)
        l.size = p.addressSize;
    f.Label3.size = p.companySize;
    f.Label4.size = p.nameSize;
    for (FaceLabel& l : f.Label5)
        l.size = p.jointSize;
    f.Label6[0].size = p.honorific0;
    f.Label6[1].size = p.honorific1;
    // Sizes are set first, then the captions are turned into vertical text.
    for (FaceLabel& l : f.Label2)
        l.caption = ToVerticalText(l.caption);
    f.Label3.caption = ToVerticalText(f.Label3.caption);
    f.Label4.caption = ToVerticalText(f.Label4.caption);
    for (FaceLabel& l : f.Label5)
        l.caption = ToVerticalText(l.caption);
    Refresh();
}

void add_print1::Command7_Click() {
    // Stops the running engine's timer, if any, before the window unloads.
    if (PostcardPrintEngine* engine = PostcardPrintEngine::current()) engine->Timer1.SetEnabled(false);
    rt::unloadForm(this, rt::FormCode);
}

void add_print1::Label8_Click(int) {
    // Clicks on the sender labels are ignored while Command1 is hidden.
    if (!Command1->Visible()) return;
    // Rereads the file, so the boxes open on the saved lines rather than on edits left from an
    // earlier session.
    const PostcardPrintSettings s = ReadPostcardPrintFile(PostcardPrintFilePath());
    for (int i = 0; i < 3; ++i) {
        Text1(i)->SetText(s.sender[size_t(i)]);
        Text1(i)->SetVisible(true);
        face().Label8[size_t(i)].caption = ToVerticalText(s.sender[size_t(i)]);
    }
    Command8->SetVisible(true);
    Text1(0)->SetFocus();
    Refresh();
}

void add_print1::Command8_Click() {
    for (int i = 0; i < 3; ++i)
        Text1(i)->SetVisible(false);
    Command8->SetVisible(false);
    // Saves before the labels change, so the file holds exactly what the boxes show.
    writePrintFile();
    for (int i = 0; i < 3; ++i)
        face().Label8[size_t(i)].caption = ToVerticalText(Text1(i)->Text());
    Refresh();
    // Warns after the repaint, so the overflowing card is already visible behind the message.
    warnOfSenderOverflow();
}

void add_print1::paintClientArea(QPainter& p, bool onPaper) {
    if (!onPaper) p.fillRect(QRectF(0, 0, Width(), Height()), palette().window());
    p.save();
    // Moving the painter by the offset moves every label together with the picture; this is how
    // the offset shifts the print.
    p.translate(Picture1.Left, Picture1.Top);
    if (!Picture1.Picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched from pixels to twips: 378 × 15 = 5670 twips wide.
        p.drawImage(
            QRectF(0, 0, Picture1.Picture.width() * TwipsPerPixel, Picture1.Picture.height() * TwipsPerPixel),
            Picture1.Picture);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintCardFace(p, Picture1.face);
    p.restore();
    // On screen the child widgets paint themselves, so only paper needs the loop below.
    if (!onPaper) return;
    // On paper the buttons and boxes that are showing go too, as the window stands.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(this)) continue;
        p.save();
        // Children paint in pixels, so each one is placed at its twip position and scaled up by
        // 15.
        p.translate(child->x() * TwipsPerPixel, child->y() * TwipsPerPixel);
        p.scale(TwipsPerPixel, TwipsPerPixel);
        child->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
    }
}

bool add_print1::printWindow(QString* error) {
    // Paints one page of PostcardPageMm, with the same routine the screen uses.
    return plat::services().printer->printPage(
        PostcardPageMm, [this](QPainter& p) { paintClientArea(p, true); }, error);
}

void add_print1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // After this scale, the twip coordinates from paintClientArea land on widget pixels.
    p.scale(1 / TwipsPerPixel, 1 / TwipsPerPixel);
    paintClientArea(p, false);
}

void add_print1::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Turns the click into card-face twips, undoing the window scale and the offset.
    const double x = e->position().x() * TwipsPerPixel - Picture1.Left;
    const double y = e->position().y() * TwipsPerPixel - Picture1.Top;
    for (const FaceLabel& l : face().Label8)
        if (l.visible && x >= l.left && x < l.right() && y >= l.top && y < l.top + l.height) {
            // The label's position within Label8 is the sender index Label8_Click expects.
            Label8_Click(int(&l - face().Label8.data()));
            return;
        }
}

void AddressFontChanged(const QString& name) {
    // A window that is not loaded will read the font when it next loads, in Form_Load.
    if (!rt::isLoaded<add_print1>()) return;
    add_print1& w = rt::form<add_print1>();
    if (w.Visible())
        w.SetAddressFont(name);
    else
        rt::unload<add_print1>(rt::FormCode);
}
