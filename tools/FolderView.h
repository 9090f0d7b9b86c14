#pragma once
// A folder shown as a list of its files with their icons, for the shortcut box and the
// launcher editor's drop folder. A double-click opens a file with the desktop's program for
// it, starts the program of a desktop entry and goes into a subfolder. Files dropped on it
// are copied in, never moved; the view deletes nothing.

#include "runtime/controls.h"

#include <QListView>
#include <functional>

class QFileSystemModel;

class FolderView : public QListView, public rt::TwipsGeometry {
  public:
    explicit FolderView(QWidget* parent);

    // Shows the folder; a missing folder shows as an empty list.
    void Navigate(const QString& folder);
    QString LocationPath() const { return folder_; }
    // Small icons in a list instead of large ones in a grid.
    void SetListMode(bool on);
    void Refresh();

    // Opens one item as a double-click does. False when nothing could be opened (the user
    // has been told why).
    bool OpenItem(const QString& path);

    // Copies the files into the folder, never over a file already there (the copy gets a
    // numbered name), and returns the new paths. Folders and missing files are skipped.
    static QStringList CopyInto(const QStringList& files, const QString& folder);

    // After a drop, with the copies made.
    std::function<void(const QStringList& copies)> FilesDropped;

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void showFolder();
    bool pending_ = false;
    QFileSystemModel* model_ = nullptr;
    QString folder_;
};
