#include "server/engine/bots/shanten.h"

#include <algorithm>

namespace quillor::engine {
namespace {

// Suits are independent, so the hand is searched suit by suit and the tables combined, instead
// of searching all 34 kinds at once.

void suitSearch(std::array<int8_t, 9>& c, int i, int sets, int partials, int pair, GroupTable& g) {
    while (i < 9 && c[i] == 0)
        ++i;
    if (i == 9) {
        if (sets <= 4) {
            int8_t& slot = g[pair][sets];
            slot = static_cast<int8_t>(std::max<int>(slot, std::min(partials, 8)));
        }
        return;
    }
    if (c[i] >= 3) {
        c[i] -= 3;
        suitSearch(c, i, sets + 1, partials, pair, g);
        c[i] += 3;
    }
    if (i <= 6 && c[i + 1] && c[i + 2]) {
        --c[i], --c[i + 1], --c[i + 2];
        suitSearch(c, i, sets + 1, partials, pair, g);
        ++c[i], ++c[i + 1], ++c[i + 2];
    }
    if (c[i] >= 2) {
        c[i] -= 2;
        if (!pair) suitSearch(c, i, sets, partials, 1, g);
        suitSearch(c, i, sets, partials + 1, pair, g);
        c[i] += 2;
    }
    if (i <= 7 && c[i + 1]) {
        --c[i], --c[i + 1];
        suitSearch(c, i, sets, partials + 1, pair, g);
        ++c[i], ++c[i + 1];
    }
    if (i <= 6 && c[i + 2]) {
        --c[i], --c[i + 2];
        suitSearch(c, i, sets, partials + 1, pair, g);
        ++c[i], ++c[i + 2];
    }
    --c[i];
    suitSearch(c, i, sets, partials, pair, g);
    ++c[i];
}

GroupTable emptyTable() {
    GroupTable g;
    for (auto& row : g)
        row.fill(-1);
    return g;
}

GroupTable honourTable(const KindCounts& c) {
    GroupTable g = emptyTable();
    g[0][0] = 0;
    for (int k = 27; k < 34; ++k) {
        const int n = c[static_cast<std::size_t>(k)];
        if (n == 0) continue;
        GroupTable next = emptyTable();
        for (int p = 0; p < 2; ++p)
            for (int m = 0; m < 5; ++m) {
                const int t = g[p][m];
                if (t < 0) continue;
                auto put = [&](int pp, int mm, int tt) {
                    if (pp < 2 && mm < 5)
                        next[pp][mm] =
                            static_cast<int8_t>(std::max<int>(next[pp][mm], std::min(tt, 8)));
                };
                put(p, m, t);
                if (n >= 2) {
                    put(p + 1, m, t);
                    put(p, m, t + 1);
                }
                if (n >= 3) put(p, m + 1, t);
            }
        g = next;
    }
    return g;
}

GroupTable combine(const GroupTable& a, const GroupTable& b) {
    GroupTable r = emptyTable();
    for (int pa = 0; pa < 2; ++pa)
        for (int ma = 0; ma < 5; ++ma) {
            if (a[pa][ma] < 0) continue;
            for (int pb = 0; pa + pb < 2; ++pb)
                for (int mb = 0; ma + mb < 5; ++mb) {
                    if (b[pb][mb] < 0) continue;
                    int8_t& slot = r[pa + pb][ma + mb];
                    slot = static_cast<int8_t>(
                        std::max<int>(slot, std::min(a[pa][ma] + b[pb][mb], 8)));
                }
        }
    return r;
}

}  // namespace

int kindIndex(int tile) {
    if (!isPai(tile)) return -1;
    if (tile < 30) return (tile / 10) * 9 + tile % 10 - 1;
    if (tile < 40) return 27 + (tile - 31) / 2;
    return 31 + (tile - 41) / 2;
}

int kindTile(int index) {
    return allKinds[static_cast<std::size_t>(index)];
}

KindCounts countKinds(const PaiList& tiles) {
    KindCounts c{};
    for (int t : tiles) {
        const int k = kindIndex(t);
        if (k >= 0) ++c[static_cast<std::size_t>(k)];
    }
    return c;
}

const GroupTable& ShantenCache::suit(const std::array<int8_t, 9>& counts) {
    uint32_t key = 0;
    for (int8_t n : counts)
        key = key * 5 + static_cast<uint32_t>(n);
    auto [it, added] = tables_.try_emplace(key);
    if (added) {
        it->second = emptyTable();
        std::array<int8_t, 9> work = counts;
        suitSearch(work, 0, 0, 0, 0, it->second);
    }
    return it->second;
}

int shanten(KindCounts& c, int melds, ShantenCache* cache) {
    GroupTable all = honourTable(c);
    for (int suit = 0; suit < 3; ++suit) {
        std::array<int8_t, 9> part{};
        for (int r = 0; r < 9; ++r)
            part[static_cast<std::size_t>(r)] = c[static_cast<std::size_t>(suit * 9 + r)];
        if (cache) {
            all = combine(all, cache->suit(part));
        } else {
            GroupTable g = emptyTable();
            suitSearch(part, 0, 0, 0, 0, g);
            all = combine(all, g);
        }
    }
    int best = 8;
    for (int p = 0; p < 2; ++p)
        for (int m = 0; m + melds < 5; ++m) {
            const int t = all[p][m];
            if (t < 0) continue;
            const int sets = m + melds;
            best = std::min(best, 8 - 2 * sets - std::min(t, 4 - sets) - p);
        }
    if (melds == 0) {
        int pairs = 0, kinds = 0, orphans = 0;
        bool orphanPair = false;
        for (int i = 0; i < 34; ++i) {
            if (c[i] > 0) ++kinds;
            if (c[i] >= 2) ++pairs;
            const bool yaochu = i >= 27 || i % 9 == 0 || i % 9 == 8;
            if (yaochu && c[i] > 0) {
                ++orphans;
                if (c[i] >= 2) orphanPair = true;
            }
        }
        best = std::min(best, 6 - pairs + std::max(0, 7 - kinds));
        best = std::min(best, 13 - orphans - (orphanPair ? 1 : 0));
    }
    return best;
}

}  // namespace quillor::engine
