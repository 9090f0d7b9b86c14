#include "runtime/controls.h"

#include "runtime/text/linefile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QValidator>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace rt {

namespace {

int vbShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int compareItems(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// A multi-line editor whose pastes take our own road: the plain text of the clipboard, and
// nothing at all when it holds none. Qt 6.4's own insert crashes when the clipboard holds no
// format (an empty clipboard), which would take every unsaved record with it. The keys, the
// context menu, a middle click and a drop all end here.
class PlainEdit : public QPlainTextEdit {
  public:
    explicit PlainEdit(QWidget* parent) : QPlainTextEdit(parent) {}

    void pasteClipboard() {
        if (isReadOnly()) return;
        const QString t = QGuiApplication::clipboard()->text();
        if (!t.isEmpty()) insertPlainText(t);
    }

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override { return source && source->hasText(); }
    void insertFromMimeData(const QMimeData* source) override {
        if (isReadOnly() || !source || !source->hasText()) return;
        const QString t = source->text();
        if (!t.isEmpty()) insertPlainText(t);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Paste)) {
            pasteClipboard();
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QPointer<QMenu> menu = createStandardContextMenu(e->pos());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (a->objectName() != QLatin1String("edit-paste")) continue;
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            a->setEnabled(!isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty());
            QObject::connect(a, &QAction::triggered, this, [this] { pasteClipboard(); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }
};

// A one-line box never holds a line break: a pasted or typed break becomes a blank, so a field
// of a line file can never split its record.
class NoLineBreaks : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (input.contains(u'\r') || input.contains(u'\n')) {
            const QString before = input.left(pos);
            input = rt::foldLineBreaks(input);
            pos = int(rt::foldLineBreaks(before).size());
        }
        return Acceptable;
    }
};

} // namespace

void callMouse(const MouseHandler& h, const QMouseEvent* e) {
    if (!h) return;
    // Qt's left, right and middle buttons are 1, 2 and 4, as the windows count them.
    const int button = int(e->button() == Qt::NoButton ? e->buttons() : Qt::MouseButtons(e->button())) & 7;
    h(button, vbShift(e->modifiers()), e->position().x() * TwipsPerPixel, e->position().y() * TwipsPerPixel);
}

void setFontName(QWidget* w, const QString& family) {
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

void TwipsGeometry::Move(double l, double t, double w, double h) {
    left_ = int(std::lround(l));
    top_ = int(std::lround(t));
    width_ = std::max(0, int(std::lround(w)));
    height_ = std::max(0, int(std::lround(h)));
    self_->setGeometry(toPixels(left_), toPixels(top_), toPixels(width_), toPixels(height_));
    SetVisible(visible_);
}

void TwipsGeometry::SetVisible(bool on) {
    visible_ = on;
    self_->setVisible(on && width_ > 0 && height_ > 0);
}

// ---- CheckBox

CheckBox::CheckBox(QWidget* parent, const QString& caption) : QCheckBox(parent), TwipsGeometry(this) {
    SetCaption(caption);
    setTristate(false);
    connect(this, &QCheckBox::stateChanged, this, [this](int st) {
        if (setting_) return;
        const int v = st == Qt::Checked ? 1 : st == Qt::PartiallyChecked ? 2 : 0;
        if (v == value_) return;
        value_ = v;
        if (Click) Click();
    });
}

void CheckBox::SetCaption(const QString& c) {
    caption_ = c;
    setText(QString(c).replace(u'&', QStringLiteral("&&")));
}

void CheckBox::SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    setting_ = true;
    if (v == 2) setTristate(true);
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    setting_ = false;
    if (Click) Click();
}

// ---- OptionButton

OptionButton::OptionButton(QWidget* parent, const QString& caption)
    : QRadioButton(caption, parent), TwipsGeometry(this) {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (setting_ || !on) return;
        if (Click) Click();
    });
}

void OptionButton::SetValue(bool on) {
    if (on == isChecked()) return;
    setting_ = true;
    if (!on) setAutoExclusive(false);
    setChecked(on);
    if (!on) setAutoExclusive(true);
    setting_ = false;
    if (on && Click) Click();
}

// ---- TextBox

TextBox::TextBox(QWidget* parent, bool multiLine) : QWidget(parent), TwipsGeometry(this) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        multi_ = new PlainEdit(this);
        lay->addWidget(multi_);
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
    } else {
        makeLineEdit();
    }
}

TextBox::TextBox(QWidget* parent, FieldOnly) : QWidget(parent), TwipsGeometry(this), fieldOnly_(true) {}

TextBox* TextBox::field(QWidget* parent, const QString& text) {
    auto* t = new TextBox(parent, FieldOnly{});
    t->TwipsGeometry::SetVisible(false);
    t->SetText(text);
    return t;
}

void TextBox::makeLineEdit() const {
    auto* self = const_cast<TextBox*>(this);
    QVBoxLayout* lay = qobject_cast<QVBoxLayout*>(self->layout());
    if (!lay) {
        lay = new QVBoxLayout(self);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    line_ = new QLineEdit(self);
    line_->setValidator(new NoLineBreaks(line_));
    lay->addWidget(line_);
    if (fieldOnly_) {
        self->fieldOnly_ = false;
        self->setting_ = true;
        line_->setReadOnly(locked_);
        if (maxLength_ > 0) line_->setMaxLength(maxLength_);
        line_->setText(text_);
        self->setting_ = false;
    }
    connect(line_, &QLineEdit::textChanged, self, [self] { self->userEdited(); });
}

QLineEdit* TextBox::lineEdit() const {
    if (fieldOnly_) makeLineEdit();
    return line_;
}

void TextBox::setVisible(bool visible) {
    if (visible && fieldOnly_) makeLineEdit();
    QWidget::setVisible(visible);
}

QString TextBox::Text() const { return text_; }

// A line editor holds at most 32767 characters unless told a limit; a field without one
// yet holds what the editor would.
QString TextBox::held() const {
    if (fieldOnly_) return pending_;
    return line_ ? line_->text() : multi_->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void TextBox::SetText(const QString& t) {
    // What code reads back is what the box holds: a text cut by the maximum length, or line
    // ends the box turned into CR LF, is read back as the box shows it.
    QString wanted = t;
    if (maxLength_ > 0 && wanted.size() > maxLength_) wanted.truncate(maxLength_);
    setting_ = true;
    if (fieldOnly_)
        pending_ = wanted.left(maxLength_ > 0 ? maxLength_ : 32767);
    else if (line_) {
        line_->setText(foldLineBreaks(wanted));
        // A text put in by the program is shown from its start, not scrolled to its end.
        line_->setCursorPosition(0);
    } else
        multi_->setPlainText(QString(wanted).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    setting_ = false;
    const QString now = held();
    if (now == text_) return;
    text_ = now;
    if (Change) Change();
}

void TextBox::userEdited() {
    if (setting_) return;
    QString t = held();
    if (multi_ && maxLength_ > 0 && t.size() > maxLength_) {
        // A multi-line box has no limit of its own: typing or pasting past the maximum is
        // undone back to the last text that fitted, as a single-line box refuses it.
        setting_ = true;
        const int cursor = multi_->textCursor().position();
        multi_->setPlainText(QString(text_).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        auto c = multi_->textCursor();
        c.setPosition(std::min(cursor, int(multi_->toPlainText().size())));
        multi_->setTextCursor(c);
        setting_ = false;
        t = held();
    }
    if (t == text_) return;
    text_ = t;
    if (Change) Change();
}

void TextBox::SetLocked(bool on) {
    locked_ = on;
    if (line_) line_->setReadOnly(on);
    if (multi_) multi_->setReadOnly(on);
}

void TextBox::SetMaxLength(int n) {
    maxLength_ = n > 0 ? n : 0;
    if (line_) line_->setMaxLength(n > 0 ? n : 32767);
    // A shorter limit cuts what the box already holds.
    if (maxLength_ > 0 && text_.size() > maxLength_) SetText(text_.left(maxLength_));
}

void TextBox::SetSelStart(int pos) {
    if (fieldOnly_) makeLineEdit();
    if (line_) line_->setCursorPosition(pos);
    if (multi_) {
        auto c = multi_->textCursor();
        c.setPosition(std::min(pos, int(multi_->toPlainText().size())));
        multi_->setTextCursor(c);
    }
}

void TextBox::SetFocus() {
    if (fieldOnly_) makeLineEdit();
    if (line_) line_->setFocus();
    if (multi_) multi_->setFocus();
}

// ---- Label

Label::Label(QWidget* parent, const QString& caption) : QLabel(parent), TwipsGeometry(this), caption_(caption) {
    // Captions are shown as they are written: many hold what the user or a page wrote (page
    // titles, file and folder names, record fields), where "<b>" is text, not markup.
    setTextFormat(Qt::PlainText);
    setText(caption);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::SetCaption(const QString& c) {
    if (c == caption_) return;
    caption_ = c;
    showCaption();
    if (Change) Change();
}

void Label::SetElided(bool on) {
    elided_ = on;
    if (on) setWordWrap(false);
    showCaption();
}

void Label::showCaption() {
    // An elided caption keeps its whole text for code and the tooltip; the label shows what
    // fits in its width.
    if (!elided_) {
        setText(caption_);
        return;
    }
    const QString fits = fontMetrics().elidedText(caption_, Qt::ElideRight, qMax(0, contentsRect().width()));
    setText(fits);
    // Tooltips read markup wherever they find some: the whole caption goes as text.
    setToolTip(fits == caption_ ? QString() : Qt::convertFromPlainText(caption_, Qt::WhiteSpaceNoWrap));
}

void Label::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    if (elided_) showCaption();
}

void Label::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (elided_ && e->type() == QEvent::FontChange) showCaption();
}

void Label::mousePressEvent(QMouseEvent* e) { callMouse(MouseDown, e); }

void Label::mouseReleaseEvent(QMouseEvent* e) {
    callMouse(MouseUp, e);
    if (rect().contains(e->position().toPoint()) && Click) Click();
}

// ---- ListBox

ListBox::ListBox(QWidget* parent, bool sorted) : QListWidget(parent), TwipsGeometry(this), sorted_(sorted) {
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!setting_ && Click) Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (DblClick) DblClick();
    });
}

void ListBox::AddItem(const QString& text, int index) {
    setting_ = true;
    if (sorted_) {
        int lo = 0, hi = count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (compareItems(item(mid)->text(), text) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        index = lo;
    } else if (index < 0 || index > count()) {
        index = count();
    }
    insertItem(index, text);
    newIndex_ = index;
    setting_ = false;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    // Removing the selected row leaves no row selected (the list would otherwise move the
    // selection to the next row, and a later Text would name an item nobody picked).
    const bool wasSelected = index == currentRow();
    setting_ = true;
    delete takeItem(index);
    if (wasSelected) setCurrentRow(-1);
    setting_ = false;
}

void ListBox::Clear() {
    setting_ = true;
    clear();
    setting_ = false;
}

QString ListBox::List(int index) const { return (index >= 0 && index < count()) ? item(index)->text() : QString(); }

void ListBox::SetList(int index, const QString& text) {
    if (index >= 0 && index < count()) item(index)->setText(text);
}

void ListBox::SetListIndex(int i) {
    if (i < -1 || i >= count()) return;
    if (i == currentRow()) return;
    setting_ = true;
    setCurrentRow(i);
    setting_ = false;
    if (Click) Click();
}

void ListBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton && MouseDownRight) {
        MouseDownRight();
        return;
    }
    QListWidget::mousePressEvent(e);
}

int ListBox::TopIndex() const {
    QListWidgetItem* it = itemAt(0, 0);
    return it ? row(it) : 0;
}

void ListBox::SetTopIndex(int i) {
    if (i >= 0 && i < count()) scrollToItem(item(i), QAbstractItemView::PositionAtTop);
}

// ---- ComboBox

ComboBox::ComboBox(QWidget* parent, bool editable) : QComboBox(parent), TwipsGeometry(this) {
    setEditable(editable);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!setting_ && Click) Click();
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
        if (!setting_ && Change) Change();
    });
}

void ComboBox::AddItem(const QString& text, int index) {
    setting_ = true;
    if (index < 0 || index > count())
        addItem(text);
    else
        insertItem(index, text);
    if (count() == 1 && !isEditable()) setCurrentIndex(-1);
    setting_ = false;
}

void ComboBox::SetListIndex(int i) {
    if (i == currentIndex()) return;
    setting_ = true;
    setCurrentIndex(i);
    setting_ = false;
    if (Click) Click();
}

void ComboBox::SetText(const QString& t) {
    if (t == currentText()) return;
    setting_ = true;
    if (isEditable())
        setEditText(t);
    else
        setCurrentIndex(findText(t));
    setting_ = false;
    if (Change) Change();
}

// ---- ScrollBar and Slider

ScrollBar::ScrollBar(QWidget* parent, Qt::Orientation o) : QScrollBar(o, parent), TwipsGeometry(this) {
    setRange(0, 32767);
    last_ = value();
    connect(this, &QScrollBar::valueChanged, this, [this](int v) {
        if (v == last_) return;
        last_ = v;
        if (Change) Change();
    });
    connect(this, &QScrollBar::sliderMoved, this, [this](int) {
        if (Scroll) Scroll();
    });
}

void ScrollBar::SetValue(int v) { setValue(v); }
void ScrollBar::SetMin(int v) { setMinimum(v); }
void ScrollBar::SetMax(int v) { setMaximum(v); }

Slider::Slider(QWidget* parent, Qt::Orientation o) : QSlider(o, parent), TwipsGeometry(this) {
    setRange(0, 10);
    last_ = value();
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        if (v == last_) return;
        last_ = v;
        if (Change) Change();
    });
    connect(this, &QSlider::sliderMoved, this, [this](int) {
        if (Scroll) Scroll();
    });
}

void Slider::SetValue(int v) { setValue(v); }

// ---- PictureBox, Image, PictureButton

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), TwipsGeometry(this) {}

void PictureBox::SetPictureLater(std::function<QImage()> load) {
    picture_ = QImage();
    load_ = std::move(load);
    update();
}

void PictureBox::SetPicture(const QImage& img) {
    load_ = nullptr;
    picture_ = img;
    if (autoSize_ && !img.isNull()) Move(Left(), Top(), toTwips(img.width()), toTwips(img.height()));
    update();
}

void PictureBox::ReplacePictureNow(const QImage& img, const QRect& changed) {
    load_ = nullptr;
    picture_ = img;
    repaint(changed); // nothing while hidden: showing paints it whole
}

void PictureBox::Cls() {
    load_ = nullptr;
    picture_ = QImage();
    update();
}

void PictureBox::SetBackColor(const QColor& c) {
    back_ = c;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (back_.isValid()) p.fillRect(rect(), back_);
    Picture(); // a picture to be decoded later is needed now
    if (picture_.isNull()) return;
    if (stretch_) {
        // Fitted into the control, keeping its proportions.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fit = picture_.size().scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit), picture_);
    } else {
        p.drawImage(0, 0, picture_);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    pressed_ = true;
    callMouse(MouseDown, e);
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) { callMouse(MouseMove, e); }

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    callMouse(MouseUp, e);
    const bool click = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && Click) Click();
}

void Image::paintEvent(QPaintEvent*) {
    if (Picture().isNull()) return;
    QPainter p(this);
    if (Stretch())
        p.drawImage(rect(), Picture());
    else
        p.drawImage(0, 0, Picture());
}

PictureButton::PictureButton(QWidget* parent) : PictureBox(parent) {
    MouseDown = [this](int, int, double, double) {
        if (!pressed_.isNull()) SetPicture(pressed_);
    };
    MouseUp = [this](int, int, double, double) {
        if (!keepPressed_ && !normal_.isNull()) SetPicture(normal_);
        if (Action) Action();
    };
}

void PictureButton::SetPictures(const QImage& normal, const QImage& pressed) {
    normal_ = normal;
    pressed_ = pressed;
    SetPicture(normal);
}

// ---- CommandButton, Frame

CommandButton::CommandButton(QWidget* parent, const QString& caption)
    : QPushButton(caption, parent), TwipsGeometry(this) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (Click) Click();
    });
}

Frame::Frame(QWidget* parent, const QString& caption) : QGroupBox(caption, parent), TwipsGeometry(this) {}

// ---- Drive, folder and file lists

namespace {

// One wildcard pattern against one name: "*" any run of characters, "?" any one
// character, everything else itself without regard to case (brackets included, as file
// names on the desktop this comes from use them literally).
bool wildcardMatch(QStringView name, QStringView pattern) {
    qsizetype n = 0, p = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++p;
        } else if (star >= 0) {
            // Let the last star take one more character and try again from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

// A pattern list such as "A*.chr;sA*.chr", split once and matched against many names.
struct CompiledPatterns {
    bool all = false;
    QStringList patterns;

    explicit CompiledPatterns(const QString& list) {
        for (const QString& raw : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = raw.trimmed();
            if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
                all = true;
                return;
            }
            patterns << p;
        }
    }
    bool matches(const QString& fileName) const {
        if (all) return true;
        for (const QString& p : patterns)
            if (wildcardMatch(fileName, p)) return true;
        return false;
    }
};

} // namespace

bool matchesPattern(const QString& fileName, const QString& patterns) {
    return CompiledPatterns(patterns).matches(fileName);
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent), TwipsGeometry(this) {
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady()) addItem(s.rootPath());
    setCurrentIndex(findText(QStringLiteral("/")));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!setting_ && Change) Change();
    });
}

void DriveListBox::SetDrive(const QString& d) {
    if (d == currentText()) return;
    int i = findText(d);
    if (i < 0) {
        addItem(d);
        i = count() - 1;
    }
    setting_ = true;
    setCurrentIndex(i);
    setting_ = false;
    if (Change) Change();
}

QString ElideRowText(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == QLatin1Char(' ')) ++blanks;
    // A deep row would otherwise leave its name a few characters: the step in keeps at most
    // a third of the width.
    const int blank = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    const QString indent(std::min<qsizetype>(blanks, width / 3 / blank), QLatin1Char(' '));
    const int room = std::max(0, width - metrics.horizontalAdvance(indent));
    return indent + metrics.elidedText(text.mid(blanks), Qt::ElideMiddle, room);
}

QString PathToolTip(const QString& path) {
    constexpr qsizetype kLine = 60;
    if (path.size() <= kLine) return path;
    QStringList lines;
    QString line;
    qsizetype from = 0;
    while (from < path.size()) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), from);
        QString piece = path.mid(from, slash < 0 ? -1 : slash - from + 1);
        from = slash < 0 ? path.size() : slash + 1;
        if (!line.isEmpty() && line.size() + piece.size() > kLine) lines << std::exchange(line, QString());
        while (piece.size() > kLine) {
            lines << piece.left(kLine);
            piece.remove(0, kLine);
        }
        line += piece;
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Rows no wider than the list's visible width, their text shortened to fit it.
class ListWideRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            size.setWidth(std::min(size.width(), view->viewport()->width()));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The style draws the text inside its text rectangle less a margin on either side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).width() - 2 * margin;
        opt.text = ElideRowText(opt.text, opt.fontMetrics, width);
        opt.textElideMode = Qt::ElideMiddle;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

} // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent), TwipsGeometry(this) {
    setItemDelegate(new ListWideRows(this));
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    path_ = QDir::currentPath();
    Refresh();
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        SetPath(it->data(Qt::UserRole).toString());
    });
}

void DirListBox::SetPath(const QString& p) {
    const QString clean = QDir::cleanPath(QDir(p).absolutePath());
    if (clean == path_) return;
    path_ = clean;
    Refresh();
    if (Change) Change();
}

QString DirListBox::List(int i) const {
    const int row = ancestors_ + 1 + i;
    return (row >= 0 && row < count()) ? item(row)->data(Qt::UserRole).toString() : QString();
}

int DirListBox::ListIndex() const {
    const int row = currentRow();
    return row < 0 ? -1 : row - ancestors_ - 1;
}

QStringList DirListBox::shownRows() const {
    QStringList rows;
    for (int i = 0; i < count(); ++i) rows << item(i)->text();
    return rows;
}

void DirListBox::Refresh() {
    clear();
    // The folder and the ones it lies in, root first.
    QStringList chain;
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    const auto add = [this](const QString& path, const QString& name, int depth) {
        auto* it = new QListWidgetItem(this);
        it->setData(Qt::UserRole, path);
        it->setToolTip(PathToolTip(path));
        // The step in, drawn as blanks of the list's own font.
        it->setText(QString(depth * 2, QLatin1Char(' ')) + name);
        return it;
    };
    for (int i = 0; i < chain.size(); ++i) {
        const QString name = i == 0 ? chain[i] : QFileInfo(chain[i]).fileName();
        add(chain[i], name, i);
    }
    ancestors_ = int(chain.size()) - 1;
    QListWidgetItem* own = item(ancestors_);
    QFont bold = own->font();
    bold.setBold(true);
    own->setFont(bold);
    const QDir d(path_);
    for (const QString& name : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(d.absoluteFilePath(name), name, int(chain.size()));
    // Its own folder is the row picked.
    setCurrentRow(ancestors_);
    dressed_ = false;
    // A list nobody sees (her own hidden one, made before her first frame; the organizer's
    // while it is closed) is dressed when it is shown: its icons would look up the icon theme
    // and bringing its row in sight would lay out every row, loading the font database.
    if (isVisible()) {
        dress();
        keepFolderInView();
    }
}

void DirListBox::keepFolderInView() {
    if (QListWidgetItem* own = item(ancestors_)) scrollToItem(own, QAbstractItemView::EnsureVisible);
}

// A list that grows to hold every row loses its scrolled place, and one built while hidden
// was scrolled for a size it does not have: after either, the folder would be out of
// sight below the root. A row already in sight stays where it is.
void DirListBox::resizeEvent(QResizeEvent* e) {
    QListWidget::resizeEvent(e);
    // The rows are as wide as the list's visible part, which a vertical scroll bar coming or
    // going narrows or widens; the list lays them out again only for a change of height.
    if (e->size().width() != e->oldSize().width()) scheduleDelayedItemsLayout();
    if (isVisible()) keepFolderInView();
}

void DirListBox::showEvent(QShowEvent* e) {
    QListWidget::showEvent(e);
    dress();
    keepFolderInView();
}

void DirListBox::dress() {
    if (dressed_ || count() == 0) return;
    dressed_ = true;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int i = 0; i < count(); ++i)
        item(i)->setIcon(i <= ancestors_ ? open : closed);
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), TwipsGeometry(this) {
    path_ = QDir::currentPath();
    Refresh();
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (Click) Click();
    });
}

void FileListBox::SetPath(const QString& p) {
    const QString clean = QDir::cleanPath(QDir(p).absolutePath());
    if (clean == path_) return;
    path_ = clean;
    Refresh();
    if (PathChange) PathChange();
}

void FileListBox::SetPattern(const QString& p) {
    if (p == pattern_) return;
    pattern_ = p;
    Refresh();
    if (PatternChange) PatternChange();
}

void FileListBox::Refresh() {
    clear();
    addItems(ListFolder(path_, pattern_));
}

namespace {

// The first row whose text sorts at or after the name.
int lowerBound(const QListWidget& list, const QString& name) {
    int lo = 0, hi = list.count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareItems(list.item(mid)->text(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The row holding exactly this name, or -1.
int rowOf(const QListWidget& list, const QString& name) {
    for (int i = lowerBound(list, name); i < list.count() && compareItems(list.item(i)->text(), name) == 0; ++i)
        if (list.item(i)->text() == name) return i;
    return -1;
}

} // namespace

void FileListBox::AddName(const QString& name) {
    if (name.startsWith(QLatin1Char('.')) || !CompiledPatterns(pattern_).matches(name)) return;
    if (rowOf(*this, name) >= 0) return;
    QFileInfo fi(QDir(path_).filePath(name));
    if (!fi.isFile()) return;
    insertItem(lowerBound(*this, name), name);
}

void FileListBox::RemoveName(const QString& name) {
    const int row = rowOf(*this, name);
    if (row >= 0) delete takeItem(row);
}

QStringList FileListBox::ListFolder(const QString& path, const QString& pattern) {
    QStringList names;
    const CompiledPatterns patterns(pattern); // once per refresh, not once per file
    // Hidden files (a name starting with ".") are left out, as a file list leaves them out
    // everywhere else.
    for (const QString& name : QDir(path).entryList(QDir::Files, QDir::NoSort))
        if (patterns.matches(name)) names << name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareItems(a, b) < 0; });
    return names;
}

} // namespace rt
