#pragma once
// Reads a game log in the tenhou.net/6 layout back into the game's events, checking each hand as
// it goes: every take is a draw or a call of the discard just made, every tile is held before it
// is given up, no kind has more than four tiles, and each hand starts from the scores the last
// one left. A log that breaks a rule replays up to that point; the error names the hand and item.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/events.h"
#include "replay/red_fives.h"

namespace quillor::replay {

struct ReplayHand {
    std::string label;          // "東1局 0本場"
    std::vector<Event> events;  // the Deal first; the Result (two for a double ron) last
    std::vector<RedFives> red;  // the red fives after each event; empty when the log has none
    bool whole() const;         // ends in its result
};

struct ReplayLog {
    std::array<std::string, 2> title;
    std::array<std::string, 4> names;
    std::vector<ReplayHand> hands;
    std::optional<GameEnd> end;  // the end of the game, when every hand replayed
    std::string error;           // why the log replays only in part; empty when it replays whole
};

// Larger files are refused unread.
constexpr std::size_t kMaxLogBytes = 16 * 1024 * 1024;

ReplayLog readLog(std::string_view text);

}  // namespace quillor::replay
