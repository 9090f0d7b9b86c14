#pragma once
// The CPU meter: glides to its place near the lower right and shows how much of the
// processor's speed is left for her: how many ticks of a 10 ms timer the system really
// delivered in each 100 ms.

#include "tools/SystemMeter.h"

// The tool tip for a reading X on the 0..10 scale ("  100% = 実用実行速度 " for 10).
QString CpuMeterTip(double x);

class cpu_MT : public SystemMeter {
    Q_OBJECT
  public:
    // The tick count that means 100 %: the counter's starting 1 and ten 10 ms ticks.
    static constexpr int PracticalSpeedReference = 11;

    cpu_MT();
    rt::Timer Timer2{0}; // the 10 ms tick counter
    void Timer2_Timer();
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
    void Unloaded() override { Timer2.SetInterval(0); }
    MeterDragStart& dragStart() const override;
};
