// A faulty mjai program for the tests: it plays as quillor-mjai-bot does, except that on its
// first turn it discards a tile it does not hold.

#include <iostream>
#include <string>

#include "server/engine/bots/brains.h"
#include "server/engine/mjai/bot_player.h"
#include "server/engine/mjai/tiles.h"

int main() {
    using namespace quillor::engine;
    ShantenCache cache;
    bots::BrainSettings settings;
    settings.cache = &cache;
    const auto brain = bots::makeBrain(settings);
    mjai::BotPlayer player(*brain);
    for (std::string line; std::getline(std::cin, line);) {
        std::string answer = player.answer(line);
        if (player.state().decision() == mjai::SeatState::Decision::Turn) {
            const auto& view = player.state().view();
            int foreign = 1;
            while (std::count(view.hand.begin(), view.hand.end(), foreign))
                ++foreign;
            answer = R"({"type":"dahai","actor":)" + std::to_string(view.seat) + R"(,"pai":")" +
                     mjai::tileName(foreign) + R"(","tsumogiri":false})";
        }
        std::cout << answer << std::endl;
    }
}
