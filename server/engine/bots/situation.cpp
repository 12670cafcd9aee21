/*
 * Reads a seat's view once into a Situation and prices outcomes for the bots. readSituation fills
 * in the unseen tile counts, the other seats' threats, the draws left with their hazard and the
 * stick and honba bonus. It then turns each waiting seat's threat cost into a deal-in worth. The
 * worth methods return points unchanged unless the style judges by places; in that case they build
 * a four-seat score change and ask placeWorth what it is worth. risk and drawnRisk add up threat
 * losses for the defense judgements.
 */
#include "server/engine/bots/situation.h"

#include <algorithm>

#include "server/engine/bots/placement.h"
#include "server/engine/bots/seen.h"

namespace quillor::engine::bots {

// Adds the loss estimate of all four Threat entries for kind k, then scales the total by
// style.danger.
double Situation::risk(int k) const {
    double r = 0;
    for (const Threat& t : threats)
        r += t.risk(k);
    return r * style.danger;
}

// Each kind's risk counts once per unseen copy, then the sum is divided by unseenTotal; e.g. two
// copies at risk 300 and two at risk 0 give 600 / 4 = 150.
double Situation::drawnRisk() const {
    double r = 0;
    for (int k = 0; k < 34; ++k)
        r += unseen[static_cast<std::size_t>(k)] * risk(k);
    return r / unseenTotal;
}

// A seat counts as waiting only at a tenpai estimate of 0.5 or more, so 0.49 does not.
bool Situation::threatened() const {
    return std::any_of(threats.begin(), threats.end(),
                       [](const Threat& t) { return t.tenpai >= 0.5; });
}

namespace {

// winWorth weights a tsumo by 0.4 and a ron by 0.6.
constexpr double kTsumoShare = 0.4;  // of wins, when both are possible

}  // namespace

// Each of the three other seats is tried as the payer, giving this seat +points and that seat
// -points, and the three place worths are averaged.
double Situation::ronWorth(double points) const {
    if (!style.placement) return points;
    double worth = 0;
    for (int o = 0; o < 4; ++o) {
        if (o == view.seat) continue;
        Scores delta{};
        delta[static_cast<std::size_t>(view.seat)] = points;
        delta[static_cast<std::size_t>(o)] = -points;
        worth += placeWorth(view, delta, dealer, style.placeValue, style.swing);
    }
    return worth / 3;
}

double Situation::tsumoWorth(double points) const {
    if (!style.placement) return points;
    Scores delta{};
    for (int o = 0; o < 4; ++o) {
        const bool payerDeals = view.windOf(o) == 0;
        // A dealer's tsumo costs each other seat a third. Otherwise the dealer pays half and each
        // non-dealer a quarter; e.g. 8000 gives 4000 and 2000 and 2000. The own seat's entry takes
        // +points and ignores share.
        const double share = dealer ? 1.0 / 3 : payerDeals ? 0.5 : 0.25;
        delta[static_cast<std::size_t>(o)] = o == view.seat ? points : -points * share;
    }
    return placeWorth(view, delta, dealer, style.placeValue, style.swing);
}

double Situation::winWorth(double points) const {
    return (1 - kTsumoShare) * ronWorth(points) + kTsumoShare * tsumoWorth(points);
}

double Situation::dealInWorth(int o, double points) const {
    if (!style.placement) return points;
    Scores delta{};
    delta[static_cast<std::size_t>(view.seat)] = -points;
    delta[static_cast<std::size_t>(o)] = points;
    // The winner's dealer status comes from that seat's wind. The result is negated, so losing
    // more places gives a larger cost.
    return -placeWorth(view, delta, view.windOf(o) == 0, style.placeValue, style.swing);
}

double Situation::stickWorth(double points) const {
    if (!style.placement) return points;
    Scores delta{};
    // Only this seat's score drops; no seat gains the stick in the delta.
    delta[static_cast<std::size_t>(view.seat)] = -points;
    return -placeWorth(view, delta, dealer, style.placeValue, style.swing);
}

Situation readSituation(const BotView& view, const Style& style, ShantenCache* cache) {
    // Aggregate order follows the members: view, style, cache, unseen, unseenTotal, threats, race,
    // bonus, dealer.
    Situation s{view, style, cache, {}, 1, {}, {}, 0, false};
    s.unseen = unseenKinds(view);
    int total = 0;
    for (int8_t n : s.unseen)
        total += n;
    // Keeps drawnRisk from dividing by zero when no tile is left unseen.
    s.unseenTotal = std::max(total, 1);
    s.threats = readThreats(view, s.unseen);
    // Overwrites every other seat's hit with 0 for its furiten kinds and 0.07 for all others.
    if (!style.readWaits) {
        // A beginner knows only that a tile the seat cannot win on is safe.
        for (int o = 0; o < 4; ++o) {
            if (o == view.seat) continue;
            const auto furiten = furitenKinds(view, o);
            for (int k = 0; k < 34; ++k)
                s.threats[static_cast<std::size_t>(o)].hit[static_cast<std::size_t>(k)] =
                    furiten[static_cast<std::size_t>(k)] ? 0.0 : 0.07;
        }
    }
    // Rounds up to own draws: 70 tiles left gives 18 turns, 1 gives 1, 0 gives 0.
    s.race.turns = (view.tilesLeft + 3) / 4;
    s.race.hazard = style.hazard;
    // Each other seat adds riichiHazard times its tenpai chance; e.g. 0.025 plus one sure waiter
    // at 0.07 gives 0.095.
    for (int o = 0; o < 4; ++o)
        if (o != view.seat)
            s.race.hazard += style.riichiHazard * s.threats[static_cast<std::size_t>(o)].tenpai;
    // E.g. two sticks and one honba give 2300.
    s.bonus = 1000.0 * view.sticks + 300.0 * view.honba;
    s.dealer = view.windOf(view.seat) == 0;
    for (int o = 0; o < 4; ++o) {
        Threat& t = s.threats[static_cast<std::size_t>(o)];
        // Only other seats with a nonzero tenpai chance get their cost rescaled into dealInWorth,
        // clamped at 0.
        if (o != view.seat && t.tenpai > 0) t.cost = std::max(0.0, s.dealInWorth(o, t.cost));
    }
    return s;
}

}  // namespace quillor::engine::bots
