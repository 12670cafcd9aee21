#pragma once
// The chance that a hand wins before the hand ends, from how far it is from tenpai.

namespace quillor::engine::bots {

struct Race {
    int turns = 0;         // own draws left
    double hazard = 0.05;  // chance per turn that another seat ends the hand first
};

// `advance`: chance per turn to come one step closer to tenpai; `win`: chance per turn of a
// waiting hand to win (own draw or a discard). Steps beyond the first are taken at `advance`
// too.
double winChance(int shanten, double advance, double win, const Race& race);

}  // namespace quillor::engine::bots
