#include "server/engine/wall.h"

#include <utility>

#include "hand/tiles.h"

namespace quillor::engine {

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
    if (liveLeft() <= 0) return 0;
    return tiles_[drawIndex_++];
}

int Wall::drawReplacement() {
    if (kans_ >= 4) return 0;
    // Replacement tiles sit at the very end, taken from the last one backwards.
    const int tile = tiles_[kTiles - 1 - kans_];
    ++kans_;
    return tile;
}

}  // namespace quillor::engine
