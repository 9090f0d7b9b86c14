#include "tools/CpuMeter.h"

#include "core/Module1.h"
#include "runtime/text/numtext.h"

#include <cmath>

namespace {

// The meter window's own values that outlive the window.
struct CpuMeterMemory {
    double lastReading = 1;
    MeterDragStart drag;
};
CpuMeterMemory memory;

} // namespace

QString CpuMeterTip(double x) {
    const QString percent = QStringLiteral("  ") + rt::Str(std::floor(10 * x));
    return percent.right(4) + QStringLiteral("% = 実用実行速度 ");
}

cpu_MT::cpu_MT() : SystemMeter(QStringLiteral("CPUメーター"), 495, QStringLiteral("meter_plate_cpu.png")) {
    setObjectName(QStringLiteral("cpu_MT"));
    Timer2.onTimer = [this] { Timer2_Timer(); };
}

TwipsPoint& cpu_MT::Home() const { return Module().CpuMeterHome; }
MeterDragStart& cpu_MT::dragStart() const { return memory.drag; }

void cpu_MT::ResetMeterMemory() { memory = CpuMeterMemory(); }

void cpu_MT::Loaded() { memory.lastReading = 1; }

void cpu_MT::Rested() { Timer2.SetInterval(10); }

void cpu_MT::Timer2_Timer() { ++Module().CpuTickCount; }

void cpu_MT::Measure() {
    auto& m = Module();
    m.CpuMeterHome = {MeterLeft(), MeterTop()};
    const double r = PracticalSpeedReference;
    if (m.CpuTickCount != memory.lastReading) {
        const double x = m.CpuTickCount / (r / 10);
        ShowFrame(GaugeFrame(x));
        Picture1->SetToolTipText(CpuMeterTip(x));
    }
    memory.lastReading = m.CpuTickCount;
    m.CpuTickCount = 1;
}
