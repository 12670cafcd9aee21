#pragma once
// The discard: every tile weighed by what pushing on with the rest is worth, against what it and
// the discards still to come may cost; folding onto the safest tiles when that costs less.

#include <vector>

#include "server/engine/bots/situation.h"

namespace quillor::engine::bots {

struct DiscardOption {
    int kind = 0;
    int shanten = 8;
    int accepts = 0;
    double offense = 0;   // expected gain of the hand left
    double risk = 0;      // expected loss of this discard
    double push = 0;      // offense less this risk and that of the discards a push still needs
    bool riichi = false;  // declare with it
};

// Every distinct discard of a 3n+2 hand beside `melds`.
std::vector<DiscardOption> weighDiscards(const Situation& s, const KindCounts& hand,
                                         const std::vector<Meld>& melds, bool mayRiichi);

// Expected loss of folding from here: the safest discard and the next safest ones.
double foldCost(const Situation& s, const KindCounts& hand);

struct DiscardPick {
    int kind = 0;
    bool riichi = false;
    bool folded = false;
    double value = 0;  // the push or fold value chosen
};

// The best push, or the fold when folding costs less than the best push gains.
DiscardPick pickDiscard(const Situation& s, const std::vector<DiscardOption>& options,
                        const KindCounts& hand);

}  // namespace quillor::engine::bots
