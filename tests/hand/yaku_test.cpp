/*
 * Checks yaku scoring: the name and han tables, waitKind and suitBase over a DecompColumn reading,
 * and evaluateWin on hands built as WinSpec values, validated by checkWinSpec and converted by
 * toWinContext. Expected yaku are yakuNames indexes below 48, with dora and other entries filtered
 * out by yakuOnly. Further cases cover refused wins with their penalty payments, furiten, and
 * which of several readings of one hand is kept.
 */
#include "hand/yaku.h"

#include <gtest/gtest.h>

#include "hand/scoring.h"
#include "hand/win_spec.h"
#include "win_spec_builders.h"

namespace quillor {
namespace {

TEST(YakuTables, NamesPaddedAndLabels) {
    EXPECT_EQ(yakuNames[0], "天和　　");
    EXPECT_EQ(yakuNames[12], "七対子　　　二飜");
    EXPECT_EQ(yakuNames[26], "断ヤオ九　　一飜");
    EXPECT_EQ(yakuNames[47], "河底撈魚　　一飜");
    EXPECT_EQ(yakuNames[48], "ドラ");
    // Indexes from 48 on are not yaku but the dora entry and labels such as kLabelYakuman;
    // yakuOnly below relies on that split.
    EXPECT_EQ(yakuNames[kLabelYakuman], "役満");
    EXPECT_EQ(yakuNames[kLabelMangan], "満貫");
    EXPECT_EQ(yakuNames[kLabelSanbaiman], "三倍満");
    EXPECT_EQ(yakuNames[57], "ロン");
    // Every yakuman name is 4 characters, every other yaku 8 (3 bytes each in UTF-8).
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(yakuNames[i].size(), i < 12 ? 12u : 24u) << i;
    // yakuHan gives kYakuman for yakuman and the closed value otherwise: 44 is 6, matching the
    // seven-pairs full flush below at 2 + 6 = 8.
    EXPECT_EQ(yakuHan(4), kYakuman);
    EXPECT_EQ(yakuHan(44), 6);
    EXPECT_EQ(yakuHan(45), 5);
    EXPECT_EQ(yakuHan(29), 3);
}

// Missing array entries become zero, so col({2}, {}, 9) is one run starting at 2 (234), no sets
// and a pair of 9; the suitBase cases show zero slots are not taken as the lowest tile.
DecompColumn col(std::array<int, 4> runs, std::array<int, 4> sets, int pair) {
    return {runs[0], runs[1], runs[2], runs[3], sets[0], sets[1], sets[2], sets[3], pair};
}

TEST(WaitKind, TwoSidedEdgeClosedPairTriplet) {
    struct Case {
        int tile;
        DecompColumn column;
        int kind;
    };
    // Expected kinds: 1 two-sided, 0 edge, closed or pair wait, -1 when the tile completes a set,
    // 4 when it is in no run, set or pair of the reading; a run is named by its lowest tile, so 7
    // stands for 789.
    const std::vector<Case> cases = {
        {2, col({2}, {}, 9), 1},      // 34 waiting 2/5
        {4, col({2}, {}, 9), 1},      // 23 waiting 1/4
        {3, col({2}, {}, 9), 0},      // closed 2_4
        {7, col({7}, {}, 29), 0},     // edge 89 waiting 7
        {3, col({1}, {}, 29), 0},     // edge 12 waiting 3
        {9, col({7}, {}, 29), 1},     // 78 waiting 6/9
        {17, col({17}, {}, 29), 0},   // edge in circles
        {13, col({11}, {}, 29), 0},   // edge in circles
        {4, col({2, 3}, {}, 9), 1},   // any two-sided reading wins
        {9, col({2}, {9}, 9), 0},     // the pair is tested first
        {31, col({2}, {31}, 9), -1},  // completes a triplet
        {45, col({2}, {}, 9), 4},     // honour outside the reading
        {8, col({2}, {}, 9), 4},      // not in any run
        {0, col({}, {}, 0), 4},      {50, col({}, {}, 0), 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(waitKind(c.tile, c.column), c.kind) << c.tile;
}

// suitBase rounds the lowest tile of the reading down to its suit start: run 22 with pair 19 has
// lowest 19, hence 11; set 5 gives 1; only all-honour readings give 31.
TEST(SuitBase, LowestTileOfTheReading) {
    EXPECT_EQ(suitBase(col({}, {}, 0)), 1);
    EXPECT_EQ(suitBase(col({12}, {5}, 31)), 1);
    EXPECT_EQ(suitBase(col({}, {23, 31}, 41)), 21);
    EXPECT_EQ(suitBase(col({}, {31}, 45)), 31);
    EXPECT_EQ(suitBase(col({22}, {}, 19)), 11);
    EXPECT_EQ(suitBase(col({12, 15}, {41}, 43)), 11);
}

// Tile shorthand for the tables below.
using test::ankan;
using test::chi;
using test::kakan;
using test::minkan;
using test::pon;
using test::with;

// Every ron and tsumo hand here sits in the South seat; all other WinSpec fields keep their
// defaults, so riichi, dora and the like are added through with().
WinSpec ron(PaiList concealed, int win, std::vector<MeldSpec> melds = {}) {
    WinSpec s;
    s.concealed = std::move(concealed);
    s.winTile = win;
    s.melds = std::move(melds);
    s.seatWind = 1;  // South, so the dealer sits at the left (position 3)
    return s;
}
WinSpec tsumo(PaiList concealed, int win, std::vector<MeldSpec> melds = {}) {
    WinSpec s = ron(std::move(concealed), win, std::move(melds));
    s.tsumo = true;
    return s;
}
// Keeps only indexes below 48, dropping dora, labels and the 255 entry seen in ownYakuList, so
// cases list yaku alone while their han still counts dora.
std::vector<int> yakuOnly(const WinResult& r) {
    std::vector<int> v;
    for (int y : r.ownYakuList)
        if (y < 48) v.push_back(y);
    return v;
}

// Pinfu shape: 123 chars, 567 circles, 345 bamboo, 67 bamboo waiting 5/8, pair 9 circles.
const PaiList kPinfu = {1, 2, 3, 15, 16, 17, 23, 24, 25, 26, 27, 19, 19};

// yaku is compared as a whole vector, so its order must match ownYakuList; every case lists
// ascending indexes. han is resultHan including dora, or kYakuman.
struct YakuCase {
    const char* name;
    WinSpec spec;
    std::vector<int> yaku;  // yakuNames indexes
    int han;
};

TEST(EvaluateWin, YakuOfEachKind) {
    const std::vector<YakuCase> cases = {
        {"riichi tsumo pinfu with dora",
         with(tsumo(kPinfu, 28),
              [](WinSpec& s) {
                  // dora and ura hold indicators: 27 points to 28, the winning tile, for one dora;
                  // 5 points to 6, absent, so 4 han is riichi, tsumo, pinfu and that dora.
                  s.riichi = true;
                  s.dora = {27};
                  s.ura = {5};
              }),
         {35, 38, 39},
         4},
        {"open tanyao",
         ron({15, 16, 17, 23, 24, 25, 26, 26, 26, 18}, 18, {chi({2, 3, 4})}),
         {26},
         1},
        {"little dragons without the dragon yakuhai",
         ron({4, 5, 6, 11, 12, 13, 45}, 45, {pon(41, 3), pon(43, 1)}),
         {18},
         2},
        {"all triplets with mixed triplets",
         ron({5, 5, 5, 23, 23, 23, 9}, 9, {pon(3, 3), pon(13)}),
         {13, 15},
         4},
        // 1 circle, 1 bamboo and East are three codes ten apart but no mixed triplets.
        {"no mixed triplets across into the honours",
         ron({31, 31, 31, 5, 5, 5, 9}, 9, {pon(11, 3), pon(21)}),
         {13, 19},
         3},
        {"seven pairs full flush",
         ron({21, 21, 22, 22, 24, 24, 25, 25, 27, 27, 28, 28, 29}, 29),
         {12, 44},
         8},
        {"seven pairs half flush",
         ron({11, 11, 12, 12, 14, 14, 15, 15, 17, 17, 18, 18, 31}, 31),
         {12, 33},
         5},
        {"seven pairs of simples",
         ron({2, 2, 3, 3, 5, 5, 16, 16, 17, 17, 24, 24, 28}, 28),
         {12, 26},
         3},
        {"seven pairs of terminals and honours is half outside, not all terminals",
         ron({1, 1, 9, 9, 11, 11, 19, 19, 21, 21, 31, 31, 41}, 41),
         {12, 27},
         4},
        {"rinshan with a concealed kan",
         with(tsumo({2, 3, 4, 15, 16, 17, 26, 27, 18, 18}, 28, {ankan(5)}),
              [](WinSpec& s) { s.rinshan = true; }),
         {24, 26, 38},
         3},
        {"straight", ron({1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 31, 31}, 15), {31}, 2},
        {"mixed runs with pinfu",
         ron({2, 3, 4, 12, 13, 14, 22, 23, 5, 6, 7, 9, 9}, 24),
         {39, 42},
         3},
        {"pure outside with mixed runs",
         ron({1, 2, 3, 11, 12, 13, 27, 28, 29, 9, 9, 21, 22}, 23),
         {29, 42},
         5},
        {"half outside open",
         ron({17, 18, 19, 27, 28, 29, 37, 37, 9, 9}, 9, {chi({1, 2, 3})}),
         {28},
         1},
        {"open straight, half flush, round wind",
         ron({11, 12, 13, 14, 15, 16, 17, 18, 19, 19}, 19, {pon(31)}),
         {19, 32, 34},
         4},
        // The reading with pair 6 (234 234 789 789) also gives pinfu.
        {"two double runs full flush",
         ron({2, 2, 3, 3, 4, 4, 6, 6, 7, 7, 8, 8, 9}, 9),
         {39, 40, 44},
         10},
        {"double riichi, ippatsu, last discard",
         with(ron(kPinfu, 28),
              [](WinSpec& s) {
                  // Ron on the last discard brings 47 rather than the tsumo's 46.
                  s.doubleRiichi = true;
                  s.ippatsu = true;
                  s.lastTile = true;
              }),
         {36, 37, 39, 47},
         5},
        {"last tile tsumo",
         with(tsumo(kPinfu, 28), [](WinSpec& s) { s.lastTile = true; }),
         {38, 39, 46},
         3},
        {"double east",
         with(ron({2, 3, 4, 15, 16, 17, 23, 24, 25, 9}, 9, {pon(31)}),
              [](WinSpec& s) { s.seatWind = 0; }),
         {19, 20},
         2},
        {"three concealed triplets",
         tsumo({2, 2, 2, 15, 15, 15, 27, 27, 27, 3, 4, 9, 9}, 5),
         {16, 38},
         3},
        {"three kans", ron({2, 3, 4, 9}, 9, {ankan(5), minkan(16), ankan(27)}), {17}, 2},
        {"all terminals and honours",
         ron({9, 9, 9, 31, 31, 31, 41, 41, 19, 19}, 19, {pon(1)}),
         {13, 14, 19},
         5},
        {"nine gates", tsumo({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 5), {6}, kYakuman},
        {"all green", ron({22, 23, 24, 22, 23, 24, 26, 26, 26, 28, 28, 43, 43}, 43), {5}, kYakuman},
        {"all honours",
         ron({33, 33, 33, 35, 35, 35, 41, 41, 45, 45}, 45, {pon(31)}),
         {8},
         kYakuman},
        {"all honours seven pairs",
         ron({31, 31, 33, 33, 35, 35, 37, 37, 41, 41, 43, 43, 45}, 45),
         {8},
         kYakuman},
        {"big dragons", ron({41, 41, 41, 43, 43, 43, 45, 45, 1, 2, 3, 9, 9}, 45), {11}, kYakuman},
        {"little winds", ron({33, 33, 33, 35, 35, 35, 1, 2, 3, 37}, 37, {pon(31)}), {10}, kYakuman},
        {"big winds", ron({35, 35, 35, 37, 37, 9, 9}, 37, {pon(31), pon(33)}), {9}, kYakuman},
        {"thirteen orphans",
         ron({1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45}, 45),
         {4},
         kYakuman},
        {"four kans", ron({9}, 9, {minkan(1), ankan(13), minkan(25), kakan(31)}), {2}, kYakuman},
        {"all terminals", ron({1, 1, 1, 9, 9, 9, 11, 11, 11, 19, 19, 29, 29}, 29), {7}, kYakuman},
        {"four concealed triplets tsumo",
         tsumo({1, 1, 1, 13, 13, 13, 25, 25, 25, 33, 33, 41, 41}, 41),
         {3},
         kYakuman},
        {"shanpon ron opens the triplet: three concealed only",
         ron({1, 1, 1, 13, 13, 13, 25, 25, 25, 33, 33, 41, 41}, 41),
         {13, 16, 21},
         5},
        {"heavenly hand",
         with(tsumo({1, 2, 3, 14, 15, 16, 22, 23, 24, 7, 9, 33, 33}, 8),
              [](WinSpec& s) { s.firstTurn = true; }),
         {0},
         kYakuman},
        {"two dora from twin indicators in riichi",
         with(ron(kPinfu, 28),
              [](WinSpec& s) {
                  // Both lists indicate 22, so 23 counts once as dora and once as ura: riichi and
                  // pinfu give 2 han, plus 2.
                  s.riichi = true;
                  s.dora = {22};
                  s.ura = {22};
              }),
         {35, 39},
         4},
        {"a pon that is dora counts three",
         with(ron({2, 3, 4, 15, 16, 17, 26, 27, 18, 18}, 28, {pon(25, 3)}),
              [](WinSpec& s) {
                  // Two equal indicators 24 point at 25; the pon's three 25s count once, so 3 dora
                  // plus tanyao gives 4 rather than 7.
                  s.dora = {24, 24};
              }),
         {26},
         4},
        {"a chi counts each dora tile once",
         with(ron({15, 16, 17, 23, 24, 25, 26, 27, 18, 18}, 28, {chi({2, 3, 4})}),
              [](WinSpec& s) {
                  // Indicators 2, 2, 3 point at 3, 3, 4; the chi holds one 3 and one 4 and the
                  // repeated indicator adds nothing, giving 2 dora plus tanyao.
                  s.dora = {2, 2, 3};
              }),
         {26},
         3},
        {"ura counts only in riichi",
         with(ron({15, 16, 17, 23, 24, 25, 26, 27, 18, 18}, 28, {chi({2, 3, 4})}),
              [](WinSpec& s) { s.ura = {14}; }),
         {26},
         1},
    };
    // checkWinSpec must accept each spec with an empty message first; a malformed case stops the
    // whole loop there.
    for (const auto& c : cases) {
        ASSERT_EQ(checkWinSpec(c.spec), "") << c.name;
        const WinResult r = evaluateWin(toWinContext(c.spec));
        EXPECT_TRUE(r.valid()) << c.name << " kind " << r.resultKind;
        EXPECT_EQ(yakuOnly(r), c.yaku) << c.name;
        EXPECT_EQ(r.resultHan, c.han) << c.name;
    }
}

TEST(EvaluateWin, RefusedWithoutYakuOrInFuriten) {
    // An open hand whose only set of note is a pon of North, for a South seat in the East round.
    const WinSpec plain = ron({1, 2, 3, 14, 15, 16, 22, 23, 24, 9}, 9, {pon(37)});
    WinResult r = evaluateWin(toWinContext(plain));
    EXPECT_EQ(r.resultKind, 2);
    EXPECT_EQ(r.resultHan, 0);
    EXPECT_EQ(r.resultFu, 0);
    EXPECT_EQ(r.yakuCount, 0);
    EXPECT_TRUE(r.ownYakuList.empty());
    // The refused non-dealer pays 8000: 2000 to each other non-dealer and 4000 to the dealer at
    // position 3; from 25000 each this leaves 17000, 27000, 27000 and 29000.
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{-8000, 2000, 2000, 4000}));
    EXPECT_EQ(r.score, (std::array<int, 4>{17000, 27000, 27000, 29000}));
    EXPECT_EQ(evaluateWin(toWinContext(with(plain, [](WinSpec& s) { s.tsumo = true; }))).resultKind,
              2);
    // The same hand by tsumo on the last wall tile has a yaku.
    r = evaluateWin(toWinContext(with(plain, [](WinSpec& s) {
        s.tsumo = true;
        s.lastTile = true;
    })));
    EXPECT_EQ(r.resultKind, 1);
    EXPECT_EQ(yakuOnly(r), (std::vector<int>{46}));
    EXPECT_EQ(r.resultFu, 30);  // 20 + honour pon 4 + single wait 2 + tsumo 2
    // 1 han 30 fu by tsumo: each non-dealer pays 300 and the dealer 500, 1100 in all.
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{1100, -300, -300, -500}));

    // A ron before the own first discard whose only yaku would be that.
    const WinSpec first = with(ron({1, 2, 3, 14, 15, 16, 22, 23, 24, 7, 9, 33, 33}, 8),
                               [](WinSpec& s) { s.firstTurn = true; });
    // firstTurn gives its yakuman only by tsumo, as the heavenly hand case shows; by ron it adds
    // nothing and the hand is refused.
    EXPECT_EQ(evaluateWin(toWinContext(first)).resultKind, 2);

    // A dealer's false win costs 12000.
    r = evaluateWin(toWinContext(with(plain, [](WinSpec& s) { s.seatWind = 0; })));
    // As dealer the false win costs 4000 from each of the three others.
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{-12000, 4000, 4000, 4000}));

    // Not complete at all.
    r = evaluateWin(toWinContext(ron({1, 2, 3, 14, 15, 16, 22, 23, 24, 7, 9, 33, 33}, 31)));
    // 31 completes no reading of this hand, so handShape is kShapeNone and the win is refused.
    EXPECT_EQ(r.handShape, kShapeNone);
    EXPECT_EQ(r.resultKind, 2);

    // Riichi waiting on 5 and 8 bamboo with 5 bamboo in the own river: ron refused, tsumo fine.
    const WinSpec riichi = with(ron(kPinfu, 28), [](WinSpec& s) {
        s.riichi = true;
        // The river holds 25, one of the waits 25 and 28, so ron on 28 is furiten (kind 6) with
        // the same 8000 penalty, while tsumo stays valid.
        s.river = {31, 25, 9};
    });
    r = evaluateWin(toWinContext(riichi));
    EXPECT_EQ(r.resultKind, 6);
    EXPECT_EQ(r.scoreChange[0], -8000);
    EXPECT_TRUE(
        evaluateWin(toWinContext(with(riichi, [](WinSpec& s) { s.tsumo = true; }))).valid());
    // A winning tile passed after the riichi.
    const WinSpec passed = with(ron(kPinfu, 28), [](WinSpec& s) {
        s.riichi = true;
        // afterRiichi lists tiles passed since riichi; 25 among them makes the ron furiten, while
        // {3} alone leaves it valid.
        s.afterRiichi = {25, 3};
    });
    EXPECT_EQ(evaluateWin(toWinContext(passed)).resultKind, 6);
    EXPECT_TRUE(
        evaluateWin(toWinContext(with(passed, [](WinSpec& s) { s.afterRiichi = {3}; }))).valid());
}

TEST(EvaluateWin, FirstReadingWithMostHanWinsRegardlessOfFu) {
    // 111222333 + 78 + 55: three double runs with pinfu and tsumo (3 han, 20 fu) ties with
    // three concealed triplets and tsumo (3 han, 40 fu); the first reading stays.
    const WinResult r =
        evaluateWin(toWinContext(tsumo({1, 1, 1, 2, 2, 2, 3, 3, 3, 17, 18, 25, 25}, 19)));
    EXPECT_EQ(r.bestReading, 0);
    EXPECT_EQ(r.resultHan, 3);
    EXPECT_EQ(r.resultFu, 20);
    // ownYakuList ends with 255 after tsumo, pinfu and 41, and yakuCount counts that entry too,
    // giving 4; 20 fu is the pinfu tsumo value.
    EXPECT_EQ(r.ownYakuList, (std::vector<int>{38, 39, 41, 255}));
    EXPECT_EQ(r.yakuCount, 4);
    // The later reading wins when it has more han: a closed-wait ron gives the runs reading
    // only the double run (1 han), the triplets reading three concealed triplets (2 han).
    const WinResult f =
        evaluateWin(toWinContext(ron({1, 1, 1, 2, 2, 2, 3, 3, 3, 17, 19, 25, 25}, 18)));
    // yakuOnly shows only 16: the chosen triplets reading keeps no run-based yaku from reading 0.
    EXPECT_EQ(f.bestReading, 1);
    EXPECT_EQ(yakuOnly(f), (std::vector<int>{16}));
    EXPECT_EQ(f.resultFu, 50);  // 20 + 8 + 4 + 4 + closed wait 2 + concealed ron 10
}

}  // namespace
}  // namespace quillor
