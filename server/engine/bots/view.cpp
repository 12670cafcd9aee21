/*
 * BotView helpers plus a fingerprint that runs every field of the view through 64-bit FNV-1a. Two
 * views with equal contents get the same value. Each number is hashed as eight bytes, and each
 * list starts with its length. discardsSoFar and closed read the per-seat rivers and melds.
 */
#include "server/engine/bots/view.h"

#include <algorithm>

namespace quillor::engine::bots {

bool BotView::closed() const {
    const auto& melds = self().melds;
    // A concealed kan is not open, so a hand with only concealed kans still counts as closed.
    return std::none_of(melds.begin(), melds.end(), [](const Meld& m) { return m.open(); });
}

namespace {

// FNV-1a over the view's numbers.
struct Hasher {
    uint64_t h = 14695981039346656037ull;
    // Every value becomes eight low-first bytes, so the same number hashes alike whether it came
    // in as int or int64_t.
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    void add(const PaiList& tiles) {
        // The length prefix keeps lists apart: [1] then [2,3] hashes differently from [1,2] then
        // [3].
        add(static_cast<int64_t>(tiles.size()));
        for (int t : tiles)
            add(t);
    }
};

}  // namespace

uint64_t fingerprint(const BotView& v) {
    Hasher h;
    // The order of these fields is part of the hash; reordering changes every fingerprint.
    for (int x : {v.seat, v.dealer, v.roundWind, v.honba, v.sticks, v.tilesLeft, v.drawn})
        h.add(x);
    h.add(v.doraIndicators);
    h.add(v.hand);
    for (const SeatView& s : v.seats) {
        h.add(s.score);
        h.add(s.riichi);
        for (const RiverTile& r : s.river)
            for (int x : {r.tile, int{r.tsumogiri}, int{r.riichi}, int{r.called}, r.order})
                h.add(x);
        for (const Meld& m : s.melds) {
            h.add(static_cast<int>(m.kind));
            h.add(m.tiles);
            h.add(m.taken);
            h.add(m.from);
        }
    }
    return h.h;
}

int BotView::discardsSoFar() const {
    int n = 0;
    for (const SeatView& s : seats)
        n += static_cast<int>(s.river.size());
    return n;
}

}  // namespace quillor::engine::bots
