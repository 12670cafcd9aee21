#pragma once
// How many tiles a hand is away from tenpai (0 = tenpai, -1 = complete), for the bots.

#include <array>
#include <cstdint>
#include <unordered_map>

#include "hand/tiles.h"

namespace quillor::engine {

using KindCounts = std::array<int8_t, 34>;

int kindIndex(int tile);  // 0-33; -1 for anything that is not a tile
int kindTile(int index);
KindCounts countKinds(const PaiList& tiles);

// For one suit: the most partial sets reachable with exactly m complete sets (index m), without
// and with the pair; -1 where impossible.
using GroupTable = std::array<std::array<int8_t, 5>, 2>;

// The same suit shapes come back again and again; one cache can serve every table of a server.
class ShantenCache {
  public:
    const GroupTable& suit(const std::array<int8_t, 9>& counts);
    std::size_t size() const { return tables_.size(); }

  private:
    std::unordered_map<uint32_t, GroupTable> tables_;
};

// The concealed tiles (3n+1 or 3n+2 of them) with `melds` called sets beside them.
int shanten(KindCounts& counts, int melds, ShantenCache* cache = nullptr);

}  // namespace quillor::engine
