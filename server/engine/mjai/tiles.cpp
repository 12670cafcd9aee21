/*
 * Converts between the engine's integer tile codes and mjai names. Numbered tiles use the suit
 * letter table, and honours use two parallel arrays matched by position.
 */
#include "server/engine/mjai/tiles.h"

#include <array>

#include "hand/tiles.h"

namespace quillor::engine::mjai {
namespace {

constexpr std::array<std::string_view, 7> kHonours = {"E", "S", "W", "N", "P", "F", "C"};
constexpr std::array<int, 7> kHonourCodes = {31, 33, 35, 37, 41, 43, 45};
constexpr std::string_view kSuits = "mps";

}  // namespace

std::string tileName(int code) {
    if (!isPai(code)) return "?";
    // Numbered codes carry the suit index in the tens and the rank in the units: 15 gives rank 5
    // and suit index 1, so "5p".
    if (code < 30) return std::to_string(code % 10) + kSuits[static_cast<std::size_t>(code / 10)];
    for (std::size_t i = 0; i < kHonourCodes.size(); ++i)
        if (kHonourCodes[i] == code) return std::string(kHonours[i]);
    return "?";
}

int tileCode(std::string_view name) {
    // Only a digit 1-9 followed by m, p or s parses as a numbered tile: "5p" gives 1*10+5 = 15,
    // while "0m" or "5x" give 0.
    if (name.size() == 2 && name[0] >= '1' && name[0] <= '9') {
        const auto suit = kSuits.find(name[1]);
        if (suit != std::string_view::npos) return static_cast<int>(suit) * 10 + (name[0] - '0');
        return 0;
    }
    for (std::size_t i = 0; i < kHonours.size(); ++i)
        if (kHonours[i] == name) return kHonourCodes[i];
    return 0;
}

}  // namespace quillor::engine::mjai
