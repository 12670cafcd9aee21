#include "server/engine/bots/placement.h"

#include <algorithm>
#include <cmath>

namespace quillor::engine::bots {
namespace {

constexpr double kEndScore = 30000;

Scores scoresOf(const BotView& view) {
    Scores s{};
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = view.seats[static_cast<std::size_t>(i)].score;
    return s;
}

}  // namespace

std::array<int, 4> placesFor(const Scores& scores) {
    std::array<int, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
    });
    std::array<int, 4> places{};
    for (int p = 0; p < 4; ++p)
        places[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = p + 1;
    return places;
}

bool gameEndsAfter(const BotView& view, const Scores& scores, bool dealerKeeps) {
    const double top = *std::max_element(scores.begin(), scores.end());
    if (*std::min_element(scores.begin(), scores.end()) < 0) return true;
    const bool roundOver = view.dealer == 3 && !dealerKeeps;
    if (view.roundWind >= 1) return roundOver || top >= kEndScore;
    return roundOver && top >= kEndScore;
}

namespace {

// Hands the game likely has left after this one, when it goes on.
double handsLeftAfter(const BotView& view, bool dealerKeeps) {
    const int dealerNext = dealerKeeps ? view.dealer : view.dealer + 1;
    if (view.roundWind >= 1) return std::max(1.0, 4.0 - dealerNext);
    // East hands still to come, and the South round that follows when nobody has 30000.
    return (4.0 - dealerNext) + 2.0;
}

}  // namespace

double expectedPlace(const BotView& view, const Scores& scores, bool dealerKeeps, double swing) {
    const auto me = static_cast<std::size_t>(view.seat);
    if (gameEndsAfter(view, scores, dealerKeeps)) return placesFor(scores)[me];
    const double spread = swing * std::sqrt(handsLeftAfter(view, dealerKeeps));
    double place = 1;
    for (std::size_t o = 0; o < 4; ++o) {
        if (o == me) continue;
        const double lead = scores[me] - scores[o];
        place += 0.5 * std::erfc(lead / (spread * std::sqrt(2.0)));
    }
    return place;
}

double placeWorth(const BotView& view, const Scores& delta, bool dealerKeeps, double perPlace,
                  double swing) {
    const Scores now = scoresOf(view);
    Scores after = now;
    for (std::size_t i = 0; i < 4; ++i)
        after[i] += delta[i];
    // Against the hand passing the seat by: the same hands left, the same scores.
    const double before = expectedPlace(view, now, dealerKeeps, swing);
    const double then = expectedPlace(view, after, dealerKeeps, swing);
    return perPlace * (before - then);
}

}  // namespace quillor::engine::bots
