// The server's valuation: golden cases counted by hand the way players count a win.

#include "hand/official_win.h"

#include <gtest/gtest.h>

#include "../../bench/hand/corpus.h"
#include "hand/win_spec.h"
#include "win_spec_builders.h"

namespace quillor {
namespace {

using namespace test;

RuleOptions rules(YakumanStacking y, int pairFu, RenhouValue r) {
    return {y, pairFu, r};
}
const RuleOptions kDefault{};

struct Case {
    const char* name;
    WinSpec spec;
    RuleOptions options;
    TableFacts table;
    int resultKind;
    int han;
    int fu;
    std::vector<int> ownYakuList;  // yaku name indexes, 100 + dora, the limit label
    std::array<int, 4> scoreChange;
};

void expectCase(const Case& c) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(checkWinSpec(c.spec), "");
    const OfficialWin r = valueWin(toWinContext(c.spec), c.options, c.table);
    EXPECT_EQ(r.resultKind, c.resultKind);
    EXPECT_EQ(r.resultHan, c.han);
    EXPECT_EQ(r.resultFu, c.fu);
    EXPECT_EQ(r.ownYakuList, c.ownYakuList);
    EXPECT_EQ(r.yakuCount, static_cast<int>(c.ownYakuList.size()));
    EXPECT_EQ(r.scoreChange, c.scoreChange);
}

// The wins players reported as underpaid, with what they count.
TEST(ValueWin, TheReadingWorthMostIsPaid) {
    const std::vector<Case> cases = {
        // 123m 222m 555m 666m 11m: the 2m closes 1-3 as well as the 2m triplet. Read as the
        // closed wait, 三暗刻 counts: riichi, ippatsu, 三暗刻, 清一色 = 10 han, 20 + 10 + 3 x 4
        // + 2 = 44 -> 50 fu, a baiman. The triplet reading (8 han 40 fu) pays the same baiman,
        // so the han decide.
        {"1112223555666m+2m ron after riichi and ippatsu",
         with(hand({1, 1, 1, 2, 2, 2, 3, 5, 5, 5, 6, 6, 6}, 2, false),
              [](WinSpec& s) {
                  s.riichi = true;
                  s.ippatsu = true;
              }),
         kDefault,
         {},
         0,
         10,
         50,
         {16, 35, 37, 44, 53},
         {16000, 0, 0, -16000}},
        // 3s closes 1-2 (edge) or 33s: as the edge, 333s, 444s and South stay concealed.
        // Double South 2 + 河底 1 + 三暗刻 2 = 5 han: a mangan, not 3 han 50 fu (6400).
        {"77p12333444s222z+3s ron on the last tile",
         with(hand({17, 17, 21, 22, 23, 23, 23, 24, 24, 24, 33, 33, 33}, 23, false, 1),
              [](WinSpec& s) {
                  s.roundWind = 1;
                  s.lastTile = true;
              }),
         kDefault,
         {},
         0,
         5,
         50,
         {16, 19, 20, 47, 51},
         {8000, 0, 0, -8000}},
        // The 5s is the pair's or the two-sided 567s: riichi, tsumo, 平和, 断ヤオ九, dora 1 = 5
        // han 20 fu (mangan 8000) beats the single wait, 4 han 30 fu (7900).
        {"456m234p5566778s+5s tsumo after riichi",
         with(hand({4, 5, 6, 12, 13, 14, 25, 25, 26, 26, 27, 27, 28}, 25, true),
              [](WinSpec& s) {
                  s.riichi = true;
                  s.dora = {3};
              }),
         kDefault,
         {},
         1,
         5,
         20,
         {26, 35, 38, 39, 101, 51},
         {8000, -2000, -2000, -4000}},
        // Equal points and han: the single wait's 2 fu are shown. 999m concealed 8 + single 2
        // + tsumo 2 = 32 -> 40 fu; riichi, tsumo, three dora = 5 han.
        {"equal points and han: the reading with more fu",
         with(hand({9, 9, 9, 12, 13, 14, 25, 25, 26, 26, 27, 27, 28}, 25, true),
              [](WinSpec& s) {
                  s.riichi = true;
                  s.dora = {24};
              }),
         kDefault,
         {},
         1,
         5,
         40,
         {35, 38, 103, 51},
         {8000, -2000, -2000, -4000}},
        // 345p, 555z on the ron, 66z, kan of 7z, pon of 2z, as West in the East round:
        // 小三元 2 + 白 1 + 中 1 + 混一色 2 = 6 han, a haneman. Fu: 20 + dragon pair 2 +
        // 555z opened by the ron 4 + pon of South 4 + open kan of Red 16 = 46 -> 50.
        {"小三元 with the 役牌 of both dragon triplets",
         with(hand({13, 14, 15, 41, 41, 43, 43}, 41, false, 2, {pon(33), minkan(45)}),
              [](WinSpec& s) { s.ronFrom = 1; }),
         kDefault,
         {},
         0,
         6,
         50,
         {18, 21, 23, 34, 52},
         {12000, -12000, 0, 0}},
        // Two indicators name 5s: the pon of 5s is 3 dora for each. 断ヤオ九 + 6 dora = 7 han.
        {"a tile named by two indicators counts twice, melded too",
         with(hand({2, 3, 4, 15, 16, 17, 26, 27, 18, 18}, 28, false, 1, {pon(25)}),
              [](WinSpec& s) {
                  s.dora = {24, 24};
              }),
         kDefault,
         {},
         0,
         7,
         30,
         {26, 106, 52},
         {12000, 0, 0, -12000}},
        {"seven pairs of terminals and honours are 混老頭",
         hand({1, 1, 9, 9, 11, 11, 19, 19, 31, 31, 41, 41, 45}, 45, false),
         kDefault,
         {},
         0,
         4,
         25,
         {12, 14, 255},
         {6400, 0, 0, -6400}},
        // Three concealed kans of terminals: 20 + 3 x 32 + dragon pair 2 + closed wait 2 +
        // tsumo 2 = 122 fu, shown as 130. 三暗刻 + 三槓子 + tsumo = 5 han.
        {"122 fu are 130",
         hand({22, 24, 43, 43}, 23, true, 1, {ankan(1), ankan(9), ankan(19)}),
         kDefault,
         {},
         1,
         5,
         130,
         {16, 17, 38, 51},
         {8000, -2000, -2000, -4000}},
        // A replacement tile is no 海底摸月, even when the live wall is used up: 嶺上開花 +
        // tsumo = 2 han; 20 + concealed kan of West 32 + tsumo 2 = 54 -> 60 fu.
        {"嶺上開花 on the last tile without 海底摸月",
         with(hand({2, 3, 4, 15, 16, 17, 26, 27, 18, 18}, 28, true, 1, {ankan(35)}),
              [](WinSpec& s) {
                  s.rinshan = true;
                  s.lastTile = true;
              }),
         kDefault,
         {},
         1,
         2,
         60,
         {24, 38, 255},
         {4000, -1000, -1000, -2000}},
        // A ron on an added kan: 搶槓 + 平和 = 2 han 30 fu, and no 河底撈魚 on the last tile.
        {"搶槓 on the tile of an added kan",
         with(hand({1, 2, 3, 15, 16, 17, 23, 24, 25, 26, 27, 19, 19}, 28, false),
              [](WinSpec& s) { s.lastTile = true; }),
         kDefault,
         {false, true},
         0,
         2,
         30,
         {25, 39, 255},
         {2000, 0, 0, -2000}},
        {"seven pairs are furiten too",
         with(hand({1, 1, 5, 5, 12, 12, 16, 16, 23, 23, 27, 27, 31}, 31, false),
              [](WinSpec& s) { s.river = {31}; }),
         kDefault,
         {},
         6,
         0,
         0,
         {},
         {-8000, 2000, 2000, 4000}},
        {"an open hand with only a plain wind pon has no yaku",
         hand({1, 2, 3, 14, 15, 16, 22, 23, 24, 9}, 9, false, 1, {pon(37)}),
         kDefault,
         {},
         2,
         0,
         0,
         {},
         {-8000, 2000, 2000, 4000}},
        {"天和 is the dealer's first tsumo",
         with(hand({1, 2, 3, 14, 15, 16, 22, 23, 24, 9, 9, 9, 18}, 18, true, 0),
              [](WinSpec& s) { s.firstTurn = true; }),
         kDefault,
         {},
         1,
         kYakuman,
         150,
         {0, 49},
         {48000, -16000, -16000, -16000}},
        {"地和 is a non-dealer's first tsumo",
         with(hand({1, 2, 3, 14, 15, 16, 22, 23, 24, 9, 9, 9, 18}, 18, true, 1),
              [](WinSpec& s) { s.firstTurn = true; }),
         kDefault,
         {},
         1,
         kYakuman,
         150,
         {1, 49},
         {32000, -8000, -8000, -16000}},
        // After a call the first tsumo is a plain 門前自摸: 20 + 999m 8 + single 2 + tsumo 2.
        {"no 天和 once somebody has called",
         with(hand({1, 2, 3, 14, 15, 16, 22, 23, 24, 9, 9, 9, 18}, 18, true, 0),
              [](WinSpec& s) { s.firstTurn = true; }),
         kDefault,
         {true},
         1,
         1,
         40,
         {38, 255},
         {2100, -700, -700, -700}},
    };
    for (const Case& c : cases)
        expectCase(c);
}

// 1-9m 234m 55m: 一気通貫, 平和, 清一色 = 9 han, a baiman on its own.
const PaiList kNineHan = {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 5, 5};
// 123m 456p 234s 999m and a single 8p: no yaku but 人和.
const PaiList kNoYaku = {1, 2, 3, 14, 15, 16, 22, 23, 24, 9, 9, 9, 18};

TEST(ValueWin, RuleOptions) {
    const WinSpec dragonsAndHonours =
        hand({41, 41, 41, 43, 43, 43, 45, 45, 45, 31, 31, 33, 33}, 33, false);
    // Dealer in the East round with an East pair, riichi: 20 + 10 + 999m 8 + pair 2 or 4.
    const WinSpec doubleEastPair =
        with(hand({9, 9, 9, 14, 15, 16, 22, 23, 24, 27, 28, 31, 31}, 29, false, 0),
             [](WinSpec& s) { s.riichi = true; });
    const WinSpec renhou = with(hand(kNoYaku, 18, false), [](WinSpec& s) { s.firstTurn = true; });
    const WinSpec renhouNineHan =
        with(hand(kNineHan, 4, false), [](WinSpec& s) { s.firstTurn = true; });
    using Y = YakumanStacking;
    using R = RenhouValue;
    const std::vector<Case> cases = {
        {"大三元 and 字一色 counted once",
         dragonsAndHonours,
         rules(Y::Once, 2, R::Yakuman),
         {},
         0,
         kYakuman,
         150,
         {8, 11, 49},
         {32000, 0, 0, -32000}},
        {"大三元 and 字一色 added up",
         dragonsAndHonours,
         rules(Y::Added, 2, R::Yakuman),
         {},
         0,
         kYakuman,
         150,
         {8, 11, 49},
         {64000, 0, 0, -64000}},
        {"double-wind pair 2 fu: 40 fu",
         doubleEastPair,
         rules(Y::Once, 2, R::Yakuman),
         {},
         0,
         1,
         40,
         {35, 255},
         {2000, 0, 0, -2000}},
        {"double-wind pair 4 fu: 42 -> 50 fu",
         doubleEastPair,
         rules(Y::Once, 4, R::Yakuman),
         {},
         0,
         1,
         50,
         {35, 255},
         {2400, 0, 0, -2400}},
        {"人和 not a yaku: refused",
         renhou,
         rules(Y::Once, 2, R::None),
         {},
         2,
         0,
         0,
         {},
         {-8000, 2000, 2000, 4000}},
        {"人和 as a mangan",
         renhou,
         rules(Y::Once, 2, R::Mangan),
         {},
         0,
         5,
         40,
         {1, 51},
         {8000, 0, 0, -8000}},
        {"人和 as a mangan is not raised by dora alone",
         with(renhou,
              [](WinSpec& s) {
                  s.dora = {8, 8};
              }),
         rules(Y::Once, 2, R::Mangan),
         {},
         0,
         5,
         40,
         {1, 51},
         {8000, 0, 0, -8000}},
        {"人和 as a mangan is not added to a baiman",
         renhouNineHan,
         rules(Y::Once, 2, R::Mangan),
         {},
         0,
         9,
         30,
         {31, 39, 44, 53},
         {16000, 0, 0, -16000}},
        {"人和 as a yakuman",
         renhou,
         rules(Y::Once, 2, R::Yakuman),
         {},
         0,
         kYakuman,
         150,
         {1, 49},
         {32000, 0, 0, -32000}},
        {"no 人和 once somebody has called",
         renhou,
         rules(Y::Once, 2, R::Yakuman),
         {true},
         2,
         0,
         0,
         {},
         {-8000, 2000, 2000, 4000}},
    };
    for (const Case& c : cases)
        expectCase(c);
    EXPECT_EQ(kDefault, rules(Y::Once, 2, R::Yakuman));
}

TEST(ValueWin, OptionNamesRoundTrip) {
    for (YakumanStacking v : {YakumanStacking::Once, YakumanStacking::Added})
        EXPECT_EQ(yakumanStackingNamed(nameOf(v)), v);
    for (RenhouValue v : {RenhouValue::None, RenhouValue::Mangan, RenhouValue::Yakuman})
        EXPECT_EQ(renhouValueNamed(nameOf(v)), v);
    EXPECT_EQ(yakumanStackingNamed("twice"), std::nullopt);
    EXPECT_EQ(renhouValueNamed(""), std::nullopt);
}

// On generated hands (no first turn, replacement tile or river, where the rules themselves
// differ) the server accepts every win the client accepts and never pays less. It also accepts
// wins whose only yaku lie in a reading the client does not take (平和 on a tile that is also
// the pair's, 三暗刻 on a tile that also closes a run).
TEST(ValueWin, NeverBelowTheClientsValuation) {
    int higher = 0, compared = 0, onlyServer = 0;
    for (const WinSpec& s : bench::winSpecs(20000, 24)) {
        const WinContext ctx = toWinContext(s);
        const WinResult client = evaluateWin(ctx);
        const OfficialWin server = valueWin(ctx);
        if (!client.valid()) {
            onlyServer += server.valid();
            continue;
        }
        ++compared;
        ASSERT_TRUE(server.valid()) << s.winTile;
        ASSERT_GE(server.scoreChange[0], client.scoreChange[0]) << s.winTile;
        higher += server.scoreChange[0] > client.scoreChange[0];
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(higher, 0);
    EXPECT_GT(onlyServer, 0);
}

}  // namespace
}  // namespace quillor
