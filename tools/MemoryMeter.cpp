#include "tools/MemoryMeter.h"

#include "core/AssistantState.h"
#include "platform/sysinfo.h"
#include "runtime/text/numtext.h"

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

// The amount as Str shows it. Whole amounts under 10^15 are written as whole numbers all
// the same, without the general number formatting: this runs ten times a second.
QString kbText(double kb) {
    if (kb == std::floor(kb) && std::abs(kb) < 1e15) return rt::Str(static_cast<long long>(kb));
    return rt::Str(kb);
}

} // namespace

QString MemoryMeterTip(double availableKb, double largestKb) {
    return kbText(availableKb) + QStringLiteral("/") + kbText(largestKb) + QStringLiteral("(KB) = 最大実用空き容量");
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
