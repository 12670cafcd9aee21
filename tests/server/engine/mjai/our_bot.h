#pragma once
// Our bot as quillor-mjai-bot runs it (the best strength), for tests that hand it lines.

#include <memory>

#include "server/engine/bots/brains.h"
#include "server/engine/mjai/bot_player.h"

namespace quillor::engine::mjai::testing {

struct OurBot {
    explicit OurBot(int seat) : player(*brain, seat) {}

    ShantenCache cache;
    std::unique_ptr<bots::SeatBrain> brain =
        bots::makeBrain({.strength = bots::kStrongest, .cache = &cache, .seed = {}});
    BotPlayer player;
};

}  // namespace quillor::engine::mjai::testing
