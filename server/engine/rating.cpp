/*
 * Turns final scores into places, then places into rating changes. ratingChanges takes the places
 * from placesOf and adds a fixed amount per place, shifted by the gap between the table's average
 * rating and each seat's own rating.
 */
#include "server/engine/rating.h"

#include <algorithm>

namespace quillor::engine {

std::array<int, 4> placesOf(const std::array<int32_t, 4>& scores, int leaverSeat) {
    std::array<int, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool aLeft = a == leaverSeat, bLeft = b == leaverSeat;
        // The leaver sorts after every other seat, whatever its score. Among equal scores,
        // stable_sort keeps the lower seat first.
        if (aLeft != bLeft) return bLeft;
        return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
    });
    std::array<int, 4> places{};
    for (int p = 0; p < 4; ++p)
        places[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = p + 1;
    return places;
}

std::array<int16_t, 4> ratingChanges(const std::array<int16_t, 4>& ratings,
                                     const std::array<int, 4>& places) {
    static constexpr std::array<int, 4> kByPlace{30, 10, -10, -30};
    int sum = 0;
    for (int16_t r : ratings)
        sum += r;
    const int average = sum / 4;
    std::array<int16_t, 4> change{};
    for (std::size_t s = 0; s < 4; ++s) {
        const int place = std::clamp(places[s], 1, 4);
        // Division truncates towards zero. With ratings {1600,1500,1500,1400} the average is 1500,
        // so first place at 1600 gets 30 + (-100)/40 = 28 and last place at 1400 gets -30 + 2 =
        // -28.
        int d = kByPlace[static_cast<std::size_t>(place - 1)] + (average - ratings[s]) / 40;
        d = std::clamp(d, -60, 60);
        // This shrinks d so the new rating stays within 0..32767. A rating of 10 facing -30 gets
        // -10.
        d = std::clamp(ratings[s] + d, 0, 32767) - ratings[s];
        change[s] = static_cast<int16_t>(d);
    }
    return change;
}

}  // namespace quillor::engine
