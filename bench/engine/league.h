#pragma once
// Duplicate games between two bots: each set of walls is played four times with the first bot
// in each seat in turn and the second in the other three, so the deal's luck cancels out.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "server/engine/bots/style.h"

namespace quillor::engine::league {

// "v0" (the baseline), "1", "2", "3", or a strength with knobs changed:
// "3@danger=1.2:chi=0".
struct Entrant {
    std::string name;
    int strength = 3;
    std::optional<bots::Style> style;  // only when knobs were changed
};
std::optional<Entrant> parseEntrant(const std::string& text, std::string& error);

struct LeagueOptions {
    Entrant first;
    Entrant others;
    int games = 400;  // rounded up to a multiple of four
    uint64_t seed = 1;
    // One line per wall set: the first bot's mean rank and points (for paired comparisons).
    std::ostream* samples = nullptr;
};

// Plays the games and writes the table of results; false with a message for a bad option.
void runLeague(const LeagueOptions& options, std::ostream& out);

}  // namespace quillor::engine::league
