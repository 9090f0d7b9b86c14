#pragma once
// A list box over a model, for lists of thousands of records: the texts live in one vector,
// the view paints only the rows in sight, a sorted list finds an item's place by binary search
// and a whole book is sorted at once. Each item may carry a number (the record's position in the
// all-records list, for extraction items).

#include "runtime/controls.h"

#include <QAbstractListModel>
#include <QListView>
#include <vector>

namespace address {

class RecordListModel : public QAbstractListModel {
  public:
    struct Item {
        QString text;
        int data = -1;
    };
    explicit RecordListModel(QObject* parent) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(items_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

    std::vector<Item>& items() { return items_; }
    const std::vector<Item>& items() const { return items_; }
    void setRowWidth(int px) { rowWidth_ = px; }
    void setRowHeight(int px) { rowHeight_ = px; }
    // Every row as wide as the longest text, so the horizontal scroll bar reaches it.
    void noteLength(qsizetype n) { longest_ = std::max(longest_, n); }
    void resetLongest() { longest_ = 0; }

    // Wrappers that announce changes to the view.
    void insertAt(int row, Item item);
    void removeAt(int row);
    void replaceAll(std::vector<Item> items);
    void changed(int row);

  private:
    std::vector<Item> items_;
    int rowWidth_ = 8;
    int rowHeight_ = 16;
    qsizetype longest_ = 0;
};

// The stretch of a row's text that the eye can see: [from, to) of text, whose characters from
// `from` on start x pixels right of where the whole text starts. left and right bound what is in
// sight, in pixels from the text's start. Laying out and drawing a long record costs as much as
// its length, though a list shows only its first few dozen characters; a stretch reaches some
// characters past both ends of the sight, so that nothing visible is cut.
struct TextStretch {
    qsizetype from = 0;
    qsizetype to = 0;
    qreal x = 0;
};
TextStretch StretchInSight(const QString& text, const QFont& font, qreal left, qreal right);

class RecordListBox : public QListView, public rt::TwipsGeometry {
  public:
    RecordListBox(QWidget* parent, bool sorted);

    // Adds an item at its sorted place (sorted list) or at index (-1: the end); returns where it went.
    int AddItem(const QString& text, int index = -1, int data = -1);
    // Puts an item at index even in a sorted list; it stays there until the list is sorted again.
    int InsertAt(const QString& text, int index, int data = -1);
    void RemoveItem(int index);
    void Clear();
    QString List(int index) const;
    void SetList(int index, const QString& text);
    int ItemData(int index) const;
    int ListCount() const { return int(model_->items().size()); }
    int ListIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    // Setting the current item by code runs Click, as a click does.
    void SetListIndex(int index);
    QString Text() const { return List(ListIndex()); }
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    // The rows selected, ascending.
    std::vector<int> SelectedRows() const;
    // Gives every row the selected state of the same row of other (rows other lacks: not selected).
    void CopySelectionFrom(const RecordListBox& other);
    int TopIndex() const;
    void SetTopIndex(int index);
    bool Sorted() const { return sorted_; }

    // Replaces every item at once; a sorted list sorts them (equal items keep their order, as
    // adding them one by one would).
    void SetItems(const QStringList& texts, const std::vector<int>& data = {});
    // The items as SetItems would hold them (sorted for a sorted list); any thread may make them.
    static std::vector<RecordListModel::Item> ItemsInOrder(QStringList texts, bool sorted,
                                                           const std::vector<int>& data = {});
    // Replaces every item with items already in the list's order.
    void SetItemsInOrder(std::vector<RecordListModel::Item> items);
    QStringList Items() const;
    RecordListModel* model() const { return model_; }

    rt::Handler Click;
    rt::Handler DblClick;
    rt::Handler Scroll;
    rt::MouseHandler MouseUp;

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void measure();
    RecordListModel* model_;
    bool sorted_;
    bool setting_ = false;
};

} // namespace address
