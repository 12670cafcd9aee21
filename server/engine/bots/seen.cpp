#include "server/engine/bots/seen.h"

#include <algorithm>

namespace quillor::engine::bots {

KindCounts visibleKinds(const BotView& view) {
    KindCounts n = countKinds(view.hand);
    auto see = [&n](int tile) {
        const int k = kindIndex(tile);
        if (k >= 0) ++n[static_cast<std::size_t>(k)];
    };
    for (const SeatView& s : view.seats) {
        for (const RiverTile& r : s.river)
            if (!r.called) see(r.tile);
        for (const Meld& m : s.melds)
            for (int t : m.tiles)
                see(t);
    }
    for (int t : view.doraIndicators)
        see(t);
    return n;
}

KindCounts unseenKinds(const BotView& view) {
    KindCounts n = visibleKinds(view);
    for (auto& c : n)
        c = static_cast<int8_t>(std::max(0, 4 - c));
    return n;
}

std::array<bool, 34> furitenKinds(const BotView& view, int s) {
    std::array<bool, 34> safe{};
    const SeatView& seat = view.seats[static_cast<std::size_t>(s)];
    // Tiles passed since the declaration, or since the seat's own last discard.
    int since = -1;
    for (const RiverTile& r : seat.river) {
        safe[static_cast<std::size_t>(kindIndex(r.tile))] = true;
        if (r.riichi || !seat.riichi) since = r.order;
    }
    if (since >= 0)
        for (const SeatView& o : view.seats)
            for (const RiverTile& r : o.river)
                if (r.order > since) safe[static_cast<std::size_t>(kindIndex(r.tile))] = true;
    return safe;
}

}  // namespace quillor::engine::bots
