#pragma once
// Our bot playing one seat over mjai: each line of events read into the seat's state, and the
// answer the brain gives from that alone, taken as the table takes a bot's action (a riichi the
// hand does not allow is a plain discard; any other answer the rules do not allow becomes the
// drawn tile's discard, or a pass). Red fives, where a table plays them, are read as plain fives
// and named again in the answers. What quillor-mjai-bot runs, a line at a time.

#include <optional>
#include <string>

#include "server/engine/bots/seat_brain.h"
#include "server/engine/mjai/red_fives.h"
#include "server/engine/mjai/seat_state.h"

namespace quillor::engine::mjai {

class BotPlayer {
  public:
    BotPlayer(bots::SeatBrain& brain, int seat = 0) : brain_(brain), state_(seat) {}

    // The answer to one line (a JSON array of events), as one JSON object without a newline.
    // Throws std::invalid_argument for a line it cannot read.
    std::string answer(const std::string& line);
    const SeatState& state() const { return state_; }

  private:
    std::string decide();

    bots::SeatBrain& brain_;
    SeatState state_;
    std::optional<int> riichiTile_;  // chosen with the reach, discarded after it
    RedFives reds_;
};

}  // namespace quillor::engine::mjai
