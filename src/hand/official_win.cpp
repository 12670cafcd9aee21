/*
 * Values a win by the common rules. winOf derives the facts every reading shares, and judgeHand
 * reads the concealed tiles together with the winning tile. For sets and a pair, valueSets scores
 * each reading once for every group the winning tile can complete in it, and better keeps the best
 * candidate. Seven pairs and thirteen orphans each have a single valuation. Tally collects flags
 * and han into a Candidate, and finish turns that into payments. A hand with no valid candidate is
 * refused with the false-win penalty.
 */
#include "hand/official_win.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "hand/reading_shape.h"

namespace quillor {
namespace {

using namespace reading;

using Counts = std::array<std::uint8_t, kPaiIndexMax + 1>;

// The group the winning tile completes in one reading.
enum class Wait { Ryanmen, Kanchan, Penchan, Tanki, Shanpon };

// Facts of the win that every reading shares.
struct Win {
    bool tsumo = false;
    bool menzen = false;  // no chi, pon or open kan
    bool dealer = false;
    bool firstTurn = false;  // the win is the own first action, and nobody has called
    bool rinshan = false;    // a tsumo on the replacement tile of an own kan
    bool lastTile = false;   // the live wall is used up
    bool robbedKan = false;  // a ron on the tile of an added kan
    int winTile = 0;
    // Counts every kan. concealedKans counts only those whose meldFrom[i][2] is the own seat.
    int kans = 0;
    int concealedKans = 0;
    int firstAction = 0;
    int roundWindTile = 0;
    int ownWindTile = 0;
    int dora = 0;
    Counts concealed{};  // the concealed tiles with the winning tile
};

// One way of reading the hand and what it is worth.
struct Candidate {
    YakuFlags flags{};
    int han = 0;  // kYakuman for any yakuman
    int yakuman = 0;
    int fu = 0;
    int label = 0;
    Payment pay;
    int total = 0;  // the winner's gain before honba and sticks
    bool renhou = false;
    bool valid = false;  // holds a yaku
};

// Ranks a yaku-holding candidate first, then the larger gain, then han with each yakuman worth
// kYakuman, then fu. Example: at equal totals, 4 han 30 fu beats 3 han 40 fu.
bool better(const Candidate& a, const Candidate& b) {
    if (a.valid != b.valid) return a.valid;
    if (a.total != b.total) return a.total > b.total;
    const int ha = a.yakuman > 0 ? kYakuman * a.yakuman : a.han;
    const int hb = b.yakuman > 0 ? kYakuman * b.yakuman : b.han;
    if (ha != hb) return ha > hb;
    return a.fu > b.fu;
}

Win winOf(const WinContext& ctx, const TableFacts& table) {
    Win w;
    w.tsumo = ctx.ownTurn();
    w.winTile = ctx.turn.tile;
    w.menzen = ctx.chiCount == 0 && ctx.ponCount == 0 && ctx.myMinkanCount == 0;
    w.dealer = isDealer(ctx);
    w.firstAction = ctx.myActions.empty() ? kActionWin : ctx.myActions.front();
    w.firstTurn = ctx.myActions.empty() && !table.anyCallBefore;
    w.rinshan = w.tsumo && !ctx.myActions.empty() && ctx.myActions.back() == 3;
    w.lastTile = ctx.wallDrawn > 69;
    w.robbedKan = !w.tsumo && table.robbedKan;
    // The wind tiles lie two codes apart: wind 0 gives tile 31, and wind 1 gives tile 33.
    w.roundWindTile = ctx.roundWind * 2 + 31;
    w.ownWindTile = ctx.myWind * 2 + 31;

    for (int t : ctx.hand)
        if (isPai(t)) ++w.concealed[t];
    if (isPai(w.winTile)) ++w.concealed[w.winTile];
    // Every tile of the hand, melds included, for the dora.
    std::array<int, kPaiIndexMax + 3> all{};
    for (int t = 1; t <= kPaiIndexMax; ++t)
        all[t] = w.concealed[t];
    // Counts are clamped to 0..4 so that reads stay inside the four-entry meld arrays.
    for (int i = 0; i < std::clamp(ctx.chiCount, 0, 4); ++i)
        for (int k = 0; k < 3; ++k)
            if (isPai(ctx.chiLow[i])) ++all[ctx.chiLow[i] + k];
    for (int i = 0; i < std::clamp(ctx.ponCount, 0, 4); ++i)
        if (isPai(ctx.ponTile[i])) all[ctx.ponTile[i]] += 3;
    for (int i = 0; i < std::clamp(ctx.kanCount, 0, 4); ++i) {
        if (isPai(ctx.kanTile[i])) all[ctx.kanTile[i]] += 4;
        ++w.kans;
        if (ctx.meldFrom[i][2] == ctx.mySeat()) ++w.concealedKans;
    }
    // Each indicator adds every copy of the tile it points to, so a repeated indicator counts
    // twice.
    auto countDora = [&](const PaiList& indicators) {
        for (int ind : indicators)
            if (const int d = doraOf(ind); d != 0) w.dora += all[d];
    };
    countDora(ctx.doraInd);
    // Ura indicators count only for a hand in reach.
    if (ctx.inReach) countDora(ctx.uraInd);
    return w;
}

bool isYakuhaiTile(int t, const Win& w) {
    return isDragon(t) || t == w.roundWindTile || t == w.ownWindTile;
}

// The suits (bit 0 characters, 1 circles, 2 bamboos) and whether honours occur.
struct Suits {
    int mask = 0;
    bool honour = false;
    void add(int t) {
        // Codes above 30 are honours. For suited tiles, t / 10 picks the bit: 15 sets bit 1, and
        // 27 sets bit 2. A zero is an empty column row and is skipped.
        if (t > 30)
            honour = true;
        else if (t > 0)
            mask |= 1 << (t / 10);
    }
    bool oneSuit() const { return std::popcount(static_cast<unsigned>(mask)) == 1; }
};

// Adds a yaku; its han come from the table both valuations share.
struct Tally {
    Candidate& c;
    void operator()(int flag) {
        c.flags[flag] = 1;
        // The shared han table is indexed one below the flag number.
        c.han += yakuHan(flag - 1);
    }
    void yakuman(int flag) {
        c.flags[flag] = 1;
        ++c.yakuman;
    }
};

// 天和, 地和 and 人和: the win is the own first action and nobody has called.
void firstTurnYaku(const Win& w, const RuleOptions& rules, Tally& add) {
    if (!w.firstTurn) return;
    if (w.tsumo) {
        // A dealer's tsumo takes flag 1 and a non-dealer's takes flag 2. A non-dealer's ron also
        // takes flag 2, and sets renhou so that officialYakuHan can tell the two apart.
        add.yakuman(w.dealer ? 1 : 2);
    } else if (!w.dealer && rules.renhou == RenhouValue::Yakuman) {
        add.yakuman(2);
        add.c.renhou = true;
    }
}

bool renhouAsMangan(const Win& w, const RuleOptions& rules) {
    return w.firstTurn && !w.tsumo && !w.dealer && rules.renhou == RenhouValue::Mangan;
}

void menzenYaku(const Win& w, const WinContext& ctx, Tally& add) {
    if (ctx.inReach) add(w.firstAction == 5 ? 37 : 36);
    if (ctx.inReach && ctx.ippatsuChance) add(38);
    if (w.tsumo) add(39);
}

// 嶺上開花, 搶槓, 海底摸月, 河底撈魚: each needs the winning tile from its own place.
void lastTileYaku(const Win& w, Tally& add) {
    if (w.rinshan) add(25);
    if (w.robbedKan) add(26);
    // A replacement tile never counts as the last draw, and a robbed kan tile never counts as the
    // last discard.
    if (w.lastTile && w.tsumo && !w.rinshan) add(47);
    if (w.lastTile && !w.tsumo && !w.robbedKan) add(48);
}

void flushYaku(const Suits& suits, bool menzen, Tally& add) {
    if (!suits.oneSuit()) return;
    if (suits.honour)
        add(menzen ? 34 : 35);
    else
        add(menzen ? 45 : 46);
}

// Dora, 人和 as a mangan, the limit and the payments of a candidate with its yaku counted.
void finish(const Win& w, const RuleOptions& rules, int fu, Candidate& c) {
    if (c.yakuman > 0) {
        // With Once stacking, several yakuman are paid as one.
        if (rules.multipleYakuman == YakumanStacking::Once) c.yakuman = 1;
        c.han = kYakuman;
        c.fu = 150;
        c.valid = true;
        c.pay = handPayment(kYakuman, c.fu, w.dealer, c.label);
        // Each payment is multiplied by the number of yakuman: a double yakuman pays twice the
        // single amount.
        c.pay = {c.pay.ron * c.yakuman, c.pay.nonDealer * c.yakuman, c.pay.dealer * c.yakuman};
    } else {
        const bool renhou = renhouAsMangan(w, rules);
        c.valid = c.han > 0 || renhou;
        if (!c.valid) return;
        // Dora are added only on top of a real yaku, never to a hand that holds only the mangan
        // 人和.
        if (c.han > 0 && w.dora > 0) {
            c.flags[kFlagDora] = w.dora;
            c.han += w.dora;
        }
        // 人和 as a mangan is a value of its own, not added to the other yaku: the hand is paid
        // the higher of the two, and dora alone never beat it.
        if (renhou && c.han < kRenhouManganHan) {
            // Clears every other flag, leaving only the win kind and flag 2.
            c.flags = {};
            c.flags[0] = w.tsumo ? 1 : 2;
            c.flags[2] = 1;
            c.renhou = true;
            c.han = kRenhouManganHan;
        }
        c.fu = fu;
        c.pay = handPayment(c.han, c.fu, w.dealer, c.label);
    }
    // A dealer's tsumo collects the non-dealer share from three players. A non-dealer's tsumo
    // collects two non-dealer shares plus the dealer's share.
    c.total =
        w.tsumo ? (w.dealer ? 3 * c.pay.nonDealer : 2 * c.pay.nonDealer + c.pay.dealer) : c.pay.ron;
}

int roundFu(int fu) {
    // Rounds up to the next ten: 22 becomes 30, 30 stays 30, and 122 becomes 130.
    return (fu + 9) / 10 * 10;
}

// --- sets and a pair ----------------------------------------------------------------------------

struct SetsReading {
    const Reading& concealed;  // the concealed groups
    Shape whole;               // with the melds
    DecompColumn column;
};

int pairFu(int pair, const Win& w, const RuleOptions& rules) {
    if (isDragon(pair)) return 2;
    const bool round = pair == w.roundWindTile, own = pair == w.ownWindTile;
    // A pair of the round wind that is also the own wind takes its fu from the rules; a single
    // wind gives 2.
    if (round && own) return rules.doubleWindPairFu;
    return round || own ? 2 : 0;
}

int setsFu(const SetsReading& r, Wait wait, bool pinfu, const Win& w, const WinContext& ctx,
           const RuleOptions& rules) {
    // Terminals and honours double the fu: a closed triplet is worth 4, or 8 when it holds them.
    auto byTile = [](int tile, int simple) { return isYaochu(tile) ? simple * 2 : simple; };
    int fu = 20 + pairFu(r.concealed.pair, w, rules);
    for (int i = 0; i < r.concealed.tripletCount; ++i) {
        const int t = r.concealed.triplets[i];
        // A triplet that a ron completes on a shanpon wait counts as open, so it scores 2 instead
        // of 4.
        const bool openedByRon = !w.tsumo && wait == Wait::Shanpon && t == w.winTile;
        fu += byTile(t, openedByRon ? 2 : 4);
    }
    for (int i = 0; i < std::clamp(ctx.ponCount, 0, 4); ++i)
        fu += byTile(ctx.ponTile[i], 2);
    for (int i = 0; i < std::clamp(ctx.kanCount, 0, 4); ++i)
        fu += byTile(ctx.kanTile[i], ctx.meldFrom[i][2] == ctx.mySeat() ? 16 : 8);
    if (wait == Wait::Kanchan || wait == Wait::Penchan || wait == Wait::Tanki) fu += 2;
    if (w.menzen && !w.tsumo) fu += 10;
    if (w.tsumo && !pinfu) fu += 2;
    // An open hand of plain runs on a two-sided wait would total 20, so it is raised to 30.
    if (fu == 20 && !w.menzen) return 30;  // an open hand of runs on a two-sided wait
    return roundFu(fu);
}

bool greenHand(const Shape& s) {
    // The only run allowed is the one starting at 22. All sets and the pair must come from the
    // listed tiles.
    for (int i = 0; i < s.runCount; ++i)
        if (s.runs[i] != 22) return false;
    return setsAndPair(
        s, [](int t) { return t == 22 || t == 23 || t == 24 || t == 26 || t == 28 || t == 43; });
}

bool nineGates(const Win& w) {
    if (!w.menzen || w.kans > 0) return false;
    for (int b : {1, 11, 21}) {
        int n = 0;
        for (int t = b; t <= b + 8; ++t)
            n += w.concealed[t];
        // Only the suit holding all 14 concealed tiles is checked. Its two ends need three copies
        // each, and every middle tile needs one.
        if (n != 14) continue;
        for (int t = b; t <= b + 8; ++t)
            if (w.concealed[t] < ((t == b || t == b + 8) ? 3 : 1)) return false;
        return true;
    }
    return false;
}

Candidate valueSets(const SetsReading& r, Wait wait, const Win& w, const WinContext& ctx,
                    const RuleOptions& rules) {
    Candidate c;
    Tally add{c};
    const Shape& s = r.whole;
    c.flags[0] = w.tsumo ? 1 : 2;
    const int concealedTriplets =
        r.concealed.tripletCount + w.concealedKans - (!w.tsumo && wait == Wait::Shanpon ? 1 : 0);
    Suits suits;
    // The column already holds the melds, so open sets count toward the suits and honours.
    for (int v : r.column)
        suits.add(v);

    firstTurnYaku(w, rules, add);
    if (w.kans == 4) add.yakuman(3);
    if (concealedTriplets == 4) add.yakuman(4);
    if (greenHand(s)) add.yakuman(6);
    if (nineGates(w)) add.yakuman(7);
    if (s.runCount == 0 && setsAndPair(s, isTerminal)) add.yakuman(8);
    if (suits.mask == 0) add.yakuman(9);
    if (countSets(s, isWind) == 4) add.yakuman(10);
    if (countSets(s, isWind) == 3 && isWind(s.pair)) add.yakuman(11);
    if (countSets(s, isDragon) == 3) add.yakuman(12);
    // Once any yakuman is found, ordinary yaku are not counted, and fu play no part.
    if (c.yakuman > 0) {
        finish(w, rules, 0, c);
        return c;
    }

    if (s.runCount == 0) {
        add(14);
        if (setsAndPair(s, isYaochu)) add(15);
    }
    if (hasMixedTriplets(s)) add(16);
    if (concealedTriplets == 3) add(17);
    if (w.kans == 3) add(18);
    if (countSets(s, isDragon) == 2 && isDragon(s.pair)) add(19);
    if (hasSet(s, w.roundWindTile)) add(20);
    if (hasSet(s, w.ownWindTile)) add(21);
    // The dragon triplets of 小三元 are 役牌 as well.
    if (hasSet(s, 41)) add(22);
    if (hasSet(s, 43)) add(23);
    if (hasSet(s, 45)) add(24);
    if (allSimplesShape(s)) add(27);
    if (s.runCount > 0 && outsideShape(s)) {
        if (suits.honour)
            add(w.menzen ? 28 : 29);
        else
            add(w.menzen ? 30 : 31);
    }
    if (hasStraight(s)) add(w.menzen ? 32 : 33);
    flushYaku(suits, w.menzen, add);
    const bool pinfu =
        w.menzen && s.runCount == 4 && wait == Wait::Ryanmen && !isYakuhaiTile(s.pair, w);
    if (w.menzen) {
        menzenYaku(w, ctx, add);
        if (pinfu) add(40);
        // Runs are sorted by completeDecomposition, so two doubled runs must sit at positions 0-1
        // and 2-3. Otherwise, any equal neighbour counts once.
        if (s.runCount == 4 && s.runs[0] == s.runs[1] && s.runs[2] == s.runs[3]) {
            add(41);
        } else {
            for (int i = 1; i < s.runCount; ++i)
                if (s.runs[i] == s.runs[i - 1]) {
                    add(42);
                    break;
                }
        }
    }
    if (hasMixedRuns(s)) add(w.menzen ? 43 : 44);
    lastTileYaku(w, add);
    finish(w, rules, setsFu(r, wait, pinfu, w, ctx, rules), c);
    return c;
}

// Every distinct group the winning tile can complete in a concealed reading.
int waitsIn(const Reading& r, int t, std::array<Wait, 5>& out) {
    // Duplicates are dropped, so at most the five distinct wait kinds are returned.
    int n = 0;
    auto put = [&](Wait wait) {
        if (std::find(out.begin(), out.begin() + n, wait) == out.begin() + n) out[n++] = wait;
    };
    if (r.pair == t) put(Wait::Tanki);
    for (int i = 0; i < r.tripletCount; ++i)
        if (r.triplets[i] == t) put(Wait::Shanpon);
    for (int i = 0; i < r.runCount; ++i) {
        const int start = r.runs[i], d = t - start;
        // Waiting on the middle tile of a run is kanchan. Waiting on the low end of 7-8-9, or the
        // high end of 1-2-3, is penchan. Any other end is ryanmen.
        if (d == 1)
            put(Wait::Kanchan);
        else if (d == 0)
            put(start % 10 == 7 ? Wait::Penchan : Wait::Ryanmen);
        else if (d == 2)
            put(start % 10 == 1 ? Wait::Penchan : Wait::Ryanmen);
    }
    return n;
}

// --- seven pairs and thirteen orphans -------------------------------------------------------

Candidate valueSevenPairs(const Win& w, const WinContext& ctx, const RuleOptions& rules) {
    Candidate c;
    Tally add{c};
    c.flags[0] = w.tsumo ? 1 : 2;
    Suits suits;
    bool allYaochu = true, noYaochu = true;
    for (int t = 1; t <= kPaiIndexMax; ++t) {
        if (!w.concealed[t]) continue;
        suits.add(t);
        (isYaochu(t) ? noYaochu : allYaochu) = false;
    }
    firstTurnYaku(w, rules, add);
    if (suits.mask == 0) add.yakuman(9);
    if (c.yakuman > 0) {
        finish(w, rules, 0, c);
        return c;
    }
    add(13);
    if (allYaochu) add(15);
    if (noYaochu) add(27);
    flushYaku(suits, true, add);
    menzenYaku(w, ctx, add);
    lastTileYaku(w, add);
    // Seven pairs always score a flat 25 fu.
    finish(w, rules, 25, c);
    return c;
}

Candidate valueThirteenOrphans(const Win& w, const RuleOptions& rules) {
    Candidate c;
    Tally add{c};
    c.flags[0] = w.tsumo ? 1 : 2;
    firstTurnYaku(w, rules, add);
    add.yakuman(5);
    finish(w, rules, 0, c);
    return c;
}

}  // namespace

OfficialWin valueWin(const WinContext& ctx, const RuleOptions& rules, const TableFacts& table) {
    OfficialWin r;
    r.score = ctx.score;
    r.myActions = ctx.myActions;
    // The returned action list ends with the win.
    r.myActions.push_back(kActionWin);
    const Win w = winOf(ctx, table);
    r.resultKind = w.tsumo ? 1 : 0;

    const HandJudgement judged = judgeHand(concealedWithWinTile(ctx));
    r.handShape = judged.handShape;

    Candidate best;
    // Furiten bars every shape, not only sets and a pair.
    if (judged.complete() && !isFuriten(ctx)) {
        if (r.handShape == kShapeSevenPairs) {
            best = valueSevenPairs(w, ctx, rules);
        } else if (r.handShape == kShapeThirteenOrphans) {
            best = valueThirteenOrphans(w, rules);
        } else {
            const MeldFacts melds = ctx.melds();
            const std::vector<DecompColumn> columns = splitDecompositions(judged.decompList);
            // splitDecompositions keeps list order, so column j belongs to reading j.
            for (std::size_t j = 0; j < columns.size(); ++j) {
                const Reading& concealed = judged.decompList[j];
                SetsReading reading{concealed, {}, columns[j]};
                completeDecomposition(reading.column, melds);
                reading.whole = shapeOf(reading.column);
                std::array<Wait, 5> waits{};
                const int n = waitsIn(concealed, w.winTile, waits);
                for (int k = 0; k < n; ++k) {
                    const Candidate c = valueSets(reading, waits[k], w, ctx, rules);
                    // Ties keep the earlier candidate, so bestReading names the first reading that
                    // reached the best value.
                    if (better(c, best)) {
                        best = c;
                        r.bestReading = static_cast<int>(j);
                    }
                }
            }
        }
    }
    if (!best.valid) {
        // A complete hand refused for furiten reports 6. Any other refusal, whether incomplete or
        // without yaku, reports 2.
        r.resultKind = judged.complete() && isFuriten(ctx) ? 6 : 2;
        r.bestReading = -1;
        payChombo(ctx, r);
        return r;
    }
    r.resultHan = best.han;
    r.resultFu = best.fu;
    r.yakuFlags = best.flags;
    r.yakumanCount = best.yakuman;
    r.renhou = best.renhou;
    const YakuList list = listYaku(r.yakuFlags);
    r.ownYakuList = list.ownYakuList;
    r.yakuCount = list.yakuCount;
    settleWin(best.pay, best.label, ctx, r);
    return r;
}

int officialYakuHan(const OfficialWin& win, const RuleOptions& rules, int flag) {
    // Flag 2 is worth the mangan han only when it was counted as 人和 under the mangan rule.
    if (flag == 2 && win.renhou && rules.renhou == RenhouValue::Mangan) return kRenhouManganHan;
    return yakuHan(flag - 1);
}

}  // namespace quillor
