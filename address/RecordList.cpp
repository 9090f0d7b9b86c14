#include "address/RecordList.h"

#include "address/AddressRecord.h"
#include "address/Pieces.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QItemSelection>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace address {

namespace {

// A place where the text may be cut without changing how the characters on either side look:
// not inside a surrogate pair, not before a mark or a joiner that belongs to the character before.
bool cutsCleanly(const QString& t, qsizetype i) {
    if (i <= 0 || i >= t.size()) return true;
    const QChar c = t.at(i), before = t.at(i - 1);
    if (c.isLowSurrogate() || c.isMark() || before.unicode() == 0x200D) return false;
    // A character of no script of its own (a comma, a digit, a blank) takes the font of the
    // text before it: a stretch that began with it might draw it in another font.
    const QChar::Script script = c.script();
    if (script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return false;
    const char16_t u = c.unicode();
    return u != 0x200C && u != 0x200D && !(u >= 0xFE00 && u <= 0xFE0F);
}

// Text with right-to-left runs: cutting it may move what stays, so it is drawn whole.
bool hasRightToLeft(const QString& t) {
    for (const QChar c : t) {
        const auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO ||
            d == QChar::DirRLI || d == QChar::DirAN)
            return true;
    }
    return false;
}

// Draws each row as the style draws it, but hands the style only the stretch of the text in
// sight: a record of 150 characters shows some 40 of them, and the rest cost a layout and a
// glyph each for nothing. Background, selection and focus are those of the whole row.
class StretchDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* w = opt.widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        if (!view || opt.text.isEmpty() || opt.direction != Qt::LeftToRight) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            return;
        }
        const QRect sight = view->viewport()->rect();
        // The row with the focus frame is drawn from its start: the frame's right end follows
        // the text's start in some styles.
        const int left = (opt.state & QStyle::State_HasFocus) ? 0 : sight.left() - opt.rect.left();
        const TextStretch st = StretchInSight(opt.text, opt.font, left, sight.right() + 1 - opt.rect.left());
        if (st.from == 0) {
            opt.text.truncate(st.to);
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            return;
        }
        // Scrolled to the right: the row's left end moved to where the whole text puts the
        // stretch's first character (a fraction of a pixel included) and kept to its own place.
        // What lies left of the sight moves, the rest stays: ground, selection and focus frame.
        const qreal whole = std::floor(st.x);
        QStyleOptionViewItem front = opt;
        front.text = opt.text.mid(st.from, st.to - st.from);
        front.rect.setLeft(opt.rect.left() + int(whole));
        painter->save();
        painter->setClipRect(opt.rect, Qt::IntersectClip);
        painter->translate(st.x - whole, 0);
        style->drawControl(QStyle::CE_ItemViewItem, &front, painter, w);
        painter->restore();
    }
};

} // namespace

TextStretch StretchInSight(const QString& text, const QFont& font, qreal left, qreal right) {
    TextStretch st;
    st.to = text.size();
    if (text.isEmpty() || hasRightToLeft(text)) return st;
    // Room beyond each end of the sight for the style's margin: two lines' height.
    const qreal pad = 2 * QFontMetricsF(font).height();
    // A tab's width depends on where it stands: such a text is drawn from its start.
    const bool cutStart = left - pad > 0 && !text.contains(u'\t');
    // A text no longer than the first layout below is drawn whole from its start unless the
    // row is scrolled: it needs no layout here (a name column's rows are all such).
    constexpr qsizetype FirstLayout = 32;
    if (!cutStart && text.size() <= FirstLayout) return st;
    // The text's beginning laid out as the whole text lays it out (the advances of the font,
    // with the fallback fonts and kerning it uses), long enough to reach past the sight.
    for (qsizetype k = FirstLayout;; k *= 2) {
        k = std::min(k, text.size());
        while (k < text.size() && !cutsCleanly(text, k)) ++k;
        QTextLayout layout(text.left(k), font);
        QTextOption o;
        o.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(o);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return st;
        if (k < text.size() && line.naturalTextWidth() <= right + pad) continue;
        if (k < text.size()) {
            // The first place past the sight where the text cuts cleanly; the characters before
            // it stand where the whole text puts them.
            qsizetype to = std::max(0, line.xToCursor(right + pad));
            while (to < k && (!cutsCleanly(text, to) || line.cursorToX(int(to)) <= right + pad)) ++to;
            st.to = to;
        }
        if (cutStart) {
            qsizetype from = std::min<qsizetype>(line.xToCursor(left - pad), st.to);
            while (from > 0 && (!cutsCleanly(text, from) || line.cursorToX(int(from)) >= left - pad)) --from;
            // A start on a whole pixel, when one is near: a stretch moved by a fraction of a
            // pixel would move the right end of the row's focus frame with it.
            for (qsizetype k = from, tries = 0; k > 0 && tries < 32; --k) {
                if (!cutsCleanly(text, k)) continue;
                ++tries;
                const qreal x = line.cursorToX(int(k));
                if (x == std::floor(x)) {
                    from = k;
                    break;
                }
            }
            st.from = from;
            st.x = line.cursorToX(int(from));
        }
        return st;
    }
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(items_.size())) return {};
    if (role == Qt::DisplayRole) {
        // One row a record: line breaks of the remarks show as the file writes them.
        const QString& t = items_[size_t(index.row())].text;
        if (!t.contains(u'\n') && !t.contains(u'\r')) return t;
        QString shown = t;
        shown.replace(QLatin1String("\r\n"), QStringLiteral("｜"));
        shown.replace(u'\n', QChar(0xFF5C));
        shown.replace(u'\r', QChar(0xFF5C));
        return shown;
    }
    if (role == Qt::SizeHintRole) return QSize(int(std::min<qsizetype>(longest_, 4000)) * rowWidth_ + 8, rowHeight_);
    return {};
}

void RecordListModel::insertAt(int row, Item item) {
    noteLength(item.text.size());
    beginInsertRows(QModelIndex(), row, row);
    items_.insert(items_.begin() + row, std::move(item));
    endInsertRows();
}

void RecordListModel::removeAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

void RecordListModel::replaceAll(std::vector<Item> items) {
    beginResetModel();
    items_ = std::move(items);
    longest_ = 0;
    for (const Item& it : items_) longest_ = std::max(longest_, it.text.size());
    endResetModel();
}

void RecordListModel::changed(int row) {
    noteLength(items_[size_t(row)].text.size());
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

RecordListBox::RecordListBox(QWidget* parent, bool sorted)
    : QListView(parent), rt::TwipsGeometry(this), model_(new RecordListModel(this)), sorted_(sorted) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(new StretchDelegate(this));
    measure();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!setting_ && Click) Click();
    });
    connect(this, &QListView::doubleClicked, this, [this] {
        if (DblClick) DblClick();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (Scroll) Scroll();
    });
}

void RecordListBox::measure() {
    const QFontMetrics fm(font());
    // Most of a record is full-width text; the width of a kanji is a fair estimate.
    model_->setRowWidth(std::max(4, fm.horizontalAdvance(QChar(0x6F22)) * 3 / 4));
    model_->setRowHeight(fm.height() + 2);
}

void RecordListBox::changeEvent(QEvent* e) {
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange) measure();
}

int RecordListBox::AddItem(const QString& text, int index, int data) {
    auto& items = model_->items();
    int at;
    if (sorted_) {
        auto it = std::upper_bound(items.begin(), items.end(), text,
                                   [](const QString& t, const RecordListModel::Item& i) { return CompareRecords(t, i.text) < 0; });
        at = int(it - items.begin());
    } else {
        at = (index < 0 || index > int(items.size())) ? int(items.size()) : index;
    }
    setting_ = true;
    model_->insertAt(at, {text, data});
    setting_ = false;
    return at;
}

int RecordListBox::InsertAt(const QString& text, int index, int data) {
    const int at = (index < 0 || index > ListCount()) ? ListCount() : index;
    setting_ = true;
    model_->insertAt(at, {text, data});
    setting_ = false;
    return at;
}

void RecordListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    setting_ = true;
    model_->removeAt(index);
    setting_ = false;
}

void RecordListBox::Clear() {
    setting_ = true;
    model_->replaceAll({});
    setting_ = false;
}

QString RecordListBox::List(int index) const {
    return (index >= 0 && index < ListCount()) ? model_->items()[size_t(index)].text : QString();
}

void RecordListBox::SetList(int index, const QString& text) {
    if (index < 0 || index >= ListCount()) return;
    model_->items()[size_t(index)].text = text;
    model_->changed(index);
}

int RecordListBox::ItemData(int index) const {
    return (index >= 0 && index < ListCount()) ? model_->items()[size_t(index)].data : -1;
}

void RecordListBox::SetListIndex(int index) {
    if (index < -1 || index >= ListCount() || index == ListIndex()) return;
    setting_ = true;
    if (index < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
    setting_ = false;
    if (Click) Click();
}

bool RecordListBox::Selected(int index) const {
    return index >= 0 && index < ListCount() && selectionModel()->isSelected(model_->index(index));
}

void RecordListBox::SetSelected(int index, bool on) {
    if (index < 0 || index >= ListCount()) return;
    setting_ = true;
    selectionModel()->select(model_->index(index), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    setting_ = false;
}

std::vector<int> RecordListBox::SelectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int i = r.top(); i <= r.bottom(); ++i) rows.push_back(i);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void RecordListBox::CopySelectionFrom(const RecordListBox& other) {
    QItemSelection sel;
    const int n = ListCount();
    for (const QItemSelectionRange& r : other.selectionModel()->selection()) {
        const int top = r.top(), bottom = std::min(r.bottom(), n - 1);
        if (top <= bottom) sel.select(model_->index(top), model_->index(bottom));
    }
    setting_ = true;
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    setting_ = false;
}

int RecordListBox::TopIndex() const {
    if (ListCount() == 0) return 0;
    return std::clamp(verticalScrollBar()->value(), 0, ListCount() - 1);
}

void RecordListBox::SetTopIndex(int index) {
    if (index < 0 || index >= ListCount()) return;
    scrollTo(model_->index(index), QAbstractItemView::PositionAtTop);
    verticalScrollBar()->setValue(index);
}

std::vector<RecordListModel::Item> RecordListBox::ItemsInOrder(QStringList texts, bool sorted,
                                                              const std::vector<int>& data) {
    const qsizetype n = texts.size();
    std::vector<int> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) order[size_t(i)] = int(i);
    if (sorted) {
        // The positions are sorted, in pieces side by side, then merged; each step keeps equal
        // items in their order, so the whole is one stable sort.
        // Each text's key is made once, by the piece that sorts it first.
        RecordKeys keys(n);
        const auto less = [&](int a, int b) { return keys.less(a, texts.at(a), keys, b, texts.at(b)); };
        const int pieces = PieceCount(n, 2048);
        const auto bound = [&](int i) { return order.begin() + n * i / pieces; };
        RunPieces(pieces, [&](int i) {
            for (auto it = bound(i); it != bound(i + 1); ++it) keys.set(*it, texts.at(*it));
            std::stable_sort(bound(i), bound(i + 1), less);
        });
        for (int width = 1; width < pieces; width *= 2)
            for (int i = 0; i + width < pieces; i += 2 * width)
                std::inplace_merge(bound(i), bound(i + width), bound(std::min(i + 2 * width, pieces)), less);
    }
    std::vector<RecordListModel::Item> items;
    items.reserve(size_t(n));
    for (const int i : order) items.push_back({std::move(texts[i]), size_t(i) < data.size() ? data[size_t(i)] : -1});
    return items;
}

void RecordListBox::SetItems(const QStringList& texts, const std::vector<int>& data) {
    SetItemsInOrder(ItemsInOrder(texts, sorted_, data));
}

void RecordListBox::SetItemsInOrder(std::vector<RecordListModel::Item> items) {
    setting_ = true;
    model_->replaceAll(std::move(items));
    setting_ = false;
}

QStringList RecordListBox::Items() const {
    QStringList out;
    out.reserve(ListCount());
    for (const auto& it : model_->items()) out.append(it.text);
    return out;
}

void RecordListBox::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    rt::callMouse(MouseUp, e);
}

} // namespace address
