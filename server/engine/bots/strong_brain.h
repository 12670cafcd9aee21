#pragma once
// The bot of strengths 1-3: efficient discards that weigh value, push or fold by expected
// points, riichi or dama by expected value, calls that keep a yaku. The strength is a Style.

#include <optional>
#include <random>

#include "server/engine/bots/seat_brain.h"
#include "server/engine/bots/shanten.h"
#include "server/engine/bots/style.h"

namespace quillor::engine::bots {

class StrongBrain : public SeatBrain {
  public:
    // The gentle bot's slips are drawn from the view (and the seed, when one is given), so a
    // copy of the bot that sees the same table slips alike: as an outside program too.
    StrongBrain(const Style& style, ShantenCache* cache, std::optional<uint64_t> seed);

    SeatAction onTurn(const BotView& view, const TurnOffer& offer) override;
    SeatAction onCall(const BotView& view, const CallOffer& offer) override;

  private:
    bool slips(std::mt19937_64& random) const;

    Style style_;
    ShantenCache* cache_;
    std::optional<ShantenCache> ownCache_;
    uint64_t salt_;
};

}  // namespace quillor::engine::bots
