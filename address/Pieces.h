#pragma once
// Work on a large book split into pieces done side by side: reading, sorting and naming ten
// thousand records one after another costs more than opening the window does.

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace address {

// How many pieces n items make, each at least minPiece long, at most one a processor (and four).
inline int PieceCount(qsizetype n, qsizetype minPiece) {
    const int cpus = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    return int(std::clamp<qsizetype>(n / std::max<qsizetype>(minPiece, 1), 1, cpus));
}

// Runs f(piece) for piece 0 to pieces - 1, the first on this thread and the others each on a
// thread of its own (one after another here when no thread is to be had); returns when all are
// done. f must not throw.
template <class F>
void RunPieces(int pieces, F f) {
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
