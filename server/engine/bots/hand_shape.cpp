#include "server/engine/bots/hand_shape.h"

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
    ShantenParts parts(c, melds, cache);
    int n = 0;
    for (int k = 0; k < 34; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (unseen[i] <= 0 || c[i] >= 4 || !canJoin(c, k)) continue;
        if (parts.withChange(k, 1) < base) {
            n += unseen[i];
            if (kinds) (*kinds)[i] = true;
        }
    }
    return n;
}

std::vector<int> waitKinds(KindCounts& c, int melds, ShantenCache* cache) {
    ShantenParts parts(c, melds, cache);
    std::vector<int> waits;
    for (int k = 0; k < 34; ++k)
        if (c[static_cast<std::size_t>(k)] < 4 && parts.withChange(k, 1) < 0) waits.push_back(k);
    return waits;
}

std::vector<DiscardShape> discardShapes(const KindCounts& hand, int melds, const KindCounts& unseen,
                                        ShantenCache* cache, int acceptSlack) {
    KindCounts c = hand;
    ShantenParts parts(c, melds, cache);
    std::vector<DiscardShape> out;
    int best = 99;
    for (int k = 0; k < 34; ++k) {
        if (c[static_cast<std::size_t>(k)] == 0) continue;
        out.push_back({k, parts.withChange(k, -1), 0});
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
