#pragma once
// Places near the end of the game. The table ends the game when the South round is over, when a
// score falls below zero, after East 4 or any South hand once someone holds 30000 (the dealer's
// East 4 win or tenpai plays on). In a hand that may end it, an outcome is worth its points and
// the places it gains.

#include <array>

#include "server/engine/bots/view.h"

namespace quillor::engine::bots {

using Scores = std::array<double, 4>;

// Places 1-4 of each seat (ties go to the seat that dealt first).
std::array<int, 4> placesFor(const Scores& scores);

// Whether the game is over once the hand leaves `scores`; `dealerKeeps` when the dealer won or
// was tenpai.
bool gameEndsAfter(const BotView& view, const Scores& scores, bool dealerKeeps);

// The place the own seat can expect at the end of the game once this hand leaves `scores`:
// exact when the game ends with them, otherwise each rival passed or not by the chance its
// lead survives the hands likely left (scores move about `swing` per hand between two seats).
double expectedPlace(const BotView& view, const Scores& scores, bool dealerKeeps, double swing);

// What an outcome changing the scores by `delta` is worth to the own seat, in points: the
// expected places it gains, `perPlace` each.
double placeWorth(const BotView& view, const Scores& delta, bool dealerKeeps, double perPlace,
                  double swing);

}  // namespace quillor::engine::bots
