#pragma once
// The pieces a large book is read in, chosen by a test rather than by the machine's
// processors: on one or two processors the pieces' ends and their joining would never be met.
#include "address/Pieces.h"

struct PiecesChosen {
    explicit PiecesChosen(int n) { address::PiecesAtMost = n; }
    ~PiecesChosen() { address::PiecesAtMost = 0; }
    PiecesChosen(const PiecesChosen&) = delete;
    PiecesChosen& operator=(const PiecesChosen&) = delete;
};
