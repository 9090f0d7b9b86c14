#pragma once
// The list window: the exported page, or the list folder with its two files.

#include "runtime/form.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

class QFileSystemModel;
class QLabel;
class QListView;
class QStackedWidget;
class QTableView;
class QTextBrowser;

// The exported list page read back: its title and its table's rows (the headings first).
// The page is our own export's; a page not of that form reads as not ok.
struct ListPageTable {
    bool ok = false;
    QString title;
    std::vector<QStringList> rows;
    std::vector<std::vector<bool>> centred;
};
ListPageTable ParseListPage(const QString& html);

// The page's table for a view that draws only the rows on screen, so that a list of
// thousands of records shows at once instead of being laid out whole first.
class ListPageModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void setTable(ListPageTable t);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    ListPageTable table_;
    int columns_ = 0;
};

class add_list : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "320") // its place in the exit's close order (core/Exit.h)
  public:
    add_list();

    // Shows a page file, or a folder as a list of its files (a double-click opens one).
    void Navigate2(const QString& path);
    void Form_Resize();
    QString location() const { return location_; }
    bool showsFolder() const;
    // The text shown of a page, whichever way it is shown (for checks).
    QString pageText() const;

    QStackedWidget* WebBrowser1; // fills the window
    QTextBrowser* page;          // a page of another form than the list's
    QWidget* sheet;              // the list page: its title over its table
    QLabel* sheetTitle;
    QTableView* sheetTable;
    ListPageModel* sheetRows;
    QListView* folder;
    QFileSystemModel* files;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QString location_;
};
