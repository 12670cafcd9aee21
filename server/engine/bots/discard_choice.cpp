/*
 * Values every discard of a 3n+2 hand and picks one. weighDiscards gets shanten and acceptance per
 * kind and scores the hand left, using a tenpai plan at shanten 0. It discounts slower shapes when
 * faster ones are worth more, then subtracts the tile's risk and that of later discards.
 * pickDiscard takes the best push unless the fold priced by foldCost loses less.
 */
#include "server/engine/bots/discard_choice.h"

#include <algorithm>
#include <cmath>

#include "server/engine/bots/hand_shape.h"
#include "server/engine/bots/offense.h"

namespace quillor::engine::bots {
namespace {

constexpr std::size_t idx(int k) {
    return static_cast<std::size_t>(k);
}

// Ties in risk are this close (points); among them the better hand is kept.
constexpr double kSameRisk = 20;

bool isClosed(const std::vector<Meld>& melds) {
    return std::none_of(melds.begin(), melds.end(), [](const Meld& m) { return m.open(); });
}

double pushFuture(const Situation& s, int shanten) {
    const double discards =
        std::min<double>(s.race.turns, s.style.futureBase + s.style.futureStep * shanten);
    return s.drawnRisk() * discards;
}

// Honours go first among equals, then terminals, then 2 and 8: they join fewer shapes later.
int keepValue(int kind) {
    // Among equal pushes lower values go first: honours 0, terminals 1, ranks 2 and 8 get 2, the
    // rest 3.
    if (kind >= 27) return 0;
    const int r = kind % 9;
    if (r == 0 || r == 8) return 1;
    return (r == 1 || r == 7) ? 2 : 3;
}

bool better(const DiscardOption& a, const DiscardOption& b) {
    // Pushes within a relative 0.1% count as equal, so 1000 and 1000.5 tie (tolerance 1.0).
    // Acceptance then decides only between options at the same shanten.
    const double tie = 1e-3 * std::max({1.0, std::abs(a.push), std::abs(b.push)});
    if (std::abs(a.push - b.push) > tie) return a.push > b.push;
    if (a.accepts != b.accepts && a.shanten == b.shanten) return a.accepts > b.accepts;
    return keepValue(a.kind) < keepValue(b.kind);
}

}  // namespace

std::vector<DiscardOption> weighDiscards(const Situation& s, const KindCounts& hand,
                                         const std::vector<Meld>& melds, bool mayRiichi) {
    const int meldCount = static_cast<int>(melds.size());
    // With slack 1, acceptance is counted only for shapes at most one step slower than the
    // fastest.
    const std::vector<DiscardShape> shapes = discardShapes(hand, meldCount, s.unseen, s.cache, 1);
    const bool closed = isClosed(melds);
    int fastest = 8;
    for (const DiscardShape& d : shapes)
        fastest = std::min(fastest, d.shanten);
    std::vector<DiscardOption> out;
    out.reserve(shapes.size());
    // rest loses each option's tile and gets it back at once, so every option sees the hand less
    // just one tile.
    KindCounts rest = hand;
    for (const DiscardShape& d : shapes) {
        DiscardOption o;
        o.kind = d.kind;
        o.shanten = d.shanten;
        o.accepts = d.accepts;
        --rest[idx(d.kind)];
        if (d.shanten == 0) {
            const TenpaiPlan plan = tenpaiPlan(s, rest, melds, mayRiichi && closed);
            o.riichi = plan.declare(s.style.damaBias);
            o.offense = plan.best(s.style.damaBias);
        } else {
            o.offense = handOffense(s, rest, melds, d.shanten, d.accepts, mayRiichi && closed);
        }
        ++rest[idx(d.kind)];
        out.push_back(o);
    }
    // The model of the steps to come flatters wide shapes far from tenpai: going back a step
    // pays only when the hands nearer a win are worth little (no yaku, no wait left).
    double bestFast = 0;
    for (const DiscardOption& o : out)
        if (o.shanten == fastest) bestFast = std::max(bestFast, o.offense);
    for (DiscardOption& o : out) {
        // With deadHand at 0.5 and bestFast 3000, a slower shape worth 1000 is scaled by stepBack,
        // while one worth 2000 keeps its value.
        if (o.shanten > fastest && o.offense < s.style.deadHand * bestFast)
            o.offense *= s.style.stepBack;
        o.risk = s.risk(o.kind);
        o.push = o.offense - o.risk - pushFuture(s, o.shanten);
    }
    return out;
}

// Each copy held gives one risk, so a pair counts twice. After the safest, up to look - 1 more are
// added, each capped at the drawn-tile risk and scaled by foldLater. For example, risks 0, 200,
// 800 with drawn 300, foldLater 0.5 and look 3 cost 0 + 100 + 150 = 250.
double foldCost(const Situation& s, const KindCounts& hand) {
    std::vector<double> risks;
    for (int k = 0; k < 34; ++k)
        for (int n = 0; n < hand[idx(k)]; ++n)
            risks.push_back(s.risk(k));
    std::sort(risks.begin(), risks.end());
    const std::size_t look = std::min<std::size_t>(
        risks.size(),
        static_cast<std::size_t>(std::max(1, std::min(s.style.foldLook, s.race.turns + 1))));
    // Later discards may be drawn tiles, and the hand's tiles grow safer as the others discard.
    const double drawn = s.drawnRisk();
    double cost = risks.empty() ? 0 : risks[0];
    for (std::size_t i = 1; i < look; ++i)
        cost += std::min(risks[i], drawn) * s.style.foldLater;
    return cost;
}

DiscardPick pickDiscard(const Situation& s, const std::vector<DiscardOption>& options,
                        const KindCounts& hand) {
    DiscardPick pick;
    if (options.empty()) return pick;
    const DiscardOption* best = &options.front();
    for (const DiscardOption& o : options)
        if (better(o, *best)) best = &o;
    const double fold = -foldCost(s, hand);
    // Shapes nearer tenpai than alwaysPushBelow push even when folding would lose less.
    if (best->push >= fold || best->shanten < s.style.alwaysPushBelow)
        return {best->kind, best->riichi, false, best->push};
    double safest = options.front().risk;
    for (const DiscardOption& o : options)
        safest = std::min(safest, o.risk);
    const DiscardOption* keep = nullptr;
    for (const DiscardOption& o : options)
        if (o.risk <= safest + kSameRisk && (!keep || o.offense > keep->offense)) keep = &o;
    return {keep->kind, false, true, fold};
}

}  // namespace quillor::engine::bots
