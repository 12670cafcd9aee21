#pragma once
// Making the brain that plays a seat for the table.

#include <cstdint>
#include <memory>
#include <optional>

#include "server/engine/bots/seat_brain.h"
#include "server/engine/bots/shanten.h"

namespace quillor::engine::bots {

inline constexpr int kStrongest = 3;

struct BrainSettings {
    // 1 gentle (a beginner's slips), 2 solid, 3 the best; 0 the bot of before the strengths,
    // kept only as the league's yardstick.
    int strength = kStrongest;
    ShantenCache* cache = nullptr;  // shared; may be null
    std::optional<uint64_t> seed;   // mixed into the gentle bot's slips; none: the view alone
};

std::unique_ptr<SeatBrain> makeBrain(const BrainSettings& settings);

}  // namespace quillor::engine::bots
