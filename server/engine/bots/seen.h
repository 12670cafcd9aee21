#pragma once
// Counting what the view shows: the copies of each kind the seat cannot see, and the tiles an
// opponent can no longer win on.

#include "server/engine/bots/shanten.h"
#include "server/engine/bots/view.h"

namespace quillor::engine::bots {

// Copies of each kind in the own hand, every river (a claimed tile counts in its meld), every
// meld and the dora indicators.
KindCounts visibleKinds(const BotView& view);
// 4 - visible, never below zero.
KindCounts unseenKinds(const BotView& view);
// Kinds seat `s` cannot win on by ron now: its own discards and every tile discarded since its
// riichi declaration or, without one, since its last discard.
std::array<bool, 34> furitenKinds(const BotView& view, int s);

}  // namespace quillor::engine::bots
