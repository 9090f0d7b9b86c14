#pragma once
// Controls with the properties the windows read and write. A change made by code runs
// the same handler as a change made by the user, inside the setter, and only when the
// value really changes.

#include "runtime/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;

namespace rt {

using Handler = std::function<void()>;
// Mouse handlers get the button (1 left, 2 right, 4 middle), the shift state and the
// position in twips relative to the control.
using MouseHandler = std::function<void(int button, int shift, double x, double y)>;

// Calls a mouse handler with the event in the windows' terms: the button (for a move, the
// held buttons), the shift state, the position in twips.
void callMouse(const MouseHandler& h, const QMouseEvent* e);
// Changes only the family of a widget's font; size and style stay.
void setFontName(QWidget* w, const QString& family);

// Geometry in twips for a control inside its window.
class TwipsGeometry {
public:
    explicit TwipsGeometry(QWidget* self) : self_(self) {}
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(double v) { Move(v, top_, width_, height_); }
    void SetTop(double v) { Move(left_, v, width_, height_); }
    void SetWidth(double v) { Move(left_, top_, v, height_); }
    void SetHeight(double v) { Move(left_, top_, width_, v); }
    void Move(double l, double t, double w, double h);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool Enabled() const { return self_->isEnabled(); }
    void SetEnabled(bool on) { self_->setEnabled(on); }
    QString ToolTipText() const { return self_->toolTip(); }
    void SetToolTipText(const QString& t) { self_->setToolTip(t); }

private:
    QWidget* self_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
};

class CheckBox : public QCheckBox, public TwipsGeometry {
public:
    explicit CheckBox(QWidget* parent, const QString& caption = QString());
    int Value() const { return value_; } // 0 unticked, 1 ticked, 2 grey
    void SetValue(int v);
    QString Caption() const { return caption_; }
    // Shown as written: some captions are names the user gave (the address book's own fields),
    // where "&" is a character, not the mark of a keyboard shortcut.
    void SetCaption(const QString& c);
    Handler Click;

private:
    QString caption_;
    int value_ = 0;
    bool setting_ = false;
};

class OptionButton : public QRadioButton, public TwipsGeometry {
public:
    explicit OptionButton(QWidget* parent, const QString& caption = QString());
    bool Value() const { return isChecked(); }
    void SetValue(bool on);
    QString Caption() const { return text(); }
    void SetCaption(const QString& c) { setText(c); }
    Handler Click; // runs when the button becomes the chosen one

private:
    bool setting_ = false;
};

class TextBox : public QWidget, public TwipsGeometry {
public:
    TextBox(QWidget* parent, bool multiLine = false);
    // A hidden one-line box that only holds a text for code to read: it makes no editor
    // (nor sets up fonts for one) until it is shown or its editor is asked for, and reads
    // and writes exactly as a box with an editor does.
    static TextBox* field(QWidget* parent, const QString& text = QString());
    // Multi-line texts use CR LF between lines, as the data files do.
    QString Text() const;
    void SetText(const QString& t);
    bool Locked() const { return locked_; }
    void SetLocked(bool on);
    // 0: no limit. Multi-line boxes keep the limit too (line ends count two, as in the files).
    void SetMaxLength(int n);
    int MaxLength() const { return maxLength_; }
    void SetSelStart(int pos);
    void SetFocus();
    QLineEdit* lineEdit() const;
    QPlainTextEdit* textEdit() const { return multi_; }
    Handler Change;

    void setVisible(bool visible) override;

private:
    struct FieldOnly {};
    TextBox(QWidget* parent, FieldOnly);
    void makeLineEdit() const;
    void userEdited();
    QString held() const; // the box's own text, line ends as CR LF
    mutable QLineEdit* line_ = nullptr;
    bool fieldOnly_ = false; // one line, no editor made yet
    QString pending_;        // what such a field holds
    QPlainTextEdit* multi_ = nullptr;
    QString text_;
    int maxLength_ = 0;
    bool locked_ = false;
    bool setting_ = false;
};

class Label : public QLabel, public TwipsGeometry {
public:
    explicit Label(QWidget* parent, const QString& caption = QString());
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    // One line, cut with "…" where it would run past the label's width.
    void SetElided(bool on);
    Handler Change;
    Handler Click;
    MouseHandler MouseDown, MouseUp;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void showCaption();
    QString caption_;
    bool elided_ = false;
};

// List box; a sorted list keeps its items in case-insensitive text order.
class ListBox : public QListWidget, public TwipsGeometry {
public:
    ListBox(QWidget* parent, bool sorted = false);
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    QString List(int index) const;
    void SetList(int index, const QString& text);
    int ListCount() const { return count(); }
    int ListIndex() const { return currentRow(); }
    void SetListIndex(int i);
    int NewIndex() const { return newIndex_; }
    int TopIndex() const;
    void SetTopIndex(int i);
    bool Sorted() const { return sorted_; }
    QString Text() const { return ListIndex() >= 0 ? List(ListIndex()) : QString(); }
    Handler Click;
    Handler DblClick;
    Handler MouseDownRight;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool sorted_;
    int newIndex_ = -1;
    bool setting_ = false;
};

class ComboBox : public QComboBox, public TwipsGeometry {
public:
    ComboBox(QWidget* parent, bool editable = false);
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index) { removeItem(index); }
    void Clear() { clear(); }
    QString List(int index) const { return itemText(index); }
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int i);
    QString Text() const { return currentText(); }
    void SetText(const QString& t);
    Handler Click;
    Handler Change;

private:
    bool setting_ = false;
};

class ScrollBar : public QScrollBar, public TwipsGeometry {
public:
    ScrollBar(QWidget* parent, Qt::Orientation o);
    int Value() const { return value(); }
    void SetValue(int v);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int v);
    void SetMax(int v);
    void SetSmallChange(int v) { setSingleStep(v); }
    void SetLargeChange(int v) { setPageStep(v); }
    Handler Change;
    Handler Scroll;

protected:
    // A vertical bar too short for arrows and a thumb (the hour and minute pickers) is
    // drawn and worked as two arrow buttons, each half its height.
    bool spinArrows() const;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int last_;
    int pressedHalf_ = -1; // 0 the upper arrow, 1 the lower one
};

class Slider : public QSlider, public TwipsGeometry {
public:
    explicit Slider(QWidget* parent, Qt::Orientation o = Qt::Horizontal);
    int Value() const { return value(); }
    void SetValue(int v);
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }
    Handler Change;
    Handler Scroll;

private:
    int last_;
};

// A surface with a picture and drawing; may hold other controls.
class PictureBox : public QWidget, public TwipsGeometry {
public:
    explicit PictureBox(QWidget* parent);
    const QImage& Picture() const {
        if (load_) {
            picture_ = load_();
            load_ = nullptr;
        }
        return picture_;
    }
    void SetPicture(const QImage& img);
    // A picture decoded only when first asked for (a hidden store of pictures, most of
    // which are never shown). Not for a box that sizes itself to its picture.
    void SetPictureLater(std::function<QImage()> load);
    bool PictureDecoded() const { return !load_; }
    // Another picture of the size shown, drawn at once and only within `changed` (pixels):
    // for a box stepping through frames several times a second, no repaint is posted for
    // a later turn of the event loop and the screen gets only the pixels that differ.
    void ReplacePictureNow(const QImage& img, const QRect& changed);
    void Cls();
    void SetBackColor(const QColor& c);
    void SetAutoSize(bool on) { autoSize_ = on; }
    // Draws the picture scaled to the control instead of at its own size.
    void SetStretch(bool on) {
        stretch_ = on;
        update();
    }
    bool Stretch() const { return stretch_; }
    Handler Click;
    MouseHandler MouseDown, MouseMove, MouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Takes the picture without repainting: for a box that repaints only what changed.
    void takePicture(const QImage& img) { load_ = nullptr, picture_ = img; }

private:
    mutable QImage picture_;
    mutable std::function<QImage()> load_;
    QColor back_;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool pressed_ = false;
};

// A picture without a surface of its own.
class Image : public PictureBox {
public:
    explicit Image(QWidget* parent) : PictureBox(parent) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A clickable picture: the pressed picture on mouse-down, the normal one on mouse-up,
// then the action, whatever the mouse button.
class PictureButton : public PictureBox {
public:
    explicit PictureButton(QWidget* parent);
    void SetPictures(const QImage& normal, const QImage& pressed);
    void SetKeepPressed(bool on) { keepPressed_ = on; }
    Handler Action;

private:
    QImage normal_, pressed_;
    bool keepPressed_ = false;
};

class CommandButton : public QPushButton, public TwipsGeometry {
public:
    explicit CommandButton(QWidget* parent, const QString& caption = QString());
    QString Caption() const { return text(); }
    void SetCaption(const QString& c) { setText(c); }
    Handler Click;
};

class Frame : public QGroupBox, public TwipsGeometry {
public:
    explicit Frame(QWidget* parent, const QString& caption = QString());
    QString Caption() const { return title(); }
    void SetCaption(const QString& c) { setTitle(c); }
};

// Controls of one kind that share handlers and are told apart by index.
template <class T> class ControlArray {
public:
    T* operator()(int i) const { return items_.at(size_t(i)); }
    T* at(int i) const { return items_.at(size_t(i)); }
    int size() const { return int(items_.size()); }
    void add(T* c) { items_.push_back(c); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

// Pattern matching of the file lists: ";"-separated, case-insensitive, "*.*" matches all.
bool matchesPattern(const QString& fileName, const QString& patterns);

// A drive is a mount point on this system.
class DriveListBox : public QComboBox, public TwipsGeometry {
public:
    explicit DriveListBox(QWidget* parent);
    QString Drive() const { return currentText(); }
    void SetDrive(const QString& d);
    Handler Change;

private:
    bool setting_ = false;
};

// A row's text shortened in the middle to the width given, so that a long name shows its
// beginning and its end; its step in (the blanks it starts with) keeps at most a third of it.
QString ElideRowText(const QString& text, const QFontMetrics& metrics, int width);

// A path as a tooltip shows it whole: in lines of at most 60 characters, broken after a "/"
// where one comes and inside a name only where it is longer than a line.
QString PathToolTip(const QString& path);

// A folder list shows where it is: the folders from the root down to its folder, each a
// step further in and open, its folder marked, then that folder's sub-folders a step further
// in. The indexes are a folder list's: -1 is the folder itself, -2 its parent and so on up to
// the root; 0 to ListCount() - 1 are the sub-folders. A double-click goes to the folder
// clicked, above or below. Its rows are as wide as the list: a name too long for it is
// shortened in the middle (ElideRowText), the whole path in the row's tooltip (PathToolTip),
// and the list never scrolls sideways, so that a list one row high is not all scroll bar.
class DirListBox : public QListWidget, public TwipsGeometry {
public:
    explicit DirListBox(QWidget* parent);
    QString Path() const { return path_; }
    void SetPath(const QString& p);
    // The sub-folders.
    int ListCount() const { return count() - ancestors_ - 1; }
    // The full path of the folder at an index, or an empty text outside the list.
    QString List(int i) const;
    // The index of the row picked, -1 (the folder itself) when none is.
    int ListIndex() const;
    // The rows as shown, each indented by two blanks a step (tests).
    QStringList shownRows() const;
    void Refresh();
    Handler Change;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    // Gives the rows their folder icons, once a list is shown.
    void dress();
    // Brings the folder's own row into sight (it may lie below the list's height, under
    // the folders it lies in).
    void keepFolderInView();
    QString path_;
    int ancestors_ = 0;    // rows above the folder's own
    bool dressed_ = false; // the rows have their icons
};

class FileListBox : public QListWidget, public TwipsGeometry {
public:
    explicit FileListBox(QWidget* parent);
    QString Path() const { return path_; }
    void SetPath(const QString& p);
    QString Pattern() const { return pattern_; }
    void SetPattern(const QString& p);
    int ListCount() const { return count(); }
    QString List(int i) const { return (i >= 0 && i < count()) ? item(i)->text() : QString(); }
    int ListIndex() const { return currentRow(); }
    void SetListIndex(int i) { setCurrentRow(i); }
    QString FileName() const { return ListIndex() >= 0 ? List(ListIndex()) : QString(); }
    void Refresh();
    // What Refresh lists for a folder and a pattern, without a list box.
    static QStringList ListFolder(const QString& path, const QString& pattern);
    // One name that came into or went out of the folder, as Refresh would list it then,
    // without reading the folder again.
    void AddName(const QString& name);
    void RemoveName(const QString& name);
    Handler PathChange;
    Handler PatternChange;
    Handler Click;

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

} // namespace rt
