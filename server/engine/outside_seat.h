#pragma once
// A seat played by something outside the engine that answers later, such as an outside program:
// the table shows it each decision as it would a bot, keeps the seat's time by its own clock,
// and takes the answer as a call (TableGame::answerFrom). When nothing comes in time, or the
// seat is released, the table's own bot plays it for the rest of the game.

#include <chrono>

#include "server/engine/bots/seat_brain.h"

namespace quillor::engine {

class OutsideSeat {
  public:
    virtual ~OutsideSeat() = default;
    // The seat must act after its draw or call. Returns the least time the answer may take;
    // the table waits at least as long as it gives a person.
    virtual std::chrono::milliseconds askTurn(const bots::BotView& view,
                                              const bots::TurnOffer& offer) = 0;
    // The seat may call or win on another seat's tile (never asked when the offer is empty).
    virtual std::chrono::milliseconds askCall(const bots::BotView& view,
                                              const bots::CallOffer& offer) = 0;
    // No answer within `allowed`: the table's own bot plays the seat from now on. Called from
    // inside the table's own calls, so it must not call the table back.
    virtual void timedOut(std::chrono::milliseconds allowed) = 0;
};

}  // namespace quillor::engine
