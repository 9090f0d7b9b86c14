#include "core/LauncherBar.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"

#include "core/AssistantWindow.h"
#include "core/SpeechBalloon.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/services.h"

#include <QPainter>


namespace {

// The six item buttons wear one picture: the see-through copy made for the first is shared
// by the others instead of being made six times.
QImage sharedSeeThrough(const QImage& pic) {
    static qint64 key = 0;
    static QImage made;
    if (pic.cacheKey() != key) {
        made = KeyColourSeeThrough(pic);
        key = pic.cacheKey();
    }
    return made;
}

// A picture control that lets the bar show through where its picture has the key
// colour: the buttons and tabs lie over the bar's strip, and keyed corners would show
// as magenta there.
// With `fit`, a picture of another size (a panel skin's item button) is drawn to the
// control's size instead of being cut off.
template <class Base> class SeeThrough : public Base {
  public:
    explicit SeeThrough(QWidget* parent, bool fit = false) : Base(parent), fit_(fit) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        const QImage& pic = this->Picture();
        if (pic.isNull()) return;
        if (pic.cacheKey() != shownKey_) {
            shown_ = sharedSeeThrough(pic);
            shownKey_ = pic.cacheKey();
        }
        QPainter p(this);
        if (fit_ && shown_.size() != this->size()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(this->rect(), shown_);
        } else {
            p.drawImage(0, 0, shown_);
        }
    }

  private:
    bool fit_;
    QImage shown_;
    qint64 shownKey_ = 0;
};

QImage builtin(const char* name, QSize size) {
    return BuiltinPicture(QString::fromLatin1(name), size);
}

// The item button pictures of the active command panel, when the chosen layout has a
// panel and its skin gave it pictures.
bool panelButtonImages(QImage& normal, QImage& pressed) {
    return CallHook<bool>(Hooks().panelButtonImages, normal, pressed);
}

} // namespace

QImage LauncherButtonPicture(bool pressed) {
    return pressed ? builtin("launcher_button_b.png", {87, 33}) : builtin("launcher_button.png", {87, 33});
}

bool StartLauncherTarget(int index, QString* error) {
    const QString target = Module().LauncherItems[size_t(index + 6)];
    // Targets are command lines like "mousepad" or "xdg-open ."; a relative path means
    // the installation folder, as it did when the target was written.
    return plat::services().launcher->start(target, AppFolder(), error);
}

Form25::Form25() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form25"));
    SetCaption(QStringLiteral("Merrowin ランチャ"));
    // The bar slides almost wholly off the screen's edge, which a window manager would
    // not allow a window it manages (openbox keeps a tenth of it on the screen).
    setWindowFlag(Qt::X11BypassWindowManagerHint);
    Move(0, 0, BarWidth, BarHeight);

    ysTransForm1 = new plat::TransFormControl(this);
    ysTransForm1->PaintPicture(builtin("launcher_bar.png", {586, 36}));

    Command1 = new SeeThrough<rt::PictureButton>(this);
    Command1->Move(-105, 0, 675, 555);
    Command1->SetPictures(builtin("launcher_tab_open.png", {45, 37}),
                          builtin("launcher_tab_open_b.png", {45, 37}));
    Command1->SetToolTipText(QStringLiteral("ランチャを開く"));
    Command2 = new SeeThrough<rt::PictureButton>(this);
    Command2->Move(-105, 0, 675, 555);
    Command2->SetPictures(builtin("launcher_tab_close.png", {45, 37}),
                          builtin("launcher_tab_close_b.png", {45, 37}));
    Command2->SetToolTipText(QStringLiteral("ランチャをしまう"));
    Command2->SetVisible(false);

    for (int i = 0; i < 2; ++i) {
        auto* holder = new rt::PictureBox(this);
        holder->Move(0, 0, 1300, 495);
        holder->SetVisible(false);
        Picture2.add(holder);
    }
    Picture2(0)->SetPicture(LauncherButtonPicture(false));
    Picture2(1)->SetPicture(LauncherButtonPicture(true));

    for (int i = 0; i < 6; ++i) {
        auto* button = new SeeThrough<rt::PictureBox>(this, true);
        button->Move(630 + 1320 * i, 75, 1300, 495);
        button->setCursor(Qt::PointingHandCursor);
        auto* title = new rt::Label(button);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setAttribute(Qt::WA_TranslucentBackground);
        title->setContentsMargins(3, 0, 3, 0);
        title->Move(0, 120, 1300, 300);
        // A long title stays inside its own button.
        title->SetElided(true);
        button->MouseDown = [this, i](int b, int s, double x, double y) {
            Picture1_MouseDown(i, b, s, x, y);
        };
        button->MouseUp = [this, i](int b, int s, double x, double y) { Picture1_MouseUp(i, b, s, x, y); };
        title->MouseDown = button->MouseDown;
        title->MouseUp = button->MouseUp;
        Picture1.add(button);
        Label1.add(title);
    }

    Command1->Action = [this] { Command1_Click(); };
    Command2->Action = [this] { Command2_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    ysTransForm1->MouseDown = [this](int b, int s, double x, double y) {
        ysTransForm1_MouseDown(b, s, x, y);
    };
    ysTransForm1->MouseMove = [this](int b, int s, double x, double y) {
        ysTransForm1_MouseMove(b, s, x, y);
    };
}

void Form25::Form_Load() {
    auto& m = Module();
    // 1. The panel's skin lends the buttons its item pictures.
    QImage normal, pressed;
    if (panelButtonImages(normal, pressed)) {
        Picture2(0)->SetPicture(normal);
        Picture2(1)->SetPicture(pressed);
    }
    FitCaptionColours();
    // 2. The bar is its strip, the open tab and the buttons.
    ysTransForm1->TransForm(true);
    // 3.
    if (OptionTicked(8)) plat::services().topmost->setTopmost(this, true);
    // 4. Titles and pictures.
    const QString font = UiFontName();
    for (int i = 0; i < 6; ++i) {
        QFont f = Label1(i)->font();
        f.setFamily(font);
        f.setPointSizeF(8);
        Label1(i)->setFont(f);
    }
    ShowLauncherTitles();
    for (int i = 0; i < 6; ++i)
        Picture1(i)->SetPicture(Picture2(0)->Picture());
    // 5. Always against the right edge; the top where the user left it, when asked.
    const QRect screen = plat::services().screen->screenTwips();
    SetTop(OptionTick(1) != 0 ? m.LauncherBarHome.Top : screen.height() - 2000);
    SetLeft(screen.width() - Width());
    // 6., 7. Shown fully for a moment, then the slide timer takes it out; from now on
    // she answers clicks.
    Show();
    // The window manager keeps no layer for the bar: shown, it would stand above every
    // window until the program ends, whatever the option says.
    if (!OptionTicked(8)) plat::services().topmost->setTopmost(this, false);
    rt::form<Form1>().ysTransForm1->SetEnabled(true);
}

void Form25::ShowLauncherTitles() {
    for (int i = 0; i < 6; ++i)
        Label1(i)->SetCaption(Module().LauncherItems[size_t(i)]);
}

void Form25::FitCaptionColours() {
    // Dark faces get light captions and light faces dark ones, as on the command panel.
    const QImage face = Picture2(0)->Picture();
    const QColor c = CallHook<QColor>(Hooks().captionColourFor, face, QRect(8, 8, qMax(1, face.width() - 16), 12));
    for (int i = 0; i < 6; ++i)
        CallHook(Hooks().setCaptionColour, Label1(i), c);
}

void Form25::SetButtonImages(const QImage& normal, const QImage& pressed) {
    Picture2(0)->SetPicture(normal);
    Picture2(1)->SetPicture(pressed);
    FitCaptionColours();
    ShowLauncherTitles();
    for (int i = 0; i < 6; ++i)
        Picture1(i)->SetPicture(normal);
}

void Form25::Command1_Click() {
    Timer1.SetEnabled(true);
    Command2->SetVisible(true);
}

void Form25::Command2_Click() {
    Timer1.SetEnabled(true);
    Command2->SetVisible(false);
}

void Form25::Timer1_Timer() {
    const int screenWidth = plat::services().screen->screenTwips().width();
    if (Command2->Visible()) {
        if (Left() > screenWidth - Width()) {
            SetLeft(Left() - SlideStep);
        } else {
            SetLeft(screenWidth - Width());
            Timer1.SetEnabled(false);
        }
    } else {
        if (Left() < screenWidth - ClosedShowing) {
            SetLeft(Left() + SlideStep);
        } else {
            SetLeft(screenWidth - ClosedShowing);
            Timer1.SetEnabled(false);
        }
    }
}

void Form25::Picture1_MouseDown(int i, int, int, double, double) {
    // A second mouse button pressed while one is held belongs to the same press.
    if (pressedIndex_ >= 0) return;
    pressedIndex_ = i;
    pressedCaption_ = Label1(i)->Caption();
    const bool hasTarget = !Module().LauncherItems[size_t(i + 6)].trimmed().isEmpty();
    Label1(i)->SetCaption(hasTarget ? QStringLiteral("go") : QStringLiteral("×"));
    Picture1(i)->SetPicture(Picture2(1)->Picture());
}

void Form25::Picture1_MouseUp(int i, int, int, double, double) {
    if (pressedIndex_ != i) return;
    pressedIndex_ = -1;
    Picture1(i)->SetPicture(Picture2(0)->Picture());
    const QString target = Module().LauncherItems[size_t(i + 6)];
    if (target.trimmed().isEmpty()) return; // a slot without a program keeps its "×"
    const QString title = pressedCaption_;
    Label1(i)->SetCaption(title);
    QString error;
    if (StartLauncherTarget(i, &error)) {
        QueueMessage(QStringLiteral("1601"), {title});
    } else {
        // She must not announce a start that did not happen; the user learns what failed.
        plat::services().messageBoxes->show(
            QStringLiteral("「%1」を起動できませんでした。\n%2").arg(target, error), plat::mb::Exclamation);
    }
}

void Form25::ysTransForm1_MouseDown(int, int, double, double y) {
    dragStartY_ = y;
}

void Form25::ysTransForm1_MouseMove(int button, int, double, double y) {
    if (button == 1) SetTop(Top() + (y - dragStartY_));
}
