#include "server/engine/bots/baseline_brain.h"

#include <algorithm>

#include "server/engine/bots/hand_shape.h"
#include "server/engine/bots/seen.h"

namespace quillor::engine::bots {
namespace {

struct Candidate {
    int tile = 0;
    int shanten = 99;
    int accepts = 0;
};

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

bool isValueTile(int tile, const BotView& view) {
    return tile == 41 || tile == 43 || tile == 45 || tile == view.roundWindTile() ||
           tile == view.seatWindTile(view.seat);
}

// Whether a kan of `tile` keeps the hand as close to a win as it is now.
bool kanKeepsShape(const BotView& view, int tile, ShantenCache* cache) {
    KindCounts c = countKinds(view.hand);
    const int melds = static_cast<int>(view.self().melds.size());
    int before = 99;
    for (int k = 0; k < 34; ++k) {
        if (c[static_cast<std::size_t>(k)] == 0) continue;
        --c[static_cast<std::size_t>(k)];
        before = std::min(before, shanten(c, melds, cache));
        ++c[static_cast<std::size_t>(k)];
    }
    const int k = kindIndex(tile);
    if (k < 0 || c[static_cast<std::size_t>(k)] < 4) return false;
    c[static_cast<std::size_t>(k)] = 0;
    return shanten(c, melds + 1, cache) <= before;
}

}  // namespace

SeatAction BaselineBrain::onTurn(const BotView& view, const TurnOffer& offer) {
    const bool inReach = view.self().riichi;
    if (offer.mayTsumo) return {ActionKind::Tsumo, 0};
    for (const KanChoice& kan : offer.kans) {
        if (kan.added) {
            if (!inReach) return {ActionKind::AddedKan, kan.tile};
        } else if (inReach || kanKeepsShape(view, kan.tile, cache_)) {
            return {ActionKind::ConcealedKan, kan.tile};
        }
    }
    if (inReach && view.drawn) return {ActionKind::Discard, view.drawn};
    if (view.hand.empty()) return {};

    KindCounts c = countKinds(view.hand);
    const int melds = static_cast<int>(view.self().melds.size());
    const KindCounts unseen = unseenKinds(view);
    std::vector<Candidate> shapes;
    for (int k = 0; k < 34; ++k) {
        if (c[static_cast<std::size_t>(k)] == 0) continue;
        --c[static_cast<std::size_t>(k)];
        shapes.push_back({kindTile(k), shanten(c, melds, cache_), 0});
        ++c[static_cast<std::size_t>(k)];
    }
    int best = 99;
    for (const Candidate& s : shapes)
        best = std::min(best, s.shanten);
    for (Candidate& s : shapes) {
        if (s.shanten != best) continue;
        const int k = kindIndex(s.tile);
        --c[static_cast<std::size_t>(k)];
        s.accepts = acceptCount(c, melds, s.shanten, unseen, cache_);
        ++c[static_cast<std::size_t>(k)];
    }
    std::sort(shapes.begin(), shapes.end(), better);

    std::vector<std::array<bool, 34>> safe;
    for (int o = 0; o < 4; ++o)
        if (o != view.seat && view.seats[static_cast<std::size_t>(o)].riichi)
            safe.push_back(furitenKinds(view, o));
    if (!safe.empty() && best >= 2) {
        for (const Candidate& s : shapes) {
            const auto k = static_cast<std::size_t>(kindIndex(s.tile));
            if (std::all_of(safe.begin(), safe.end(), [k](const auto& f) { return f[k]; }))
                return {ActionKind::Discard, s.tile};
        }
    }
    const Candidate& pick = shapes.front();
    const bool riichi = offer.mayRiichi && pick.shanten == 0;
    return {riichi ? ActionKind::Riichi : ActionKind::Discard, pick.tile};
}

SeatAction BaselineBrain::onCall(const BotView& view, const CallOffer& offer) {
    if (offer.mayRon) return {ActionKind::Ron, 0};
    if (offer.addedKan || view.self().riichi) return {};
    if (!isValueTile(offer.tile, view)) return {};
    if (offer.mayKan) return {ActionKind::Kan, offer.tile};
    if (offer.mayPon) return {ActionKind::Pon, offer.tile};
    return {};
}

}  // namespace quillor::engine::bots
