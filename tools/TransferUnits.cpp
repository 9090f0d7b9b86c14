// The transfer view's units of the file organizer: the settings file and the load step,
// the folder rules, the watch tick, apply, start and the emergency stop.

#include "tools/FolderView.h"
#include "tools/FileOrganizer.h"

#include "core/ActivityLog.h"
#include "core/AssistantState.h"
#include "core/MessageTable.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/numtext.h"
#include "tools/FolderWindow.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// How long a file must have stayed the same before it is moved, on the runtime's clock.
constexpr qint64 kQuietMs = 2000;
// How many files at the head of a unit's list are watched for quiet at once.
constexpr int kWatchedAtOnce = 32;

int intervalFor(int speed) {
    return 1100 - 100 * speed;
}

} // namespace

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
    for (int n = 0; n < 3; ++n)
        files_[size_t(n)]->SetPattern(texts_[size_t(n)]->Text());
    if (Check4->Value() == 1) SetWatchIntervals();
    // Shown once whoever loaded it is done: the command panel's item loads the window by
    // asking whether it is visible and hides a visible one, which would otherwise close
    // at once the window it was asked to open.
    if (fellBack)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isUnloaded()) Show();
            },
            Qt::QueuedConnection);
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

void Form8::DriveChange(int list) {
    driveRule(drives_[size_t(list)], dirs_[size_t(list)]);
}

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
    // A resting unit looks at its folders again.
    for (int n = 0; n < 3; ++n)
        if (list == n || list == 3) timer(n).wake();
    followDrive(drives_[size_t(list)], f);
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
        // The lists are read here, and follow the folder's notices from now on: the
        // units' first ticks need not read them again.
        listing_.follow(f->Path());
        listing_.take();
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

// Whether the unit's next tick would find nothing to do and change nothing: it shows it
// runs and has locked its folders, the watched folder's notices are followed (a name
// that comes into its list wakes it), and no file in its list waits for its quiet while
// or a retry. Without notices the folder's stamp has to be looked at every tick.
bool Form8::unitIdle(int n) {
    auto locked = [](const QWidget* w) { return w->testAttribute(Qt::WA_ForceDisabled); };
    return following_ && files_[size_t(n)]->ListCount() == 0 && Picture2(n)->Visible() && locked(Drive4) &&
           locked(Dir4) && locked(drives_[size_t(n)]) && locked(dirs_[size_t(n)]);
}

// Reading a large folder at every tick would cost far more than the move: the lists
// follow the kernel's notices of names that came and went, and are read whole only when
// the notices cannot tell (an overflow, the folder replaced). False when the kernel cannot
// report on the folder.
bool Form8::followNotices() {
    const FolderListing::Changes changes = listing_.take();
    following_ = changes.following;
    if (!changes.following) return false;
    if (changes.full) {
        for (rt::FileListBox* l : files_)
            l->Refresh();
    }
    for (const auto& [came, name] : changes.names)
        for (rt::FileListBox* l : files_)
            came ? l->AddName(name) : l->RemoveName(name);
    return true;
}

void Form8::moveOne(int n) {
    UnitState& seen = seen_[size_t(n)];
    rt::FileListBox* list = files_[size_t(n)];
    const QString from = Dir4->Path();
    if (!followNotices()) {
        // Without notices, the list is read again when the folder's stamp changed.
        const transfer::FolderStamp folder = transfer::folderStampOf(from);
        if (!(folder == seen.folder)) list->Refresh();
        seen.folder = folder;
    }

    const qint64 now = rt::scheduler().nowMs();
    // A file moves once it has stayed the same (size, time, identity) for a quiet while
    // and at least one tick: a download that stalls for longer than a tick is not
    // finished. A few files at the head of the list are watched at once, so that one
    // still being written does not hold up the settled files behind it.
    QHash<QString, Quiet> looked;
    int i = 0;
    QString s;
    transfer::FileStamp stamp;
    bool found = false;
    for (; i < list->ListCount() && looked.size() < kWatchedAtOnce; ++i) {
        s = list->List(i);
        const QString key = QDir(from).filePath(s);
        stamp = transfer::stampOf(key);
        if (!stamp.exists) continue;
        auto it = skipped_.find(key);
        if (it != skipped_.end()) {
            if (it->stamp == stamp && now - it->sinceMs < 60000) continue;
            skipped_.erase(it);
        }
        const auto q = seen.quiet.constFind(s);
        const Quiet since = q != seen.quiet.cend() && q->stamp == stamp ? *q : Quiet{stamp, now};
        if (since.sinceMs < now && now - since.sinceMs >= kQuietMs) {
            found = true;
            break;
        }
        looked.insert(s, since);
    }
    if (!found) {
        seen.quiet = looked;
        return;
    }
    // The files behind the one taken keep the quiet while they have had.
    for (auto it = looked.cbegin(); it != looked.cend(); ++it)
        seen.quiet.insert(it.key(), it.value());
    seen.quiet.remove(s);

    const QString to = dirs_[size_t(n)]->Path();
    const bool rename = Check5(n)->Value() == 1;
    const transfer::FreeName target = transfer::freeTargetName(to, s, rename);
    const QString source = QDir(from).filePath(s);
    if (!target.found) {
        skipped_.insert(source, {stamp, now});
        tellFailure(n, s, QStringLiteral("移動先に空いた名前がありません"));
        return;
    }
    QString error;
    const transfer::MoveResult result = transfer::moveFile(source, QDir(to).filePath(target.name), !rename, &error);
    // A file that changed while it was copied is not a failure: it waits for its quiet while.
    if (result == transfer::MoveResult::Changed) return;
    if (result != transfer::MoveResult::Moved) {
        if (transfer::stampOf(source).exists) tellFailure(n, s, error);
        // Left alone until it changes (or a minute has passed), so that the files behind
        // it are not held up and nothing is copied again and again.
        skipped_.removeIf([now](const auto& e) { return now - e.value().sinceMs >= 60000; });
        skipped_.insert(source, {stamp, now});
        return;
    }
    forgetFailures(source);
    // The lists let the moved file go in this same tick, not at whichever unit's beat
    // comes next (a sleeping unit's may be far off).
    followNotices();
    const QString code = QString::number(1005 + n);
    if (target.renamed())
        QueueMessage(code, {s + QStringLiteral("をリネームし、") + target.name});
    else
        QueueMessage(code, {s});
}

// Said once per file and cause (in a message box after the tick, and in the activity
// log); the unit keeps trying quietly. Failures that come while a box is up are told
// together in the next one.
void Form8::tellFailure(int n, const QString& name, const QString& cause) {
    const QString key = QDir(Dir4->Path()).filePath(name) + QLatin1Char('\n') + cause;
    if (told_.contains(key)) return;
    told_.insert(key);
    const QString unit = n == 0 ? Label5->Caption() : n == 1 ? Label6->Caption() : Label7->Caption();
    const QString text = QStringLiteral("%1：「%2」を移動できませんでした。（%3）").arg(unit, name, cause);
    WriteActivityLog(QStringLiteral("    ") + DateText() + QLatin1Char('/') + TimeText() + QLatin1Char('>') + text);
    untold_ << text;
    if (tellingPending_) return;
    tellingPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            while (!untold_.isEmpty()) {
                const QStringList said = std::exchange(untold_, {});
                box(said.join(QLatin1Char('\n')) + QStringLiteral("\n\nファイルは元のフォルダに残してあります。"
                                                               "移動できるようになれば、そのまま移動します。"),
                    plat::mb::Exclamation, QStringLiteral("ファイル整理"));
            }
            tellingPending_ = false;
        },
        Qt::QueuedConnection);
}

void Form8::forgetFailures(const QString& source) {
    const QString prefix = source + QLatin1Char('\n');
    told_.removeIf([&](const QString& k) { return k.startsWith(prefix); });
}

void Form8::Command1_Click() {
    if (ApplyTransferSettings()) showFolderTopView();
}

void Form8::Command7_Click() {
    bool any = false;
    for (rt::CheckBox* c : checks_)
        any = any || c->Value() == 1;
    if (!any) {
        box(QStringLiteral("監視対象がありません。"), int(plat::mb::OkOnly) + int(plat::mb::Question),
            QStringLiteral("確認"));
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
