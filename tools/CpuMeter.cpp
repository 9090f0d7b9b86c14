#include "tools/CpuMeter.h"

#include "core/AssistantState.h"
#include "platform/sysinfo.h"
#include "runtime/text/numtext.h"

#include <cmath>

namespace {

// The meter window's own values that outlive the window.
struct CpuMeterMemory {
    double lastReading = -1;          // no reading yet
    plat::ProcessorTimes counters;    // the counters at the last reading
    MeterDragStart drag;
};
CpuMeterMemory memory;

} // namespace

QString CpuMeterTip(double x) {
    // A whole number of percent: written without the general number formatting.
    const QString percent = QStringLiteral("  ") + rt::Str(static_cast<long long>(std::floor(10 * x)));
    return percent.right(4) + QStringLiteral("% = 実用実行速度 ");
}

double CpuMeterScale(const plat::ProcessorTimes& before, const plat::ProcessorTimes& now) {
    if (!before.ok || !now.ok || now.totalTicks <= before.totalTicks || now.idleTicks < before.idleTicks)
        return -1;
    const double total = double(now.totalTicks - before.totalTicks);
    const double idle = double(now.idleTicks - before.idleTicks);
    return std::min(10.0, 10 * idle / total);
}

cpu_MT::cpu_MT() : SystemMeter(QStringLiteral("CPUメーター"), 495, QStringLiteral("meter_plate_cpu.png")) {
    setObjectName(QStringLiteral("cpu_MT"));
}

TwipsPoint& cpu_MT::Home() const { return Module().CpuMeterHome; }
MeterDragStart& cpu_MT::dragStart() const { return memory.drag; }

void cpu_MT::ResetMeterMemory() { memory = CpuMeterMemory(); }

void cpu_MT::Loaded() { memory.lastReading = -1; }

// The second's rest before the first measurement is the first reading's span.
void cpu_MT::Rested() { memory.counters = plat::processorCounters().read(); }

void cpu_MT::Measure() {
    Module().CpuMeterHome = {MeterLeft(), MeterTop()};
    const plat::ProcessorTimes now = plat::processorCounters().read();
    const double x = CpuMeterScale(memory.counters, now);
    if (now.ok) memory.counters = now;
    if (x < 0) return; // no reading this time: the gauge keeps what it shows
    if (x != memory.lastReading) {
        ShowFrame(GaugeFrame(x));
        // The tip shows whole percents: most new readings leave it as it is.
        const double percent = std::floor(10 * x);
        if (percent != tipPercent_) {
            tipPercent_ = percent;
            Picture1->SetToolTipText(CpuMeterTip(x));
        }
    }
    memory.lastReading = x;
}
