/*
 * Decides whether a completed reading holds any yaku and totals its han. factsOf gathers the facts
 * of the win that do not depend on the reading, and shapeOf gathers the groups of the reading.
 * hasYaku runs quick tests for any yaku and also reports furiten. evaluateYaku sets one flag per
 * yaku found and adds dora, and listYaku turns the flags into the displayed list. Yakuman are
 * tested first and end the count as soon as any holds.
 */
#include "hand/yaku.h"

#include <algorithm>

#include "hand/reading_shape.h"

namespace quillor {
namespace {

using namespace reading;

// Han by name index, where name k - 1 belongs to flag k. The first twelve entries, 100 each, are
// the yakuman.
constexpr std::array<int, kYakuNameCount - 10> kYakuHan = {
    100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,  // yakuman
    2,   2,   2,   2,   2,   2,   2,   1,   1,   1,   1,   1,   1, 1, 1, 2, 1, 3,
    2,   2,   1,   3,   2,   1,   2,   1,   1,   1,   3,   1,   2, 1, 6, 5, 1, 1};

// Facts of the win that do not depend on the reading.
struct WinFacts {
    bool tsumo;
    int winTile;
    bool menzen;
    int kans;
    int firstAction;
    int previousAction;
    int roundWindTile;
    int ownWindTile;
};

WinFacts factsOf(const WinContext& ctx) {
    WinFacts f{};
    f.tsumo = ctx.ownTurn();
    f.winTile = ctx.turn.tile;
    f.menzen = ctx.chiCount == 0 && ctx.ponCount == 0 && ctx.myMinkanCount == 0;
    f.kans = ctx.myAnkanCount + ctx.myMinkanCount;
    // The win itself counts as the last own action.
    f.firstAction = ctx.myActions.empty() ? kActionWin : ctx.myActions.front();
    f.previousAction = ctx.myActions.empty() ? 0 : ctx.myActions.back();
    // Wind indices 0-3 map to codes 31, 33, 35 and 37, so 1 maps to 33.
    f.roundWindTile = ctx.roundWind * 2 + 31;
    f.ownWindTile = ctx.myWind * 2 + 31;
    return f;
}

bool isYakuhaiTile(int t, const WinFacts& f) {
    return isDragon(t) || t == f.roundWindTile || t == f.ownWindTile;
}

// Pons and open kans are subtracted from the triplet rows. On a ron that completes a triplet, that
// triplet counts as open: three triplets with one pon and such a ron give 1.
int concealedTriplets(const Shape& s, const DecompColumn& col, const WinContext& ctx,
                      const WinFacts& f) {
    int n = s.setCount - ctx.ponCount - ctx.myMinkanCount;
    if (!f.tsumo && waitKind(f.winTile, col) == -1) --n;
    return n;
}

bool sameSuit(int tile, int base) {
    return tile >= base && tile <= base + 8;
}

// The start code of a tile's suit: 1, 11 or 21, and 31 for any honour.
int suitBaseOf(int tile) {
    if (tile <= 9) return 1;
    if (tile <= 19) return 11;
    if (tile <= 29) return 21;
    return 31;
}

// Ura indicators count only in riichi. Concealed tiles are counted once per dora entry, so two
// indicators naming one tile count its copies twice. A chi counts each of its three tiles, and a
// pon adds 3 and a kan 4 when their tile is a dora.
int doraCount(const WinContext& ctx, const PaiList& concealed) {
    PaiList indicators = ctx.doraInd;
    if (ctx.inReach) indicators.insert(indicators.end(), ctx.uraInd.begin(), ctx.uraInd.end());
    const PaiList dora = doraList(indicators);
    auto isDora = [&](int t) { return t != 0 && hasPai(dora, t); };
    int n = 0;
    for (int d : dora)
        if (d != 0) n += static_cast<int>(std::count(concealed.begin(), concealed.end(), d));
    for (int i = 0; i < std::clamp(ctx.chiCount, 0, 4); ++i)
        for (int k = 0; k < 3; ++k)
            n += isDora(ctx.chiLow[i] + k);
    for (int i = 0; i < std::clamp(ctx.ponCount, 0, 4); ++i)
        n += 3 * isDora(ctx.ponTile[i]);
    for (int i = 0; i < std::clamp(ctx.kanCount, 0, 4); ++i)
        n += 4 * isDora(ctx.kanTile[i]);
    return n;
}

}  // namespace

// Empty slots (0) in the hand are skipped, the win tile is appended and the whole list is sorted.
PaiList concealedWithWinTile(const WinContext& ctx) {
    PaiList list;
    list.reserve(14);
    for (int t : ctx.hand)
        if (t != 0) list.push_back(t);
    list.push_back(ctx.turn.tile);
    return sortPais(list);
}

int yakuHan(int nameIndex) {
    if (nameIndex < 0 || nameIndex >= static_cast<int>(kYakuHan.size())) return 0;
    return kYakuHan[nameIndex];
}

// Returns 4 for a non-tile, 0 for a pair wait and -1 when the tile completes a triplet. An honour
// that fits neither gets 4. For runs it returns 1 for two-sided, 0 for closed or edge, and 4 when
// no run holds the tile. The run loop stops at the first empty row.
int waitKind(int tile, const DecompColumn& column) {
    if (tile < 1 || tile > kPaiIndexMax) return 4;
    if (tile == column[kRowPair]) return 0;
    for (int r = kRowTriplet; r < kRowTriplet + 4; ++r)
        if (column[r] == tile) return -1;
    if (tile >= 30) return 4;
    bool contains = false;
    for (int r = kRowRun; r < kRowRun + 4 && column[r] != 0; ++r) {
        const int d = tile - column[r];
        // A tile at the low end of a run is two-sided unless it is a 7, where 7-8-9 makes an edge
        // wait. A tile at the high end is two-sided unless it is a 3, as in 1-2-3. So 4 in 4-5-6
        // gives 1, and 3 in 1-2-3 gives 0.
        if ((d == 0 && tile % 10 != 7) || (d == 2 && tile % 10 != 3)) return 1;
        if (d >= 0 && d <= 2) contains = true;
    }
    return contains ? 0 : 4;
}

// Starts from the first run, or the first triplet when there is no run, then lowers to the first
// triplet or the pair when either is smaller. A reading whose lowest group tile is an honour gives
// 31.
int suitBase(const DecompColumn& column) {
    int b = 0;
    for (int r = kRowRun; r < kRowRun + 4; ++r)
        if (column[r]) {
            b = column[r];
            break;
        }
    if (b == 0) b = column[kRowTriplet];
    if (column[kRowTriplet] != 0 && column[kRowTriplet] < b) b = column[kRowTriplet];
    if (column[kRowPair] < b) b = column[kRowPair];
    return suitBaseOf(b);
}

bool hasYakuhai(const DecompColumn& column, const WinContext& ctx) {
    const WinFacts f = factsOf(ctx);
    for (int r = kRowTriplet; r < kRowTriplet + 4; ++r)
        if (column[r] != 0 && isYakuhaiTile(column[r], f)) return true;
    return false;
}

// Returns 1 as soon as any yaku holds and -1 otherwise, leaving resultKind 6 for furiten and 2 for
// no yaku. On success resultKind is 1 for tsumo and 0 for ron. Dora are not tested.
int hasYaku(const DecompColumn& column, const WinContext& ctx, int& resultKind) {
    const WinFacts f = factsOf(ctx);
    const Shape s = shapeOf(column);
    resultKind = f.tsumo ? 1 : 0;
    if (isFuriten(ctx)) {
        resultKind = 6;
        return -1;
    }
    // A value-tile triplet, a reading with no runs, or a ron while ctx.chankan is set each give a
    // yaku.
    if (hasYakuhai(column, ctx) || s.runCount == 0 || (ctx.chankan && !f.tsumo)) return 1;
    if (allSimplesShape(s)) return 1;
    // Applies only when every meld is a concealed kan. Riichi, a concealed tsumo, a two-sided
    // four-run reading with a plain pair, and two equal adjacent runs each count.
    if (ctx.meldCount == ctx.myAnkanCount) {
        if (ctx.inReach) return 1;
        if (f.tsumo && f.menzen) return 1;
        if (waitKind(f.winTile, column) == 1 && s.runCount == 4 && !isYakuhaiTile(s.pair, f))
            return 1;
        for (int i = 1; i < s.runCount; ++i)
            if (s.runs[i] == s.runs[i - 1]) return 1;
    }
    if (hasMixedRuns(s)) return 1;
    if (outsideShape(s)) return 1;
    if (hasStraight(s)) return 1;
    const int base = suitBase(column);
    // A base of 31 means the reading's lowest tile is an honour, which counts as a yaku here.
    if (base == 31) return 1;
    bool flush = true;
    // When every suited entry of the column is in the base suit, the hand is a flush, with or
    // without honours.
    for (int v : column)
        if (v != 0 && v < 30 && !sameSuit(v, base)) flush = false;
    if (flush) return 1;
    if (concealedTriplets(s, column, ctx, f) >= 3 || f.kans >= 3) return 1;
    // Three triplets at column entries 4, 5 and 6 of one number in the three suits.
    if (s.setCount == 3 && column[4] < 10 && column[5] == column[4] + 10 &&
        column[6] == column[4] + 20)
        return 1;
    // The last tile of the wall, or a tsumo right after an own kan.
    if (ctx.wallDrawn >= 70 || (f.tsumo && f.previousAction == 3)) return 1;
    resultKind = 2;
    return -1;
}

// Yakuman flags 1-12 are tested first, and any hit returns kYakuman however many hold. Otherwise
// flags 13-48 add their han, and flags[kFlagDora] holds the dora count, which is added too.
// flags[0] records 1 for tsumo or 2 for ron.
int evaluateYaku(const DecompColumn& column, const WinContext& ctx, int handShape,
                 YakuFlags& flags) {
    flags.fill(0);
    const WinFacts f = factsOf(ctx);
    const Shape s = shapeOf(column);
    flags[0] = f.tsumo ? 1 : 2;
    const PaiList concealed = concealedWithWinTile(ctx);
    int han = 0;
    auto set = [&](int flag, int add) {
        flags[flag] = 1;
        han += add;
    };

    // Yakuman: every one that holds is flagged, and the hand is worth kYakuman however many.
    const int triplets = concealedTriplets(s, column, ctx, f);
    // An empty action list makes the win the first action: flag 1 on a tsumo, flag 2 on a ron.
    if (f.tsumo && f.firstAction == kActionWin) set(1, kYakuman);
    if (!f.tsumo && f.firstAction == kActionWin) set(2, kYakuman);
    if (f.kans == 4) set(3, kYakuman);
    if (triplets == 4) set(4, kYakuman);
    if (handShape == kShapeThirteenOrphans) set(5, kYakuman);
    if (handShape == kShapeSets) {
        bool green = true;
        for (int i = 0; i < s.runCount; ++i)
            green = green && s.runs[i] == 22;
        // All-green test: runs only from 22, and sets and pair only from 22, 23, 24, 26, 28 and
        // 43.
        green = green && setsAndPair(s, [](int t) {
                    return t == 22 || t == 23 || t == 24 || t == 26 || t == 28 || t == 43;
                });
        if (green) set(6, kYakuman);
    }
    // Nine-gates test. Every group must lie inside one suit, and the concealed tiles with the win
    // tile need at least three each of the 1 and 9 and one of each middle number. For example,
    // 1112345678999 plus any tile of that suit passes.
    if (f.menzen) {
        const int b = suitBase(column);
        bool nine = true;
        for (int v : column)
            if (v != 0 && !(v >= b && v <= b + 8)) nine = false;
        for (int t = b; t <= b + 8 && nine; ++t) {
            const int need = (t == b || t == b + 8) ? 3 : 1;
            nine = countPai(concealed, t, need);
        }
        if (nine) set(7, kYakuman);
    }
    if (handShape == kShapeSets && s.runCount == 0 && setsAndPair(s, isTerminal)) set(8, kYakuman);
    if (handShape == kShapeSets) {
        bool honours = true;
        for (int v : column)
            if (v != 0 && v < 31) honours = false;
        if (honours) set(9, kYakuman);
    } else if (handShape == kShapeSevenPairs) {
        bool honours = true;
        for (int t : ctx.hand)
            if (t != 0 && t < 30) honours = false;
        if (honours) set(9, kYakuman);
    }
    // Four triplets holding 31, 33, 35 and 37 at column entries 4-7.
    if (column[4] == 31 && column[5] == 33 && column[6] == 35 && column[7] == 37) set(10, kYakuman);
    // Three wind triplets together with a wind pair.
    if (countSets(s, isWind) == 3 && isWind(s.pair)) set(11, kYakuman);
    if (hasSet(s, 41) && hasSet(s, 43) && hasSet(s, 45)) set(12, kYakuman);
    if (han >= kYakuman) return kYakuman;

    if (s.runCount == 0) {
        set(handShape == kShapeSevenPairs ? 13 : 14, 2);
        if (handShape == kShapeSets) {
            bool mixedTerminals = s.setCount == 4 && s.pair != 0;
            mixedTerminals = mixedTerminals && setsAndPair(s, isYaochu);
            if (mixedTerminals) set(15, 2);
            if (hasMixedTriplets(s)) set(16, 2);
        }
    }
    // Sets flag 16 for the same three-colour triplet pattern when one run sits beside the three
    // triplets.
    if (s.runCount == 1 && column[4] < 10 && column[5] == column[4] + 10 &&
        column[6] == column[4] + 20)
        set(16, 2);
    // Three concealed triplets and three kans each need at most one run.
    if (s.runCount <= 1) {
        if (triplets == 3) set(17, 2);
        if (f.kans == 3) set(18, 2);
    }
    const bool littleDragons = countSets(s, isDragon) == 2 && isDragon(s.pair);
    if (littleDragons) set(19, 2);
    // Each wind flag needs exactly one triplet of that wind. A triplet of a wind that is both
    // round and own sets both flags, 2 han in all.
    if (std::count(s.sets.begin(), s.sets.begin() + s.setCount, f.roundWindTile) == 1) set(20, 1);
    if (std::count(s.sets.begin(), s.sets.begin() + s.setCount, f.ownWindTile) == 1) set(21, 1);
    // The single dragon flags are set only when flag 19 is not.
    if (!littleDragons) {
        if (hasSet(s, 41)) set(22, 1);
        if (hasSet(s, 43)) set(23, 1);
        if (hasSet(s, 45)) set(24, 1);
    }
    if (f.tsumo && f.previousAction == 3) set(25, 1);
    if (ctx.chankan && !f.tsumo) set(26, 1);

    if (handShape == kShapeSets) {
        if (allSimplesShape(s)) set(27, 1);
        // An outside hand needs at least one run. Without honours it takes the pure form, 3 han
        // closed or 2 open; with honours it is 2 or 1.
        if (s.runCount > 0 && outsideShape(s)) {
            const bool pure = setsAndPair(s, [](int t) { return !isHonor(t); });
            if (pure)
                set(f.menzen ? 30 : 31, f.menzen ? 3 : 2);
            else
                set(f.menzen ? 28 : 29, f.menzen ? 2 : 1);
        }
    } else if (handShape == kShapeSevenPairs) {
        // Seven pairs have no groups, so these tests run on the concealed tiles directly.
        if (std::none_of(concealed.begin(), concealed.end(), isYaochu)) set(27, 1);
        if (std::all_of(concealed.begin(), concealed.end(), isYaochu)) {
            if (std::none_of(concealed.begin(), concealed.end(), isHonor))
                set(f.menzen ? 30 : 31, f.menzen ? 3 : 2);
            else
                set(f.menzen ? 28 : 29, f.menzen ? 2 : 1);
        }
    }
    if (hasStraight(s)) set(f.menzen ? 32 : 33, f.menzen ? 2 : 1);

    // A sets hand judges the flush on its column and other shapes judge it on the hand. Honours do
    // not break a flush but choose between flags 34/35 (3 or 2 han) and 45/46 (6 or 5).
    bool flush = true;
    bool anyHonour = false;
    if (handShape == kShapeSets) {
        const int b = suitBase(column);
        for (int v : column) {
            if (v > 30) anyHonour = true;
            if (v != 0 && v < 30 && !sameSuit(v, b)) flush = false;
        }
    } else {
        // For hands other than sets, the suit comes from the lowest of the concealed tiles.
        const int b = suitBaseOf(concealed.front());
        for (int t : ctx.hand) {
            if (t > 30) anyHonour = true;
            if (t != 0 && t < 30 && !sameSuit(t, b)) flush = false;
        }
    }
    if (flush) {
        if (anyHonour)
            set(f.menzen ? 34 : 35, f.menzen ? 3 : 2);
        else
            set(f.menzen ? 45 : 46, f.menzen ? 6 : 5);
    }

    if (f.menzen) {
        // Double riichi is told apart from riichi by the first action being 5.
        if (ctx.inReach && f.firstAction != 5) set(36, 1);
        if (ctx.inReach && f.firstAction == 5) set(37, 2);
        if (ctx.inReach && ctx.ippatsuChance) set(38, 1);
        if (f.tsumo) set(39, 1);
        if (waitKind(f.winTile, column) == 1 && s.runCount == 4 && !isYakuhaiTile(s.pair, f))
            set(40, 1);
        // Four runs that pair up as entries 0=1 and 2=3 give flag 41 for 3 han. Otherwise any two
        // equal neighbouring runs give flag 42.
        if (s.runCount == 4 && s.runs[0] == s.runs[1] && s.runs[2] == s.runs[3]) {
            set(41, 3);
        } else {
            for (int i = 1; i < s.runCount; ++i)
                if (s.runs[i] == s.runs[i - 1]) {
                    set(42, 1);
                    break;
                }
        }
    }
    if (hasMixedRuns(s)) set(f.menzen ? 43 : 44, f.menzen ? 2 : 1);
    // wallDrawn above 69 is the last tile: flag 47 on a tsumo, 48 on a ron.
    if (f.tsumo && ctx.wallDrawn > 69) set(47, 1);
    if (!f.tsumo && ctx.wallDrawn > 69) set(48, 1);

    const int dora = doraCount(ctx, concealed);
    if (dora > 0) {
        flags[kFlagDora] = dora;
        han += dora;
    }
    return han;
}

// Flag k becomes name index k - 1, and the dora flag becomes 100 plus its count, so three dora
// give 103. flags[0] is not listed.
YakuList listYaku(const YakuFlags& flags) {
    YakuList list;
    for (int k = 1; k <= kFlagDora; ++k) {
        if (flags[k] == 0) continue;
        list.ownYakuList.push_back(k < kFlagDora ? k - 1 : 100 + flags[k]);
    }
    list.yakuCount = static_cast<int>(list.ownYakuList.size());
    return list;
}

}  // namespace quillor
