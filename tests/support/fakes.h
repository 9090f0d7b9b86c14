#pragma once
// Fake operating-system services for tests: each records what the program asked of it
// and answers from values the test sets. fake::Services installs a full set;
// fake::Environment adds virtual time and a temporary installation folder.

#include "core/OptionStore.h"
#include "platform/services.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include <functional>

namespace fake {

// Follows the runtime's virtual time: advancing the scheduler advances the clock.
class Clock : public plat::Clock {
  public:
    Clock(); // starts at 2024-04-01 09:00:00 local time
    QDateTime now() const override;
    // From here on now() counts on from t.
    void set(const QDateTime& t);

  private:
    QDateTime base_;
    qint64 baseMs_ = 0;
};

// Hands out queued values, then the default.
class Random : public plat::Random {
  public:
    double next() override;
    void push(double v) { queue.append(v); }
    void push(std::initializer_list<double> vs) { queue.append(QList<double>(vs)); }
    void setDefault(double v) { fallback = v; }
    QList<double> queue;
    double fallback = 0.0;
    int calls = 0;
};

class Screen : public plat::Screen {
  public:
    QRect screenTwips() const override { return screen; }
    QRect workAreaTwips() const override { return workArea; }
    QRect screen{0, 0, 1024 * 15, 768 * 15};
    QRect workArea{0, 0, 1024 * 15, (768 - 40) * 15}; // a 40-pixel panel at the bottom
};

// Remembers the last region of each window and still sets the mask, so a test can
// ask the widget itself (mask().contains(p)) on the offscreen platform.
class Shaper : public plat::WindowShaper {
  public:
    void setShape(QWidget* window, const QRegion& region) override;
    void clearShape(QWidget* window) override;
    bool hasShape(const QWidget* w) const { return shapes.contains(w); }
    QRegion shape(const QWidget* w) const { return shapes.value(w); }
    QHash<const QWidget*, QRegion> shapes;
    int calls = 0;
};

// Records which windows are on top, and every call as (objectName, on).
class Topmost : public plat::Topmost {
  public:
    void setTopmost(QWidget* window, bool on) override;
    bool isTopmost(QWidget* window) const override { return on.contains(window); }
    QSet<const QWidget*> on;
    QList<QPair<QString, bool>> calls;
};

class Sound : public plat::Sound {
  public:
    void play(const QString& file) override { played.append(file); }
    // Sounds waited for are in both lists.
    void playAndWait(const QString& file) override {
        played.append(file);
        waited.append(file);
    }
    QStringList played;
    QStringList waited;
};

class Beep : public plat::Beep {
  public:
    void beep() override { ++count; }
    int count = 0;
};

// Message boxes the test expects, answered in order. A box nobody expected, or one whose
// text lacks the expected words, fails the running test function (and is recorded).
// Expectations still waiting when the fake is destroyed fail the test too.
class MessageBoxes : public plat::MessageBoxes {
  public:
    struct Shown {
        QString text;
        int style = 0;
        QString title;
    };
    ~MessageBoxes() override;
    int show(const QString& text, int style = 0, const QString& title = QString()) override;
    void expect(int answer, const QString& textContains = QString());
    int pending() const { return int(expected_.size()); }
    // True when no box came unexpected or with the wrong text.
    bool verifyNoUnexpected() const { return unexpected.isEmpty(); }

    QList<Shown> shown;      // every box, in order
    // Called as each box is shown, before it is answered: a modal box's own event loop lets
    // the timers tick meanwhile.
    std::function<void(const Shown&)> onShow;
    QList<Shown> unexpected; // boxes that failed the test
    bool failOnPendingAtEnd = true;

  private:
    struct Expectation {
        int answer;
        QString textContains;
    };
    QList<Expectation> expected_;
};

class Launcher : public plat::Launcher {
  public:
    struct Started {
        QString commandLine;
        QString workingDir;
    };
    bool start(const QString& commandLine, const QString& workingDir, QString* error) override;
    bool open(const QString& pathOrUrl, QString* error) override;
    // Every later call fails with this reason; an empty reason makes them succeed again.
    void failWith(const QString& reason) { failure = reason; }
    QList<Started> started;
    QStringList opened;
    QString failure;
};

class ShutDown : public plat::ShutDown {
  public:
    // Answers at once, as the system would when it takes or refuses the request straight away.
    void request(Done done) override;
    // When set, the answer waits here until the test gives it, as a slow system's would.
    bool holdAnswer = false;
    Done held;
    int requests = 0;
    bool result = true;
    QString failure = QStringLiteral("shut-down refused");
};

class Power : public plat::Power {
  public:
    plat::PowerState read() const override { return state; }
    void set(int acLineStatus, int batteryPercent, bool hasBattery = true) {
        state = {acLineStatus, batteryPercent, hasBattery};
    }
    plat::PowerState state{1, 255, false}; // a desktop on mains
};

class Fonts : public plat::Fonts {
  public:
    QStringList families() const override { return list; }
    QStringList list{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                     QStringLiteral("Noto Sans CJK JP")};
};

// Records every page instead of printing it: its size and a picture of it at 96 dots an
// inch. onPrint runs while the page is printed, so a test can look at the windows then.
class Printer : public plat::Printer {
  public:
    struct Page {
        QSizeF mm;
        QImage image;
    };
    bool setUp(QWidget* parent) override;
    bool printPage(const QSizeF& pageMm, const std::function<void(QPainter&)>& paint, QString* error) override;
    QList<Page> pages;
    int setUps = 0;
    bool setUpResult = true;
    QString failure; // when set, every page fails with this reason
    std::function<void()> onPrint;
};

// A full set of fakes, installed for the lifetime of this object.
class Services {
  public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    plat::Services& all() { return services_; }

  private:
    plat::Services services_;

  public:
    Clock* const clock;
    Random* const random;
    Screen* const screen;
    Shaper* const shaper;
    Topmost* const topmost;
    Sound* const sound;
    Beep* const beep;
    MessageBoxes* const boxes;
    Launcher* const launcher;
    ShutDown* const shutDown;
    Power* const power;
    Fonts* const fonts;
    Printer* const printer;
};

// Everything a window test needs: virtual time, an empty installation folder and the fakes.
// Built in that order and taken down in reverse.
class Environment {
    struct SchedulerSlot {
        SchedulerSlot();
        ~SchedulerSlot();
        rt::VirtualScheduler scheduler;
    };
    struct FolderSlot {
        FolderSlot();
        ~FolderSlot();
        QTemporaryDir dir;
        QString previous;
    };
    SchedulerSlot schedulerSlot_;
    FolderSlot folderSlot_;

  public:
    Environment() = default;
    // Windows go first: their timers live on the virtual scheduler.
    // The options go back to their values before any start, as the dialog's did with it.
    ~Environment() {
        rt::FormRegistry::destroyAll();
        ResetOptionStore();
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    rt::VirtualScheduler& scheduler() { return schedulerSlot_.scheduler; }
    void advance(qint64 ms) { schedulerSlot_.scheduler.advance(ms); }
    QString installFolder() const { return folderSlot_.dir.path(); }
    // A path inside the installation folder.
    QString path(const QString& relative) const { return folderSlot_.dir.filePath(relative); }

    Services fakes;
};

} // namespace fake
