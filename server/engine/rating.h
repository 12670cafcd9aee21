#pragma once

#include <array>
#include <cstdint>

namespace quillor::engine {

constexpr int16_t kStartRating = 1500;

// Places 1-4 by final score; equal scores go to the seat nearer the first dealer (seat 0).
// A seat that left the game takes the last place.
std::array<int, 4> placesOf(const std::array<int32_t, 4>& scores, int leaverSeat = -1);

// Rating change by place, moved towards the table's average: beating a stronger table is worth
// more. The result keeps every rating within 0..32767.
std::array<int16_t, 4> ratingChanges(const std::array<int16_t, 4>& ratings,
                                     const std::array<int, 4>& places);

}  // namespace quillor::engine
