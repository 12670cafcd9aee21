#pragma once
// The game as one seat's outside program is told it, in mjai: the table's events (as the engine
// tells its sinks) become mjai events with every tile the seat may not see written "?", and are
// handed out a line at a time: a JSON array of every event since the seat's previous line.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/engine/table_game.h"

namespace quillor::engine::mjai {

// One line for the program: the JSON array without its newline, and whether it begins a game
// or a hand (such a line may take longer to answer: programs load their models then).
struct Line {
    std::string text;
    bool starts = false;
};

class SeatEvents {
  public:
    // Begins with start_game. The rules mjai has a field for go with it: no red fives
    // (aka_flag), an East game (kyoku_first 4; it goes on into South while nobody has 30,000).
    SeatEvents(int seat, const std::array<std::string, 4>& names);

    int seat() const { return seat_; }

    void dealt(const DealtHand& deal);
    void drew(int seat, int tile);
    void discarded(int seat, int tile, bool riichi);
    void called(const CallMade& call);
    void handOver(const HandOutcome& outcome);
    void gameOver(const GameOutcome& outcome);
    // The seat answered its draw with riichi: its reach goes out at once (the program then
    // chooses the tile), and not a second time with the discard.
    void ownReach();

    // Every event since the last line. A line that asks about an added kan leaves out the kan's
    // replacement draw: it follows only when nobody wins on the added tile.
    Line takeLine(bool addedKanCall = false);
    bool empty() const { return events_.empty() && !deferredDraw_ && acceptPending_ < 0; }

  private:
    using Event = nlohmann::ordered_json;
    // Adds an event after what still waits: a riichi's acceptance, an added kan's draw.
    void push(Event event);
    void flushPending();

    int seat_;
    std::vector<Event> events_;
    bool starts_ = false;
    bool handRunning_ = false;
    std::array<int, 4> lastDraw_{};  // a seat's tile drawn and not yet discarded or melded
    std::array<int32_t, 4> scores_{};
    int acceptPending_ = -1;  // the seat whose riichi stands unless its tile is won on
    bool ownReachTold_ = false;
    bool afterAddedKan_ = false;
    std::optional<Event> deferredDraw_;
};

}  // namespace quillor::engine::mjai
