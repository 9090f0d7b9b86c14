#include "tools/FileOrganizer.h"

#include "core/Forms.h"
#include "core/MessageTable.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/numtext.h"
#include "tools/FolderWindow.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QStorageInfo>

namespace {

constexpr int kDestHeight = 930, kDestOpen = 1770;
constexpr int kWatchedHeight = 300, kFileHeight = 270, kListOpen = 2000;

QImage backgroundPicture() { return QImage(QStringLiteral(":/builtin/organizer_back.png")); }

int intervalFor(int speed) { return 1100 - 100 * speed; }

// Folder lists show only the folders inside; a ".." row on top lets the user climb up.
void offerParent(rt::DirListBox* d) {
    if (QDir(d->Path()).isRoot()) return;
    if (d->count() > 0 && d->item(0)->text() == QLatin1String("..")) return;
    d->insertItem(0, QStringLiteral(".."));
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
    for (int y : {330, 570, 930, 1290, 1620}) p.drawLine(3480 / 15, y / 15, 7560 / 15, y / 15);
    for (int x : {3480, 4080, 6240}) p.drawLine(x / 15, 330 / 15, x / 15, 1620 / 15);
}

Form8::Form8() : rt::Form(Border::Dialog), Timer1(0, true), Timer2(0, true), Timer3(0, true) {
    setObjectName(QStringLiteral("Form8"));
    SetCaption(QStringLiteral("ファイル整理設定画面"));
    Move(0, 0, 7650, 5880);
    buildFolderTopView();
    buildTransferView();
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
}

Form8::~Form8() = default;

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
    File4->SetPath(Dir5->Path());
    offerParent(Dir5);
}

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
        drives_[size_t(n)] = new rt::DriveListBox(p);
        drives_[size_t(n)]->Move(x, 3300, 2415, 300);
        dirs_[size_t(n)] = new rt::DirListBox(p);
        dirs_[size_t(n)]->Move(x, 3660, 2415, kDestHeight);
        auto* busy = new rt::PictureBox(p);
        busy->SetPicture(QImage(QStringLiteral(":/builtin/organizer_busy.png")));
        busy->Move(1740 + 2520 * n, 3120, 555, 1275);
        busy->SetVisible(false);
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
        sliders_[size_t(n)]->SetToolTipText(QStringLiteral("処理が遅くなる場合、設定を『遅い』にして下さい。"));
        Check5.add(new rt::CheckBox(p, QStringLiteral("リネームする")));
        Check5(n)->Move(6360, 600 + 360 * n, 1300, 255);
    }
    Drive1 = drives_[0], Drive2 = drives_[1], Drive3 = drives_[2];
    Dir1 = dirs_[0], Dir2 = dirs_[1], Dir3 = dirs_[2];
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
    Command1->Move(4980, 5040, 2475, 375);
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
        offerParent(dirs_[size_t(i)]);
    }
    for (int n = 0; n < 3; ++n) {
        texts_[size_t(n)]->Change = [this, n] { TextChange(n); };
        files_[size_t(n)]->SetPath(Dir4->Path());
    }
    // The growing lists lie over the controls below them.
    for (int n = 0; n < 3; ++n) {
        files_[size_t(n)]->raise();
        Picture2(n)->raise();
    }
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Check4, Command1}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    for (QAbstractItemView* v :
         std::initializer_list<QAbstractItemView*>{Dir1, Dir2, Dir3, Dir4, File1, File2, File3}) {
        v->viewport()->setMouseTracking(true);
        v->viewport()->installEventFilter(this);
    }
}

void Form8::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, backgroundPicture());
}

bool Form8::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        const QObject* views[] = {Dir1->viewport(), Dir2->viewport(), Dir3->viewport(), Dir4->viewport(),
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

// ---- the settings file

TransferSettings Form8::settingsOnScreen() const {
    TransferSettings s;
    for (int i = 0; i < 4; ++i) {
        s.drives[size_t(i)] = drives_[size_t(i)]->Drive();
        s.folders[size_t(i)] = dirs_[size_t(i)]->Path();
    }
    for (int n = 0; n < 3; ++n) {
        s.patterns[size_t(n)] = texts_[size_t(n)]->Text();
        s.watch[size_t(n)] = checks_[size_t(n)]->Value();
        s.speed[size_t(n)] = sliders_[size_t(n)]->Value();
        s.rename[size_t(n)] = Check5(n)->Value();
    }
    s.resume = Check4->Value();
    return s;
}

void Form8::Form_Load() {
    bool fellBack = false;
    readSettings(fellBack);
    if (fellBack) {
        WriteTransferSettings();
        QueueMessage(QStringLiteral("1004"));
    }
    for (int n = 0; n < 3; ++n) files_[size_t(n)]->SetPattern(texts_[size_t(n)]->Text());
    if (Check4->Value() == 1) SetWatchIntervals();
    // Shown once whoever loaded it is done: the command panel's item loads the window by
    // asking whether it is visible and hides a visible one, which would otherwise close
    // at once the window it was asked to open.
    if (fellBack)
        QMetaObject::invokeMethod(
            this, [this] { if (!isUnloaded()) Show(); }, Qt::QueuedConnection);
}

// Each value is taken on its own: one that cannot be used (a short file, a number that
// does not convert, a folder that is not there today) gets its default and the reading
// goes on, so the other settings survive. A unit whose folders could not be read does
// not resume.
void Form8::readSettings(bool& fellBack) {
    const std::optional<QStringList> lines = readTransferLines(rt::appPath(TransferSettings::fileName()));
    auto line = [&](int i) -> std::optional<QString> {
        if (!lines || i >= lines->size()) return std::nullopt;
        return lines->at(i);
    };
    auto flag = [&](int i) -> std::optional<int> {
        const auto l = line(i);
        const auto v = l ? strictInteger(*l) : std::nullopt;
        return v && (*v == 0 || *v == 1) ? v : std::nullopt;
    };
    const QString defaultFolder = QDir::currentPath();
    const QString defaultDrive = mountPointOf(defaultFolder);

    for (int i = 0; i < 4; ++i) {
        const auto d = line(i);
        if (!d) {
            fellBack = true;
            drives_[size_t(i)]->SetDrive(defaultDrive);
        } else if (!d->isEmpty() && mountPointOf(*d) == *d && QFileInfo(*d).isDir()) {
            drives_[size_t(i)]->SetDrive(*d);
        }
        // A drive that is not mounted today is left to the folder below, which brings
        // its own drive along.
    }
    std::array<bool, 4> folderRead{};
    for (int i = 0; i < 4; ++i) {
        const auto f = line(4 + i);
        const QFileInfo fi(f.value_or(QString()));
        if (f && fi.isAbsolute() && fi.isDir()) {
            dirs_[size_t(i)]->SetPath(*f);
            folderRead[size_t(i)] = true;
        } else {
            fellBack = true;
            drives_[size_t(i)]->SetDrive(defaultDrive);
            dirs_[size_t(i)]->SetPath(defaultFolder);
        }
    }
    checkUnitFolders();
    for (int n = 0; n < 3; ++n) {
        if (const auto t = line(8 + n))
            texts_[size_t(n)]->SetText(*t);
        else
            fellBack = true;
    }
    const auto resume = flag(11);
    if (!resume) fellBack = true;
    Check4->SetValue(resume.value_or(0));
    for (int n = 0; n < 3; ++n) {
        int v = 0;
        if (Check4->Value() == 1) {
            const auto w = flag(12 + n);
            if (!w) fellBack = true;
            v = w.value_or(0);
        }
        const bool usable = folderRead[size_t(n)] && folderRead[3] && checks_[size_t(n)]->isEnabled();
        checks_[size_t(n)]->SetValue(usable ? v : 0);
    }
    for (int n = 0; n < 3; ++n) {
        const auto l = line(15 + n);
        const auto v = l ? strictInteger(*l) : std::nullopt;
        if (v && *v >= 0 && *v <= 10)
            sliders_[size_t(n)]->SetValue(*v);
        else
            fellBack = true;
    }
    for (int n = 0; n < 3; ++n) {
        const auto v = flag(18 + n);
        if (!v) fellBack = true;
        Check5(n)->SetValue(v.value_or(1));
    }
}

bool Form8::WriteTransferSettings() {
    QString error;
    if (settingsOnScreen().save(rt::appPath(TransferSettings::fileName()), &error)) return true;
    box(QStringLiteral("ファイル整理の設定を保存できませんでした。\n%1").arg(error), plat::mb::Exclamation);
    return false;
}

void Form8::LockTransferFolders() {
    bool any = false;
    for (int n = 0; n < 3; ++n) {
        if (checks_[size_t(n)]->Value() != 1) continue;
        any = true;
        drives_[size_t(n)]->setEnabled(false);
        dirs_[size_t(n)]->setEnabled(false);
    }
    if (any) {
        Drive4->setEnabled(false);
        Dir4->setEnabled(false);
    }
}

void Form8::SetWatchIntervals() {
    for (int n = 0; n < 3; ++n)
        if (checks_[size_t(n)]->Value() == 1) timer(n).SetInterval(intervalFor(sliders_[size_t(n)]->Value()));
}

bool Form8::ApplyTransferSettings() {
    QString character;
    const QString bad = settingsOnScreen().unencodable(&character);
    if (!bad.isEmpty()) {
        // It could be saved only as "?", and would not come back as it was.
        box(QStringLiteral("「%1」には、設定ファイルに保存できない文字「%2」が含まれています。\n"
                           "別のフォルダか、別の書き方を選んでください。")
                .arg(bad, character),
            plat::mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    const bool saved = WriteTransferSettings();
    LockTransferFolders();
    SetWatchIntervals();
    if (saved) QueueMessage(QStringLiteral("1001"));
    return saved;
}

bool Form8::TransferSettingsDiffer() {
    const std::optional<QStringList> read = readTransferLines(rt::appPath(TransferSettings::fileName()));
    QStringList l;
    QString last;
    for (int i = 0; i < 21; ++i) {
        if (read && i < read->size()) last = read->at(i);
        l << last;
    }
    for (int i = 0; i < 4; ++i)
        if (l[i] != drives_[size_t(i)]->Drive() || l[4 + i] != dirs_[size_t(i)]->Path()) return true;
    for (int n = 0; n < 3; ++n)
        if (l[8 + n] != texts_[size_t(n)]->Text()) return true;
    const auto resume = strictInteger(l[11]);
    if (!resume || *resume != Check4->Value()) return true;
    for (int n = 0; n < 3; ++n) {
        const QString w = Check4->Value() == 0 ? QStringLiteral("0") : l[12 + n];
        if (int(rt::Val(w)) != checks_[size_t(n)]->Value()) return true;
        if (int(rt::Val(l[15 + n])) != sliders_[size_t(n)]->Value()) return true;
        if (int(rt::Val(l[18 + n])) != Check5(n)->Value()) return true;
    }
    return false;
}

// ---- folder rules

void Form8::DriveChange(int list) { driveRule(drives_[size_t(list)], dirs_[size_t(list)]); }

// The folder list goes to the drive's current folder: the program's own folder on the
// drive that holds it, the mount point on any other. A drive that cannot be opened leaves
// the list where it was.
void Form8::driveRule(rt::DriveListBox* d, rt::DirListBox* f) {
    if (followingFolder_) return;
    const QString drive = d->Drive();
    if (mountPointOf(f->Path()) != drive) {
        const QString cwd = QDir::currentPath();
        const QString target = mountPointOf(cwd) == drive ? cwd : drive;
        const QFileInfo fi(target);
        if (fi.isDir() && fi.isReadable() && fi.isExecutable()) f->SetPath(target);
    }
    if (mountPointOf(f->Path()) != drive) QueueMessage(QStringLiteral("1003"));
}

// A folder list may walk onto another mounted file system; its drive list follows.
void Form8::followDrive(rt::DriveListBox* d, rt::DirListBox* f) {
    const QString mount = mountPointOf(f->Path());
    if (mount.isEmpty() || mount == d->Drive()) return;
    followingFolder_ = true;
    d->SetDrive(mount);
    followingFolder_ = false;
}

void Form8::checkUnitFolders() {
    for (int n = 0; n < 3; ++n) {
        if (transfer::sameFolder(dirs_[size_t(n)]->Path(), Dir4->Path())) {
            checks_[size_t(n)]->SetValue(0);
            checks_[size_t(n)]->setEnabled(false);
        } else {
            checks_[size_t(n)]->setEnabled(true);
        }
    }
}

void Form8::DirChange(int list) {
    rt::DirListBox* f = dirs_[size_t(list)];
    followDrive(drives_[size_t(list)], f);
    offerParent(f);
    if (list < 3) {
        // A unit can never watch into the watched folder itself, under any spelling.
        if (!transfer::sameFolder(f->Path(), Dir4->Path())) {
            checks_[size_t(list)]->setEnabled(true);
            File5(list)->SetPath(f->Path());
        } else {
            checks_[size_t(list)]->SetValue(0);
            checks_[size_t(list)]->setEnabled(false);
        }
    } else if (list == 3) {
        checkUnitFolders();
        // The lists have just been read: the units' first ticks need not read them again.
        const transfer::FolderStamp stamp = transfer::folderStampOf(f->Path());
        for (int n = 0; n < 3; ++n) {
            files_[size_t(n)]->SetPath(f->Path());
            seen_[size_t(n)] = {};
            seen_[size_t(n)].folder = stamp;
        }
    } else {
        File4->SetPath(f->Path());
        if (!Command3->isEnabled() && rt::isLoaded<File_sub>()) {
            File_sub& s = rt::form<File_sub>();
            s.WebBrowser1->Navigate(f->Path());
            s.Label1->SetCaption(f->Path());
        }
    }
}

void Form8::TextChange(int unit) {
    const QString t = texts_[size_t(unit)]->Text();
    if (t.isEmpty()) return;
    files_[size_t(unit)]->SetPattern(t);
}

// ---- the units

void Form8::refuseUnit(int n) {
    checks_[size_t(n)]->SetValue(0);
    checks_[size_t(n)]->setEnabled(false);
    timer(n).SetEnabled(false);
    Picture2(n)->SetVisible(false);
}

// One tick runs to its end without letting other events in, so neither another unit nor
// the emergency stop can come between the choice of a name and the move.
void Form8::WatchTick(int n) {
    rt::PictureBox* busy = Picture2(n);
    if (busy->Visible()) {
        Drive4->setEnabled(false);
        Dir4->setEnabled(false);
        drives_[size_t(n)]->setEnabled(false);
        dirs_[size_t(n)]->setEnabled(false);
    }
    if (checks_[size_t(n)]->Value() != 1) {
        timer(n).SetEnabled(false);
        busy->SetVisible(false);
        return;
    }
    if (transfer::sameFolder(dirs_[size_t(n)]->Path(), Dir4->Path())) {
        refuseUnit(n);
        return;
    }
    moveOne(n);
    if (!busy->Visible()) busy->SetVisible(true);
}

void Form8::moveOne(int n) {
    UnitState& seen = seen_[size_t(n)];
    rt::FileListBox* list = files_[size_t(n)];
    const QString from = Dir4->Path();
    // Reading a large folder at every tick would cost far more than the move; its list
    // of names is read again only when the folder changed.
    const transfer::FolderStamp folder = transfer::folderStampOf(from);
    if (!(folder == seen.folder)) list->Refresh();
    seen.folder = folder;

    const qint64 now = rt::scheduler().nowMs();
    int i = 0;
    QString s;
    transfer::FileStamp stamp;
    for (; i < list->ListCount(); ++i) {
        s = list->List(i);
        stamp = transfer::stampOf(QDir(from).filePath(s));
        if (!stamp.exists) continue;
        const QString key = QDir(from).filePath(s);
        auto it = skipped_.find(key);
        if (it != skipped_.end()) {
            if (it->stamp == stamp && now - it->sinceMs < 60000) continue;
            skipped_.erase(it);
        }
        break;
    }
    if (i >= list->ListCount()) {
        seen.next.clear();
        return;
    }
    // A file still being written waits until it has stayed the same for a whole tick.
    if (seen.next != s || !(seen.nextStamp == stamp)) {
        seen.next = s;
        seen.nextStamp = stamp;
        return;
    }
    seen.next.clear();

    const QString to = dirs_[size_t(n)]->Path();
    const bool rename = Check5(n)->Value() == 1;
    const transfer::FreeName target = transfer::freeTargetName(to, s, rename);
    const QString source = QDir(from).filePath(s);
    if (!target.found) {
        skipped_.insert(source, {stamp, now});
        return;
    }
    const transfer::MoveResult result =
        transfer::moveFile(source, QDir(to).filePath(target.name), !rename);
    if (result != transfer::MoveResult::Moved) {
        // Left alone until it changes (or a minute has passed), so that the files behind
        // it are not held up and nothing is copied again and again.
        skipped_.removeIf([now](const auto& e) { return now - e.value().sinceMs >= 60000; });
        skipped_.insert(source, {stamp, now});
        return;
    }
    const QString code = QString::number(1005 + n);
    if (target.renamed())
        QueueMessage(code, {s + QStringLiteral("をリネームし、") + target.name});
    else
        QueueMessage(code, {s});
    // The file behind it has been seen once already.
    if (i + 1 < list->ListCount()) {
        seen.next = list->List(i + 1);
        seen.nextStamp = transfer::stampOf(QDir(from).filePath(seen.next));
    }
}

void Form8::Command1_Click() {
    if (ApplyTransferSettings()) showFolderTopView();
}

void Form8::Command7_Click() {
    bool any = false;
    for (rt::CheckBox* c : checks_) any = any || c->Value() == 1;
    if (!any) {
        box(QStringLiteral("監視対象がありません。"), int(plat::mb::OkOnly) + int(plat::mb::Question), QStringLiteral("確認"));
        return;
    }
    Drive4->setEnabled(false);
    Dir4->setEnabled(false);
    for (int n = 0; n < 3; ++n) {
        if (checks_[size_t(n)]->Value() != 1) continue;
        drives_[size_t(n)]->setEnabled(false);
        dirs_[size_t(n)]->setEnabled(false);
        timer(n).SetInterval(intervalFor(sliders_[size_t(n)]->Value()));
        timer(n).SetEnabled(true);
    }
}

void Form8::Command6_Click() {
    for (int n = 0; n < 3; ++n) {
        timer(n).SetEnabled(false);
        checks_[size_t(n)]->SetValue(0);
        Picture2(n)->SetVisible(false);
    }
    for (int i = 0; i < 4; ++i) {
        drives_[size_t(i)]->setEnabled(true);
        dirs_[size_t(i)]->setEnabled(true);
    }
}

// ---- the window

void Form8::showFolderTopView() {
    Label11->SetCaption(folderTopCaption());
    Picture1->SetVisible(false);
}

void Form8::Command2_Click() {
    if (Label11->Caption() == transferCaption()) {
        if (TransferSettingsDiffer()) {
            QueueMessage(QStringLiteral("1008"));
            const int answer = plat::services().messageBoxes->show(
                QStringLiteral("設定を保存しますか？。"), int(plat::mb::YesNo) + int(plat::mb::Exclamation) + 256,
                QStringLiteral("設定保存確認"));
            if (answer == plat::mb::Yes) ApplyTransferSettings();
        }
        showFolderTopView();
        return;
    }
    Label11->SetCaption(transferCaption());
    Picture1->SetVisible(true);
    Picture1->raise();
}

void Form8::Command4_Click() {
    QueueMessage(QStringLiteral("1002"));
    if (Timer1.Enabled() || Timer2.Enabled() || Timer3.Enabled())
        Hide();
    else
        rt::unload<Form8>();
}

// The window has no close box; a close from the window manager follows the close
// button's rule, so running units are never ended by it.
void Form8::Form_QueryUnload(int& cancel, int unloadMode) {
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
    Move(screen.left() + (screen.width() - Width()) / 2, screen.top() + (screen.height() - Height()) / 2);
}

void Form8::Command8_Click() { ShowHelpPage(QStringLiteral("Help_file.html")); }

void Form8::Command3_Click() {
    File_sub& s = rt::form<File_sub>();
    s.WebBrowser1->Navigate(Dir5->Path());
    s.Label1->SetCaption(Dir5->Path());
    s.Show();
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
        if (c->Height() != h) c->SetHeight(h);
    };
    if (which >= 0 && which < 3) {
        if (dirs_[size_t(which)]->Height() == kDestHeight) {
            dirs_[size_t(which)]->SetHeight(kDestOpen);
            dirs_[size_t(which)]->raise();
        }
        for (int k = 0; k < 3; ++k)
            if (k != which) setHeight(dirs_[size_t(k)], kDestHeight);
    } else if (which == 3) {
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
        for (int k = 0; k < 3; ++k) {
            setHeight(dirs_[size_t(k)], kDestHeight);
            setHeight(files_[size_t(k)], kFileHeight);
        }
        setHeight(Dir4, kWatchedHeight);
    }
}
