#include "address/TextBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14 on; older kernels refuse it, and nothing is lost
#endif

namespace address {

namespace {

// Pages are made ready this many units ahead of the writing.
constexpr qsizetype ReadyStretch = 32 * 1024;

} // namespace

void PrepareForWriting(const void* from, const void* to) {
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Whole pages inside the range only: the pages at its ends may hold other data, and are
    // faulted in by the writing as before.
    const std::uintptr_t a = (std::uintptr_t(from) + page - 1) & ~(page - 1);
    const std::uintptr_t b = std::uintptr_t(to) & ~(page - 1);
    if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
}

TextBlocks::TextBlocks(qsizetype units) { startBlock(units); }

void TextBlocks::startBlock(qsizetype units) {
    block_ = QString(std::max<qsizetype>(units, 1), Qt::Uninitialized);
    base_ = reinterpret_cast<char16_t*>(block_.data()); // not yet shared: no copy
    used_ = 0;
    ready_ = 0;
}

char16_t* TextBlocks::room(qsizetype n) {
    if (used_ + n + 1 > block_.size()) startBlock(std::max({block_.size() / 4, n + 1, qsizetype(4096)}));
    if (used_ + n + 1 > ready_ && block_.size() >= 2 * ReadyStretch) {
        const qsizetype upTo = std::min(block_.size(), std::max(ready_, used_ + n + 1) + ReadyStretch);
        PrepareForWriting(base_ + ready_, base_ + upTo);
        ready_ = upTo;
    }
    return base_ + used_;
}

QString TextBlocks::take(qsizetype n) {
    base_[used_ + n] = u'\0';
    // A copy of the block's data pointer shares the block; it is narrowed to the text.
    QStringPrivate d = block_.data_ptr();
    d.ptr = base_ + used_;
    d.size = n;
    used_ += n + 1;
    return QString(std::move(d));
}

QString TextBlocks::add(QStringView text) {
    std::memcpy(room(text.size()), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return take(text.size());
}

} // namespace address
