#pragma once
// Positions for the bot tests, written as tile lists: the own hand, each seat's river (a riichi
// declared at a given place), melds, the indicators and the wall left. By default the view is
// seat 0's, seat 3 deals, East round, 白 is dora, 50 tiles are left.

#include <vector>

#include "server/engine/bots/view.h"

namespace quillor::engine::bots::testing {

class ViewBuilder {
  public:
    explicit ViewBuilder(PaiList hand, int drawn = 0);
    ViewBuilder& seat(int s, int dealer);
    ViewBuilder& dora(PaiList indicators);
    ViewBuilder& left(int tiles);
    ViewBuilder& round(int wind, int honba = 0, int sticks = 0);
    ViewBuilder& scores(std::array<int32_t, 4> scores);
    // Discards of seat `s` in order; riichiAt is the place of the declaring tile (-1: none).
    // The seats' discards interleave in the order s = 0, 1, 2, 3 per go-around.
    ViewBuilder& river(int s, PaiList tiles, int riichiAt = -1);
    ViewBuilder& meld(int s, MeldKind kind, PaiList tiles, int taken, int from);
    BotView build() const;

  private:
    BotView view_;
};

}  // namespace quillor::engine::bots::testing
