#pragma once
// A memory status that reads what the test sets. Installed for its lifetime.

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

} // namespace fake
