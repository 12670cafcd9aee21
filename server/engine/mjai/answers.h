#pragma once
// A seat's answer in mjai, both ways: our bot's action written as the one JSON object a program
// answers a line with, and a program's answer read back into an action, checked against what the
// seat holds and what the rules offer it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/engine/bots/seat_brain.h"

namespace quillor::engine::mjai {

// The answer to a line after the seat's own draw or call (a riichi is only declared here: its
// tile follows as the answer to the reach line), or to a line about another seat's tile.
nlohmann::ordered_json turnAnswer(const bots::BotView& view, const bots::SeatAction& action);
nlohmann::ordered_json callAnswer(const bots::BotView& view, const bots::CallOffer& offer,
                                  const bots::SeatAction& action);
// The discard that follows the seat's reach.
nlohmann::ordered_json riichiTileAnswer(const bots::BotView& view, int tile);

// A program's answer as read: an action the table can take, the seat's riichi declaration
// (its tile is asked for next), or what is wrong with it.
struct Reading {
    std::optional<bots::SeatAction> action;
    bool declaresRiichi = false;
    std::string fault;  // empty when the answer is good
};

// `riichiTile`: the answer is the discard after the seat's reach.
Reading readTurnAnswer(const std::string& line, const bots::BotView& view,
                       const bots::TurnOffer& offer, bool riichiTile = false);
Reading readCallAnswer(const std::string& line, const bots::BotView& view,
                       const bots::CallOffer& offer);

// Whether discarding `tile` leaves the seat's hand ready, as riichi needs.
bool readyAfter(const bots::BotView& view, int tile);

}  // namespace quillor::engine::mjai
