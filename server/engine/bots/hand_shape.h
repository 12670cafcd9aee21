#pragma once
// Tile efficiency: how far a hand is from a win, which draws bring it closer, what it waits on.

#include <vector>

#include "server/engine/bots/shanten.h"

namespace quillor::engine::bots {

// Whether a tile of kind k can join a group with the kinds held (the same kind, or within two
// in its suit); a draw of any other kind cannot bring the hand closer to a win.
bool canJoin(const KindCounts& hand, int k);

// The unseen copies of the kinds that lower the shanten of a 3n+1 hand (`base` is its shanten);
// `kinds`, when given, gets a flag for each such kind.
int acceptCount(KindCounts& hand, int melds, int base, const KindCounts& unseen,
                ShantenCache* cache, std::array<bool, 34>* kinds = nullptr);

// Kinds that complete a tenpai 3n+1 hand (held four times included: the caller counts copies).
std::vector<int> waitKinds(KindCounts& hand, int melds, ShantenCache* cache);

// The unseen copies a 3n+1 hand one step from tenpai can expect to wait on: for each draw that
// makes it tenpai, the waits after the discard that leaves the most, weighed by the draw's copies.
double waitsAfterTenpai(const KindCounts& hand, int melds, const KindCounts& unseen,
                        ShantenCache* cache);

struct DiscardShape {
    int kind = 0;  // the kind discarded (0-33)
    int shanten = 8;
    int accepts = 0;  // unseen copies of the kinds that lower the shanten after it
};

// Every distinct discard of a 3n+2 hand with the shanten it leaves; acceptance is counted for
// the discards within `acceptSlack` of the lowest shanten.
std::vector<DiscardShape> discardShapes(const KindCounts& hand, int melds, const KindCounts& unseen,
                                        ShantenCache* cache, int acceptSlack = 0);

}  // namespace quillor::engine::bots
