#pragma once
// What a hand waits on, counted against the tiles the player can see, and which discards of a hand
// with a tile to spare leave it waiting.

#include <array>
#include <vector>

#include "hand/tiles.h"

namespace quillor {

// Copies of each tile code the player sees outside the own concealed tiles: own and other melds,
// rivers, dora indicators.
using TileCounts = std::array<int, kPaiIndexMax + 1>;

struct WaitLeft {
    int tile = 0;
    int left = 0;  // copies the player has not seen: 4 minus those seen, never below 0
    bool operator==(const WaitLeft&) const = default;
};

struct DiscardChoice {
    int discard = 0;
    std::vector<WaitLeft> waits;  // in tile order
    int total = 0;                // the sum of `left`
    bool operator==(const DiscardChoice&) const = default;
};

// The waits of concealed tiles one short of complete (3n + 1), each with the copies still unseen.
std::vector<WaitLeft> countWaits(const PaiList& concealed, const TileCounts& seen);

// One entry per distinct tile of `concealed` (3n + 2 tiles, in any order) whose discard leaves the
// rest waiting, in tile order. The discarded copy counts as seen: it lies in the river then.
std::vector<DiscardChoice> discardChoices(const PaiList& concealed, const TileCounts& seen);

}  // namespace quillor
