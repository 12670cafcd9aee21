#include "server/engine/bots/danger.h"

#include <algorithm>

#include "server/engine/bots/hand_value.h"
#include "server/engine/bots/seen.h"

namespace quillor::engine::bots {
namespace {

constexpr std::size_t idx(int k) {
    return static_cast<std::size_t>(k);
}

// Weight of one copy combination of each wait shape, two-sided = 1 (from how often each shape
// is the wait of a riichi hand).
constexpr double kTwoSided = 1.0;
constexpr double kEdge = 0.4;
constexpr double kClosed = 0.5;
constexpr double kPairWait = 1.2;
constexpr double kSingle = 0.6;
constexpr double kHonourPair = 1.4;  // honour pairs and singles are kept for their waits
constexpr double kHonourSingle = 1.7;
constexpr double kTerminalSingle = 1.3;
constexpr double kDoraShape = 1.3;
// Shape mass per hand: a pair wait holds two pairs.
constexpr double kMass = 2.1;

// Han of the hands that win on a deal-in, before dora and value tiles.
constexpr double kRiichiHan = 2.3;
constexpr double kDamaHan = 2.0;
constexpr double kOpenHan = 0.2;
constexpr double kKeptDora = 1.2;
// Hands spread around their mean han, and limits pay more than their share: the mean payment
// is above the payment of the mean han.
constexpr double kSpread = 1.15;

double pairsOf(int n) {
    return n * (n - 1) / 2.0;
}

}  // namespace

KindChances waitChances(const std::array<bool, 34>& furiten, const KindCounts& unseen,
                        const std::array<bool, 34>& dora) {
    KindChances weight{};
    double total = 0;
    auto shape = [&](double w, std::initializer_list<int> held, std::initializer_list<int> waits) {
        for (int k : held)
            if (dora[idx(k)]) w *= kDoraShape;
        total += w;
        for (int k : waits)
            if (furiten[idx(k)]) return;  // a furiten wait cannot ron at all
        for (int k : waits)
            weight[idx(k)] += w;
    };
    for (int suit = 0; suit < 3; ++suit) {
        const int b = suit * 9;
        auto u = [&](int r) { return static_cast<double>(unseen[idx(b + r)]); };
        for (int r = 1; r <= 6; ++r)  // ranks r, r+1 held (0-based): waits r-1 and r+2
            shape(kTwoSided * u(r) * u(r + 1), {b + r, b + r + 1}, {b + r - 1, b + r + 2});
        shape(kEdge * u(0) * u(1), {b, b + 1}, {b + 2});
        shape(kEdge * u(7) * u(8), {b + 7, b + 8}, {b + 6});
        for (int r = 0; r <= 6; ++r)
            shape(kClosed * u(r) * u(r + 2), {b + r, b + r + 2}, {b + r + 1});
    }
    for (int k = 0; k < 34; ++k) {
        const bool honour = k >= 27;
        const bool terminal = !honour && (k % 9 == 0 || k % 9 == 8);
        const double n = unseen[idx(k)];
        shape(kPairWait * (honour ? kHonourPair : 1.0) * pairsOf(unseen[idx(k)]), {k}, {k});
        shape(kSingle * (honour ? kHonourSingle : terminal ? kTerminalSingle : 1.0) * n, {}, {k});
    }
    if (total <= 0) return {};
    for (double& w : weight)
        w = std::min(1.0, w / total * kMass);
    return weight;
}

double tenpaiChance(const BotView& view, int s) {
    const SeatView& seat = view.seats[idx(s)];
    if (seat.riichi) return 1.0;
    const int turn = static_cast<int>(seat.river.size());
    int open = 0;
    for (const Meld& m : seat.melds)
        open += m.open();
    // From how often hands of each number of calls waited by each turn; a closed hand that
    // waits mostly declares riichi.
    static constexpr std::array<double, 5> kBase = {0.0, -0.12, 0.15, 0.4, 0.9};
    static constexpr std::array<double, 5> kPerTurn = {0.005, 0.04, 0.03, 0.03, 0.0};
    const double p = kBase[idx(open)] + kPerTurn[idx(open)] * turn;
    return std::clamp(p, 0.0, open == 0 ? 0.12 : 0.95);
}

double dealInCost(const BotView& view, int s, const KindCounts& unseen) {
    const SeatView& seat = view.seats[idx(s)];
    const PaiList dora = doraList(view.doraIndicators);
    int hidden = 13, unseenTotal = 0, unseenDora = 0, shownDora = 0;
    bool open = false;
    for (const Meld& m : seat.melds)
        open = open || m.open();
    // Riichi with its ura dora and the yaku that come with a closed hand; a closed hand waiting
    // without riichi has a yaku of its own; an open hand has at least one.
    double han = seat.riichi ? kRiichiHan : open ? kOpenHan : kDamaHan;
    for (const Meld& m : seat.melds) {
        hidden -= 3;
        for (int t : m.tiles)
            shownDora += static_cast<int>(std::count(dora.begin(), dora.end(), t));
        if (m.kind == MeldKind::Chi) continue;
        const int t = m.taken;
        if (t == 41 || t == 43 || t == 45) han += 1;
        if (t == view.roundWindTile()) han += 1;
        if (t == view.seatWindTile(s)) han += 1;
    }
    for (int k = 0; k < 34; ++k) {
        unseenTotal += unseen[idx(k)];
        unseenDora +=
            unseen[idx(k)] * static_cast<int>(std::count(dora.begin(), dora.end(), kindTile(k)));
    }
    // Players keep their dora, so a hand holds more of them than chance would give.
    if (unseenTotal > 0) han += kKeptDora * unseenDora * hidden / static_cast<double>(unseenTotal);
    han += shownDora;
    return kSpread * pointsFor(han, view.windOf(s) == 0) + 300.0 * view.honba;
}

std::array<Threat, 4> readThreats(const BotView& view, const KindCounts& unseen) {
    std::array<Threat, 4> out{};
    std::array<bool, 34> dora{};
    for (int d : doraList(view.doraIndicators))
        if (kindIndex(d) >= 0) dora[idx(kindIndex(d))] = true;
    for (int s = 0; s < 4; ++s) {
        if (s == view.seat) continue;
        Threat& t = out[idx(s)];
        t.tenpai = tenpaiChance(view, s);
        if (t.tenpai <= 0) continue;
        t.cost = dealInCost(view, s, unseen);
        t.hit = waitChances(furitenKinds(view, s), unseen, dora);
    }
    return out;
}

}  // namespace quillor::engine::bots
