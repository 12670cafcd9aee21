#pragma once
// Shows a log on a game table: each event is stored in the records as the decoders store the
// server's message and handed to the same table handlers, so a replay is drawn exactly as the game
// was. Going back replays the hand from its deal, quietly, up to the step before.

#include <functional>

#include "replay/log_reader.h"

namespace quillor {

struct Client;
class GameTable;

namespace replay {

class ReplayPlayer {
  public:
    // A hand's step n has shown its events 0..n (0: the deal). The position after the last hand
    // is the final standings, when the log has the end of the game.
    struct Position {
        int hand = 0;
        int step = 0;
        bool operator==(const Position&) const = default;
    };

    // The client's game records must be those `table` works on.
    ReplayPlayer(Client& client, GameTable& table, ReplayLog log);

    const ReplayLog& log() const { return log_; }
    Position position() const { return at_; }
    bool atStandings() const;
    // Steps of a hand: its events.
    int steps(int hand) const;
    // The red fives on the table now, nullptr when the log has none.
    const RedFives* redFives() const;

    // Each returns false when it cannot move.
    bool next();
    bool previous();
    bool nextHand();
    bool previousHand();
    void first();
    void last();
    void goTo(Position to);
    // The seat at the bottom of the table, 0-3.
    void setViewSeat(int seat);
    int viewSeat() const;

    // Told true before a hand is replayed up to a step and false after, so that sound can wait.
    std::function<void(bool)> quiet;

  private:
    void apply(const Event& event);
    void applyStep(Position at);
    Position lastPosition() const;

    Client& client_;
    GameTable& table_;
    ReplayLog log_;
    Position at_;
    bool started_ = false;
};

}  // namespace replay
}  // namespace quillor
