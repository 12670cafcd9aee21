#pragma once
// The bot as it played before the strengths: discards by shanten and tile acceptance, pons only
// value tiles, riichi on every closed tenpai, folds onto tiles the riichi player cannot win on only
// with two or more steps to go. Kept as the yardstick of the league benchmark and the tests.

#include "server/engine/bots/seat_brain.h"
#include "server/engine/bots/shanten.h"

namespace quillor::engine::bots {

class BaselineBrain : public SeatBrain {
  public:
    explicit BaselineBrain(ShantenCache* cache) : cache_(cache) {}

    SeatAction onTurn(const BotView& view, const TurnOffer& offer) override;
    SeatAction onCall(const BotView& view, const CallOffer& offer) override;

  private:
    ShantenCache* cache_;
};

}  // namespace quillor::engine::bots
