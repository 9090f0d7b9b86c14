#pragma once
// The CPU meter: glides to its place near the lower right and shows how much of the
// processor's speed is left for her: the share of time the processors had free since the
// last reading, from the system's own time counters.

#include "platform/sysinfo.h"
#include "tools/SystemMeter.h"

// The tool tip for a reading X on the 0..10 scale ("  100% = 実用実行速度 " for 10).
QString CpuMeterTip(double x);

// The reading on the 0..10 scale between two counter readings: ten times the free share of
// the time that passed. No value (a negative number) when either reading failed or no time
// passed.
double CpuMeterScale(const plat::ProcessorTimes& before, const plat::ProcessorTimes& now);

class cpu_MT : public SystemMeter {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "270") // its place in the exit's close order (core/Exit.h)
  public:
    cpu_MT();
    // Forgets what the meter kept across loads (a fresh run, for checks).
    static void ResetMeterMemory();

  protected:
    double StartTopOffset() const override { return 400; }
    double HomeTopOffset() const override { return 0; }
    int GlideState() const override { return 35; }
    TwipsPoint& Home() const override;
    void Measure() override;
    void Rested() override;
    void Loaded() override;
    MeterDragStart& dragStart() const override;

  private:
    // The whole percent the tip shows; none while it says "wait".
    double tipPercent_ = -1;
};
