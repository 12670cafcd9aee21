/*
 * Fills, deals from and draws replacements out of a 136-tile wall, and reads scripted walls from
 * text. shuffle or setTiles comes before any draw, since both reset the draw position and the kan
 * count. drawLive takes from the front while liveLeft stays positive, and drawReplacement takes
 * from the back, one per kan, which also shortens the live wall. parseWalls turns each line of
 * tiles into a full wall of the kind setTiles takes, checking each code and how often it appears.
 */
#include "server/engine/wall.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "hand/tiles.h"

namespace quillor::engine {

// Lays out four of each kind, then swaps from the top down with an index picked in 0..i.
void Wall::shuffle(Random& random) {
    int n = 0;
    for (int code : allKinds)
        for (int k = 0; k < 4; ++k)
            tiles_[n++] = code;
    for (int i = kTiles - 1; i > 0; --i)
        std::swap(tiles_[i], tiles_[random.below(static_cast<uint32_t>(i + 1))]);
    drawIndex_ = 0;
    kans_ = 0;
}

void Wall::setTiles(const std::array<int, kTiles>& tiles) {
    tiles_ = tiles;
    drawIndex_ = 0;
    kans_ = 0;
}

int Wall::drawLive() {
    // liveLeft subtracts kans, so each kan ends the live wall one tile sooner.
    if (liveLeft() <= 0) return 0;
    return tiles_[drawIndex_++];
}

int Wall::drawReplacement() {
    // Returns 0 after four kans.
    if (kans_ >= 4) return 0;
    // Replacement tiles sit at the very end, taken from the last one backwards.
    const int tile = tiles_[kTiles - 1 - kans_];
    ++kans_;
    return tile;
}

std::vector<std::array<int, Wall::kTiles>> parseWalls(const std::string& text) {
    std::vector<std::array<int, Wall::kTiles>> walls;
    std::istringstream lines(text);
    std::string line;
    // Counts every line, blank and comment lines included, so an error names the line as it stands
    // in the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto fail = [number](const std::string& why) {
            return std::runtime_error("walls line " + std::to_string(number) + ": " + why);
        };
        // Commas become blanks, so "11,12 13" reads as three words.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream words(line);
        std::string word;
        // Only the first word is tested, so a line is skipped when it is empty or its first word
        // starts with #.
        if (!(words >> word) || word[0] == '#') continue;
        std::array<int, Wall::kTiles> wall{};
        std::array<int, kPaiIndexMax + 1> count{};
        int n = 0;
        do {
            int tile = 0;
            // The whole word must parse, so "12x" fails, and the code must pass isPai before it
            // indexes count.
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), tile);
            if (ec != std::errc() || end != word.data() + word.size() || !isPai(tile))
                throw fail(word + " is no tile code");
            // Checked before the write, so a 137th tile throws instead of running past the array.
            if (n == Wall::kTiles) throw fail("more than 136 tiles");
            if (++count[static_cast<std::size_t>(tile)] > 4)
                throw fail("a fifth " + std::to_string(tile));
            wall[static_cast<std::size_t>(n++)] = tile;
        } while (words >> word);
        // A short line throws and names its tile count.
        if (n != Wall::kTiles) throw fail(std::to_string(n) + " tiles, not 136");
        walls.push_back(wall);
    }
    return walls;
}

}  // namespace quillor::engine
