// The file organizer window: its two views, the view switch, the close rule, the folder
// small window's buttons and the growing lists. The units live in TransferUnits.cpp.

#include "tools/FileOrganizer.h"

#include "core/MessageTable.h"
#include "platform/services.h"
#include "platform/transform.h"
#include "tools/FolderWindow.h"
#include "tools/FolderView.h"
#include "tools/SimpleBrowser.h"
#include "platform/builtinpictures.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QStorageInfo>

namespace {

// Heights in twips: a destination folder list is 930 high at rest and 1770 while hovered.
// ListMouseMove compares against the rest values to tell whether a list is open.
constexpr int kDestHeight = 930, kDestOpen = 1770;
// The watched folder list rests at 300 and the three file lists at 270; both kinds open to 2000.
constexpr int kWatchedHeight = 300, kFileHeight = 270, kListOpen = 2000;

QImage backgroundPicture() {
    return builtin::Picture(QStringLiteral("organizer_back.png"));
}

QFont boldFont(int points, bool italic = false) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"), points);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

} // namespace

QString mountPointOf(const QString& path) {
    const QStorageInfo s(path);
    return s.isValid() ? s.rootPath() : QString();
}

// The picture is painted first so the lines lie over it. Integer division rounds each twip value
// down to whole pixels, for example 1260 / 15 = 84.
void TransferPanel::paintEvent(QPaintEvent* e) {
    rt::PictureBox::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(QColor(96, 80, 140), 2));
    // From the watched folder's lists down to the three units' columns (twips / 15).
    p.drawLine(1260 / 15, 2220 / 15, 1680 / 15, 2880 / 15);
    p.drawLine(1740 / 15, 1920 / 15, 4140 / 15, 2880 / 15);
    p.drawLine(2280 / 15, 1620 / 15, 6600 / 15, 2880 / 15);
    // The speed and rename table.
    p.setPen(QPen(QColor(150, 140, 180), 1));
    // The lines at 570, 930 and 1290 bound the three unit rows, whose labels, sliders and boxes
    // sit at 600 + 360 n, just below each line. The columns at 3480, 4080 and 6240 lie just left
    // of the row label, the slider and the rename box.
    for (int y : {330, 570, 930, 1290, 1620})
        p.drawLine(3480 / 15, y / 15, 7560 / 15, y / 15);
    for (int x : {3480, 4080, 6240})
        p.drawLine(x / 15, 330 / 15, x / 15, 1620 / 15);
}

// Both views are built before the timers and hooks below, because those read files_ and checks_,
// which buildTransferView fills.
Form8::Form8() : rt::Form(Border::Dialog), Timer1(0, true), Timer2(0, true), Timer3(0, true) {
    setObjectName(QStringLiteral("Form8"));
    SetCaption(QStringLiteral("ファイル整理設定画面"));
    Move(0, 0, 7650, 5880);
    buildFolderTopView();
    buildTransferView();
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
    // A unit with nothing to move rests until something could give it work: a notice from
    // the watched folder, a name coming into its list, its watch box, its folders.
    for (int n = 0; n < 3; ++n) {
        // n is captured by value, so each timer asks about its own unit. A new name in a unit's
        // list, or a change of its watch box, wakes that unit's timer only.
        timer(n).idle = [this, n] { return unitIdle(n); };
        connect(files_[size_t(n)]->model(), &QAbstractItemModel::rowsInserted, this,
                [this, n] { timer(n).wake(); });
        connect(checks_[size_t(n)], &QCheckBox::stateChanged, this, [this, n] { timer(n).wake(); });
    }
    // The folder's notices are taken as they come while a unit runs: a unit whose list
    // gains a name is woken by it, the others sleep on. While no unit runs they wait for
    // the next tick, as they always did.
    listing_.onNotice([this] {
        if (!Timer1.running() && !Timer2.running() && !Timer3.running()) return;
        // A true result means the notice was handled by following the folder; only a false one
        // wakes all three units.
        if (followNotices()) return;
        // The kernel lost sight of the folder: the units look at its stamp at every tick.
        for (int n = 0; n < 3; ++n)
            timer(n).wake();
    });
}

Form8::~Form8() = default;

// Index 4 of drives_ and dirs_ holds this view's pair, so DriveChange and DirChange serve both
// views with one numbering.
void Form8::buildFolderTopView() {
    Label11 = new rt::Label(this, folderTopCaption());
    Label11->setFont(boldFont(12, true));
    Label11->Move(120, 120, 4275, 315);
    Command8 = new rt::CommandButton(this, QStringLiteral("?"));
    Command8->setFont(boldFont(9));
    Command8->setStyleSheet(QStringLiteral("color: rgb(128,128,255);"));
    Command8->Move(5520, 120, 255, 255);
    Command8->Click = [this] { Command8_Click(); };
    Command2 = new rt::CommandButton(this, QStringLiteral("機能切替"));
    Command2->Move(6000, 75, 1515, 300);
    Command2->Click = [this] { Command2_Click(); };
    Line3 = new rt::PictureBox(this);
    Line3->SetBackColor(QColor(120, 110, 160));
    Line3->Move(60, 420, 7560, 15);
    Drive5 = new rt::DriveListBox(this);
    Drive5->Move(60, 540, 3075, 300);
    Dir5 = new rt::DirListBox(this);
    Dir5->Move(60, 900, 3075, 4920);
    File4 = new rt::FileListBox(this);
    File4->Move(3180, 540, 2475, 5310);
    Command3 = new rt::CommandButton(this, QStringLiteral("小窓を開く"));
    Command3->Move(5760, 600, 1875, 375);
    Command3->Click = [this] { Command3_Click(); };
    Command5 = new rt::CommandButton(this, QStringLiteral("小窓を閉じる"));
    Command5->Move(5760, 1020, 1875, 375);
    Command5->SetEnabled(false);
    Command5->Click = [this] { Command5_Click(); };
    Command4 = new rt::CommandButton(this, QStringLiteral("ファイル整理を閉じる"));
    Command4->Move(5760, 5400, 1875, 435);
    Command4->Click = [this] { Command4_Click(); };
    drives_[4] = Drive5;
    dirs_[4] = Dir5;
    Drive5->Change = [this] { DriveChange(4); };
    Dir5->Change = [this] { DirChange(4); };
    // The file list starts on the folder list's first path; later changes of that folder arrive
    // through DirChange(4).
    File4->SetPath(Dir5->Path());
}

// The panel starts hidden, so the folder-top view shows first; Command2 shows the panel and raises
// it over that view.
void Form8::buildTransferView() {
    Picture1 = new TransferPanel(this);
    Picture1->SetPicture(backgroundPicture());
    Picture1->Move(-60, 480, 7755, 5595);
    Picture1->SetVisible(false);
    QWidget* p = Picture1;

    auto heading = [&](const QString& text, int l, int t, int w) {
        auto* lab = new rt::Label(p, text);
        QFont f = boldFont(9);
        f.setUnderline(true);
        lab->setFont(f);
        lab->Move(l, t, w, 255);
        return lab;
    };
    Label1.add(heading(QStringLiteral("監視されるディレクトリ"), 240, 60, 2400));
    Label1.add(heading(QStringLiteral("転送先のフォルダ"), 1800, 2700, 2400));
    Label1(1)->setAlignment(Qt::AlignHCenter);

    Drive4 = new rt::DriveListBox(p);
    Drive4->Move(240, 300, 2295, 300);
    Dir4 = new rt::DirListBox(p);
    Dir4->Move(240, 720, 2835, kWatchedHeight);

    // Unit n's watched file list is staggered up and to the right: unit 0 at (120, 1920), unit 1
    // at (600, 1620), unit 2 at (1140, 1320).
    const int fileLeft[] = {120, 600, 1140}, fileTop[] = {1920, 1620, 1320};
    const int columnLeft[] = {180, 2700, 5220};
    const char* captions[] = {"壱号機", "弐号機", "参号機"};
    const char* rows[] = {"壱", "弐", "参"};
    rt::Label** unitLabels[] = {&Label5, &Label6, &Label7};
    rt::Label** rowLabels[] = {&Label8, &Label9, &Label10};
    const char* designPatterns[] = {"*.jpg;*.jpeg", "*.lnk", "*.txt"};
    for (int n = 2; n >= 0; --n) { // the lower lists lie over the upper ones
        auto* f = new rt::FileListBox(p);
        f->setStyleSheet(QStringLiteral("background: white;"));
        f->Move(fileLeft[n], fileTop[n], 1515, kFileHeight);
        files_[size_t(n)] = f;
    }
    File1 = files_[0], File2 = files_[1], File3 = files_[2];
    for (int n = 0; n < 3; ++n) {
        const int x = columnLeft[n];
        *unitLabels[n] = new rt::Label(p, QString::fromUtf8(captions[n]));
        (*unitLabels[n])->setFont(boldFont(9));
        (*unitLabels[n])->Move(1020 + 2520 * n, 2940, 1200, 255);
        // The unit columns start 2520 twips apart (180, 2700, 5220). The caption and the busy
        // picture use the same step, starting from 1020 and 1740.
        drives_[size_t(n)] = new rt::DriveListBox(p);
        drives_[size_t(n)]->Move(x, 3300, 2415, 300);
        dirs_[size_t(n)] = new rt::DirListBox(p);
        dirs_[size_t(n)]->Move(x, 3660, 2415, kDestHeight);
        auto* busy = new rt::PictureBox(p);
        busy->SetPicture(KeyColourSeeThrough(builtin::Picture(QStringLiteral("organizer_busy.png"))));
        busy->Move(1740 + 2520 * n, 3120, 555, 1275);
        busy->SetVisible(false);
        // The busy picture passes mouse events through, so it never takes hover moves from the
        // lists beneath it.
        busy->setAttribute(Qt::WA_TransparentForMouseEvents);
        Picture2.add(busy);
        texts_[size_t(n)] = new rt::TextBox(p);
        texts_[size_t(n)]->setFont(boldFont(12));
        texts_[size_t(n)]->Move(x + 60, 4620, 1575, 390);
        texts_[size_t(n)]->SetToolTipText(QStringLiteral("ワイルドカード（ファイルの種類）を指定します。"));
        texts_[size_t(n)]->SetText(QString::fromUtf8(designPatterns[n]));
        checks_[size_t(n)] = new rt::CheckBox(p, QStringLiteral("監視"));
        checks_[size_t(n)]->Move(x + 1740, 4620, 735, 255);
        checks_[size_t(n)]->SetToolTipText(
            QStringLiteral("監視の開始（ウインドウが閉じた状態で、動作します。）"));
        auto* dest = new rt::FileListBox(p);
        dest->SetVisible(false);
        dest->hide();
        File5.add(dest);
        *rowLabels[n] = new rt::Label(p, QString::fromUtf8(rows[n]));
        (*rowLabels[n])->Move(3540, 600 + 360 * n, 360, 255);
        sliders_[size_t(n)] = new rt::Slider(p);
        sliders_[size_t(n)]->SetValue(5);
        sliders_[size_t(n)]->Move(4200, 600 + 360 * n, 1815, 255);
        sliders_[size_t(n)]->SetToolTipText(
            QStringLiteral("処理が遅くなる場合、設定を『遅い』にして下さい。"));
        Check5.add(new rt::CheckBox(p, QStringLiteral("リネームする")));
        Check5(n)->Move(6360, 600 + 360 * n, 1300, 255);
    }
    Drive1 = drives_[0], Drive2 = drives_[1], Drive3 = drives_[2];
    Dir1 = dirs_[0], Dir2 = dirs_[1], Dir3 = dirs_[2];
    // Index 3 is the watched folder, so the loop over 0..3 below wires the units and the watched
    // folder alike.
    drives_[3] = Drive4;
    dirs_[3] = Dir4;
    Text1 = texts_[0], Text2 = texts_[1], Text3 = texts_[2];
    Check1 = checks_[0], Check2 = checks_[1], Check3 = checks_[2];
    Slider1 = sliders_[0], Slider2 = sliders_[1], Slider3 = sliders_[2];

    Check4 = new rt::CheckBox(p, QStringLiteral("起動時に前回の設定で監視を再開する。"));
    Check4->setStyleSheet(QStringLiteral("color: red;"));
    Check4->Move(300, 5100, 3795, 255);
    Check4->SetToolTipText(QStringLiteral(
        "これをチェックしなければ、起動時にすべての監視チェックを未チェックにして、起動します。"));
    Command1 = new rt::CommandButton(p, QStringLiteral("適用／監視開始／設定保存"));
    // Clear of the window's bottom edge, level with the resume box beside it.
    Command1->Move(4980, 4980, 2475, 375);
    Command1->SetToolTipText(
        QStringLiteral("設定を保存し、ウインドウを閉じます。（ウインドウが閉じると、監視が開始されます。）"));
    Command1->Click = [this] { Command1_Click(); };
    Label4.add(new rt::Label(p, QStringLiteral("監視タイミング")));
    Label4(0)->Move(3900, 120, 1800, 255);
    Label4.add(new rt::Label(p, QStringLiteral("重複ファイル")));
    Label4(1)->Move(6060, 120, 1500, 255);
    Label2 = new rt::Label(p, QStringLiteral("速い"));
    Label2->Move(4200, 360, 600, 255);
    Label3 = new rt::Label(p, QStringLiteral("遅い"));
    Label3->Move(5640, 360, 600, 255);
    Command7 = new rt::CommandButton(p, QStringLiteral("監視開始"));
    Command7->setFont(boldFont(9));
    Command7->setStyleSheet(QStringLiteral("background: rgb(192,192,255);"));
    Command7->Move(5520, 1740, 1275, 375);
    Command7->Click = [this] { Command7_Click(); };
    Command6 = new rt::CommandButton(p, QStringLiteral("非常停止"));
    Command6->setFont(boldFont(9));
    Command6->setStyleSheet(QStringLiteral("background: rgb(255,128,128);"));
    Command6->Move(6360, 2160, 1275, 375);
    Command6->SetToolTipText(QStringLiteral("全ての監視を停止"));
    Command6->Click = [this] { Command6_Click(); };

    for (int i = 0; i < 4; ++i) {
        drives_[size_t(i)]->Change = [this, i] { DriveChange(i); };
        dirs_[size_t(i)]->Change = [this, i] { DirChange(i); };
    }
    for (int n = 0; n < 3; ++n) {
        texts_[size_t(n)]->Change = [this, n] { TextChange(n); };
        // All three unit lists show the watched folder, starting on Dir4's path.
        files_[size_t(n)]->SetPath(Dir4->Path());
    }
    // The growing lists lie over the controls below them.
    for (int n = 0; n < 3; ++n) {
        // The lists are raised only after every control exists, because a sibling made later would
        // otherwise be drawn above them.
        files_[size_t(n)]->raise();
        Picture2(n)->raise();
    }
    // Mouse tracking makes moves arrive without a button held. Moves over the panel, the resume
    // box and Command1 close every list through ListMouseMove(-1).
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Check4, Command1}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // An item view's mouse moves land on its viewport, so the filter is installed there.
    for (QAbstractItemView* v :
         std::initializer_list<QAbstractItemView*>{Dir1, Dir2, Dir3, Dir4, File1, File2, File3}) {
        v->viewport()->setMouseTracking(true);
        v->viewport()->installEventFilter(this);
    }
}

void Form8::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The window is filled white first, so any part the picture does not cover stays white.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, backgroundPicture());
}

bool Form8::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        // The order Dir1..Dir4, File1..File3 gives the indices 0..6 that ListMouseMove expects.
        // The event is always passed on, so the controls still see the move.
        const QObject* views[] = {Dir1->viewport(),  Dir2->viewport(),  Dir3->viewport(), Dir4->viewport(),
                                  File1->viewport(), File2->viewport(), File3->viewport()};
        for (int i = 0; i < 7; ++i)
            if (watched == views[i]) ListMouseMove(i);
        if (watched == Picture1 || watched == Check4 || watched == Command1) ListMouseMove(-1);
    }
    return rt::Form::eventFilter(watched, e);
}

void Form8::box(const QString& text, int style, const QString& title) {
    plat::services().messageBoxes->show(text, style, title);
}

// ---- the window

void Form8::showFolderTopView() {
    // Label11's caption doubles as the record of which view shows; Command2 reads it back.
    Label11->SetCaption(folderTopCaption());
    Picture1->SetVisible(false);
}

void Form8::Command2_Click() {
    // Example: on the transfer view with unsaved changes, a Yes applies them. A No, or an apply
    // that returns false, still returns to the folder-top view.
    if (Label11->Caption() == transferCaption()) {
        if (TransferSettingsDiffer()) {
            QueueMessage(QStringLiteral("1008"));
            const int answer = plat::services().messageBoxes->show(
                QStringLiteral("設定を保存しますか？。"),
                int(plat::mb::YesNo) + int(plat::mb::Exclamation) + 256, QStringLiteral("設定保存確認"));
            if (answer == plat::mb::Yes) ApplyTransferSettings();
        }
        showFolderTopView();
        return;
    }
    Label11->SetCaption(transferCaption());
    Picture1->SetVisible(true);
    // The panel is raised so it covers the folder-top controls it overlaps.
    Picture1->raise();
}

void Form8::Command4_Click() {
    QueueMessage(QStringLiteral("1002"));
    // While any timer is enabled, the window is only hidden so the units keep running; with all
    // three stopped, the form is unloaded.
    if (Timer1.Enabled() || Timer2.Enabled() || Timer3.Enabled())
        Hide();
    else
        rt::unload<Form8>();
}

// The window has no close box; a close from the window manager follows the close
// button's rule, so running units are never ended by it.
void Form8::Form_QueryUnload(int& cancel, int unloadMode) {
    // Only a close from the control menu is intercepted; other unload modes go through unchanged.
    if (unloadMode != rt::FormControlMenu) return;
    if (Timer1.Enabled() || Timer2.Enabled() || Timer3.Enabled()) {
        cancel = 1;
        Hide();
    }
}

// Centred on the screen the first time it is shown; afterwards where the user left it.
void Form8::Form_Activate() {
    if (placed_) return;
    placed_ = true;
    const QRect screen = plat::services().screen->screenTwips();
    // Example: a screen 15360 twips wide and the 7650-wide window give a left edge of (15360 -
    // 7650) / 2 = 3855.
    Move(screen.left() + (screen.width() - Width()) / 2, screen.top() + (screen.height() - Height()) / 2);
}

void Form8::Command8_Click() {
    ShowHelpPage(QStringLiteral("Help_file.html"));
}

void Form8::Command3_Click() {
    File_sub& s = rt::form<File_sub>();
    s.WebBrowser1->Navigate(Dir5->Path());
    s.Label1->SetCaption(Dir5->Path());
    s.Show();
    // The open and close buttons toggle, so only one of them is enabled at a time.
    Command3->SetEnabled(false);
    Command5->SetEnabled(true);
}

void Form8::Command5_Click() {
    rt::unload<File_sub>();
    Command3->SetEnabled(true);
    Command5->SetEnabled(false);
}

void Form8::ListMouseMove(int which) {
    auto setHeight = [](rt::TwipsGeometry* c, int h) {
        // Writing the height only when it changes spares a resize on every mouse move.
        if (c->Height() != h) c->SetHeight(h);
    };
    if (which >= 0 && which < 3) {
        // Only a list at its rest height is opened and raised, so repeated moves over an open list
        // do nothing. Example: a move over Dir2 (which 1) opens it to 1770 and puts Dir1 and Dir3
        // back to 930.
        if (dirs_[size_t(which)]->Height() == kDestHeight) {
            dirs_[size_t(which)]->SetHeight(kDestOpen);
            dirs_[size_t(which)]->raise();
        }
        for (int k = 0; k < 3; ++k)
            if (k != which) setHeight(dirs_[size_t(k)], kDestHeight);
    } else if (which == 3) {
        // The watched folder list and the file lists do not close each other. They close only when
        // a move arrives with -1, from the panel's background or the other controls that send it.
        if (Dir4->Height() == kWatchedHeight) {
            Dir4->SetHeight(kListOpen);
            Dir4->raise();
        }
    } else if (which >= 4 && which < 7) {
        rt::FileListBox* f = files_[size_t(which - 4)];
        if (f->Height() == kFileHeight) {
            f->SetHeight(kListOpen);
            f->raise();
        }
    } else {
        // Any index outside 0..6, including -1, puts every list back to its rest height.
        for (int k = 0; k < 3; ++k) {
            setHeight(dirs_[size_t(k)], kDestHeight);
            setHeight(files_[size_t(k)], kFileHeight);
        }
        setHeight(Dir4, kWatchedHeight);
    }
}
