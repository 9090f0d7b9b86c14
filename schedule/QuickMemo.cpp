#include "schedule/QuickMemo.h"

#include "core/FirstPlaces.h"
#include "core/AssistantState.h"
#include "core/SpeechBalloon.h"
#include "core/OptionStore.h"
#include "platform/services.h"

#include <QEvent>
#include <QPlainTextEdit>

namespace {

QImage picture(const char* name, QSize size) {
    return KeyColourSeeThrough(BuiltinPicture(QString::fromLatin1(name), size));
}

} // namespace

MultiText::MultiText() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("MultiText"));
    SetCaption(QStringLiteral("ちょこっとメモ"));
    // The closed drawer lies almost wholly past the screen's edge, where a window manager
    // would not leave a window it manages.
    setWindowFlag(Qt::X11BypassWindowManagerHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    Move(-9000, -9000, DrawerWidth, DrawerHeight);

    ysTransForm1 = new plat::TransFormControl(this);
    ysTransForm1->PaintPicture(BuiltinPicture(QStringLiteral("quickmemo_drawer.png"), QSize(342, 346)));

    Image2 = new rt::Image(this);
    Image2->Move(-3000, 0, 450, 600);
    Image2->SetPicture(picture("quickmemo_tab_b.png", {30, 40}));
    Image2->SetVisible(false);
    Image3 = new rt::Image(this);
    Image3->Move(-3000, 700, 450, 600);
    Image3->SetPicture(picture("quickmemo_tab.png", {30, 40}));
    Image3->SetVisible(false);

    Image4 = new rt::Image(this);
    Image4->Move(945, 600, 4065, 4470);
    Image4->SetPicture(picture("quickmemo_frame.png", {271, 298}));
    pictureOrder_.push_back(Image4);

    QFont pageFont(QStringLiteral("ＭＳ Ｐゴシック"));
    pageFont.setPointSizeF(9);
    for (int i = 0; i < PageCount; ++i) {
        auto* tab = new rt::Image(this);
        tab->Move(585, 690 + 660 * i, 450, 600);
        tab->setCursor(Qt::PointingHandCursor);
        tab->SetToolTipText(QStringLiteral("ページ %1").arg(i));
        // The page's number on its tab, the same a fresh page starts with; clicks go through to the tab.
        auto* number = new QLabel(QString::number(i), tab);
        number->setGeometry(8, 0, 22, 40);
        number->setAlignment(Qt::AlignCenter);
        number->setStyleSheet(QStringLiteral("color: #6a4220; background: transparent; font-weight: bold;"));
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        tab->Click = [this, i] { Image1_Click(i); };
        Image1.add(tab);
        pictureOrder_.push_back(tab);

        auto* page = new rt::TextBox(this, true);
        page->Move(1005, 675, 3975, 4335);
        QPlainTextEdit* edit = page->textEdit();
        edit->setFrameShape(QFrame::NoFrame);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setFont(pageFont);
        edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffdf2; color: #3a2a1a; }"));
        edit->viewport()->installEventFilter(this);
        Text1.add(page);
        pageOrder_.push_back(i);
    }

    Command2 = new rt::PictureButton(this);
    Command2->Move(-90, 105, 675, 675);
    Command2->SetPictures(picture("quickmemo_open.png", {45, 45}), picture("quickmemo_open.png", {45, 45}));
    Command2->SetToolTipText(QStringLiteral("メモを引き出す"));
    Command2->setCursor(Qt::PointingHandCursor);
    Command3 = new rt::PictureButton(this);
    Command3->Move(-90, 105, 675, 675);
    Command3->SetPictures(picture("quickmemo_close.png", {45, 45}), picture("quickmemo_close.png", {45, 45}));
    Command3->SetToolTipText(QStringLiteral("メモをしまう"));
    Command3->setCursor(Qt::PointingHandCursor);
    Command3->SetVisible(false);
    restack();

    Command2->Action = [this] { Command2_Click(); };
    Command3->Action = [this] { Command3_Click(); };
    ysTransForm1->MouseDown = [this](int b, int s, double x, double y) { Form_MouseDown(b, s, x, y); };
    ysTransForm1->MouseMove = [this](int b, int s, double x, double y) { Form_MouseMove(b, s, x, y); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void MultiText::Form_Load() {
    auto& m = Module();
    // The shipped settings have no open place yet (0): it opens beside her first place.
    if (m.QuickMemoLeft == 0) m.QuickMemoLeft = FirstQuickMemoLeft(Width());
    // 1.
    ysTransForm1->TransForm(false);
    // 2. Every tab at the back, page 0 in front.
    for (int i = PageCount - 1; i >= 0; --i) {
        Image1(i)->SetPicture(Image3->Picture());
        ZOrderPicture(Image1(i));
        ZOrderPage(i);
    }
    // 3. Each page starts with its own number.
    for (int i = 0; i < PageCount; ++i)
        Text1(i)->SetText(QString::number(i));
    // 4.
    Image1(0)->SetPicture(Image2->Picture());
    ZOrderPicture(Image4);
    ZOrderPicture(Image1(0));
    // 5. Read only here: a later change of the option leaves the drawer as it is.
    plat::services().topmost->setTopmost(this, OptionTicked(8));
    // 6. Fully shown at the right edge, from where the slide timer closes it.
    const QRect screen = plat::services().screen->screenTwips();
    SetLeft(screen.width() - Width());
    SetTop(OptionTicked(1) ? m.QuickMemoTop : screen.height() / 2.0 - Height() / 2.0);
}

void MultiText::Command2_Click() {
    Timer1.SetEnabled(true);
    Command3->SetVisible(true);
    Command3->raise();
}

void MultiText::Command3_Click() {
    Timer1.SetEnabled(true);
    Command3->SetVisible(false);
}

void MultiText::Image1_Click(int index) {
    ZOrderPage(index);
    for (int i = PageCount - 1; i >= 0; --i) {
        Image1(i)->SetPicture(Image3->Picture());
        ZOrderPicture(Image1(i));
    }
    ZOrderPicture(Image4);
    Image1(index)->SetPicture(Image2->Picture());
    ZOrderPicture(Image1(index));
    Text1(index)->SetFocus();
}

void MultiText::Form_MouseDown(int, int, double x, double y) {
    grabX_ = x;
    grabY_ = y;
}

void MultiText::Form_MouseMove(int button, int, double x, double y) {
    if (button != 1) return;
    // The pointer's offset and the window's place in the same unit, so the drawer follows
    // the pointer.
    SetTop(Top() + (y - grabY_));
    SetLeft(Left() + (x - grabX_));
    Module().QuickMemoLeft = Left();
}

void MultiText::Timer1_Timer() {
    const double sw = plat::services().screen->screenTwips().width();
    const double open = Module().QuickMemoLeft;
    if (Command3->Visible()) {
        if (open > sw - Width()) {
            // The stored place would leave part of the drawer past the edge: stop flush with it.
            if (Left() + Width() <= sw) {
                SetLeft(sw - Width());
                Timer1.SetEnabled(false);
            } else {
                SetLeft(Left() - SlideStep);
            }
        } else if (Left() <= open) {
            SetLeft(open);
            Timer1.SetEnabled(false);
        } else {
            SetLeft(Left() - SlideStep);
        }
    } else if (Left() + ClosedShowing >= sw) {
        SetLeft(sw - ClosedShowing);
        Timer1.SetEnabled(false);
    } else {
        SetLeft(Left() + SlideStep);
    }
}

void MultiText::ZOrderPage(int index) {
    std::erase(pageOrder_, index);
    pageOrder_.push_back(index);
    restack();
}

void MultiText::ZOrderPicture(rt::Image* p) {
    std::erase(pictureOrder_, p);
    pictureOrder_.push_back(p);
    restack();
}

void MultiText::restack() {
    for (rt::Image* p : pictureOrder_) p->raise();
    for (int i : pageOrder_) Text1(i)->raise();
    Command2->raise();
    Command3->raise();
}

int MultiText::FrontPage() const {
    int front = -1;
    for (QObject* o : children())
        for (int i = 0; i < Text1.size(); ++i)
            if (o == Text1(i)) front = i;
    return front;
}

int MultiText::FrontTab() const {
    int front = -1;
    for (QObject* o : children()) {
        if (o == Image4) front = -1;
        for (int i = 0; i < Image1.size(); ++i)
            if (o == Image1(i)) front = i;
    }
    return front;
}

bool MultiText::eventFilter(QObject* watched, QEvent* event) {
    // Outside the window manager's care the drawer gets the keyboard only when it asks.
    if (event->type() == QEvent::MouseButtonPress) activateWindow();
    return rt::Form::eventFilter(watched, event);
}
