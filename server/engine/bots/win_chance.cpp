#include "server/engine/bots/win_chance.h"

#include <algorithm>
#include <array>

namespace quillor::engine::bots {

double winChance(int shanten, double advance, const std::array<double, kSteps>& later, double win,
                 const Race& race) {
    if (shanten < 0) return 1.0;
    shanten = std::min(shanten, kSteps - 1);
    std::array<double, kSteps> at{};  // chance of standing `i` steps from tenpai
    at[static_cast<std::size_t>(shanten)] = 1.0;
    advance = std::clamp(advance, 0.0, 1.0);
    win = std::clamp(win, 0.0, 1.0);
    double won = 0;
    for (int t = 0; t < race.turns; ++t) {
        // The draw first: a waiting hand may win; the others move one step.
        won += at[0] * win;
        at[0] *= 1 - win;
        for (int i = 1; i <= shanten; ++i) {
            const double step = i == shanten ? advance : later[static_cast<std::size_t>(i)];
            const double moved = at[static_cast<std::size_t>(i)] * std::clamp(step, 0.0, 1.0);
            at[static_cast<std::size_t>(i)] -= moved;
            at[static_cast<std::size_t>(i - 1)] += moved;
        }
        for (double& p : at)
            p *= 1 - race.hazard;
    }
    return won;
}

}  // namespace quillor::engine::bots
