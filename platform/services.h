#pragma once
// Operating-system services the windows use, each behind a small interface so that
// tests can put a fake in its place. The program builds one Services object in app/
// with the real implementations; tests build their own with fakes.

#include "platform/webengine.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace plat {

// The wall clock. The test clock follows the runtime's virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds since local midnight, with fractions (the old platform's Timer function).
    double secondsSinceMidnight() const;
};

// Uniform random numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

// Screen size and work area (the screen minus panels and docks), in twips.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QRect screenTwips() const = 0;
    virtual QRect workAreaTwips() const = 0;
};

// Cuts a top-level window to a region given in the window's pixels.
class WindowShaper {
public:
    virtual ~WindowShaper() = default;
    virtual void setShape(QWidget* window, const QRegion& region) = 0;
    virtual void clearShape(QWidget* window) = 0;
};

// Always-on-top on or off for a live window: no move, no size, no activation, no hide/show.
class Topmost {
public:
    virtual ~Topmost() = default;
    virtual void setTopmost(QWidget* window, bool on) = 0;
    virtual bool isTopmost(QWidget* window) const = 0;
};

// Message sounds: a missing file or device is silent. play() never waits; playAndWait()
// returns once the sound has ended or failed.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const QString& file) = 0;
    virtual void playAndWait(const QString& file) { play(file); }
};

class Beep {
public:
    virtual ~Beep() = default;
    virtual void beep() = 0;
};

// Message boxes with the old platform's button sets and answers.
namespace mb {
enum Buttons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icon { Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace mb

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // style = buttons + icon; an empty title shows the program's title.
    virtual int show(const QString& text, int style = 0, const QString& title = QString()) = 0;
};

// Starts programs from a command line without a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Returns false with a reason when the program could not be started.
    virtual bool start(const QString& commandLine, const QString& workingDir, QString* error) = 0;
    // Opens a document or folder with the desktop's default application.
    virtual bool open(const QString& pathOrUrl, QString* error) = 0;
};

// Shutting the machine down. Never real in tests; MERROWIN_NO_SHUTDOWN disables it.
class ShutDown {
public:
    virtual ~ShutDown() = default;
    // Called once with an empty text when the system took the request, or with the reason,
    // in the user's words, why it did not.
    using Done = std::function<void(const QString& failure)>;
    // Asks for the shut-down and returns without waiting on the system: `done` comes at once
    // when the request cannot even be made, otherwise later, from the event loop.
    virtual void request(Done done) = 0;
};

// Battery and mains state.
struct PowerState {
    int acLineStatus = 255;    // 0 offline, 1 online, 255 unknown
    int batteryPercent = 255;  // 0..100, 255 unknown
    bool hasBattery = false;
};
class Power {
public:
    virtual ~Power() = default;
    virtual PowerState read() const = 0;
};

// Installed font families.
class Fonts {
public:
    virtual ~Fonts() = default;
    virtual QStringList families() const = 0;
};

// Printing pages on the printer chosen in the set-up dialog (the system's default one
// until then). The real one prints through the system's printers, or into a PDF file
// when MERROWIN_PRINT_PDF names one; tests use a fake.
class Printer {
public:
    virtual ~Printer() = default;
    // The printer set-up dialog; the choice holds for later pages. False when cancelled.
    virtual bool setUp(QWidget* parent) = 0;
    // One page of the given size in millimetres, portrait, as one job. paint draws with
    // the painter in twips (1/1440 inch) from the paper's top-left corner. False with a
    // reason when the printer could not be started or the page failed.
    virtual bool printPage(const QSizeF& pageMm, const std::function<void(QPainter&)>& paint,
                           QString* error) = 0;
};

// The context object: one of each service. Owned by whoever builds it.
struct Services {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Random> random;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<WindowShaper> shaper;
    std::unique_ptr<Topmost> topmost;
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Beep> beep;
    std::unique_ptr<MessageBoxes> messageBoxes;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<ShutDown> shutDown;
    std::unique_ptr<Power> power;
    std::unique_ptr<Fonts> fonts;
    std::unique_ptr<Printer> printer;
    // The browser engine; none means web views only remember their addresses.
    std::unique_ptr<WebEngine> web;
};

// The services in force. The program installs the real ones at start; a test installs its own.
Services& services();
void installServices(Services* s);

// The real implementations.
std::unique_ptr<Services> makeRealServices();

} // namespace plat
