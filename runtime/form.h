#pragma once
// Windows with default instances: at most one live instance of each window class.
// form<T>() returns it, creating it first (constructor at design values, then
// Form_Load) when it is not loaded; a touch during its own load returns the instance
// being loaded. unload() asks Form_QueryUnload and Form_Unload, either of which may
// refuse; an unloaded window comes back at its design values at the next load.

#include <QWidget>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

namespace rt {

class Timer;

// Why a window is asked to close.
enum UnloadMode { FormControlMenu = 0, FormCode = 1, AppWindows = 2, FormTaskManager = 3 };

class Form : public QWidget {
    Q_OBJECT
public:
    // Framed windows get a title bar; borderless ones (the assistant, balloons, panels)
    // are shaped by their pictures and have no taskbar button; tool windows have a
    // small frame and no taskbar button; a dialog has a title and no buttons at all.
    enum class Border { None, Fixed, Sizable, Tool, Dialog };
    explicit Form(Border border = Border::Fixed);
    ~Form() override;

    virtual void Form_Load() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    // Runs after the window became visible by Show.
    virtual void Form_Activate() {}

    // Geometry in twips. A width or height of 0 hides the native window without
    // changing Visible.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(double v);
    void SetTop(double v);
    void SetWidth(double v);
    void SetHeight(double v);
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);

    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& c) { setWindowTitle(c); }

    // Called whenever the window's position or size changes, by code or by the user.
    std::function<void()> GeometryChanged;
    // Where set, a move of the shown window that keeps its size goes through this instead
    // of the toolkit (which also rewrites the window's size hints); it returns false when
    // it could not move the window, and the toolkit moves it.
    std::function<bool(QPoint)> MoveShown;

    // A timer of this window that rests while the window is hidden: any change of the
    // windows while this one is shown wakes it.
    void wakeWhileShown(Timer& t);

    // Its native window was destroyed by someone else (another program, the window system).
    // Taken as the user's close: the window is unloaded, so that the next opening makes it
    // anew; one that refuses keeps its place, in a native window of its own made afresh (shown
    // again if it stays shown).
    void nativeWindowLost();

    bool isLoadingNow() const { return loading_; }
    // True once the window has been unloaded (it stays alive until the event loop deletes it).
    bool isUnloaded() const { return unloaded_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Esc closes a dialog, as its close button would; other windows take it up with
    // SetClosesOnEscape (a window whose close ends the program never does).
    void keyPressEvent(QKeyEvent* e) override;

public:
    void SetClosesOnEscape(bool on) { dialog_ = on; }

private:
    friend class FormRegistry;
    bool dialog_ = false;
    void applyGeometry();
    void applyVisibility();
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    bool loading_ = false;
    bool unloaded_ = false;
    bool applying_ = false;
};

// Told whenever a window is loaded, shown, hidden or unloaded: timers that rest while the
// windows stay as they are listen here to be woken.
class FormEvents : public QObject {
    Q_OBJECT
public:
    static FormEvents& instance();
signals:
    void windowsChanged();
};

class FormRegistry {
public:
    static Form* find(std::type_index t);
    // size: of the whole window object (sizeof its class), which holds its member timers.
    static void add(std::type_index t, Form* f, std::size_t size = sizeof(Form));
    // Unloads f with the reason; returns false when the window refused.
    static bool unload(Form* f, int reason);
    static bool isLoaded(std::type_index t) { return find(t) != nullptr; }
    // Live windows in load order.
    static std::vector<Form*> loaded();
    // Drops every window without asking (test teardown, end of the program).
    static void destroyAll();
    // Runs Form_Load for a freshly added window.
    static void runLoad(Form* f);
};

// Every window class the program can load, known from its start: each window class that a
// form<T>() anywhere in the program names is listed once, so that a check can go over all of
// them (their exit ranks, say) without loading any.
const std::vector<const QMetaObject*>& WindowClasses();
bool AddWindowClass(const QMetaObject* window);
template <class T> inline const bool windowClassListed = AddWindowClass(&T::staticMetaObject);

template <class T> T& form() {
    (void)windowClassListed<T>;
    if (Form* f = FormRegistry::find(typeid(T))) return static_cast<T&>(*f);
    T* f = new T();
    FormRegistry::add(typeid(T), f, sizeof(T));
    FormRegistry::runLoad(f);
    return *f;
}

template <class T> bool isLoaded() { return FormRegistry::isLoaded(typeid(T)); }

template <class T> bool unload(int reason = FormCode) {
    Form* f = FormRegistry::find(typeid(T));
    return f ? FormRegistry::unload(f, reason) : true;
}

inline bool unloadForm(Form* f, int reason = FormCode) { return FormRegistry::unload(f, reason); }

} // namespace rt
