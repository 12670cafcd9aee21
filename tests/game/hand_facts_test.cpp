/*
 * Checks that callContextOf copies the own seat's hand, river, pon and riichi facts out of the
 * table records, and that the call options found from that context are written back into the
 * records and cleared when the table forbids calls.
 */
#include "game/hand_facts.h"

#include <gtest/gtest.h>

namespace quillor {
namespace {

// Own seat 3 (index 2) holds two 5s; seat 0 has just discarded a 5.
GameRecords tableWithDiscard() {
    GameRecords game;
    game.mySeatNo = 3;
    game.posSeat = {2, 3, 0, 1};
    game.hand[2] = {1, 2, 3, 5, 5, 11, 12, 13, 21, 22, 23, 31, 37};
    game.river[2] = {45, 141, 7};
    game.riverCount[2] = 3;
    game.ponCount[2] = 1;
    game.ponTile[2] = {9, 0, 0, 0};
    game.reachPos = {4, 0, 0, 0};
    // afterReachCount says two tiles are recorded, and the context's list holds exactly those two,
    // {8, 5}.
    game.afterReachTiles[0] = 8;
    game.afterReachTiles[1] = 5;
    game.afterReachCount = 2;
    game.turn.seat = 0;
    game.turn.tile = 5;
    game.wallDrawn = 20;
    return game;
}

TEST(HandFacts, CallContextCarriesTheOwnSeat) {
    const CallContext ctx = callContextOf(tableWithDiscard());
    EXPECT_EQ(ctx.mySeatNo, 3);
    EXPECT_EQ(ctx.turn.seat, 0);
    EXPECT_EQ(ctx.turn.tile, 5);
    // The hand and river come from index 2, the own seat's slot in the records.
    EXPECT_EQ(ctx.hand, (PaiList{1, 2, 3, 5, 5, 11, 12, 13, 21, 22, 23, 31, 37}));
    EXPECT_EQ(ctx.river, (PaiList{45, 141, 7}));
    EXPECT_EQ(ctx.afterReachTiles, (PaiList{8, 5}));
    EXPECT_EQ(ctx.ponCount, 1);
    EXPECT_EQ(ctx.ponTile[0], 9);
    EXPECT_EQ(ctx.reachPos[0], 4);
    EXPECT_EQ(ctx.wallDrawn, 20);
}

TEST(HandFacts, OptionsOfTheAnalysisLandInTheRecords) {
    GameRecords game = tableWithDiscard();
    storeCallOptions(game, findCallOptions(callContextOf(game)));
    EXPECT_TRUE(game.callOptions[1]);   // pon of the 5
    EXPECT_FALSE(game.callOptions[0]);  // seat 0 is not the own left neighbour
    EXPECT_FALSE(game.callOptions[3]);

    // Running the analysis again with calls forbidden overwrites the pon option stored by the
    // first pass.
    game.tableCallsAllowed = false;
    storeCallOptions(game, findCallOptions(callContextOf(game)));
    EXPECT_FALSE(game.callOptions[1]);
}

}  // namespace
}  // namespace quillor
