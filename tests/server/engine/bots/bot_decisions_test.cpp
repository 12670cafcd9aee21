// Positions with a known right answer, and what the strongest bot does in them.

#include <gtest/gtest.h>

#include "bot_view_builder.h"
#include "server/engine/bots/brains.h"
#include "server/engine/bots/strong_brain.h"

namespace quillor::engine::bots {
namespace {

using testing::ViewBuilder;

SeatAction turn(const BotView& v, bool mayRiichi = true) {
    StrongBrain brain(styleFor(kStrongest), nullptr);
    TurnOffer offer;
    offer.mayRiichi = mayRiichi && v.closed();
    return brain.onTurn(v, offer);
}

SeatAction call(const BotView& v, const CallOffer& offer) {
    StrongBrain brain(styleFor(kStrongest), nullptr);
    return brain.onCall(v, offer);
}

// Seat 1 declared riichi with its sixth discard; it cannot win on 東 白 9p 4m 2p 5s 北, nor on 5m
// and 3s (seat 2), 6p (seat 3) passed after it.
ViewBuilder facingRiichi(PaiList hand, int drawn) {
    hand.push_back(drawn);
    return ViewBuilder(hand, drawn)
        .river(1, {31, 41, 19, 4, 12, 25, 37}, 5)
        .river(2, {33, 1, 28, 17, 43, 5, 23})
        .river(3, {35, 45, 9, 21, 18, 16})
        .river(0, {31, 43, 11, 29, 35, 45})
        .left(34);
}

TEST(BotDecisions, FoldsABadHandOntoGenbutsuAndPushesAStrongTenpai) {
    struct Case {
        const char* what;
        BotView view;
        std::vector<int> expected;  // any of these discards
    };
    const std::vector<Case> cases = {
        // Three steps from tenpai with no value: a tile the riichi player cannot win on goes
        // (4m and 白 it threw, 6p passed after its riichi, the last 西).
        {"a bad shape folds onto genbutsu",
         facingRiichi({3, 4, 7, 13, 16, 18, 22, 26, 27, 33, 35, 41, 43}, 15).build(),
         {4, 16, 35, 41}},
        // Tenpai with three dora and a two-sided wait: the dangerous 6m or 9m goes and the hand
        // stays tenpai; folding would break the 白 pair.
        {"a strong tenpai pushes",
         facingRiichi({2, 3, 4, 6, 7, 8, 15, 15, 15, 22, 23, 41, 41}, 9).dora({14}).build(),
         {6, 9}},
    };
    for (const Case& c : cases) {
        const SeatAction a = turn(c.view);
        EXPECT_TRUE(a.kind == ActionKind::Discard || a.kind == ActionKind::Riichi) << c.what;
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), a.tile), c.expected.end())
            << c.what << ": discarded " << a.tile;
    }
}

TEST(BotDecisions, KeepsTheDoraAmongEqualTiles) {
    // Isolated 1m and 9p, otherwise the same hand; 9p is dora, then 1m is.
    const PaiList hand = {1, 19, 3, 4, 12, 13, 14, 23, 24, 25, 27, 28, 33, 33};
    EXPECT_EQ(turn(ViewBuilder(hand).dora({18}).build()).tile, 1);
    EXPECT_EQ(turn(ViewBuilder(hand).dora({9}).build()).tile, 19);
}

TEST(BotDecisions, RiichiOrDamaByWhatEachIsWorth) {
    struct Case {
        const char* what;
        PaiList hand;
        int drawn;
        int dora;
        ActionKind expected;
    };
    const Case cases[] = {
        // No yaku but a two-sided wait early: only riichi wins on a discard.
        {"no yaku: riichi",
         {2, 3, 4, 6, 7, 8, 11, 12, 13, 17, 18, 29, 29},
         33,
         45,
         ActionKind::Riichi},
        // A full flush waiting on 4 kinds is a haneman already: riichi adds almost nothing.
        {"a full flush stays dama",
         {11, 11, 11, 12, 13, 14, 15, 16, 17, 18, 18, 19, 19},
         33,
         45,
         ActionKind::Discard},
    };
    for (const Case& c : cases) {
        PaiList hand = c.hand;
        hand.push_back(c.drawn);
        const SeatAction a = turn(ViewBuilder(hand, c.drawn).dora({c.dora}).left(50).build());
        EXPECT_EQ(a.tile, c.drawn) << c.what;
        EXPECT_EQ(a.kind, c.expected) << c.what;
    }
}

TEST(BotDecisions, CallsThatMakeAYakuAndNotThoseThatLeaveNone) {
    struct Case {
        const char* what;
        PaiList hand;
        CallOffer offer;
        ActionKind expected;
    };
    auto pon = [](int tile) {
        CallOffer o;
        o.tile = tile;
        o.from = 3;
        o.mayPon = true;
        return o;
    };
    auto chi = [](int tile, PaiList lows) {
        CallOffer o;
        o.tile = tile;
        o.from = 3;
        o.chiLows = std::move(lows);
        return o;
    };
    const std::vector<Case> cases = {
        {"a pon of a dragon pair: a yaku at once",
         {41, 41, 2, 3, 5, 6, 13, 14, 22, 24, 27, 28, 33},
         pon(41),
         ActionKind::Pon},
        {"a chi to tenpai in an open hand of simples",
         {3, 4, 6, 7, 13, 14, 15, 23, 23, 18},
         chi(5, {3, 5}),
         ActionKind::Chi},
        {"a pon of a plain terminal in a hand of terminals and honours: no yaku left",
         {9, 9, 1, 2, 11, 19, 21, 22, 29, 31, 35, 37, 17},
         pon(9),
         ActionKind::Pass},
        {"a chi that leaves terminals and no value tile",
         {1, 2, 11, 19, 21, 29, 29, 31, 33, 35, 37, 17, 18},
         chi(3, {1}),
         ActionKind::Pass},
    };
    for (const Case& c : cases) {
        ViewBuilder view(c.hand);
        if (c.hand.size() == 10) view.meld(0, MeldKind::Pon, {26, 26, 26}, 26, 2);
        const SeatAction a = call(view.left(50).build(), c.offer);
        EXPECT_EQ(a.kind, c.expected) << c.what;
    }
}

TEST(BotDecisions, EveryStrengthTakesAWinAndAnswersWithinTheRules) {
    // 234m 567p 345s 66s 78m waiting on 6m/9m; the 6m is offered and drawn.
    const PaiList hand = {2, 3, 4, 7, 8, 15, 16, 17, 23, 24, 25, 26, 26};
    for (int strength = 0; strength <= kStrongest; ++strength) {
        BrainSettings settings;
        settings.strength = strength;
        settings.seed = 1;
        auto brain = makeBrain(settings);
        CallOffer offer;
        offer.tile = 6;
        offer.from = 1;
        offer.mayRon = true;
        EXPECT_EQ(brain->onCall(ViewBuilder(hand).build(), offer).kind, ActionKind::Ron)
            << strength;
        PaiList drawn = hand;
        drawn.push_back(6);
        TurnOffer turnOffer;
        turnOffer.mayTsumo = true;
        EXPECT_EQ(brain->onTurn(ViewBuilder(drawn, 6).build(), turnOffer).kind, ActionKind::Tsumo)
            << strength;
    }
}

}  // namespace
}  // namespace quillor::engine::bots
