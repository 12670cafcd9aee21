#include "engine/bots/hand_shape.h"

#include <algorithm>

namespace quillor::engine::bots {

bool canJoin(const KindCounts& c, int k) {
    if (c[static_cast<std::size_t>(k)] > 0) return true;
    if (k >= 27) return false;
    const int r = k % 9;
    for (int d = -2; d <= 2; ++d)
        if (d != 0 && r + d >= 0 && r + d < 9 && c[static_cast<std::size_t>(k + d)] > 0)
            return true;
    return false;
}

int acceptCount(KindCounts& c, int melds, int base, const KindCounts& unseen, ShantenCache* cache,
                std::array<bool, 34>* kinds) {
    int n = 0;
    for (int k = 0; k < 34; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (unseen[i] <= 0 || c[i] >= 4 || !canJoin(c, k)) continue;
        ++c[i];
        if (shanten(c, melds, cache) < base) {
            n += unseen[i];
            if (kinds) (*kinds)[i] = true;
        }
        --c[i];
    }
    return n;
}

std::vector<int> waitKinds(KindCounts& c, int melds, ShantenCache* cache) {
    std::vector<int> waits;
    for (int k = 0; k < 34; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (c[i] >= 4) continue;
        ++c[i];
        if (shanten(c, melds, cache) < 0) waits.push_back(k);
        --c[i];
    }
    return waits;
}

std::vector<DiscardShape> discardShapes(const KindCounts& hand, int melds, const KindCounts& unseen,
                                        ShantenCache* cache, int acceptSlack) {
    KindCounts c = hand;
    std::vector<DiscardShape> out;
    int best = 99;
    for (int k = 0; k < 34; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (c[i] == 0) continue;
        --c[i];
        out.push_back({k, shanten(c, melds, cache), 0});
        ++c[i];
        best = std::min(best, out.back().shanten);
    }
    for (DiscardShape& d : out) {
        if (d.shanten > best + acceptSlack) continue;
        --c[static_cast<std::size_t>(d.kind)];
        d.accepts = acceptCount(c, melds, d.shanten, unseen, cache);
        ++c[static_cast<std::size_t>(d.kind)];
    }
    return out;
}

}  // namespace quillor::engine::bots
