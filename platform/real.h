#pragma once

#include <functional>
// The real implementations of the operating-system services. makeRealServices() puts
// one of each into a Services object; they are declared here so that tests can build
// the few that are safe to run (power from a folder tree, the launcher, the disabled
// shut-down, always-on-top on an offscreen window).

#include "platform/services.h"
#include "platform/soundplayer.h"

#include <utility>
#include <vector>

class QPrinter;

namespace plat {

class RealClock : public Clock {
  public:
    QDateTime now() const override;
};

class RealRandom : public Random {
  public:
    double next() override;
};

// The primary screen; without one, 1024 × 768 pixels.
class RealScreen : public Screen {
  public:
    QRect screenTwips() const override;
    QRect workAreaTwips() const override;
};

class RealShaper : public WindowShaper {
  public:
    void setShape(QWidget* window, const QRegion& region) override;
    void clearShape(QWidget* window) override;
};

class RealTopmost : public Topmost {
  public:
    void setTopmost(QWidget* window, bool on) override;
    bool isTopmost(QWidget* window) const override;
};

// Message sounds through the sound module beside the program, loaded on the first sound
// that is really played (a file that exists) and kept loaded. A module that is missing or
// will not load leaves every sound silent.
// Where a sound output would show itself: a sound server's socket in the user's runtime
// folder, a server named in PULSE_SERVER, a card the kernel lists, a PCM device node.
struct SoundOutputPlaces {
    QString runtimeDir;  // holds pulse/native or pipewire-0 while a sound server runs
    QString pulseServer; // the PULSE_SERVER setting
    QString cardsFile;   // /proc/asound/cards
    QString deviceDir;   // /dev/snd
};
SoundOutputPlaces realSoundOutputPlaces();
// False only when none of the places shows a way to play a sound: then the sound libraries
// are not worth loading.
bool soundOutputLikely(const SoundOutputPlaces& places);

class RealSound : public Sound {
  public:
    // modulePath: the module's file without its suffix; empty means merrowin_sound beside
    // the program. hasOutput: whether the machine can play sounds at all (by default, a look
    // at the real places); without an output no sound loads the module.
    explicit RealSound(QString modulePath = QString(), std::function<bool()> hasOutput = {});
    ~RealSound() override;
    void play(const QString& file) override;
    void playAndWait(const QString& file) override;
    // Whether the module has been loaded (true) or tried in vain (false, and silent).
    bool moduleLoaded() const { return player_ != nullptr; }

  private:
    void playFile(const QString& file, bool wait);
    SoundPlayer* player();

    QString modulePath_;
    std::function<bool()> hasOutput_;
    bool tried_ = false;
    std::unique_ptr<SoundPlayer> player_;
};

class RealBeep : public Beep {
  public:
    void beep() override;
};

class RealMessageBoxes : public MessageBoxes {
  public:
    int show(const QString& text, int style = 0, const QString& title = QString()) override;
};

class RealLauncher : public Launcher {
  public:
    bool start(const QString& commandLine, const QString& workingDir, QString* error) override;
    bool open(const QString& pathOrUrl, QString* error) override;
};

// Asks systemd to power the machine off; refuses while MERROWIN_NO_SHUTDOWN is set. A test
// gives the full path of a stand-in for systemctl, which is run whatever the variable says,
// and may shorten the time systemctl has to answer.
class RealShutDown : public ShutDown {
  public:
    static constexpr int AnswerWithinMs = 5000;
    explicit RealShutDown(QString standIn = {}, int answerWithinMs = AnswerWithinMs)
        : standIn_(std::move(standIn)), answerWithinMs_(answerWithinMs) {}
    void request(Done done) override;

  private:
    QString standIn_;
    int answerWithinMs_;
};

// Reads the kernel's power-supply folders (one sub-folder per supply).
class RealPower : public Power {
  public:
    explicit RealPower(const QString& root = QStringLiteral("/sys/class/power_supply"));
    PowerState read() const override;

  private:
    QString root_;
};

class RealFonts : public Fonts {
  public:
    QStringList families() const override;
};

// The system's printers through Qt's printing support, or a PDF file when
// MERROWIN_PRINT_PDF names one (see print/real_printer.cpp; only the printing module and the
// tests link it).
std::unique_ptr<Printer> makeRealPrinter();
// The program's printer: the one above, made by the printing module in the installation folder
// (modulePath: the module's file without its suffix; empty means merrowin_print there) on the
// first set-up dialog or page, so that the printing library is not mapped before. Without the
// module nothing is printed and the page says why.
std::unique_ptr<Printer> makeModulePrinter(QString modulePath = QString());
using MakePrinterFn = Printer* (*)();
#define MERROWIN_PRINT_ENTRY "merrowin_make_printer"
std::unique_ptr<Printer> makePdfPrinter(const QString& pdfPath);
// The system's printers with another set-up dialog in place of the system's (tests): it gets
// the printer to set up and says whether the user accepted.
using PrinterDialog = std::function<bool(QPrinter&, QWidget*)>;
std::unique_ptr<Printer> makeRealPrinterWithDialog(PrinterDialog dialog);

// Button sets, shared by the real box and the test fake.
namespace mb {
// The answers of the buttons in a set, left to right.
QList<int> answersFor(int style);
// The answer given when the box is closed without a button (Esc or the close box).
int closeAnswer(int style);
} // namespace mb

} // namespace plat
