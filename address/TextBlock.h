#pragma once
// The texts of a large book written one after another into a few large allocations, each text
// a QString that shares its block. Ten thousand records each in an allocation of its own made
// the memory of a first opening reach the processor one fresh page at a time, and on a virtual
// machine every such page costs as much as decoding a line. A block's pages are made ready a
// stretch at a time, ahead of the writing, in one call each.
//
// A text taken from a block is an ordinary QString: copying shares it, changing it copies it
// first (the block is shared), and the block is freed with the last text that uses it.

#include <QString>
#include <QStringView>

namespace address {

class TextBlocks {
  public:
    // units: the UTF-16 units the first block should hold (the texts and one more each).
    explicit TextBlocks(qsizetype units);
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Where a text of at most n units is to be written (in a new block when the current one
    // is full); take then hands out the units written there. Nothing else may come between.
    char16_t* room(qsizetype n);
    // The n units written at room's place as a text, followed by a NUL as every QString's is.
    QString take(qsizetype n);
    // A copy of text, as room and take make it.
    QString add(QStringView text);

  private:
    void startBlock(qsizetype units);
    QString block_;
    char16_t* base_ = nullptr; // block_'s units, written only past those already handed out
    qsizetype used_ = 0;
    qsizetype ready_ = 0; // units whose pages have been made ready
};

// Makes the pages of [from, to) present and writable now, in one call, instead of at a fault
// each when first written; the bytes stay as they are. A hint: where the system cannot, the
// pages come as they always do.
void PrepareForWriting(const void* from, const void* to);

} // namespace address
