#include "server/engine/bots/bot.h"

#include <algorithm>

namespace quillor::engine {
namespace {

struct Candidate {
    int tile = 0;
    int shanten = 99;
    int accepts = 0;
};

// Only a tile of a kind held, or within two of one in its suit, can join a group.
bool canJoin(const KindCounts& c, int k) {
    if (c[static_cast<std::size_t>(k)] > 0) return true;
    if (k >= 27) return false;
    const int r = k % 9;
    for (int d = -2; d <= 2; ++d)
        if (d != 0 && r + d >= 0 && r + d < 9 && c[static_cast<std::size_t>(k + d)] > 0)
            return true;
    return false;
}

int acceptCount(KindCounts& c, int melds, int base, const KindCounts& unseen, ShantenCache* cache) {
    int n = 0;
    for (int k = 0; k < 34; ++k) {
        if (unseen[static_cast<std::size_t>(k)] <= 0 || c[static_cast<std::size_t>(k)] >= 4 ||
            !canJoin(c, k))
            continue;
        ++c[static_cast<std::size_t>(k)];
        if (shanten(c, melds, cache) < base) n += unseen[static_cast<std::size_t>(k)];
        --c[static_cast<std::size_t>(k)];
    }
    return n;
}

// Honours and terminals go first among equals: they help fewer shapes.
int keepValue(int tile) {
    if (isHonor(tile)) return 0;
    if (isTerminal(tile)) return 1;
    const int r = tile % 10;
    return (r == 2 || r == 8) ? 2 : 3;
}

bool better(const Candidate& a, const Candidate& b) {
    if (a.shanten != b.shanten) return a.shanten < b.shanten;
    if (a.accepts != b.accepts) return a.accepts > b.accepts;
    if (keepValue(a.tile) != keepValue(b.tile)) return keepValue(a.tile) < keepValue(b.tile);
    return a.tile > b.tile;
}

bool safeFromAll(int tile, const BotView& view) {
    return std::all_of(view.safeAgainst.begin(), view.safeAgainst.end(),
                       [tile](const PaiList& safe) { return hasPai(safe, tile); });
}

}  // namespace

bool isValueTile(int tile, const BotView& view) {
    return tile == 41 || tile == 43 || tile == 45 || tile == view.roundWindTile ||
           tile == view.ownWindTile;
}

DiscardChoice chooseDiscard(const BotView& view) {
    if (view.hand.empty()) return {};
    KindCounts c = countKinds(view.hand);
    std::vector<Candidate> shapes;
    for (int k = 0; k < 34; ++k) {
        if (c[static_cast<std::size_t>(k)] == 0) continue;
        --c[static_cast<std::size_t>(k)];
        shapes.push_back({kindTile(k), shanten(c, view.melds, view.cache), 0});
        ++c[static_cast<std::size_t>(k)];
    }
    int best = 99;
    for (const Candidate& s : shapes)
        best = std::min(best, s.shanten);
    for (Candidate& s : shapes) {
        if (s.shanten != best) continue;
        const int k = kindIndex(s.tile);
        --c[static_cast<std::size_t>(k)];
        s.accepts = acceptCount(c, view.melds, s.shanten, view.unseen, view.cache);
        ++c[static_cast<std::size_t>(k)];
    }
    std::sort(shapes.begin(), shapes.end(), better);

    if (!view.safeAgainst.empty() && best >= 2) {
        for (const Candidate& s : shapes)
            if (safeFromAll(s.tile, view)) return {s.tile, false};
    }
    const Candidate& pick = shapes.front();
    return {pick.tile, view.mayRiichi && view.closed && !view.inReach && pick.shanten == 0};
}

bool kanKeepsShape(const BotView& view, int tile, int copiesUsed) {
    KindCounts c = countKinds(view.hand);
    // Judge the hand as it stands after the next discard: without the tile, and with one set more.
    const int before = [&] {
        int low = 99;
        for (int k = 0; k < 34; ++k) {
            if (c[static_cast<std::size_t>(k)] == 0) continue;
            --c[static_cast<std::size_t>(k)];
            low = std::min(low, shanten(c, view.melds, view.cache));
            ++c[static_cast<std::size_t>(k)];
        }
        return low;
    }();
    const int k = kindIndex(tile);
    if (k < 0 || c[static_cast<std::size_t>(k)] < copiesUsed) return false;
    c[static_cast<std::size_t>(k)] =
        static_cast<int8_t>(c[static_cast<std::size_t>(k)] - copiesUsed);
    const int melds = view.melds + (copiesUsed == 1 ? 0 : 1);
    // After the kan the bot draws a replacement: compare with 13 tiles held.
    int after = shanten(c, melds, view.cache);
    return after <= before;
}

}  // namespace quillor::engine
