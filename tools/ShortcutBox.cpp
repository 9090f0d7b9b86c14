/*
 * Builds a window shaped by its picture, with three picture buttons in a row and a folder view
 * below them. Each button carries its box number, 1 to 3, into one shared set of press, move and
 * release handlers. A press records where the cursor and the window were, moves drag the window,
 * and a release that did not drag it past ClickSlack opens that box's folder. The drag state is
 * kept once for the whole window, so only one press at a time is tracked.
 */
#include "tools/ShortcutBox.h"

#include "core/SpeechBalloon.h"
#include "runtime/text/apppath.h"
#include "tools/FolderView.h"
#include "platform/builtinpictures.h"


#include <cstdlib>

namespace {

QImage picture(const QString& name, QSize size) { return BuiltinPicture(name, size); }

} // namespace

// For example, BoxFolder(2) is the "Box2" folder under the shortcut folder.
QString Form7::BoxFolder(int n) {
    return rt::appPath(QStringLiteral("\\ｼｮｰﾄｶｯﾄ\\Box%1").arg(n));
}

Form7::Form7() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form7"));
    SetCaption(QStringLiteral("ショートカットＢＯＸ"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    Move(0, 0, 4425, 3495);

    // The background picture gives the box its outline; the shaping itself happens at start.
    ysTransForm1 = new plat::TransFormControl(this);
    // Decoded when the box is first shown: most runs never open it.
    QSize size = builtin::PictureSize(QStringLiteral("shortcut_box.png"));
    if (!size.isValid()) size = {295, 233};
    ysTransForm1->PaintPictureLater([size] { return picture(QStringLiteral("shortcut_box.png"), size); }, size);
    ysTransForm1->SetEnabled(false);

    struct Design {
        rt::PictureBox** control;
        int box, left, width;
    };
    // Each entry's box number picks both its button picture and the folder it opens. The picture
    // width is the twips width divided by 15: 1575 / 15 gives 105 pixels wide by 25 high.
    for (const Design& d : {Design{&Command2, 1, 60, 1575}, Design{&Command1, 2, 1620, 1035},
                            Design{&Command3, 3, 2640, 1635}}) {
        auto* b = new rt::PictureBox(this);
        b->Move(d.left, 540, d.width, 375);
        b->SetPicture(picture(QStringLiteral("shortcut_button%1.png").arg(d.box), {d.width / 15, 25}));
        b->setCursor(Qt::PointingHandCursor);
        const int box = d.box;
        b->MouseDown = [this, box](int bt, int s, double x, double y) { Button_MouseDown(box, bt, s, x, y); };
        b->MouseMove = [this, box](int bt, int s, double x, double y) { Button_MouseMove(box, bt, s, x, y); };
        b->MouseUp = [this, box](int bt, int s, double x, double y) { Button_MouseUp(box, bt, s, x, y); };
        *d.control = b;
    }
    Command1->SetToolTipText(QStringLiteral("ショートカットＢＯＸに戻ります。"));

    WebBrowser1 = new FolderView(this);
    WebBrowser1->Move(60, 960, 4220, 2415);
    WebBrowser1->setFrameShape(QFrame::NoFrame);
}

// The box opens on the first folder.
void Form7::Form_Load() { WebBrowser1->Navigate(BoxFolder(1)); }

// Any number other than 1 or 2 gives the third button.
rt::PictureBox* Form7::buttonFor(int box) const {
    return box == 1 ? Command2 : box == 2 ? Command1 : Command3;
}

void Form7::Button_MouseDown(int box, int button, int, double x, double y) {
    // The pressed picture is drawn at the button's current size.
    buttonFor(box)->SetPicture(picture(QStringLiteral("shortcut_button%1_b.png").arg(box), buttonFor(box)->size()));
    pressX_ = x;
    pressY_ = y;
    pressLeft_ = Left();
    pressTop_ = Top();
    moved_ = 0;
    // A right press still records the drag start before it hides the window.
    if (button == 2) Hide();
}

void Form7::Button_MouseMove(int, int button, int, double x, double y) {
    if (button == 0) return;
    // The test comes before the move: the move that first carries the window past the slack
    // still counts as part of a click.
    if (std::abs(Left() - pressLeft_) > ClickSlack || std::abs(Top() - pressTop_) > ClickSlack) moved_ = 1;
    // x and y are in the button's coordinates, and the button moves with the window. The offset
    // from the press point is therefore how far the cursor went since the last move: pressed at
    // 100 and now at 130, the window shifts 30 to the right.
    Move(Left() + (x - pressX_), Top() + (y - pressY_));
}

void Form7::Button_MouseUp(int box, int, int, double, double) {
    buttonFor(box)->SetPicture(picture(QStringLiteral("shortcut_button%1.png").arg(box), buttonFor(box)->size()));
    // Navigate and then Refresh, so that a folder already shown is read again.
    if (moved_ == 0) {
        WebBrowser1->Navigate(BoxFolder(box));
        WebBrowser1->Refresh();
    }
    moved_ = 0;
}
