/*
 * Decides calls on other seats' discards, and kans after the own draw, by comparing hand worth.
 * chooseCall values the kept hand with handWorth and each allowed meld with worthAfter, which
 * reruns the discard weighing and pick on the hand left. chooseKan weighs each kan against the
 * value of the discard the seat would make otherwise.
 */
#include "server/engine/bots/calls.h"

#include <algorithm>
#include <limits>

#include "server/engine/bots/hand_shape.h"
#include "server/engine/bots/offense.h"

namespace quillor::engine::bots {
namespace {

constexpr std::size_t idx(int k) {
    return static_cast<std::size_t>(k);
}

struct Candidate {
    SeatAction action;
    Meld meld;
    PaiList used;  // own tiles the meld takes
};

// Candidates come in the order pon, chis by lowest tile, then kan; chooseCall replaces only on
// strictly greater worth, so ties keep the earlier one. A chi with low t-1 forms t-1, t, t+1 and
// uses t-1 and t+1.
std::vector<Candidate> callCandidates(const Situation& s, const CallOffer& offer) {
    std::vector<Candidate> out;
    const int t = offer.tile;
    if (offer.mayPon)
        out.push_back({{ActionKind::Pon, t}, {MeldKind::Pon, {t, t, t}, t, offer.from}, {t, t}});
    if (s.style.chi)
        for (int low : offer.chiLows) {
            PaiList used;
            for (int x = low; x < low + 3; ++x)
                if (x != t) used.push_back(x);
            out.push_back({{ActionKind::Chi, low},
                           {MeldKind::Chi, {low, low + 1, low + 2}, t, offer.from},
                           used});
        }
    if (offer.mayKan && s.style.kans)
        out.push_back(
            {{ActionKind::Kan, t}, {MeldKind::Kan, {t, t, t, t}, t, offer.from}, {t, t, t}});
    return out;
}

// The hand after a call: the best discard for a chi or pon, the hand itself after a kan (a
// replacement tile comes first).
double worthAfter(const Situation& s, const KindCounts& hand, const Candidate& c) {
    // The offered tile is never added to the counts, so a pon or chi leaves a 3n+2 hand that still
    // discards, and a kan leaves a 3n+1 hand.
    KindCounts rest = hand;
    for (int x : c.used)
        --rest[idx(kindIndex(x))];
    std::vector<Meld> melds = s.view.self().melds;
    melds.push_back(c.meld);
    if (c.action.kind == ActionKind::Kan) return handWorth(s, rest, melds, false);
    const std::vector<DiscardOption> options = weighDiscards(s, rest, melds, false);
    const DiscardPick pick = pickDiscard(s, options, rest);
    // A meld made only to fold, or that leaves a hand worth nothing, is no call at all.
    const auto chosen = std::find_if(options.begin(), options.end(),
                                     [&](const DiscardOption& o) { return o.kind == pick.kind; });
    if (pick.folded || chosen == options.end() || chosen->offense <= 0)
        return -std::numeric_limits<double>::infinity();
    return pick.value;
}

}  // namespace

double handWorth(const Situation& s, const KindCounts& concealed, const std::vector<Meld>& melds,
                 bool mayRiichi) {
    KindCounts c = concealed;
    const int meldCount = static_cast<int>(melds.size());
    const int sh = shanten(c, meldCount, s.cache);
    const int accepts = sh > 0 ? acceptCount(c, meldCount, sh, s.unseen, s.cache) : 0;
    const double offense = handOffense(s, concealed, melds, sh, accepts, mayRiichi);
    // This is the loss of the discards still needed. With drawnRisk 100, futureBase 2, futureStep
    // 1 and shanten 2 it is 100 * min(turns, 4); a negative shanten counts as 0.
    const double future =
        s.drawnRisk() *
        std::min<double>(s.race.turns, s.style.futureBase + s.style.futureStep * std::max(sh, 0));
    // Folding stays open, so the worth never drops below minus the fold's cost.
    return std::max(offense - future, -foldCost(s, concealed));
}

SeatAction chooseCall(const Situation& s, const CallOffer& offer) {
    // Added-kan offers, and any offer while in riichi, are passed; the empty action is the pass.
    if (offer.addedKan || s.view.self().riichi) return {};
    const KindCounts hand = countKinds(s.view.hand);
    const std::vector<Candidate> candidates = callCandidates(s, offer);
    if (candidates.empty()) return {};
    const bool mayRiichi = s.view.closed() && s.view.self().score >= 1000;
    const double now = handWorth(s, hand, s.view.self().melds, mayRiichi);
    // The margin only raises the bar. With now 2000, margin 1.2 and min gain 100 it is 2500; with
    // now -500 the product -600 is lower, so the bar is -400.
    const double bar = std::max(now * s.style.callMargin, now) + s.style.callMinGain;
    SeatAction best{};
    double bestWorth = bar;
    for (const Candidate& c : candidates) {
        const double w = worthAfter(s, hand, c);
        if (w > bestWorth) {
            bestWorth = w;
            best = c.action;
        }
    }
    return best;
}

std::optional<SeatAction> chooseKan(const Situation& s, const TurnOffer& offer,
                                    const DiscardPick& best) {
    const bool riichi = s.view.self().riichi;
    for (const KanChoice& k : offer.kans) {
        // In riichi the table offers only kans that keep the waits.
        if (riichi) {
            if (!k.added) return SeatAction{ActionKind::ConcealedKan, k.tile};
            continue;
        }
        // Outside riichi, a kan is tried only when the style allows kans, nobody threatens and the
        // seat would not fold.
        if (!s.style.kans || s.threatened() || best.folded) continue;
        KindCounts rest = countKinds(s.view.hand);
        std::vector<Meld> melds = s.view.self().melds;
        const int t = k.tile;
        // An added kan moves the one copy held onto the pon of that tile; a concealed kan removes
        // all four.
        if (k.added) {
            --rest[idx(kindIndex(t))];
            for (Meld& m : melds)
                if (m.kind == MeldKind::Pon && m.taken == t) {
                    m.kind = MeldKind::AddedKan;
                    m.tiles.push_back(t);
                }
        } else {
            rest[idx(kindIndex(t))] = 0;
            melds.push_back({MeldKind::ConcealedKan, {t, t, t, t}, t, -1});
        }
        const bool mayRiichi = !k.added && s.view.closed() && s.view.self().score >= 1000;
        // The >= lets a kan through when it merely keeps the value; the first qualifying kan in
        // offer order is returned.
        if (handWorth(s, rest, melds, mayRiichi) >= best.value)
            return SeatAction{k.added ? ActionKind::AddedKan : ActionKind::ConcealedKan, t};
    }
    return std::nullopt;
}

}  // namespace quillor::engine::bots
