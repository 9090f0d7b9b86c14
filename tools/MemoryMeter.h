#pragma once
// The memory meter: glides to its place near the lower right and shows the memory still
// available against the most it has seen available.

#include "tools/SystemMeter.h"

// The tool tip for an available amount and the largest seen, in KB.
QString MemoryMeterTip(double availableKb, double largestKb);
// The reading on the 0..10 scale: a tenth of the largest amount reads 0, the largest 9.
// With no largest amount yet it reads 0.
double MemoryMeterScale(double availableKb, double largestKb);

class Form24 : public SystemMeter {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "260") // its place in the exit's close order (core/Exit.h)
  public:
    Form24();
    // The largest amount available so far, in KB, kept while the program runs.
    static double LargestAvailableKb();
    // Forgets what the meters saw (a fresh run, for checks).
    static void ResetMeterMemory();

  protected:
    double StartTopOffset() const override { return 0; }
    double HomeTopOffset() const override { return 400; }
    int GlideState() const override { return 25; }
    TwipsPoint& Home() const override;
    void Measure() override;
    MeterDragStart& dragStart() const override;
};
