#pragma once
// A memory status and processor counters that read what the test sets.

#include "platform/sysinfo.h"

namespace fake {

class MemoryStatus : public plat::MemoryStatus {
  public:
    MemoryStatus() { plat::installMemoryStatus(this); }
    ~MemoryStatus() override { plat::installMemoryStatus(nullptr); }
    MemoryStatus(const MemoryStatus&) = delete;
    MemoryStatus& operator=(const MemoryStatus&) = delete;
    plat::MemoryReading read() const override {
        ++reads;
        return reading;
    }
    void setAvailableKb(qint64 kb) { reading = {true, kb, reading.totalKb}; }
    plat::MemoryReading reading{true, 4 * 1024 * 1024, 8 * 1024 * 1024};
    mutable int reads = 0;
};

// Processor counters that read what the test sets. Installed for its lifetime.
class ProcessorCounters : public plat::ProcessorCounters {
  public:
    ProcessorCounters() { plat::installProcessorCounters(this); }
    ~ProcessorCounters() override { plat::installProcessorCounters(nullptr); }
    ProcessorCounters(const ProcessorCounters&) = delete;
    ProcessorCounters& operator=(const ProcessorCounters&) = delete;
    plat::ProcessorTimes read() const override { return times; }
    // Time passes: so many ticks, so many of them free.
    void pass(quint64 total, quint64 idle) {
        times.totalTicks += total;
        times.idleTicks += idle;
    }
    plat::ProcessorTimes times{true, 5000, 20000};
};

} // namespace fake
