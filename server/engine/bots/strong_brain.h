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
    StrongBrain(const Style& style, ShantenCache* cache, std::optional<uint64_t> seed);

    SeatAction onTurn(const BotView& view, const TurnOffer& offer) override;
    SeatAction onCall(const BotView& view, const CallOffer& offer) override;

  private:
    bool slips();

    Style style_;
    ShantenCache* cache_;
    std::optional<ShantenCache> ownCache_;
    std::mt19937_64 random_;
};

}  // namespace quillor::engine::bots
