#include "runtime/form.h"

#include <QKeyEvent>

#include "runtime/timer.h"
#include "runtime/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace rt {

namespace {

// Set on a window with a fixed border to the size its least and greatest size were set to here.
constexpr char SizeFixedHere[] = "merrowinSizeFixedHere";

struct Slot {
    std::type_index type;
    Form* form;
    std::size_t size; // of the whole window object, so that its member timers can be found
};

// Load order matters for the end of the program and for tests that look at it.
std::vector<Slot>& liveForms() {
    static std::vector<Slot> s;
    return s;
}

} // namespace

Form::Form(Border border) : QWidget(nullptr) {
    Qt::WindowFlags f = Qt::Window;
    switch (border) {
    case Border::None: f |= Qt::FramelessWindowHint | Qt::Tool; break; // no taskbar button
    case Border::Fixed: f |= Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint;
        break;
    case Border::Sizable: break;
    case Border::Tool: f |= Qt::Tool; break;
    case Border::Dialog:
        dialog_ = true;
        f |= Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    }
    setWindowFlags(f);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Merrowin"));
}

Form::~Form() {
    auto& s = liveForms();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->form == this) {
            s.erase(it);
            break;
        }
    }
}

void Form::SetLeft(double v) {
    left_ = int(std::lround(v));
    applyGeometry();
}
void Form::SetTop(double v) {
    top_ = int(std::lround(v));
    applyGeometry();
}
void Form::SetWidth(double v) {
    width_ = std::max(0, int(std::lround(v)));
    applyGeometry();
}
void Form::SetHeight(double v) {
    height_ = std::max(0, int(std::lround(v)));
    applyGeometry();
}
void Form::Move(double left, double top) {
    left_ = int(std::lround(left));
    top_ = int(std::lround(top));
    applyGeometry();
}
void Form::Move(double left, double top, double width, double height) {
    left_ = int(std::lround(left));
    top_ = int(std::lround(top));
    width_ = std::max(0, int(std::lround(width)));
    height_ = std::max(0, int(std::lround(height)));
    applyGeometry();
}

void Form::applyGeometry() {
    applying_ = true;
    const QPoint at(toPixels(left_), toPixels(top_));
    const int w = toPixels(width_), h = toPixels(height_);
    const bool keepsSize = w <= 0 || h <= 0 || QSize(w, h) == size();
    // Not compared with pos(): after a move of its own the toolkit learns the new place only
    // from the window manager, and a move back would look like no move to it.
    if (!(MoveShown && isVisible() && keepsSize && MoveShown(at))) move(at);
    if (w > 0 && h > 0) {
        // A fixed border: the window manager offers resizing, and with it a maximise box that
        // does nothing, unless the least and the greatest size are the window's own. A size
        // the window fixed itself stays as it set it.
        const QVariant fixedHere = property(SizeFixedHere);
        const bool free = minimumSize().isNull() && maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const bool ours = fixedHere.isValid() && minimumSize() == fixedHere.toSize() &&
                          maximumSize() == fixedHere.toSize();
        if (windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) && (free || ours)) {
            setFixedSize(w, h);
            setProperty(SizeFixedHere, QSize(w, h));
        } else {
            resize(w, h);
        }
    }
    applying_ = false;
    applyVisibility();
    if (GeometryChanged) GeometryChanged();
}

void Form::SetVisible(bool on) {
    const bool wasVisible = visible_;
    visible_ = on;
    applyVisibility();
    if (on != wasVisible) emit FormEvents::instance().windowsChanged();
    if (on && !wasVisible) Form_Activate();
}

void Form::wakeWhileShown(Timer& t) {
    connect(&FormEvents::instance(), &FormEvents::windowsChanged, this, [this, &t] {
        if (Visible()) t.wake();
    });
}

FormEvents& FormEvents::instance() {
    static FormEvents events;
    return events;
}

void Form::applyVisibility() {
    const bool native = visible_ && toPixels(width_) > 0 && toPixels(height_) > 0 && !unloaded_;
    if (native == isVisible()) return;
    applying_ = true;
    // The position must be the window's own, not one the window manager picks when the
    // window is mapped again (a balloon opens and closes with every message).
    if (native && !testAttribute(Qt::WA_Moved)) move(pos());
    QWidget::setVisible(native);
    if (native && windowHandle()) windowHandle()->setFramePosition(QPoint(toPixels(left_), toPixels(top_)));
    applying_ = false;
}

void Form::closeEvent(QCloseEvent* e) {
    // The window manager's close button is the user's close request.
    if (unloaded_ || FormRegistry::unload(this, FormControlMenu))
        e->accept();
    else
        e->ignore();
}

void Form::nativeWindowLost() {
    if (unloaded_) return;
    if (FormRegistry::unload(this, FormControlMenu)) return;
    // The toolkit still holds the window that is gone, and would show that one again: it lets
    // go of it, and makes a new one when the window is shown.
    applying_ = true;
    if (QWindow* w = windowHandle()) w->destroy();
    QWidget::setVisible(false);
    applying_ = false;
    applyVisibility();
}

void Form::keyPressEvent(QKeyEvent* e) {
    if (dialog_ && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (applying_ || !isVisible()) return;
    // A move by the window manager or the user is the window's new position.
    if (toPixels(left_) == x() && toPixels(top_) == y()) return;
    if (toPixels(left_) != x()) left_ = toTwips(x());
    if (toPixels(top_) != y()) top_ = toTwips(y());
    if (GeometryChanged) GeometryChanged();
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (applying_ || !isVisible()) return;
    if (toPixels(width_) == width() && toPixels(height_) == height()) return;
    if (toPixels(width_) != width()) width_ = toTwips(width());
    if (toPixels(height_) != height()) height_ = toTwips(height());
    if (GeometryChanged) GeometryChanged();
}

Form* FormRegistry::find(std::type_index t) {
    for (auto& s : liveForms())
        if (s.type == t) return s.form;
    return nullptr;
}

void FormRegistry::add(std::type_index t, Form* f, std::size_t size) {
    liveForms().push_back({t, f, size});
    emit FormEvents::instance().windowsChanged();
}

void FormRegistry::runLoad(Form* f) {
    f->loading_ = true;
    f->Form_Load();
    f->loading_ = false;
}

bool FormRegistry::unload(Form* f, int reason) {
    if (!f || f->unloaded_) return true;
    bool present = false;
    for (auto& s : liveForms())
        if (s.form == f) present = true;
    if (!present) return true;
    int cancel = 0;
    f->Form_QueryUnload(cancel, reason);
    if (cancel) return false;
    f->Form_Unload(cancel);
    if (cancel) return false;
    auto& s = liveForms();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->form == f) {
            retireTimersWithin(f, it->size);
            s.erase(it);
            break;
        }
    }
    f->unloaded_ = true;
    f->applyVisibility();
    emit FormEvents::instance().windowsChanged();
    // The caller may still be inside one of the window's own handlers.
    f->deleteLater();
    return true;
}

namespace {

std::vector<const QMetaObject*>& windowClasses() {
    static std::vector<const QMetaObject*> classes;
    return classes;
}

} // namespace

const std::vector<const QMetaObject*>& WindowClasses() {
    return windowClasses();
}

bool AddWindowClass(const QMetaObject* window) {
    std::vector<const QMetaObject*>& classes = windowClasses();
    if (std::find(classes.begin(), classes.end(), window) == classes.end()) classes.push_back(window);
    return true;
}

std::vector<Form*> FormRegistry::loaded() {
    std::vector<Form*> out;
    for (auto& s : liveForms()) out.push_back(s.form);
    return out;
}

void FormRegistry::destroyAll() {
    auto all = liveForms();
    liveForms().clear();
    for (auto& s : all) {
        s.form->unloaded_ = true;
        delete s.form;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace rt
