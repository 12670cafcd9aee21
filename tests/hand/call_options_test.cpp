#include "hand/call_options.h"

#include <gtest/gtest.h>

namespace quillor {
namespace {

// Own seat 2 (mySeatNo 3): seat 1 plays just before us, seat 0 sits opposite, seat 3 after us.
constexpr int kLeft = 1, kOpposite = 0, kSelf = 2;

CallContext discardBy(int seat, int tile, PaiList hand) {
    CallContext ctx;
    ctx.mySeatNo = 3;
    ctx.turn = {tile, seat};
    ctx.hand = std::move(hand);
    ctx.wallDrawn = 30;
    return ctx;
}

TEST(CallOptions, ChiVariantsFromTheLeftOnly) {
    CallContext ctx = discardBy(kLeft, 13, {11, 12, 13, 14, 15, 31, 0, 0});
    CallOptions o = findCallOptions(ctx);
    EXPECT_TRUE(o.callOptions[kOptionChi]);
    EXPECT_EQ(o.chiOptions, (std::array<int, 3>{11, 12, 13}));
    EXPECT_EQ(o.chiPair[0], (std::array<int, 3>{11, 12, 14}));
    EXPECT_EQ(o.chiPair[1], (std::array<int, 3>{12, 14, 15}));
    EXPECT_FALSE(o.callOptions[kOptionPon]);  // one copy of 13 only
    EXPECT_EQ(o.myHandCount, 6);

    ctx = discardBy(kOpposite, 13, {11, 12, 13, 13, 14, 15});
    o = findCallOptions(ctx);
    EXPECT_FALSE(o.callOptions[kOptionChi]);
    EXPECT_TRUE(o.callOptions[kOptionPon]);

    // Only one variant: the others' tiles are missing; the stale entries of an earlier call go.
    ctx = discardBy(kLeft, 13, {14, 15, 33});
    findCallOptions(ctx, o);
    EXPECT_EQ(o.chiOptions, (std::array<int, 3>{0, 0, 13}));
    EXPECT_FALSE(o.callOptions[kOptionPon]);

    ctx = discardBy(kLeft, 31, {33, 35, 1});
    EXPECT_FALSE(findCallOptions(ctx).callOptions[kOptionChi]);
    ctx = discardBy(kLeft, 9, {8, 11, 12});  // 8 9 11 and 9 11 12 are no runs
    EXPECT_FALSE(findCallOptions(ctx).callOptions[kOptionChi]);
}

TEST(CallOptions, OpenKanAndRiichiBlocksOpenCalls) {
    CallContext ctx = discardBy(kOpposite, 5, {5, 5, 5, 6, 7, 21});
    CallOptions o = findCallOptions(ctx);
    EXPECT_TRUE(o.callOptions[kOptionPon]);
    EXPECT_TRUE(o.callOptions[kOptionKan]);
    EXPECT_EQ(o.kanOptions[0], 105);
    EXPECT_EQ(o.kanOptionCount, 1);

    ctx = discardBy(kLeft, 5, {3, 4, 5, 5, 5, 6, 7});
    ctx.inReach = true;
    o = findCallOptions(ctx);
    EXPECT_FALSE(o.callOptions[kOptionChi] || o.callOptions[kOptionPon] ||
                 o.callOptions[kOptionKan]);
    EXPECT_EQ(o.kanOptionCount, 0);
}

TEST(CallOptions, OwnTurnConcealedAndAddedKans) {
    CallContext ctx = discardBy(kSelf, 24, {1, 2, 3, 24, 24, 24, 31, 31});
    ctx.ponCount = 1;
    ctx.ponTile = {41};
    CallOptions o = findCallOptions(ctx);
    EXPECT_EQ(o.myHandPlus, (PaiList{1, 2, 3, 24, 24, 24, 24, 31, 31}));
    EXPECT_TRUE(o.callOptions[kOptionKan]);
    EXPECT_EQ(o.kanOptions, (std::array<int, 4>{24, 0, 0, 0}));
    EXPECT_EQ(o.kanOptionCount, 1);

    // The fourth tile of an own pon held in hand, plus a drawn one for a second pon.
    ctx = discardBy(kSelf, 31, {5, 6, 7, 41, 45});
    ctx.ponCount = 2;
    ctx.ponTile = {31, 41};
    o = findCallOptions(ctx);
    EXPECT_EQ(o.kanOptions, (std::array<int, 4>{231, 241, 0, 0}));
    EXPECT_EQ(o.kanOptionCount, 2);
    EXPECT_FALSE(o.callOptions[kOptionPon]);  // no pon on the own draw

    ctx.inReach = true;  // no added kan in riichi
    EXPECT_FALSE(findCallOptions(ctx).callOptions[kOptionKan]);
}

TEST(CallOptions, RiichiConcealedKanOnlyWhenWaitsStay) {
    // 123 456 789 characters, 3444 bamboo: waits 2, 3, 5 bamboo. The kan would leave only 3.
    CallContext ctx = discardBy(kSelf, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 23, 24, 24, 24});
    ctx.inReach = true;
    const TenpaiResult t = updateTenpai(ctx.hand);
    EXPECT_EQ(t.tenpaiWaits, (std::array<int, 13>{22, 23, 25}));
    ctx.tenpaiFlag = t.tenpaiFlag;
    ctx.tenpaiWaits = t.tenpaiWaits;
    CallOptions o = findCallOptions(ctx);
    EXPECT_FALSE(o.callOptions[kOptionKan]);
    EXPECT_EQ(o.kanOptionCount, 0);

    // Without known waits the candidate stays.
    ctx.tenpaiFlag = false;
    EXPECT_TRUE(findCallOptions(ctx).callOptions[kOptionKan]);

    // 123 456 characters, 666 circles, 23 bamboo, 99 bamboo: waits 1 and 4 bamboo; kan allowed.
    ctx = discardBy(kSelf, 16, {1, 2, 3, 4, 5, 6, 16, 16, 16, 22, 23, 29, 29});
    ctx.inReach = true;
    const TenpaiResult t2 = updateTenpai(ctx.hand);
    EXPECT_EQ(t2.tenpaiWaits, (std::array<int, 13>{21, 24}));
    ctx.tenpaiFlag = t2.tenpaiFlag;
    ctx.tenpaiWaits = t2.tenpaiWaits;
    o = findCallOptions(ctx);
    EXPECT_TRUE(o.callOptions[kOptionKan]);
    EXPECT_EQ(o.kanOptions, (std::array<int, 4>{16, 0, 0, 0}));
}

TEST(CallOptions, LastTileNoCallsSwitchAndWatchers) {
    const PaiList tenpai = {1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 31, 41, 41};
    CallContext ctx = discardBy(kLeft, 41, tenpai);
    ctx.wallDrawn = 70;
    CallOptions o = findCallOptions(ctx);
    EXPECT_TRUE(o.callOptions[kOptionWin]);  // ron without any yaku check
    EXPECT_FALSE(o.callOptions[kOptionPon] || o.callOptions[kOptionChi]);

    ctx = discardBy(kSelf, 5, {5, 5, 5, 1, 2});
    ctx.wallDrawn = 70;
    EXPECT_FALSE(findCallOptions(ctx).callOptions[kOptionKan]);

    // Calls switched off: no pon on a discard, but the own concealed kan is still offered.
    ctx = discardBy(kOpposite, 41, tenpai);
    ctx.tableCallsAllowed = false;
    o = findCallOptions(ctx);
    EXPECT_FALSE(o.callOptions[kOptionPon]);
    EXPECT_TRUE(o.callOptions[kOptionWin]);
    ctx = discardBy(kSelf, 5, {5, 5, 5, 1, 2});
    ctx.tableCallsAllowed = false;
    EXPECT_TRUE(findCallOptions(ctx).callOptions[kOptionKan]);

    // A watcher's options are left as they were.
    CallOptions kept;
    kept.callOptions[kOptionPon] = true;
    kept.kanOptionCount = 3;
    ctx = discardBy(kOpposite, 41, tenpai);
    ctx.tableMode = 2;
    findCallOptions(ctx, kept);
    EXPECT_TRUE(kept.callOptions[kOptionPon]);
    EXPECT_EQ(kept.kanOptionCount, 3);
    ctx.tableMode = 1;
    ctx.tableState = 4;
    findCallOptions(ctx, kept);
    EXPECT_EQ(kept.kanOptionCount, 3);
}

TEST(CallOptions, TenpaiFromPaddedHand) {
    TenpaiResult t = updateTenpai({1, 2, 14, 15, 16, 27, 27, 27, 31, 31, 41, 41, 41, 0});
    EXPECT_TRUE(t.tenpaiFlag);
    EXPECT_EQ(t.tenpaiWaits, (std::array<int, 13>{3}));
    t = updateTenpai({1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37});
    EXPECT_FALSE(t.tenpaiFlag);
    EXPECT_EQ(t.tenpaiWaits, (std::array<int, 13>{}));
    // Entries after the first 0 are ignored.
    t = updateTenpai({45, 0, 1, 2});
    EXPECT_EQ(t.tenpaiWaits, (std::array<int, 13>{45}));
}

TEST(Furiten, OwnRiverAndPassedWinningTile) {
    // Waits 1 and 4 bamboo; 4 bamboo lies in the own river (claimed by a call: stored + 100).
    CallContext ctx = discardBy(kLeft, 21, {1, 2, 3, 4, 5, 6, 16, 16, 16, 22, 23, 29, 29});
    ctx.tenpaiWaits = {21, 24};
    ctx.tenpaiFlag = true;
    ctx.river = {33, 124, 9};
    EXPECT_TRUE(isFuriten(ctx));
    ctx.turn.seat = kSelf;  // a tsumo is never furiten
    EXPECT_FALSE(isFuriten(ctx));

    ctx = discardBy(kLeft, 21, {});
    ctx.tenpaiWaits = {21, 24};
    ctx.river = {33, 9};
    EXPECT_FALSE(isFuriten(ctx));
    ctx.river = {21};  // the tile itself
    EXPECT_TRUE(isFuriten(ctx));

    // After the own riichi a winning tile went past: the claimed tile is the second wait tile.
    ctx.river = {33, 9};
    ctx.reachPos[kSelf] = 2;
    ctx.inReach = true;
    ctx.afterReachTiles = {5, 21};
    EXPECT_FALSE(isFuriten(ctx));
    ctx.afterReachTiles = {24, 5, 21};
    EXPECT_TRUE(isFuriten(ctx));
    ctx.reachPos[kSelf] = 0;  // the passed-tile rule needs the own riichi
    EXPECT_FALSE(isFuriten(ctx));
}

}  // namespace
}  // namespace quillor
