#include "server/engine/bots/hand_value.h"

#include <algorithm>
#include <cmath>

#include "hand/scoring.h"

namespace quillor::engine::bots {
namespace {

constexpr std::size_t idx(int k) {
    return static_cast<std::size_t>(k);
}

int kindOf(int tile) {
    return kindIndex(tile);
}

// How much each held value kind is worth (a double wind twice).
int valueOf(const BotView& view, int tile) {
    int v = 0;
    if (tile == 41 || tile == 43 || tile == 45) ++v;
    if (tile == view.roundWindTile()) ++v;
    if (tile == view.seatWindTile(view.seat)) ++v;
    return v;
}

double limitPoints(double han) {
    if (han >= 13) return 32000;
    if (han >= 11) return 24000;
    if (han >= 8) return 16000;
    if (han >= 6) return 12000;
    return 8000;
}

double basePoints(int han) {
    if (han >= 5) return limitPoints(han);
    return payNormal(std::max(han, 1), 30, false).ron;
}

}  // namespace

WinContext winContextFor(const BotView& view, const std::vector<Meld>& melds,
                         const PaiList& concealed, int winTile, bool tsumo, bool riichi) {
    WinContext c;
    const int s = view.seat;
    c.turn = {winTile, tsumo ? s : (s + 1) % 4};
    c.mySeatNo = s + 1;
    c.hand = concealed;
    c.inReach = riichi;
    for (int o = 0; o < 4; ++o)
        c.seatWind[idx(o)] = view.windOf(o) + 1;
    c.myWind = view.windOf(s);
    c.roundWind = view.roundWind;
    for (const Meld& m : melds) {
        ++c.meldCount;
        switch (m.kind) {
            case MeldKind::Chi:
                c.chiLow[idx(c.chiCount++)] = m.tiles.front();
                break;
            case MeldKind::Pon:
                c.ponTile[idx(c.ponCount++)] = m.taken;
                break;
            case MeldKind::ConcealedKan:
                ++c.myAnkanCount;
                c.kanTile[idx(c.kanCount++)] = m.taken;
                break;
            default:
                ++c.myMinkanCount;
                c.kanTile[idx(c.kanCount++)] = m.taken;
                break;
        }
    }
    // Not a first-turn win, a double riichi nor a replacement tile.
    c.myActions = {7, riichi ? 5 : 7};
    c.doraInd = view.doraIndicators;
    c.wallDrawn = 0;
    c.score.fill(25000);
    return c;
}

WinGain winGain(const BotView& view, const std::vector<Meld>& melds, const PaiList& concealed,
                int winTile, bool riichi) {
    WinGain g;
    const bool dealer = view.windOf(view.seat) == 0;
    for (bool tsumo : {false, true}) {
        const WinContext ctx = winContextFor(view, melds, concealed, winTile, tsumo, riichi);
        const WinResult r = evaluateWin(ctx);
        const int gain = r.valid() ? r.score[idx(view.seat)] - ctx.score[idx(view.seat)] : 0;
        int more = gain;
        if (r.valid() && r.resultHan < kYakuman) {
            int label = 0;
            const Payment p = handPayment(r.resultHan + 1, r.resultFu, dealer, label);
            more = tsumo ? (dealer ? 3 * p.nonDealer : 2 * p.nonDealer + p.dealer) : p.ron;
        }
        (tsumo ? g.tsumo : g.ron) = gain;
        (tsumo ? g.tsumoOneMore : g.ronOneMore) = std::max(gain, more);
    }
    return g;
}

PaiList tilesOf(const KindCounts& counts) {
    PaiList tiles;
    for (int k = 0; k < 34; ++k)
        for (int n = 0; n < counts[idx(k)]; ++n)
            tiles.push_back(kindTile(k));
    return tiles;
}

double pointsFor(double han, bool dealer) {
    han = std::max(han, 1.0);
    double p;
    if (han >= 5) {
        p = limitPoints(han);
    } else {
        const int low = static_cast<int>(std::floor(han));
        const double f = han - low;
        p = basePoints(low) * (1 - f) + basePoints(low + 1) * f;
    }
    return dealer ? p * 1.5 : p;
}

int doraHeld(const BotView& view, const KindCounts& concealed, const std::vector<Meld>& melds) {
    const PaiList dora = doraList(view.doraIndicators);
    int n = 0;
    for (int d : dora) {
        const int k = kindOf(d);
        if (k >= 0) n += concealed[idx(k)];
        for (const Meld& m : melds)
            n += static_cast<int>(std::count(m.tiles.begin(), m.tiles.end(), d));
    }
    return n;
}

YakuOutlook yakuOutlook(const BotView& view, const KindCounts& concealed,
                        const std::vector<Meld>& melds, const KindCounts& unseen) {
    YakuOutlook out;
    double route = 0;  // the likeliest yaku's chance
    // Value tiles: a set is a yaku; a pair may still become one.
    for (const Meld& m : melds) {
        const int v = valueOf(view, m.taken);
        if (v > 0 && m.kind != MeldKind::Chi) {
            out.han += v;
            out.yakuSure = true;
        }
    }
    for (int k = 27; k < 34; ++k) {
        const int v = valueOf(view, kindTile(k));
        if (v == 0) continue;
        if (concealed[idx(k)] >= 3) {
            out.han += v;
            out.yakuSure = true;
        } else if (concealed[idx(k)] == 2 && unseen[idx(k)] > 0) {
            const double p = unseen[idx(k)] >= 2 ? 0.6 : 0.35;
            out.routeHan += p * v;
            route = std::max(route, p);
        }
    }
    // All simples: melds of simples only, and few terminals or honours left to shed.
    bool meldsSimple = true, meldsRuns = false;
    std::array<int, 4> bySuit{};  // tiles of each suit, honours last
    for (const Meld& m : melds) {
        for (int t : m.tiles) {
            meldsSimple = meldsSimple && isSimple(t);
            ++bySuit[idx(t < 30 ? t / 10 : 3)];
        }
        meldsRuns = meldsRuns || m.kind == MeldKind::Chi;
    }
    int yaochu = 0, pairs = 0, sets = 0;
    for (int k = 0; k < 34; ++k) {
        const int n = concealed[idx(k)];
        if (n == 0) continue;
        if (isYaochu(kindTile(k))) yaochu += n;
        bySuit[idx(k < 27 ? k / 9 : 3)] += n;
        if (n >= 3)
            ++sets;
        else if (n == 2)
            ++pairs;
    }
    if (meldsSimple) {
        static constexpr std::array<double, 4> kTanyao = {0.9, 0.6, 0.3, 0.1};
        if (yaochu < 4) {
            out.routeHan += kTanyao[idx(yaochu)];
            route = std::max(route, kTanyao[idx(yaochu)]);
        }
    }
    // One suit with honours.
    const int main =
        static_cast<int>(std::max_element(bySuit.begin(), bySuit.begin() + 3) - bySuit.begin());
    int off = 0;
    for (int s = 0; s < 3; ++s)
        if (s != main) off += bySuit[idx(s)];
    bool meldsOff = false;
    for (const Meld& m : melds)
        for (int t : m.tiles)
            meldsOff = meldsOff || (t < 30 && t / 10 != main);
    if (!meldsOff && off <= 3) {
        static constexpr std::array<double, 4> kFlush = {0.85, 0.55, 0.3, 0.12};
        const bool closed =
            std::none_of(melds.begin(), melds.end(), [](const Meld& m) { return m.open(); });
        double han = closed ? 3 : 2;
        if (bySuit[3] == 0) han += 2.5;  // no honours: on the way to a full flush
        out.routeHan += kFlush[idx(off)] * han;
        route = std::max(route, kFlush[idx(off)]);
    }
    // All triplets, when no run has been called.
    if (!meldsRuns) {
        int pons = 0;
        for (const Meld& m : melds)
            pons += m.kind != MeldKind::Chi;
        const int groups = pons + sets + pairs;
        if (groups >= 5 || (groups >= 4 && sets + pons >= 2)) {
            const double p = std::min(0.6, 0.15 * (sets + pons) + 0.05 * pairs);
            out.routeHan += 2 * p;
            route = std::max(route, p);
        }
    }
    out.han += doraHeld(view, concealed, melds);
    if (out.yakuSure) route = 1;
    out.yakuChance = route;
    out.han = std::max(out.han, 0.0);
    return out;
}

}  // namespace quillor::engine::bots
