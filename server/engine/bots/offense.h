#pragma once
// What going for the win is worth: expected points of a hand, from its distance to tenpai, its
// acceptance, its waits and its value.

#include <vector>

#include "server/engine/bots/situation.h"

namespace quillor::engine::bots {

struct TenpaiPlan {
    double dama = 0;     // expected gain playing on without a declaration
    double riichi = -1;  // expected gain after riichi; below zero when it cannot be declared
    int waitsLeft = 0;   // unseen copies of the waits
    bool furiten = false;
    bool declare(double damaBias) const { return riichi > dama * damaBias; }
    double best(double damaBias) const { return declare(damaBias) ? riichi : dama; }
};

// A tenpai hand: `concealed` (3n+1 tiles) beside `melds`.
TenpaiPlan tenpaiPlan(const Situation& s, const KindCounts& concealed,
                      const std::vector<Meld>& melds, bool mayRiichi);

// Expected gain of a 3n+1 hand `shanten` steps from tenpai that accepts `accepts` unseen tiles.
double handOffense(const Situation& s, const KindCounts& concealed, const std::vector<Meld>& melds,
                   int shanten, int accepts, bool mayRiichi);

}  // namespace quillor::engine::bots
