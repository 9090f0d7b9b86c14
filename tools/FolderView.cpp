/*
 * Shows one folder's entries in a QListView through a single FolderModel, built on first use and
 * re-rooted for each folder. Navigate stores the cleaned path and either shows it at once or sets
 * pending_, so showEvent shows it later. A double-click goes to OpenItem, which goes into
 * subfolders, starts a desktop entry's program, or hands other files to the platform launcher.
 * Drags are accepted only when they carry local files, and a drop copies them through CopyInto
 * before FilesDropped receives the new paths.
 */
#include "tools/FolderView.h"

#include "core/AssistantState.h"
#include "platform/services.h"
#include "tools/DesktopEntry.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStyle>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeData>

namespace {

// Desktop entries show as their programs do on the desktop: by name, without ".desktop".
// Items the icon theme gives nothing for get the style's file and folder icons.
class FolderModel : public QFileSystemModel {
  public:
    using QFileSystemModel::QFileSystemModel;
    // Only column 0's text and icon are changed; every other role and column falls through to the
    // base model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 0 && (role == Qt::DisplayRole || role == Qt::DecorationRole)) {
            const QFileInfo info = fileInfo(index);
            const bool entry = info.isFile() && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
            // "Editor.desktop" shows as "Editor", because completeBaseName drops only the last
            // suffix.
            if (role == Qt::DisplayRole && entry) return info.completeBaseName();
            if (role == Qt::DecorationRole) {
                const QIcon icon = QFileSystemModel::data(index, role).value<QIcon>();
                // A non-null icon with no sizes draws nothing, so it is treated as missing.
                if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
                const QStyle::StandardPixmap kind = info.isDir() ? QStyle::SP_DirIcon
                                                    : entry      ? QStyle::SP_DesktopIcon
                                                                 : QStyle::SP_FileIcon;
                return QApplication::style()->standardIcon(kind);
            }
        }
        return QFileSystemModel::data(index, role);
    }
};

// Null mime data or data without URLs gives an empty list, and non-local URLs are dropped, so
// callers only test for emptiness.
QStringList localFiles(const QMimeData* mime) {
    QStringList out;
    if (!mime || !mime->hasUrls()) return out;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) out << url.toLocalFile();
    return out;
}

} // namespace

FolderView::FolderView(QWidget* parent) : QListView(parent), rt::TwipsGeometry(this) {
    // Starts in icon mode; SetListMode also turns on drop acceptance, which DropOnly relies on.
    SetListMode(false);
    setResizeMode(QListView::Adjust);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DropOnly);
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (model_) OpenItem(model_->filePath(index));
    });
}

void FolderView::SetListMode(bool on) {
    setViewMode(on ? QListView::ListMode : QListView::IconMode);
    // An empty QSize removes the grid in list mode; icon mode uses a fixed 76×64 cell.
    setGridSize(on ? QSize() : QSize(76, 64));
    setIconSize(on ? QSize(16, 16) : QSize(32, 32));
    // The items stay in place; changing the mode or the movement resets the drop target.
    setMovement(QListView::Static);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true); // drops arrive at the viewport
}

void FolderView::Navigate(const QString& folder) {
    folder_ = QDir::cleanPath(folder);
    // A hidden view (the shortcut box from the start on) reads its folder when first shown.
    if (isVisible()) showFolder();
    else pending_ = true;
}

void FolderView::showFolder() {
    pending_ = false;
    if (!model_) {
        // Built on first use: the file-system model watches the folder on its own thread.
        model_ = new FolderModel(this);
        model_->setReadOnly(true);
        model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // A folder that is missing when shown clears the view but keeps model_ for the next call.
    if (!QFileInfo(folder_).isDir()) {
        setModel(nullptr); // nothing to show
        return;
    }
    // Set only when the view holds another model or none, so showing another folder just moves the
    // root.
    if (model() != model_) setModel(model_);
    setRootIndex(model_->setRootPath(folder_));
}

void FolderView::Refresh() {
    // Nothing to reread when no folder has been shown yet or a show is already waiting for
    // showEvent.
    if (!model_ || pending_) return;
    // Another root and back makes the model read the folder again.
    model_->setRootPath(QString());
    showFolder();
}

void FolderView::showEvent(QShowEvent* e) {
    QListView::showEvent(e);
    if (pending_) showFolder();
}

bool FolderView::OpenItem(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        Navigate(info.absoluteFilePath());
        return true;
    }
    auto& s = plat::services();
    QString error;
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        QFile f(path);
        // At most 1 MiB of the entry is read; an unopenable file gives an empty target and takes
        // the same message path.
        const QString target = f.open(QIODevice::ReadOnly) ? DesktopEntryTarget(f.read(1 << 20)) : QString();
        if (target.isEmpty()) {
            s.messageBoxes->show(QStringLiteral("「%1」の起動するプログラムが見つかりませんでした。").arg(info.fileName()),
                                 plat::mb::Exclamation);
            return false;
        }
        // A failed start falls through to the shared message box below, which adds the launcher's
        // error text.
        if (s.launcher->start(target, AppFolder(), &error)) return true;
    } else if (s.launcher->open(info.absoluteFilePath(), &error)) {
        return true;
    }
    s.messageBoxes->show(QStringLiteral("「%1」を開けませんでした。\n%2").arg(info.fileName(), error),
                         plat::mb::Exclamation);
    return false;
}

QStringList FolderView::CopyInto(const QStringList& files, const QString& folder) {
    QStringList copies;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) continue;
        // Paths are compared as text after making them absolute, so a file already in the folder
        // is not copied onto itself.
        if (QDir(folder).absolutePath() == info.absolutePath()) continue; // already there
        const QString base = info.completeBaseName();
        const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        QString target = QDir(folder).filePath(info.fileName());
        // With "photo.jpg" taken the candidates are "photo (2).jpg", "photo (3).jpg" and so on;
        // "a.tar.gz" becomes "a.tar (2).gz", since only the last suffix is split off.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
        // A failed copy is left out of the returned list.
        if (QFile::copy(info.absoluteFilePath(), target)) copies << target;
    }
    return copies;
}

void FolderView::dragEnterEvent(QDragEnterEvent* e) {
    // The action is forced to copy, matching the copy dropEvent makes.
    if (!localFiles(e->mimeData()).isEmpty()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void FolderView::dragMoveEvent(QDragMoveEvent* e) {
    if (!localFiles(e->mimeData()).isEmpty()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void FolderView::dropEvent(QDropEvent* e) {
    const QStringList files = localFiles(e->mimeData());
    // Without an existing folder the drop is refused, so nothing is copied into a missing path.
    if (files.isEmpty() || !QFileInfo(folder_).isDir()) {
        e->ignore();
        return;
    }
    // A copy, so that the source (often the desktop's own entry) stays where it was.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    const QStringList copies = CopyInto(files, folder_);
    // Called even when every file was skipped or failed, with an empty list.
    if (FilesDropped) FilesDropped(copies);
}
