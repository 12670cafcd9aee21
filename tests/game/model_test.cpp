/*
 * Exercises the table-record helpers of the game model: finding a seat by user id, placing seats
 * on screen for a player or a watcher, seat winds, resetting records between hands, and slot
 * operations on hands, melds and rivers. Each test builds GameRecords by hand, calls one helper
 * and checks both the fields it must change and those it must leave alone; resetTable's drawing
 * goes to a RecordingTableView whose call log is checked.
 */
#include "game/model.h"

#include <gtest/gtest.h>

#include "shell/session.h"
#include "support/recording_table_view.h"

namespace quillor {
namespace {

using Hand = std::array<int16_t, kHandSlots>;

GameRecords tableOf(const std::array<const char*, 4>& ids) {
    GameRecords game;
    for (int seat = 0; seat < kSeats; ++seat)
        game.userIdOf[seat] = ids[seat];
    return game;
}

// Seats come back one-based: "100" at index 0 gives 1, "0200" at index 1 parses to 200 and gives
// 2, "-7" at index 3 gives 4; 0 means no seat holds the id.
TEST(SeatOfUser, ComparesIdsAsNumbers) {
    GameRecords game = tableOf({"100", "0200", "", "-7"});
    EXPECT_EQ(seatOfUser(game, 100), 1);
    EXPECT_EQ(seatOfUser(game, 200), 2);
    EXPECT_EQ(seatOfUser(game, -7), 4);
    EXPECT_EQ(seatOfUser(game, 300), 0);
    // An empty seat is nobody, not user 0.
    EXPECT_EQ(seatOfUser(game, 0), 0);
}

// User "12" sits at index 2, so mySeatNo is 3 and posSeat lists seat indexes from the bottom round
// to the left, 2, 3, 0, 1, picking the ids 12, 13, 10 and 11; a seated player gets tableMode 1 and
// every handHidden flag cleared.
TEST(MapSeats, OwnSeatThreeIsShownAtTheBottom) {
    GameRecords game = tableOf({"10", "11", "12", "13"});
    game.handHidden = {1, 1, 1, 1};
    Session session;
    session.currentUser.userId = "12";
    mapSeats(game, session);
    EXPECT_EQ(game.mySeatNo, 3);
    EXPECT_EQ(game.posSeat, (std::array<int16_t, 4>{2, 3, 0, 1}));
    // Seat 3 at the right, seat 0 at the top, seat 1 at the left.
    EXPECT_EQ(game.downUserId, 12);
    EXPECT_EQ(game.rightUserId, 13);
    EXPECT_EQ(game.topUserId, 10);
    EXPECT_EQ(game.leftUserId, 11);
    EXPECT_EQ(game.handHidden, (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(game.tableMode, 1);
}

// An id not at the table makes the viewer a watcher: tableMode 2, index 0 at the bottom (mySeatNo
// 1 in one-based form), the identity posSeat, and handHidden left as given.
TEST(MapSeats, WatcherSeesTheTableFromSeatZero) {
    GameRecords game = tableOf({"10", "11", "12", "13"});
    game.mySeatNo = 3;
    game.handHidden = {1, 0, 1, 0};
    Session session;
    session.currentUser.userId = "99";
    mapSeats(game, session);
    EXPECT_EQ(game.mySeatNo, 1);
    EXPECT_EQ(game.tableMode, 2);
    EXPECT_EQ(game.posSeat, (std::array<int16_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(game.downUserId, 10);
    EXPECT_EQ(game.leftUserId, 13);
    EXPECT_EQ(game.handHidden, (std::array<int16_t, 4>{1, 0, 1, 0}));
}

// Only posSeat[0], here index 2, is shown; with tableState 4, the watching state that
// resetTableRecords keeps, the existing flags are not rewritten.
TEST(InitHandHidden, ShowsOnlyTheOwnHandUnlessWatching) {
    GameRecords game;
    game.posSeat = {2, 3, 0, 1};
    initHandHidden(game);
    EXPECT_EQ(game.handHidden, (std::array<int16_t, 4>{1, 1, 0, 1}));

    game.tableState = 4;
    game.handHidden = {0, 1, 0, 0};
    initHandHidden(game);
    EXPECT_EQ(game.handHidden, (std::array<int16_t, 4>{0, 1, 0, 0}));
}

// The argument is the dealer's seat index, which gets wind 1, and the winds count up around the
// table: dealer 3 gives index 3 wind 1, index 0 wind 2, index 1 wind 3, index 2 wind 4.
TEST(SeatWinds, FollowTheDealer) {
    GameRecords game;
    setSeatWinds(game, 1);
    EXPECT_EQ(game.seatWind, (std::array<int16_t, 4>{4, 1, 2, 3}));
    setSeatWinds(game, 3);
    EXPECT_EQ(game.seatWind, (std::array<int16_t, 4>{2, 3, 4, 1}));

    game.posSeat = {2, 3, 0, 1};
    setSeatWinds(game, 1);
    setMyWind(game);
    EXPECT_EQ(game.myWind, 1);  // seat 2 is South when seat 1 deals
}

TEST(ResetTable, ClearsTheHandButKeepsWhatCarriesOver) {
    GameRecords game;
    game.hand[1][0] = 5;
    game.river[2][3] = 7;
    game.riverCount = {1, 2, 3, 4};
    game.meldCount[0] = 2;
    game.ponTile[0][0] = 9;
    game.meldFrom[3][kFromKan][0] = 2;
    game.inReach[2] = true;
    game.scoreChange[0] = 8000;
    game.myActions = {7, 7};
    game.turnSeq = 12;
    game.leaverSeat = 2;
    game.resultKind = 10;
    game.tableOptions = {1, 1, 1, 1};
    game.actionPending = true;
    // Of the turn fields, drawTile (6) survives the reset while tile and userId return to 0.
    game.turn = {5, 6, 77, 1, 8};
    // Carried from hand to hand.
    game.score = {31000, 19000, 25000, 25000};
    game.honba = 2;
    game.dealerSeat = 3;
    game.doraInd = {4, 5};
    game.userIdOf[0] = "10";

    testing::RecordingTableView view;
    resetTable(game, view);

    EXPECT_EQ(game.hand[1][0], 0);
    EXPECT_EQ(game.river[2][3], 0);
    EXPECT_EQ(game.riverCount, (std::array<int16_t, 4>{}));
    EXPECT_EQ(game.meldCount[0], 0);
    EXPECT_EQ(game.ponTile[0][0], 0);
    EXPECT_EQ(game.meldFrom[3][kFromKan][0], 0);
    EXPECT_FALSE(game.inReach[2]);
    EXPECT_EQ(game.scoreChange[0], 0);
    EXPECT_TRUE(game.myActions.empty());
    EXPECT_EQ(game.turnSeq, -1);
    EXPECT_EQ(game.leaverSeat, -1);
    EXPECT_EQ(game.resultKind, 0);
    EXPECT_EQ(game.tableOptions, (std::array<int16_t, 4>{0, 1, 1, 1}));
    EXPECT_FALSE(game.actionPending);
    EXPECT_EQ(game.turn.tile, 0);
    EXPECT_EQ(game.turn.userId, 0);
    EXPECT_EQ(game.turn.drawTile, 6);

    EXPECT_EQ(game.score, (std::array<int32_t, 4>{31000, 19000, 25000, 25000}));
    EXPECT_EQ(game.honba, 2);
    EXPECT_EQ(game.dealerSeat, 3);
    EXPECT_EQ(game.doraInd, (std::vector<int16_t>{4, 5}));
    EXPECT_EQ(game.userIdOf[0], "10");

    // The view is cleared before anything is drawn, and the reset makes exactly 11 view calls, so
    // adding or dropping one breaks the count check.
    EXPECT_EQ(view.calls.front(), "clearTable");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(),
                        "setResultPlayerPlate:image/newImg/game/b_player.gif"),
              view.calls.end());
    EXPECT_EQ(view.calls.size(), 11u);
}

// The watching state 4 survives resetTableRecords; another state, such as 2, drops to 0.
TEST(ResetTable, KeepsWatchingButEndsOtherStates) {
    GameRecords game;
    game.tableState = 4;
    resetTableRecords(game);
    EXPECT_EQ(game.tableState, 4);
    game.tableState = 2;
    resetTableRecords(game);
    EXPECT_EQ(game.tableState, 0);
}

TEST(HandSlots, SortRemoveAndAdd) {
    GameRecords game;
    game.hand[0] = {45, 0, 3, 31, 0, 1, 19, 11, 0, 0, 0, 0, 0};
    game.hand[2] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    // sortHands orders tiles ascending and pushes the empty 0 slots to the end, so a lone 7 in the
    // last slot moves to slot 0.
    sortHands(game);
    EXPECT_EQ(game.hand[0], (Hand{1, 3, 11, 19, 31, 45, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game.hand[2], (Hand{7}));

    game.hand[1] = {5, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
    // removeFromHand takes out one copy and shifts the later slots left, leaving 0 in the last
    // slot.
    removeFromHand(game, 1, 5);
    EXPECT_EQ(game.hand[1], (Hand{5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 0}));
    removeFromHand(game, 1, 17);
    EXPECT_EQ(game.hand[1], (Hand{5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 0, 0}));
    // A tile the hand does not hold takes nothing away.
    removeFromHand(game, 1, 45);
    EXPECT_EQ(game.hand[1], (Hand{5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 0, 0}));

    // addToHand puts the tile at its sorted place and shifts the rest right into the first empty
    // slot: 1 goes to the front, 45 to slot 12.
    addToHand(game, 1, 1);
    EXPECT_EQ(game.hand[1], (Hand{1, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 0}));
    addToHand(game, 1, 45);
    EXPECT_EQ(game.hand[1], (Hand{1, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 45}));
    // A full hand takes nothing more, and a seat outside the table is no seat.
    addToHand(game, 1, 2);
    EXPECT_EQ(game.hand[1], (Hand{1, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 45}));
    // These calls carry no expectation; they only have to return for seats 4 and -1.
    addToHand(game, 4, 2);
    removeFromHand(game, -1, 2);
}

TEST(TakeDrawIntoHand, TsumogiriLeavesTheHand) {
    GameRecords game;
    const Hand before{1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 45, 45};
    game.hand[2] = before;
    game.turn.seat = 2;
    game.turn.tile = 9;
    game.turn.drawTile = 9;
    // The discard equals the drawn tile, so the drawn tile went straight to the river and the hand
    // is unchanged.
    takeDrawIntoHand(game);
    EXPECT_EQ(game.hand[2], before);
}

TEST(TakeDrawIntoHand, DrawnTileTakesTheDiscardedPlace) {
    GameRecords game;
    game.hand[2] = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 45, 45};
    game.turn.seat = 2;
    game.turn.tile = 45;     // discarded from the hand
    game.turn.drawTile = 4;  // drawn before
    // One 45 leaves and the drawn 4 is inserted in sorted order between 3 and 11.
    takeDrawIntoHand(game);
    EXPECT_EQ(game.hand[2], (Hand{1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 31, 31, 45}));
}

TEST(BuildAfterDiscardHand, ReplacesTheChosenSlot) {
    GameRecords game;
    game.posSeat = {1, 2, 3, 0};
    game.hand[1] = {2, 3, 4, 11, 12, 13, 21, 22, 23, 31, 31, 45, 45};
    game.turn.seat = 1;
    game.turn.tile = 5;

    // The own seat is index 1 (posSeat[0]); slot 13 holds the drawn 5, so discarding it leaves
    // hand[1] as is, waiting on the pairs 31 and 45.
    buildAfterDiscardHand(game, 13);
    EXPECT_EQ(game.afterDiscardHand, game.hand[1]);
    EXPECT_EQ(game.tenpaiFlag, 1);  // waiting on either pair
    EXPECT_EQ(game.tenpaiWaits, (Hand{31, 45}));
    // Discarding slot 12, a 45, lets the drawn 5 take its sorted place; no wait remains, so the
    // flag and waits are zeroed.
    buildAfterDiscardHand(game, 12);
    EXPECT_EQ(game.afterDiscardHand, (Hand{2, 3, 4, 5, 11, 12, 13, 21, 22, 23, 31, 31, 45}));
    EXPECT_EQ(game.tenpaiFlag, 0);
    EXPECT_EQ(game.tenpaiWaits, Hand{});
    // After a call the own player holds no drawn tile: the slot just empties.
    game.turn.seat = 0;
    // The 2 in slot 0 is removed and the rest shift left with a trailing 0; the result goes only
    // into afterDiscardHand, as hand[1][0] stays 2.
    buildAfterDiscardHand(game, 0);
    EXPECT_EQ(game.afterDiscardHand, (Hand{3, 4, 11, 12, 13, 21, 22, 23, 31, 31, 45, 45, 0}));
    EXPECT_EQ(game.hand[1][0], 2);
}

TEST(PromotePonToKan, MovesThePonToTheKanList) {
    GameRecords game;
    const int seat = 1;
    // Calls in order: pon of 5 from seat 0, chi 1-2-3, pon of 31 from seat 3.
    game.meldCount[seat] = 3;
    game.meldKind[seat] = {kMeldPon, kMeldChi, kMeldPon, 0};
    game.ponCount[seat] = 2;
    game.ponTile[seat] = {5, 31, 0, 0};
    game.meldFrom[seat][kFromPon] = {0, 3, 0, 0};
    game.chiCount[seat] = 1;
    game.chiLow[seat][0] = 1;
    game.kanCount[seat] = 1;  // a concealed kan made earlier
    game.kanTile[seat][0] = 45;
    game.meldFrom[seat][kFromKan][0] = seat;

    // The promoted pon leaves the pon lists, which close up, and its tile and source seat 0 are
    // appended after the earlier kan; in meldKind its entry moves to the end as kMeldKakan, so
    // meldCount stays 3.
    promotePonToKan(game, seat, 5);

    EXPECT_EQ(game.ponCount[seat], 1);
    EXPECT_EQ(game.ponTile[seat], (std::array<int16_t, 4>{31, 0, 0, 0}));
    EXPECT_EQ(game.meldFrom[seat][kFromPon], (std::array<int16_t, 4>{3, 0, 0, 0}));
    EXPECT_EQ(game.kanCount[seat], 2);
    EXPECT_EQ(game.kanTile[seat][1], 5);
    EXPECT_EQ(game.meldFrom[seat][kFromKan][1], 0);  // the pon's source
    EXPECT_EQ(game.meldCount[seat], 3);
    EXPECT_EQ(game.meldKind[seat], (std::array<int16_t, 4>{kMeldChi, kMeldPon, kMeldKakan, 0}));

    // The second pon in call order is found by its place among the pons.
    promotePonToKan(game, seat, 31);
    EXPECT_EQ(game.ponCount[seat], 0);
    EXPECT_EQ(game.meldFrom[seat][kFromKan][2], 3);
    EXPECT_EQ(game.meldKind[seat], (std::array<int16_t, 4>{kMeldChi, kMeldKakan, kMeldKakan, 0}));
}

TEST(ClaimLastDiscard, MarksTheTileAndKeepsTheCount) {
    GameRecords game;
    game.river[1] = {31, 5, 7};
    game.riverCount[1] = 3;
    // The last discard, 7, gains the claim mark and reads 107, while riverCount stays 3.
    claimLastDiscard(game, 1);
    EXPECT_EQ(game.river[1][2], 107);
    EXPECT_EQ(game.river[1][1], 5);
    EXPECT_EQ(game.riverCount[1], 3);
    claimLastDiscard(game, 0);  // an empty river has nothing to take
    EXPECT_EQ(game.river[0][0], 0);
}

TEST(RemainingWall, NeverBelowZero) {
    // The text shows 70 minus the tiles drawn, clamped at 0.
    EXPECT_EQ(remainingWallText(0), "残り70枚");
    EXPECT_EQ(remainingWallText(70), "残り0枚");
    EXPECT_EQ(remainingWallText(71), "残り0枚");
}

TEST(CharacterNumbers, NormalisedForThePicturesInstalled) {
    struct Case {
        int32_t head;
        int characterCount;
        const char* rejectHead;
        int32_t expected;
    };
    // A head not below the count, negative, or listed in rejectHead falls back to 25, and with
    // only 2 pictures the result is 0; rejectHead entries are separated by ';' and match with or
    // without a leading zero.
    const Case cases[] = {
        {7, 2, "", 0},                              // no pictures installed
        {7, 30, "", 7},         {30, 30, "", 25},   // not below the count
        {-3, 30, "", 25},                           // no picture has a negative number
        {7, 30, ";07;12", 25},                      // withheld, two-digit form
        {12, 30, ";07;12", 25}, {7, 30, ";7", 25},  // as the image data update writes it
        {10, 200, ";107", 10},  // an entry is matched whole, not as a part of a longer one
        {107, 200, ";107", 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseHead(c.head, c.characterCount, c.rejectHead), c.expected)
            << c.head << " of " << c.characterCount << " rejecting " << c.rejectHead;
}

}  // namespace
}  // namespace quillor
