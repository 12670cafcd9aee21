#pragma once
// The gentle bot of the beginners' tables: it plays like the plain bot (tile acceptance, riichi on
// every tenpai, pons of value tiles only, little defence) and slips as a beginner does: now and
// then a discard that keeps the hand as far from a win but takes fewer tiles, now and then a pon
// it lets go by. Its slips are drawn from what the seat sees (and the seed, when one is given),
// so a copy of the bot that sees the same table slips alike: as an outside program too.

#include <optional>
#include <random>

#include "server/engine/bots/baseline_brain.h"

namespace quillor::engine::bots {

class GentleBrain : public SeatBrain {
  public:
    GentleBrain(ShantenCache* cache, std::optional<uint64_t> seed);

    SeatAction onTurn(const BotView& view, const TurnOffer& offer) override;
    SeatAction onCall(const BotView& view, const CallOffer& offer) override;

  private:
    // The draws for one decision, from the view and the seed.
    std::mt19937_64 drawsFor(const BotView& view) const;

    BaselineBrain plain_;
    ShantenCache* cache_;
    uint64_t salt_;
};

// The discard a slip makes instead of `chosen`: the same distance to tenpai, at least `share` of
// its acceptance; `pick` chooses among them. None when no tile fits.
std::optional<int> slipDiscard(const BotView& view, int chosen, double share, uint64_t pick,
                               ShantenCache* cache);

}  // namespace quillor::engine::bots
