#pragma once
// The chance that a hand wins before the hand ends, from how far it is from tenpai.

#include <array>

namespace quillor::engine::bots {

struct Race {
    int turns = 0;         // own draws left
    double hazard = 0.05;  // chance per turn that another seat ends the hand first
};

// `advance`: chance per turn to take the next step towards tenpai; `later[i]`: the same for a
// hand i steps away that the next steps will leave (one typical of that distance); `win`: chance
// per turn of a waiting hand to win (own draw or a discard).
inline constexpr int kSteps = 7;
double winChance(int shanten, double advance, const std::array<double, kSteps>& later, double win,
                 const Race& race);

}  // namespace quillor::engine::bots
