#pragma once
// The folder small window: a small window that stays above the others and shows one
// folder, so that the user can keep it at hand on the desktop. A click on its path label
// brings the file organizer back.

#include "runtime/controls.h"
#include "runtime/form.h"

#include <QListView>

class QFileSystemModel;

// A view of one folder's contents; double-clicking a folder goes into it, a file opens
// with the desktop's program for it.
class FolderView : public QListView {
  public:
    explicit FolderView(QWidget* parent);
    void Navigate(const QString& folder);
    QString LocationURL() const { return location_; }
    // Re-reads the folder.
    void Refresh();

  private:
    QFileSystemModel* model_;
    QString location_;
};

class File_sub : public rt::Form {
    Q_OBJECT
  public:
    File_sub();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Resize();
    void Label1_Click();

    FolderView* WebBrowser1;
    rt::Label* Label1;

  protected:
    void resizeEvent(QResizeEvent* e) override;
};
