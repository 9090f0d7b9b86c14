#pragma once
// Work on a large book split into pieces done side by side: reading, sorting and naming ten
// thousand records one after another costs more than opening the window does.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace address {

// The most pieces a work is split into; 0 (as the program runs) is one a processor, and four at
// most. A test sets its own number, so that the pieces' ends and their joining are crossed on a
// machine of one or two processors as well.
inline std::atomic<int> PiecesAtMost{0};
// The number of pieces the last work was done in, for a test to see that its pieces were made.
inline std::atomic<int> LastPieceCount{0};

// How many pieces n items make, each at least minPiece long, at most one a processor (and four).
inline int PieceCount(qsizetype n, qsizetype minPiece) {
    const int most = PiecesAtMost.load() > 0 ? PiecesAtMost.load()
                                             : std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    return int(std::clamp<qsizetype>(n / std::max<qsizetype>(minPiece, 1), 1, most));
}

// Runs f(piece) for piece 0 to pieces - 1, the first on this thread and the others each on a
// thread of its own (one after another here when no thread is to be had); returns when all are
// done. f must not throw.
template <class F>
void RunPieces(int pieces, F f) {
    LastPieceCount = pieces;
    std::vector<std::future<void>> others;
    for (int i = 1; i < pieces; ++i) {
        try {
            others.push_back(std::async(std::launch::async, f, i));
        } catch (const std::system_error&) {
            others.push_back(std::async(std::launch::deferred, f, i));
        }
    }
    f(0);
    for (auto& o : others) o.get();
}

} // namespace address
