// The real services that talk to the window system: clock, random numbers, screen,
// window shape, always-on-top, sounds, beep, message boxes, fonts.

#include "platform/modules.h"
#include "platform/real.h"
#include "platform/fontnames.h"
#include "platform/windowmove.h"
#include "platform/dialogguard.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cctype>
#include <unistd.h>

namespace plat {

namespace {
constexpr int kTwipsPerPixel = 15;

QRect toTwips(const QRect& px) {
    return QRect(px.x() * kTwipsPerPixel, px.y() * kTwipsPerPixel, px.width() * kTwipsPerPixel,
                 px.height() * kTwipsPerPixel);
}

QRect primaryGeometry(bool workArea) {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return QRect(0, 0, 1024, 768);
    return workArea ? s->availableGeometry() : s->geometry();
}
} // namespace

QDateTime RealClock::now() const {
    return QDateTime::currentDateTime();
}

double RealRandom::next() {
    return QRandomGenerator::global()->generateDouble();
}

QRect RealScreen::screenTwips() const {
    return toTwips(primaryGeometry(false));
}
QRect RealScreen::workAreaTwips() const {
    return toTwips(primaryGeometry(true));
}

void RealShaper::setShape(QWidget* window, const QRegion& region) {
    if (window) window->setMask(region);
}

void RealShaper::clearShape(QWidget* window) {
    if (window) window->clearMask();
}

namespace {

// Each time a window kept on top is shown, once the toolkit has mapped it, the window
// manager is asked again to keep it above (see AskToKeepAbove), and it is raised there.
class KeptAboveWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !w || !w->isWindow()) return false;
        QPointer<QWidget> guarded(w);
        QMetaObject::invokeMethod(
            this,
            [guarded] {
                if (!guarded || !guarded->isVisible()) return;
                const Qt::WindowFlags flags = guarded->windowFlags();
                if (!flags.testFlag(Qt::WindowStaysOnTopHint) || flags.testFlag(Qt::X11BypassWindowManagerHint))
                    return;
                AskToKeepAbove(guarded);
                // Put back among the windows kept above, it comes in front of them, as shown;
                // a window that opens by itself is left where it was put, clear of the user's.
                if (!guarded->testAttribute(Qt::WA_ShowWithoutActivating)) guarded->raise();
            },
            Qt::QueuedConnection);
        return false;
    }
};

void keepAboveWhenShown(QWidget* w) {
    static KeptAboveWhenShown* watch = new KeptAboveWhenShown(qApp);
    constexpr char Watched[] = "merrowinKeptAboveWhenShown";
    if (w->property(Watched).toBool()) return;
    w->setProperty(Watched, true);
    w->installEventFilter(watch);
}

} // namespace

void RealTopmost::setTopmost(QWidget* window, bool on) {
    if (!window) return;
    QWidget* w = window->window();
    if (on) keepAboveWhenShown(w);
    Qt::WindowFlags flags = w->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) != on) {
        flags.setFlag(Qt::WindowStaysOnTopHint, on);
        // setWindowFlags would hide the window and create a new one; overriding the flags
        // and telling the live native window keeps its id, place, visibility and focus.
        w->overrideWindowFlags(flags);
        if (QWindow* handle = w->windowHandle()) handle->setFlags(flags);
    }
    // A window that bypasses the window manager has no layer there: only its place in the
    // stack keeps it above the others or not.
    if (flags.testFlag(Qt::X11BypassWindowManagerHint) && w->isVisible()) {
        if (on)
            w->raise();
        else
            StackBelowOrdinaryWindows(w);
    }
}

bool RealTopmost::isTopmost(QWidget* window) const {
    return window && window->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// ---- sounds -------------------------------------------------------------------

SoundOutputPlaces realSoundOutputPlaces() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) runtime = QStringLiteral("/run/user/%1").arg(getuid());
    return {runtime, qEnvironmentVariable("PULSE_SERVER"), QStringLiteral("/proc/asound/cards"),
            QStringLiteral("/dev/snd")};
}

bool soundOutputLikely(const SoundOutputPlaces& p) {
    if (!p.pulseServer.isEmpty()) return true;
    const QDir runtime(p.runtimeDir);
    if (!p.runtimeDir.isEmpty() &&
        (QFileInfo::exists(runtime.filePath(QStringLiteral("pulse/native"))) ||
         QFileInfo::exists(runtime.filePath(QStringLiteral("pipewire-0")))))
        return true;
    // The kernel's list names each card on a line that starts with its number.
    QFile cards(p.cardsFile);
    if (cards.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cards.readAll().split('\n'))
            if (!line.trimmed().isEmpty() && std::isdigit(static_cast<unsigned char>(line.trimmed().at(0))))
                return true;
    }
    return !QDir(p.deviceDir).entryList({QStringLiteral("pcmC*")}, QDir::System | QDir::Files).isEmpty();
}

RealSound::RealSound(QString modulePath, std::function<bool()> hasOutput)
    : modulePath_(std::move(modulePath)), hasOutput_(std::move(hasOutput)) {
    if (!hasOutput_) hasOutput_ = [] { return soundOutputLikely(realSoundOutputPlaces()); };
}

RealSound::~RealSound() = default;

SoundPlayer* RealSound::player() {
    if (!tried_) {
        tried_ = true;
        // No sound server, card or device: the module could only find that out again, at
        // the cost of the sound libraries and their memory.
        if (!hasOutput_()) return nullptr;
        const QString path = modulePath_.isEmpty()
                                 ? QCoreApplication::applicationDirPath() + QStringLiteral("/merrowin_sound")
                                 : modulePath_;
        auto make = reinterpret_cast<MakeSoundPlayerFn>(
            moduleEntry(path, MERROWIN_SOUND_PLAYER_ENTRY, "sounds cannot be played"));
        if (make) player_.reset(make());
    }
    return player_.get();
}

void RealSound::playFile(const QString& file, bool wait) {
    if (file.isEmpty()) return;
    // Relative names are relative to the current folder, which is the installation folder.
    const QString path = QDir::current().absoluteFilePath(file);
    if (!QFileInfo(path).isFile()) return;
    if (SoundPlayer* p = player()) p->play(path, wait);
}

void RealSound::play(const QString& file) {
    playFile(file, false);
}

void RealSound::playAndWait(const QString& file) {
    playFile(file, true);
}

void RealBeep::beep() {
    QApplication::beep();
}

// ---- message boxes --------------------------------------------------------------

namespace mb {

QList<int> answersFor(int style) {
    switch (style & 0x0F) {
    case OkCancel:
        return {Ok, Cancel};
    case AbortRetryIgnore:
        return {Abort, Retry, Ignore};
    case YesNoCancel:
        return {Yes, No, Cancel};
    case YesNo:
        return {Yes, No};
    case RetryCancel:
        return {Retry, Cancel};
    default:
        return {Ok};
    }
}

int closeAnswer(int style) {
    const QList<int> answers = answersFor(style);
    if (answers.contains(Cancel)) return Cancel;
    if (answers.contains(No)) return No;
    return answers.first(); // Ok for the single button, Abort for abort/retry/ignore
}

} // namespace mb

namespace {

// Ends the wait for a box as soon as the box is no longer shown, whatever took it away.
class EndWaitWhenHidden : public QObject {
  public:
    explicit EndWaitWhenHidden(QEventLoop& wait) : wait_(wait) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Its own hiding (an answer, or code that closes it), not the window manager's.
        if (event->type() == QEvent::Hide && !event->spontaneous()) wait_.quit();
        return false;
    }

  private:
    QEventLoop& wait_;
};

} // namespace

int RealMessageBoxes::show(const QString& text, int style, const QString& title) {
    // Owned by the window it speaks for, so that the window manager keeps it in front of that
    // window; one still being loaded learns of its box as it comes up (see the dialog guard).
    QWidget* owner = OwnerForBox();
    // On the heap: the owner may go while the box waits (the session ends), and takes it along.
    QPointer<MessageBoxDialog> box = new MessageBoxDialog(text, style, title, owner);
    // The caller waits exactly while the box stands to be answered. A box closed or hidden
    // before its wait began (as it was being shown) would leave the toolkit's own wait going
    // on for good behind no box at all, its modal hold gone: the user's next click elsewhere
    // would run inside that wait, and the box's caller would take its answer only when some
    // later question returned. Such a box gives its close answer at once: a question nobody
    // saw is never taken for its OK.
    QEventLoop wait;
    EndWaitWhenHidden ending(wait);
    box->installEventFilter(&ending);
    QObject::connect(box, &QObject::destroyed, &wait, &QEventLoop::quit);
    box->setAttribute(Qt::WA_ShowModal, true);
    box->show();
    if (box && box->isVisible()) wait.exec(QEventLoop::DialogExec);
    const int answer = box ? box->answer() : mb::closeAnswer(style);
    delete box;
    return answer;
}

QStringList RealFonts::families() const {
    return FontChoiceList(InstalledFontFamilies());
}

} // namespace plat
