#pragma once

#include <array>
#include <string>
#include <vector>

#include "server/engine/random.h"

namespace quillor::engine {

// The 136 tiles of one hand. The last 14 are the dead wall: four replacement tiles for kans and
// five pairs of dora / ura-dora indicators. Each kan moves one tile from the end of the live wall
// to the dead wall, so the live wall always ends 14 tiles plus one per kan before the end.
class Wall {
  public:
    static constexpr int kTiles = 136;
    static constexpr int kDead = 14;
    static constexpr int kLiveAfterDeal = 70;  // live tiles left once 13 are dealt to each seat

    void shuffle(Random& random);
    // A fixed order, for scripted hands: tiles[0..51] are dealt (13 per seat from the dealer on),
    // then the draws follow.
    void setTiles(const std::array<int, kTiles>& tiles);

    int drawLive();  // 0 when the live wall is used up
    int drawReplacement();
    // Tiles taken from the live wall after the deal, plus one per kan: the count the clients show.
    int wallDrawn() const { return drawIndex_ - 52 + kans_; }
    int liveLeft() const { return kTiles - kDead - kans_ - drawIndex_; }
    int kans() const { return kans_; }
    int doraIndicator(int n) const { return tiles_[kTiles - kDead + 2 * n]; }
    int uraIndicator(int n) const { return tiles_[kTiles - kDead + 2 * n + 1]; }
    const std::array<int, kTiles>& tiles() const { return tiles_; }
    int drawIndex() const { return drawIndex_; }

  private:
    std::array<int, kTiles> tiles_{};
    int drawIndex_ = 0;
    int kans_ = 0;
};

// Walls written out, one a line: 136 tile codes (as Wall::setTiles takes them) parted by blanks
// or commas, each of the 34 kinds four times; empty lines and lines starting with # are skipped.
// Throws std::runtime_error naming the line of a wall that is not one.
std::vector<std::array<int, Wall::kTiles>> parseWalls(const std::string& text);

}  // namespace quillor::engine
