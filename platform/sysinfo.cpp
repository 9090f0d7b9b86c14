#include "platform/sysinfo.h"

#include "platform/clockwatch.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <cerrno>
#include <charconv>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

SysInfoControl::SysInfoControl(QObject* owner) : QObject(owner) {
    settle_.onTimer = [this] {
        settle_.SetInterval(0);
        if (SettingChanged) SettingChanged();
    };
    connect(&clockChangeWatcher(), &ClockChangeWatcher::clockChanged, this, [this] {
        if (TimeChanged) TimeChanged();
    });
    if (!qApp) return;
    qApp->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(qApp)) {
        QStyleHints* hints = gui->styleHints();
        const auto noticed = [this] { settingNoticed(); };
        connect(hints, &QStyleHints::cursorFlashTimeChanged, this, noticed);
        connect(hints, &QStyleHints::keyboardInputIntervalChanged, this, noticed);
        connect(hints, &QStyleHints::mouseDoubleClickIntervalChanged, this, noticed);
        connect(hints, &QStyleHints::mousePressAndHoldIntervalChanged, this, noticed);
        connect(hints, &QStyleHints::startDragDistanceChanged, this, noticed);
        connect(hints, &QStyleHints::startDragTimeChanged, this, noticed);
        connect(hints, &QStyleHints::tabFocusBehaviorChanged, this, noticed);
        connect(hints, &QStyleHints::useHoverEffectsChanged, this, noticed);
        connect(hints, &QStyleHints::showShortcutsInContextMenusChanged, this, noticed);
        connect(hints, &QStyleHints::wheelScrollLinesChanged, this, noticed);
        connect(hints, &QStyleHints::mouseQuickSelectionThresholdChanged, this, noticed);
        for (QScreen* s : QGuiApplication::screens())
            watchScreen(s);
        connect(gui, &QGuiApplication::screenAdded, this, [this](QScreen* s) { watchScreen(s); });
    }
}

SysInfoControl::~SysInfoControl() {
    if (qApp) qApp->removeEventFilter(this);
}

bool SysInfoControl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // Application-wide changes only: a window changing its own font or colours is no setting
    // of the desktop.
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ThemeChange:
        settingNoticed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SysInfoControl::settingNoticed() {
    if (!settle_.running()) settle_.SetInterval(1);
}

void SysInfoControl::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { settingNoticed(); });
}

namespace {

// Without the blanks and tabs at either end.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

KeptFile::~KeptFile() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 KeptFile::readStart(char* buffer, qint64 size) {
    if (fd_ < 0) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return -1;
    }
    // One read: the kernel hands over what it wrote in one go, and a second read further on
    // would make it write the file again to find its place.
    ssize_t n;
    do n = ::pread(fd_, buffer, size_t(size), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        // Opened afresh next time.
        ::close(fd_);
        fd_ = -1;
        return -1;
    }
    return n;
}

MemoryReading parseMemInfo(const QByteArray& text) {
    qint64 available = -1, total = -1, free = -1, buffers = -1, cached = -1;
    // One pass over the lines, nothing copied: this runs ten times a second.
    std::string_view rest(text.constData(), size_t(text.size()));
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view raw = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t colon = raw.find(':');
        if (colon == 0 || colon == std::string_view::npos) continue;
        const std::string_view key = trimmed(raw.substr(0, colon));
        std::string_view value = trimmed(raw.substr(colon + 1));
        if (value.size() >= 3 && value.substr(value.size() - 3) == " kB") value = trimmed(value.substr(0, value.size() - 3));
        qint64 kb = -1;
        const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), kb);
        if (error != std::errc() || stop != value.data() + value.size() || value.empty() || kb < 0) continue;
        if (key == "MemAvailable") available = kb;
        else if (key == "MemTotal") total = kb;
        else if (key == "MemFree") free = kb;
        else if (key == "Buffers") buffers = kb;
        else if (key == "Cached") cached = kb;
        // The lines after these two (of some fifty) are only needed on kernels without the
        // available amount.
        if (available >= 0 && total >= 0) break;
    }
    MemoryReading r;
    if (available < 0 && free >= 0) available = free + qMax<qint64>(buffers, 0) + qMax<qint64>(cached, 0);
    if (available < 0) return r;
    r.ok = true;
    r.availableKb = available;
    r.totalKb = qMax<qint64>(total, 0);
    return r;
}

MemoryReading RealMemoryStatus::read() const {
    // The whole file is about 1.5 KB; what the reading needs is near its start.
    char buf[8192];
    const qint64 n = file_.readStart(buf, sizeof buf);
    if (n <= 0) return {};
    return parseMemInfo(QByteArray::fromRawData(buf, int(n)));
}

namespace {
MemoryStatus* installedMemoryStatus = nullptr;
}

MemoryStatus& memoryStatus() {
    static RealMemoryStatus real;
    return installedMemoryStatus ? *installedMemoryStatus : real;
}

void installMemoryStatus(MemoryStatus* status) {
    installedMemoryStatus = status;
}

ProcessorTimes parseProcStat(const QByteArray& text) {
    ProcessorTimes r;
    // Only the first line, read in place: this runs ten times a second.
    std::string_view line(text.constData(), size_t(text.size()));
    line = line.substr(0, line.find('\n'));
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    // The next field separated by blanks; empty at the end of the line.
    const auto nextField = [&line, &isBlank] {
        size_t start = 0;
        while (start < line.size() && isBlank(line[start])) ++start;
        size_t stop = start;
        while (stop < line.size() && !isBlank(line[stop])) ++stop;
        const std::string_view field = line.substr(start, stop - start);
        line.remove_prefix(stop);
        return field;
    };
    // "cpu" then user, nice, system, idle, and on later kernels iowait, irq, softirq, steal,
    // guest, guest_nice. The guest times are already inside user and nice.
    if (nextField() != "cpu") return r;
    quint64 total = 0, idle = 0;
    int count = 0;
    for (std::string_view field = nextField(); !field.empty() && count < 8; field = nextField()) {
        quint64 v = 0;
        const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (error != std::errc() || stop != field.data() + field.size()) return r;
        ++count;
        total += v;
        if (count == 4 || count == 5) idle += v;
    }
    if (count < 4) return r;
    r.ok = true;
    r.idleTicks = idle;
    r.totalTicks = total;
    return r;
}

ProcessorTimes RealProcessorCounters::read() const {
    // The summary line is at the start; the rest of the file (a line a processor, the
    // interrupt counts) is not needed.
    char buf[512];
    const qint64 n = file_.readStart(buf, sizeof buf);
    if (n <= 0) return {};
    return parseProcStat(QByteArray::fromRawData(buf, int(n)));
}

namespace {
ProcessorCounters* installedProcessorCounters = nullptr;
}

ProcessorCounters& processorCounters() {
    static RealProcessorCounters real;
    return installedProcessorCounters ? *installedProcessorCounters : real;
}

void installProcessorCounters(ProcessorCounters* counters) {
    installedProcessorCounters = counters;
}

} // namespace plat
