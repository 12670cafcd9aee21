/*
 * Wraps the baseline brain and randomly alters some of its answers. Each decision seeds a fresh
 * generator from the salt and a fingerprint of the view, so the same view and seed give the same
 * slips. onTurn may swap a discard for one from slipDiscard, and onCall may drop a pon or kan.
 */
#include "server/engine/bots/gentle_brain.h"

#include <vector>

#include "server/engine/bots/hand_shape.h"
#include "server/engine/bots/seen.h"

namespace quillor::engine::bots {
namespace {

constexpr double kSlip = 0.2;         // of discards
constexpr double kSlipAccepts = 0.6;  // a slip keeps at least this share of the acceptance
constexpr double kMissedPon = 0.3;    // of pons offered

// True with probability p, from one uniform draw in [0, 1).
bool chance(std::mt19937_64& random, double p) {
    return std::uniform_real_distribution<double>(0, 1)(random) < p;
}

}  // namespace

// Finds the shape whose tile is chosen, then keeps other kinds at its shanten with at least share
// of its acceptance. With 20 accepts and share 0.6 that means 12 or more; pick modulo their count
// chooses one.
std::optional<int> slipDiscard(const BotView& view, int chosen, double share, uint64_t pick,
                               ShantenCache* cache) {
    const std::vector<DiscardShape> shapes =
        discardShapes(countKinds(view.hand), static_cast<int>(view.self().melds.size()),
                      unseenKinds(view), cache);
    const DiscardShape* best = nullptr;
    for (const DiscardShape& d : shapes)
        if (kindTile(d.kind) == chosen) best = &d;
    if (!best) return std::nullopt;
    std::vector<int> near;
    for (const DiscardShape& d : shapes)
        if (d.kind != best->kind && d.shanten == best->shanten &&
            d.accepts >= share * best->accepts)
            near.push_back(kindTile(d.kind));
    if (near.empty()) return std::nullopt;
    return near[pick % near.size()];
}

// Without a seed the salt is 0, so the view alone fixes the draws.
GentleBrain::GentleBrain(ShantenCache* cache, std::optional<uint64_t> seed)
    : plain_(cache), cache_(cache), salt_(seed.value_or(0)) {}

std::mt19937_64 GentleBrain::drawsFor(const BotView& view) const {
    return std::mt19937_64(salt_ ^ fingerprint(view));
}

SeatAction GentleBrain::onTurn(const BotView& view, const TurnOffer& offer) {
    const SeatAction a = plain_.onTurn(view, offer);
    std::mt19937_64 random = drawsFor(view);
    // Riichi discards and non-discard actions never slip; the first draw decides the slip and the
    // next one picks the tile.
    if (a.kind != ActionKind::Discard || view.self().riichi || !chance(random, kSlip)) return a;
    if (auto tile = slipDiscard(view, a.tile, kSlipAccepts, random(), cache_))
        return {ActionKind::Discard, *tile};
    return a;
}

SeatAction GentleBrain::onCall(const BotView& view, const CallOffer& offer) {
    const SeatAction a = plain_.onCall(view, offer);
    std::mt19937_64 random = drawsFor(view);
    // Chis are never dropped; a dropped pon or kan becomes a pass.
    if ((a.kind == ActionKind::Pon || a.kind == ActionKind::Kan) && chance(random, kMissedPon))
        return {};
    return a;
}

}  // namespace quillor::engine::bots
