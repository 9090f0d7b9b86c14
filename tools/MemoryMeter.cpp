#include "tools/MemoryMeter.h"

#include "core/AssistantState.h"
#include "platform/sysinfo.h"
#include "runtime/text/numtext.h"

#include <charconv>
#include <cmath>

namespace {

// The meter window's own values that outlive the window.
struct MemoryMeterMemory {
    double lastReading = 0;
    double largestKb = 0;
    MeterDragStart drag;
};
MemoryMeterMemory memory;

} // namespace

namespace {

// Whole amounts under 10^15 Str writes as whole numbers.
bool isWholeKb(double kb) { return kb == std::floor(kb) && std::abs(kb) < 1e15; }

// A whole amount as Str writes it (a blank before a number that is not negative), at p.
char* writeWholeKb(char* p, char* end, double kb) {
    if (kb >= 0) *p++ = ' ';
    return std::to_chars(p, end, static_cast<long long>(kb)).ptr;
}

} // namespace

QString MemoryMeterTip(double availableKb, double largestKb) {
    static const QString tail = QStringLiteral("(KB) = 最大実用空き容量");
    if (isWholeKb(availableKb) && isWholeKb(largestKb)) {
        // This runs ten times a second: both numbers go into one buffer and the tip is
        // made in one piece, without the general number formatting.
        char buf[48];
        char* p = writeWholeKb(buf, buf + sizeof buf, availableKb);
        *p++ = '/';
        p = writeWholeKb(p, buf + sizeof buf, largestKb);
        QString tip;
        tip.reserve(qsizetype(p - buf) + tail.size());
        tip.append(QLatin1StringView(buf, qsizetype(p - buf)));
        tip.append(tail);
        return tip;
    }
    return rt::Str(availableKb) + QStringLiteral("/") + rt::Str(largestKb) + tail;
}

double MemoryMeterScale(double availableKb, double largestKb) {
    // Before any memory was seen there is no ratio: show the empty gauge.
    if (!(largestKb > 0)) return 0;
    return availableKb / (largestKb / 10) - 1;
}

Form24::Form24() : SystemMeter(QStringLiteral("メモリメーター"), 420, QStringLiteral("meter_plate_memory.png")) {
    setObjectName(QStringLiteral("Form24"));
}

double Form24::LargestAvailableKb() { return memory.largestKb; }
void Form24::ResetMeterMemory() { memory = MemoryMeterMemory(); }

TwipsPoint& Form24::Home() const { return Module().MemoryMeterHome; }
MeterDragStart& Form24::dragStart() const { return memory.drag; }

void Form24::Measure() {
    const plat::MemoryReading reading = plat::memoryStatus().read();
    Module().MemoryMeterHome = {MeterLeft(), MeterTop()};
    if (!reading.ok) return; // no reading this time: the gauge keeps what it shows
    const double a = double(reading.availableKb);
    if (memory.largestKb < a) memory.largestKb = a;
    if (a != memory.lastReading) {
        ShowFrame(GaugeFrame(MemoryMeterScale(a, memory.largestKb)));
        Picture1->SetToolTipText(MemoryMeterTip(a, memory.largestKb));
    }
    memory.lastReading = a;
}
