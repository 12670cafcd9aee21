#pragma once
// The bot of strengths 2 and 3: efficient discards that weigh value, push or fold by expected
// gain, riichi or dama by expected value, calls that keep a yaku. The strength is a Style.

#include <optional>

#include "server/engine/bots/seat_brain.h"
#include "server/engine/bots/shanten.h"
#include "server/engine/bots/style.h"

namespace quillor::engine::bots {

class StrongBrain : public SeatBrain {
  public:
    StrongBrain(const Style& style, ShantenCache* cache);

    SeatAction onTurn(const BotView& view, const TurnOffer& offer) override;
    SeatAction onCall(const BotView& view, const CallOffer& offer) override;

  private:
    Style style_;
    ShantenCache* cache_;
    std::optional<ShantenCache> ownCache_;
};

}  // namespace quillor::engine::bots
