#pragma once
// The list window: the exported page, or the list folder with its two files.

#include "runtime/form.h"

class QFileSystemModel;
class QListView;
class QStackedWidget;
class QTextBrowser;

class add_list : public rt::Form {
    Q_OBJECT
  public:
    add_list();

    // Shows a page file, or a folder as a list of its files (a double-click opens one).
    void Navigate2(const QString& path);
    void Form_Resize();
    QString location() const { return location_; }
    bool showsFolder() const;

    QStackedWidget* WebBrowser1; // fills the window
    QTextBrowser* page;
    QListView* folder;
    QFileSystemModel* files;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QString location_;
};
