#pragma once
// The system information control's two events: a changed desktop setting and a wall clock
// that was set. It lives on a window like any control and reports through handlers. (The
// mains and battery state it also gave are the power service's.)

#include "runtime/controls.h"
#include "runtime/timer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <utility>

class QScreen;

namespace plat {

class SysInfoControl : public QObject {
  public:
    explicit SysInfoControl(QObject* owner);
    ~SysInfoControl() override;

    // The desktop's look or behaviour settings changed: theme, palette, fonts, input timings,
    // screen resolution in dots per inch. A burst of notices for one change is one event.
    rt::Handler SettingChanged;
    // The wall clock was set.
    rt::Handler TimeChanged;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void settingNoticed();
    void watchScreen(QScreen* screen);

    // Gathers the notices of one change (Qt tells every window) into one event.
    rt::Timer settle_{0};
};

// The physical memory status. Amounts are in kilobytes, 64-bit, so machines with more than
// 2 GB read right.
struct MemoryReading {
    bool ok = false;            // false when the system gave no reading
    qint64 availableKb = 0;     // memory programs can still get without swapping
    qint64 totalKb = 0;
};

class MemoryStatus {
  public:
    virtual ~MemoryStatus() = default;
    virtual MemoryReading read() const = 0;
};

// A file read again and again from its start through one descriptor, opened at the first
// read and kept: the meters read the system's status files ten times a second, and the
// kernel writes those afresh on every read from the start.
class KeptFile {
  public:
    explicit KeptFile(QString path) : path_(std::move(path)) {}
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    // Up to size bytes from the start of the file, in one read; -1 when it cannot be read.
    qint64 readStart(char* buffer, qint64 size);

  private:
    QString path_;
    int fd_ = -1;
};

// Reads /proc/meminfo (or another file of that form, rewritten in place, for checks).
class RealMemoryStatus : public MemoryStatus {
  public:
    explicit RealMemoryStatus(QString path = QStringLiteral("/proc/meminfo")) : file_(std::move(path)) {}
    MemoryReading read() const override;

  private:
    mutable KeptFile file_;
};

// The reading in the text of /proc/meminfo: "MemAvailable", or on kernels without it the
// free memory plus the buffers and the page cache.
MemoryReading parseMemInfo(const QByteArray& text);

// The memory status in force: the real one unless a test installed its own.
MemoryStatus& memoryStatus();
void installMemoryStatus(MemoryStatus* status); // nullptr puts the real one back

// The processors' time counters since boot, summed over all processors, in the kernel's
// clock ticks. Two readings apart give the share of time the processors had free.
struct ProcessorTimes {
    bool ok = false;            // false when the system gave no reading
    quint64 idleTicks = 0;      // idle, and waiting for the disk (free for her all the same)
    quint64 totalTicks = 0;     // every kind of time, the idle ticks among them
};

class ProcessorCounters {
  public:
    virtual ~ProcessorCounters() = default;
    virtual ProcessorTimes read() const = 0;
};

// Reads the summary line of /proc/stat (or another file of that form, rewritten in place,
// for checks).
class RealProcessorCounters : public ProcessorCounters {
  public:
    explicit RealProcessorCounters(QString path = QStringLiteral("/proc/stat")) : file_(std::move(path)) {}
    ProcessorTimes read() const override;

  private:
    mutable KeptFile file_;
};

// The reading in the text of /proc/stat: its first line, "cpu" and the time counters.
ProcessorTimes parseProcStat(const QByteArray& text);

// The processor counters in force: the real ones unless a test installed its own.
ProcessorCounters& processorCounters();
void installProcessorCounters(ProcessorCounters* counters); // nullptr puts the real ones back

} // namespace plat
