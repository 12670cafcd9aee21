#pragma once
// Seeded corpora of generated hands, the same on every run.

#include <vector>

#include "hand/call_options.h"
#include "hand/discard_choices.h"
#include "hand/yaku.h"

namespace quillor {
struct WinSpec;  // hand/win_spec.h, whose names would clash with the game records'
}

namespace quillor::bench {

// Complete 14-tile concealed hands, ascending.
std::vector<PaiList> completeHands(int count, unsigned seed);
// 13-tile hands, ascending: half one tile short of a complete hand, half random draws.
std::vector<PaiList> thirteenTileHands(int count, unsigned seed);
// A hand with a tile to spare and what the player sees around it.
struct SeenHand {
    PaiList concealed;  // 14 tiles, ascending
    TileCounts seen;    // 30-odd tiles in rivers, melds and indicators
};
// Half complete hands with one tile swapped for a drawn one (so some discards leave them
// waiting), half random draws.
std::vector<SeenHand> fourteenTileHands(int count, unsigned seed);
// Call checks on another player's discard (ownTurn false) or on an own draw.
std::vector<CallContext> callContexts(int count, unsigned seed, bool ownTurn);
// Complete hands with 0-3 melds, dora, by ron or tsumo, as a person states them.
std::vector<WinSpec> winSpecs(int count, unsigned seed);
// The same hands as the scoring reads them.
std::vector<WinContext> winContexts(int count, unsigned seed);

}  // namespace quillor::bench
