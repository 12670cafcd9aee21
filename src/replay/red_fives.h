#pragma once
// Where a replayed log shows red fives. The table keeps plain fives; the drawing marks these.

#include <array>
#include <cstdint>

#include "game/records.h"

namespace quillor::replay {

constexpr int kSuits = 3;  // characters, circles, bamboo

// The suit of a five (5, 15, 25), -1 for any other tile.
constexpr int suitOfFive(int tile) {
    return tile == 5 ? 0 : tile == 15 ? 1 : tile == 25 ? 2 : -1;
}

struct RedFives {
    PerSeat<int8_t, kSuits>
        hand{};  // red fives in the concealed hand, by suit, the drawn tile apart
    std::array<bool, kSeats> drawn{};
    PerSeat<bool, kRiverSlots> river{};
    PerSeat<int8_t, kMeldSlots>
        meld{};                  // red fives in each meld, in the order the table lists them
    std::array<bool, 5> dora{};  // by indicator
};

}  // namespace quillor::replay
