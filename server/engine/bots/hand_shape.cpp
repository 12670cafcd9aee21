/*
 * Measures hand shape from kind counts through ShantenParts: which discards and draws change the
 * shanten, which kinds complete the hand, and how many waits a hand one step from tenpai can
 * expect. canJoin prunes the kinds tried.
 */
#include "server/engine/bots/hand_shape.h"

#include <algorithm>

namespace quillor::engine::bots {

// A suited kind joins when it is held or a tile up to two ranks away in its suit is held; 0-based
// rank 4 joins ranks 2 to 6. An honour joins only when held.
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
        // Skipped are kinds with no unseen copy, kinds already held four times, and kinds that
        // join nothing held; the count is in unseen copies.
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
    for (int k = 0; k < 34; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // A winning tile joins the hand's tiles, except the missing orphan of thirteen orphans.
        if (c[i] >= 4 || !(canJoin(c, k) || (melds == 0 && isYaochu(kindTile(k))))) continue;
        if (parts.withChange(k, 1) < 0) waits.push_back(k);
    }
    return waits;
}

double waitsAfterTenpai(const KindCounts& hand, int melds, const KindCounts& unseen,
                        ShantenCache* cache) {
    KindCounts c = hand;
    std::array<bool, 34> draws{};
    // Base 1 marks the draws that reach tenpai from one step away. Each is then tried with every
    // discard other than itself that keeps tenpai.
    acceptCount(c, melds, 1, unseen, cache, &draws);
    double weighted = 0, copies = 0;
    for (int t = 0; t < 34; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        if (!draws[ti]) continue;
        ++c[ti];
        ShantenParts parts(c, melds, cache);
        int best = 0;
        for (int e = 0; e < 34; ++e) {
            const auto ei = static_cast<std::size_t>(e);
            if (c[ei] == 0 || e == t || parts.withChange(e, -1) != 0) continue;
            --c[ei];
            int left = 0;
            for (int w : waitKinds(c, melds, cache))
                left += unseen[static_cast<std::size_t>(w)] - (w == t ? 1 : 0);
            ++c[ei];
            best = std::max(best, left);
        }
        --c[ti];
        // The best wait count per draw is weighted by that draw's unseen copies; with no improving
        // draw the result is 0.
        weighted += unseen[ti] * static_cast<double>(best);
        copies += unseen[ti];
    }
    return copies > 0 ? weighted / copies : 0;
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
        // Acceptance is computed only within acceptSlack of the best shanten; slower shapes keep
        // 0.
        if (d.shanten > best + acceptSlack) continue;
        --c[static_cast<std::size_t>(d.kind)];
        d.accepts = acceptCount(c, melds, d.shanten, unseen, cache);
        ++c[static_cast<std::size_t>(d.kind)];
    }
    return out;
}

}  // namespace quillor::engine::bots
