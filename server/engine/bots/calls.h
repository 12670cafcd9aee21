#pragma once
// Calls and kans: a meld is made when the hand it leaves is worth clearly more than the hand
// kept, which needs a yaku the open hand can still make.

#include <optional>

#include "server/engine/bots/discard_choice.h"
#include "server/engine/bots/seat_brain.h"

namespace quillor::engine::bots {

// What the seat can expect from a 3n+1 hand (no discard to make): the better of pushing on with
// it and folding.
double handWorth(const Situation& s, const KindCounts& concealed, const std::vector<Meld>& melds,
                 bool mayRiichi);

// Pon, chi or kan on another seat's discard, or a pass (wins are decided before).
SeatAction chooseCall(const Situation& s, const CallOffer& offer);

// A kan after the own draw when it keeps the hand as good and nobody threatens; `best` is the
// discard the seat would make otherwise.
std::optional<SeatAction> chooseKan(const Situation& s, const TurnOffer& offer,
                                    const DiscardPick& best);

}  // namespace quillor::engine::bots
