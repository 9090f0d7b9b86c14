#include "platform/sysinfo.h"

#include "platform/clockwatch.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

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

MemoryReading parseMemInfo(const QByteArray& text) {
    qint64 available = -1, total = -1, free = -1, buffers = -1, cached = -1;
    for (const QByteArray& raw : text.split('\n')) {
        const int colon = raw.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray key = raw.left(colon).trimmed();
        QByteArray value = raw.mid(colon + 1).trimmed();
        if (value.endsWith(" kB")) value.chop(3);
        bool ok = false;
        const qint64 kb = value.trimmed().toLongLong(&ok);
        if (!ok || kb < 0) continue;
        if (key == "MemAvailable") available = kb;
        else if (key == "MemTotal") total = kb;
        else if (key == "MemFree") free = kb;
        else if (key == "Buffers") buffers = kb;
        else if (key == "Cached") cached = kb;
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
    QFile f(path_);
    // /proc files report a size of 0: read until the end.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return parseMemInfo(f.readAll());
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
    const int end = text.indexOf('\n');
    const QList<QByteArray> fields = text.left(end < 0 ? text.size() : end).simplified().split(' ');
    // "cpu" then user, nice, system, idle, and on later kernels iowait, irq, softirq, steal,
    // guest, guest_nice. The guest times are already inside user and nice.
    if (fields.size() < 5 || fields[0] != "cpu") return r;
    quint64 total = 0, idle = 0;
    for (int i = 1; i < fields.size() && i <= 8; ++i) {
        bool ok = false;
        const quint64 v = fields[i].toULongLong(&ok);
        if (!ok) return r;
        total += v;
        if (i == 4 || i == 5) idle += v;
    }
    r.ok = true;
    r.idleTicks = idle;
    r.totalTicks = total;
    return r;
}

ProcessorTimes RealProcessorCounters::read() const {
    // The summary line is at the start; the rest of the file (a line a processor, the
    // interrupt counts) is not needed. Plain system calls: this runs ten times a second.
    const QByteArray name = QFile::encodeName(path_);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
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
