// The bots' judgements one by one: wait reading, threat, win chance and hand value.

#include <gtest/gtest.h>

#include "bot_view_builder.h"
#include "server/engine/bots/danger.h"
#include "server/engine/bots/hand_value.h"
#include "server/engine/bots/placement.h"
#include "server/engine/bots/seen.h"
#include "server/engine/bots/win_chance.h"

namespace quillor::engine::bots {
namespace {

using testing::ViewBuilder;

double hitOf(const BotView& v, int opponent, int tile) {
    std::array<bool, 34> dora{};
    const KindChances hit = waitChances(furitenKinds(v, opponent), unseenKinds(v), dora);
    return hit[static_cast<std::size_t>(kindIndex(tile))];
}

// Seat 1 declared riichi on its sixth discard; we hold a spread of tiles.
BotView riichiTable(PaiList hand = {9, 11, 12, 13, 21, 22, 23, 27, 27, 35, 35, 41, 43},
                    PaiList river = {31, 41, 19, 4, 12, 25, 33}) {
    return ViewBuilder(hand).river(1, river, 5).river(2, {37, 1, 28, 3, 41, 43, 6}).build();
}

TEST(WaitReading, OrdersTilesAsGenbutsuSujiKabeAndLiveHonoursDo) {
    const BotView v = riichiTable();
    struct Case {
        const char* what;
        int safer;
        int riskier;
    };
    // Seat 1 cannot win on 1z 5z 9p 4m 2p 5s 3z, nor on 7z and 6m passed after its riichi.
    const Case cases[] = {
        {"suji terminal against a plain terminal", 1, 29},  // 4m out: 1m is suji
        {"suji 7 against a plain 6", 7, 26},                // 4m out: 7m is suji
        {"half suji 5 against a plain 5", 15, 5},           // 2p out, 8p not
        {"an honour seen twice against one seen once", 35, 37},
    };
    for (const Case& c : cases)
        EXPECT_LT(hitOf(v, 1, c.safer), hitOf(v, 1, c.riskier)) << c.what;
    EXPECT_EQ(hitOf(v, 1, 4), 0) << "genbutsu";
    EXPECT_EQ(hitOf(v, 1, 6), 0) << "passed after the riichi";
    EXPECT_GT(hitOf(v, 1, 3), 0) << "passed before the riichi";
}

TEST(WaitReading, NoChanceAndOneChanceLowerTheTilesBehindThem) {
    // Every 8p is visible: 9p can only be a pair or a single wait.
    const BotView wall = ViewBuilder({18, 18, 18, 2, 3, 4, 21, 22, 23, 25, 26, 31, 31})
                             .river(1, {31, 41, 1, 33, 18}, 4)
                             .build();
    const BotView open = ViewBuilder({2, 3, 4, 21, 22, 23, 25, 26, 31, 31, 33, 35, 37})
                             .river(1, {31, 41, 1, 33, 11}, 4)
                             .build();
    EXPECT_LT(hitOf(wall, 1, 19), 0.5 * hitOf(open, 1, 19));
    // Three 7s seen: a two-sided 78 or 67 wait is a one-chance.
    const BotView one = ViewBuilder({17, 17, 17, 2, 3, 4, 21, 22, 23, 25, 26, 31, 31})
                            .river(1, {31, 41, 1, 33, 11}, 4)
                            .build();
    EXPECT_LT(hitOf(one, 1, 19), hitOf(open, 1, 19));
    EXPECT_LT(hitOf(one, 1, 16), hitOf(open, 1, 16));
}

TEST(Threats, RiichiWaitsAndOpenHandsThreatenMoreAsTheHandGoesOn) {
    BotView v = ViewBuilder({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14})
                    .river(1, {31, 33, 1, 9, 11, 19}, 5)
                    .river(2, {31, 33})
                    .river(3, {31, 33, 1, 9, 11, 19, 21, 29, 35, 37, 41, 43})
                    .meld(3, MeldKind::Pon, {45, 45, 45}, 45, 2)
                    .meld(3, MeldKind::Chi, {22, 23, 24}, 22, 2)
                    .meld(3, MeldKind::Pon, {27, 27, 27}, 27, 1)
                    .build();
    EXPECT_EQ(tenpaiChance(v, 1), 1.0);
    EXPECT_LT(tenpaiChance(v, 2), 0.1);
    EXPECT_GT(tenpaiChance(v, 3), 0.6);
    const KindCounts unseen = unseenKinds(v);
    // The dealer's riichi costs more than a non-dealer's.
    v.dealer = 1;
    const double dealer = dealInCost(v, 1, unseen);
    v.dealer = 0;
    EXPECT_GT(dealer, dealInCost(v, 1, unseen) * 1.3);
    // Shown dora raise the price of an open hand.
    const double plain = dealInCost(v, 3, unseen);
    v.doraIndicators = {26};
    EXPECT_GT(dealInCost(v, 3, unseen), plain + 1500);
}

TEST(WinChance, GrowsWithWaitsAndTurnsAndShrinksWithDistance) {
    const std::array<double, kSteps> later = {0, 0.25, 0.35, 0.45, 0.5, 0.5, 0.5};
    const Race race{10, 0.03};
    EXPECT_EQ(winChance(-1, 0, later, 0, race), 1.0);
    EXPECT_EQ(winChance(0, 0, later, 0.1, Race{0, 0.03}), 0.0);
    EXPECT_GT(winChance(0, 0, later, 0.15, race), winChance(0, 0, later, 0.05, race));
    EXPECT_GT(winChance(0, 0, later, 0.1, race), winChance(1, 0.3, later, 0.1, race));
    EXPECT_GT(winChance(1, 0.3, later, 0.1, race), winChance(1, 0.1, later, 0.1, race));
    EXPECT_GT(winChance(1, 0.3, later, 0.1, race), winChance(2, 0.6, later, 0.1, race));
    EXPECT_GT(winChance(1, 0.3, later, 0.1, race), winChance(1, 0.3, later, 0.1, Race{10, 0.2}));
    const double p = winChance(0, 0, later, 0.1, Race{1, 0});
    EXPECT_DOUBLE_EQ(p, 0.1);
}

TEST(HandValue, WinsAreValuedAsTheTableWouldPayThem) {
    // 234m 567p 345s 66s 78m: tanyao and pinfu on 6m, pinfu alone on 9m.
    const PaiList hand = {2, 3, 4, 7, 8, 15, 16, 17, 23, 24, 25, 26, 26};
    const BotView v = ViewBuilder(hand).build();
    struct Case {
        int tile;
        bool riichi;
        int ron;
        int tsumo;
    };
    const Case cases[] = {
        {6, false, 2000, 2700},  // 2 han 30 fu; tsumo 3 han 20 fu
        {9, false, 1000, 1500},  // pinfu; tsumo 2 han 20 fu
        {6, true, 3900, 5200},   // riichi on top
    };
    for (const Case& c : cases) {
        const WinGain g = winGain(v, {}, hand, c.tile, c.riichi);
        EXPECT_EQ(g.ron, c.ron) << c.tile << (c.riichi ? " riichi" : "");
        EXPECT_EQ(g.tsumo, c.tsumo) << c.tile << (c.riichi ? " riichi" : "");
    }
    // Open, the 9m win has no yaku at all.
    const std::vector<Meld> chi = {{MeldKind::Chi, {2, 3, 4}, 2, 3}};
    const PaiList rest = {7, 8, 15, 16, 17, 23, 24, 25, 26, 26};
    EXPECT_EQ(winGain(v, chi, rest, 9, false).ron, 0);
    EXPECT_EQ(winGain(v, chi, rest, 6, false).ron, 1000);
}

TEST(HandValue, PointsForFractionalHanAndTheLimits) {
    EXPECT_EQ(pointsFor(1, false), 1000);
    EXPECT_EQ(pointsFor(3, false), 3900);
    EXPECT_EQ(pointsFor(2.5, false), 2950);
    EXPECT_EQ(pointsFor(5, false), 8000);
    EXPECT_EQ(pointsFor(6.5, false), 12000);
    EXPECT_EQ(pointsFor(4, true), 11550);
    EXPECT_EQ(pointsFor(0.2, false), 1000);
}

TEST(HandValue, YakuOutlookSeesSetsPairsSimplesAndOneSuit) {
    const BotView v = ViewBuilder({}).seat(0, 0).build();
    const KindCounts unseen = unseenKinds(v);
    struct Case {
        const char* what;
        PaiList tiles;
        std::vector<Meld> melds;
        bool sure;
        double minChance;
        double maxChance;
    };
    const std::vector<Case> cases = {
        {"a dragon triplet", {41, 41, 41, 2, 3, 4, 12, 13, 14, 22, 23}, {}, true, 1, 1},
        {"a pon of the own wind",
         {2, 3, 4, 12, 13, 14, 22, 23, 24, 28},
         {{MeldKind::Pon, {31, 31, 31}, 31, 2}},
         true,
         1,
         1},
        {"all simples",
         {2, 3, 4, 12, 13, 14, 22, 23, 26, 27},
         {{MeldKind::Chi, {16, 17, 18}, 16, 3}},
         false,
         0.8,
         1},
        {"one suit and honours",
         {1, 2, 3, 5, 6, 7, 8, 33, 33, 35},
         {{MeldKind::Pon, {9, 9, 9}, 9, 2}},
         false,
         0.8,
         1},
        {"terminals beside a chi of simples",
         {1, 9, 11, 19, 21, 22, 23, 35, 37, 29},
         {{MeldKind::Chi, {16, 17, 18}, 16, 3}},
         false,
         0,
         0.25},
    };
    for (const Case& c : cases) {
        PaiList sorted = c.tiles;
        const YakuOutlook o = yakuOutlook(v, countKinds(sorted), c.melds, unseen);
        EXPECT_EQ(o.yakuSure, c.sure) << c.what;
        EXPECT_GE(o.yakuChance, c.minChance) << c.what;
        EXPECT_LE(o.yakuChance, c.maxChance) << c.what;
    }
}

TEST(Placement, TheGameEndsAsTheTableEndsItAndPlacesDecideThere) {
    // South 4 (seat 3 deals), seat 0 leads seat 1 by 1000.
    const BotView last = ViewBuilder({}).round(1).scores({31000, 30000, 22000, 17000}).build();
    struct Case {
        const char* what;
        Scores scores;
        bool dealerKeeps;
        bool ends;
    };
    const Case cases[] = {
        {"the last hand passes", {31000, 30000, 22000, 17000}, false, true},
        {"the dealer keeps the deal, someone has 30000", {31000, 30000, 22000, 17000}, true, true},
        {"a score below zero", {41000, 30000, 30000, -1000}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameEndsAfter(last, c.scores, c.dealerKeeps), c.ends) << c.what;
    BotView east = last;
    east.roundWind = 0;
    east.dealer = 1;
    EXPECT_FALSE(gameEndsAfter(east, {31000, 30000, 22000, 17000}, false)) << "East 2";
    east.dealer = 3;
    EXPECT_TRUE(gameEndsAfter(east, {31000, 30000, 22000, 17000}, false)) << "East 4, 30000 held";
    EXPECT_FALSE(gameEndsAfter(east, {29000, 29000, 22000, 20000}, false)) << "on to South";

    // Dealing 2000 to the second costs the first place; winning 1000 from the third gains none.
    const double perPlace = 10000;
    EXPECT_NEAR(placeWorth(last, {-2000, 2000, 0, 0}, false, perPlace, 7000), -perPlace, 1);
    EXPECT_NEAR(placeWorth(last, {1000, 0, -1000, 0}, false, perPlace, 7000), 0, 1);
    // Early in the game a place is uncertain: points move the expected place smoothly.
    const BotView early = ViewBuilder({}).build();
    const double small = placeWorth(early, {1000, -1000, 0, 0}, false, perPlace, 7000);
    const double large = placeWorth(early, {8000, -8000, 0, 0}, false, perPlace, 7000);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, 5 * small);
    EXPECT_LT(large, perPlace * 3);
}

}  // namespace
}  // namespace quillor::engine::bots
