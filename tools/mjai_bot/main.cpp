// quillor-mjai-bot: our bot as an mjai program, for any server or arena that runs mjai bots
// (and for quillor-server's --mjai-bot). Each line read is a JSON array of events; each is
// answered with one JSON object on a line of its own.

#include <charconv>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/engine/bots/brains.h"
#include "server/engine/mjai/bot_player.h"

namespace {

constexpr const char* kHelp =
    "Usage: quillor-mjai-bot [--strength N] [SEAT]\n"
    "\n"
    "Plays one seat of a riichi game over mjai: reads a JSON array of events a line on\n"
    "standard input and answers each line with one JSON action on standard output.\n"
    "\n"
    "  --strength N   1 gentle, 2 solid, 3 the best (default 3), as quillor-server's bots\n"
    "  SEAT           the seat (0-3) until start_game names it (the mjai.app arena passes\n"
    "                 it this way)\n"
    "  --help         show this text\n";

// Accepts the whole text only as a base-10 int within [low, high]; for example "3x" fails because
// parsing stops before the end, and "4" fails when high is 3.
std::optional<int> number(const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        return std::nullopt;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillor::engine;
    int strength = bots::kStrongest;
    int seat = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
        std::optional<int> value;
        // When --strength is the last argument, this branch is skipped and the flag is then tried
        // as a seat number, which fails and ends the run with exit code 2.
        if (arg == "--strength" && i + 1 < argc) {
            value = number(argv[++i], 1, bots::kStrongest);
            if (value) strength = *value;
        } else if ((value = number(arg, 0, 3))) {
            seat = *value;
        }
        // An empty value covers both a bad strength and any argument that is neither a flag nor a
        // seat from 0 to 3.
        if (!value) {
            std::cerr << "quillor-mjai-bot: bad argument " << arg << "\n" << kHelp;
            return 2;
        }
    }
    // The brain keeps a pointer to this cache, so the cache is declared first and outlives both
    // the brain and the player.
    ShantenCache cache;
    bots::BrainSettings settings;
    settings.strength = strength;
    settings.cache = &cache;
    const auto brain = bots::makeBrain(settings);
    mjai::BotPlayer player(*brain, seat);
    std::ios::sync_with_stdio(false);
    for (std::string line; std::getline(std::cin, line);) {
        // Lines holding only spaces, tabs or carriage returns get no answer line.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        try {
            // std::endl flushes each answer at once, so a peer that waits for one reply per line
            // is not left blocked.
            std::cout << player.answer(line) << std::endl;
        } catch (const std::invalid_argument& e) {
            std::cerr << "quillor-mjai-bot: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}
