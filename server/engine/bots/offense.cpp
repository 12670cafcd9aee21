#include "server/engine/bots/offense.h"

#include <algorithm>
#include <cmath>

#include "server/engine/bots/hand_shape.h"
#include "server/engine/bots/hand_value.h"

namespace quillor::engine::bots {
namespace {

constexpr std::size_t idx(int k) {
    return static_cast<std::size_t>(k);
}

constexpr double kTsumoShare = 0.4;  // of wins, when both are possible
constexpr double kRiichiStick = 1000;

bool isClosed(const std::vector<Meld>& melds) {
    return std::none_of(melds.begin(), melds.end(), [](const Meld& m) { return m.open(); });
}

struct WaitSum {
    double weight = 0;  // unseen copies, a tsumo-only wait counted at the tsumo share
    double value = 0;   // weighted worth of the wins
};

WaitSum sumWaits(const Situation& s, const std::vector<int>& waits, const PaiList& tiles,
                 const std::vector<Meld>& melds, bool riichi, bool furiten, double uraHan) {
    WaitSum sum;
    for (int k : waits) {
        const int left = s.unseen[idx(k)];
        if (left <= 0) continue;
        const WinGain g = winGain(s.view, melds, tiles, kindTile(k), riichi);
        const bool mayRon = g.ron > 0 && !furiten;
        if (!mayRon && g.tsumo <= 0) continue;
        const double bonus = s.bonus + (riichi ? kRiichiStick : 0);
        // Ura dora (and ippatsu) add a han to a riichi win now and then.
        const double ron = g.ron + uraHan * (g.ronOneMore - g.ron);
        const double tsumo = s.tsumoWorth(g.tsumo + uraHan * (g.tsumoOneMore - g.tsumo) + bonus);
        const double w = left * (mayRon ? 1.0 : kTsumoShare);
        const double v =
            mayRon ? (1 - kTsumoShare) * s.ronWorth(ron + bonus) + kTsumoShare * tsumo : tsumo;
        sum.weight += w;
        sum.value += w * v;
    }
    return sum;
}

bool ownDiscard(const BotView& view, int k) {
    const auto& river = view.self().river;
    return std::any_of(river.begin(), river.end(),
                       [k](const RiverTile& r) { return kindIndex(r.tile) == k; });
}

}  // namespace

TenpaiPlan tenpaiPlan(const Situation& s, const KindCounts& concealed,
                      const std::vector<Meld>& melds, bool mayRiichi) {
    TenpaiPlan plan;
    KindCounts c = concealed;
    const std::vector<int> waits = waitKinds(c, static_cast<int>(melds.size()), s.cache);
    plan.furiten =
        std::any_of(waits.begin(), waits.end(), [&](int k) { return ownDiscard(s.view, k); });
    for (int k : waits)
        plan.waitsLeft += s.unseen[idx(k)];
    const PaiList tiles = tilesOf(concealed);
    const double perCopy = s.style.winPerWait / s.unseenTotal;

    // A hand still waiting when the wall runs out is paid by those that are not.
    const double noOneWins = std::pow(1 - s.style.handEnds, s.race.turns);
    auto atDraw = [&](double pWin) { return (1 - pWin) * noOneWins * s.style.tenpaiAtDraw; };
    const WaitSum dama = sumWaits(s, waits, tiles, melds, false, plan.furiten, 0.0);
    const double pDama = dama.weight > 0 ? winChance(0, 0, {}, dama.weight * perCopy, s.race) : 0.0;
    plan.dama = (dama.weight > 0 ? pDama * dama.value / dama.weight : 0.0) + atDraw(pDama);
    if (mayRiichi && isClosed(melds)) {
        const WaitSum r = sumWaits(s, waits, tiles, melds, true, plan.furiten, s.style.uraHan);
        if (r.weight > 0) {
            const double p = winChance(0, 0, {}, r.weight * perCopy * s.style.riichiWin, s.race);
            plan.riichi = p * r.value / r.weight + atDraw(p) - s.stickWorth(kRiichiStick);
        }
    }
    return plan;
}

double handOffense(const Situation& s, const KindCounts& concealed, const std::vector<Meld>& melds,
                   int shanten, int accepts, bool mayRiichi) {
    if (shanten == 0) return tenpaiPlan(s, concealed, melds, mayRiichi).best(s.style.damaBias);
    const bool closed = isClosed(melds);
    const YakuOutlook yaku = yakuOutlook(s.view, concealed, melds, s.unseen);
    const double han = s.style.speedOnly ? 1.0 : yaku.han + s.style.routeWeight * yaku.routeHan;
    double value, yakuChance;
    if (closed) {
        value = pointsFor(han + s.style.riichiHan, s.dealer) * s.style.uraFactor;
        yakuChance = 1;
    } else {
        value = pointsFor(han, s.dealer);
        yakuChance = yaku.yakuChance;
    }
    const double speed = (closed ? 1.0 : 1.0 + s.style.callAdvance) / s.unseenTotal;
    std::array<double, kSteps> later{};
    for (int i = 1; i < kSteps; ++i)
        later[idx(i)] = s.style.typicalAccepts[idx(std::min(i, 4))] * s.style.laterScale * speed;
    // One step from tenpai the waits to come are counted; further away a typical wait is assumed.
    const double waits =
        shanten == 1 && s.style.lookAhead
            ? waitsAfterTenpai(concealed, static_cast<int>(melds.size()), s.unseen, s.cache)
            : s.style.typicalWaits;
    const double win = waits * s.style.winPerWait / s.unseenTotal;
    return winChance(shanten, accepts * speed, later, win, s.race) * yakuChance *
           s.winWorth(value + s.bonus);
}

}  // namespace quillor::engine::bots
