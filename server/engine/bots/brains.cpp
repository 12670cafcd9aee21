/*
 * Builds the brain for a seat, its class chosen by the settings' strength.
 */
#include "server/engine/bots/brains.h"

#include "server/engine/bots/baseline_brain.h"
#include "server/engine/bots/gentle_brain.h"
#include "server/engine/bots/strong_brain.h"

namespace quillor::engine::bots {

std::unique_ptr<SeatBrain> makeBrain(const BrainSettings& settings) {
    // Negative strengths fall to the baseline too, and every strength above 1 goes to the strong
    // brain.
    if (settings.strength <= 0) return std::make_unique<BaselineBrain>(settings.cache);
    if (settings.strength == 1) return std::make_unique<GentleBrain>(settings.cache, settings.seed);
    return std::make_unique<StrongBrain>(styleFor(settings.strength), settings.cache);
}

}  // namespace quillor::engine::bots
