#pragma once
// Reading the other seats: how likely each waits, what a deal-in would cost, and the chance that
// each kind is a winning tile for it. The waits are counted as the shapes that could still be
// in the hand (two-sided, closed, edge, pairs and single waits), weighed by how many copies the
// seat cannot see: that covers genbutsu, suji, kabe, one-chance and live honours in one count.

#include <array>

#include "server/engine/bots/shanten.h"
#include "server/engine/bots/view.h"

namespace quillor::engine::bots {

using KindChances = std::array<double, 34>;

// The chance that each kind wins for a waiting hand, given the kinds it cannot win on by ron
// (`furiten`), the copies the reader cannot see and the dora kinds.
KindChances waitChances(const std::array<bool, 34>& furiten, const KindCounts& unseen,
                        const std::array<bool, 34>& dora);

// The chance that seat `s` waits now, from its riichi, its calls and how far the hand has gone.
double tenpaiChance(const BotView& view, int s);

// The points a deal-in to seat `s` would likely cost.
double dealInCost(const BotView& view, int s, const KindCounts& unseen);

struct Threat {
    double tenpai = 0;
    double cost = 0;
    KindChances hit{};
    // Expected loss of discarding kind k to this seat: tenpai * hit[k] * cost.
    double risk(int k) const { return tenpai * hit[static_cast<std::size_t>(k)] * cost; }
};

std::array<Threat, 4> readThreats(const BotView& view, const KindCounts& unseen);

}  // namespace quillor::engine::bots
