// Round flow across hands, watching a table, and the table's switches.
#include <gtest/gtest.h>

#include "game/table_bench.h"

namespace quillor {
namespace {

using testing::kOthers;
using testing::Notice;
using testing::TableBench;
using testing::Tiles;

// Each case feeds game starts as (dealer, honba) pairs and checks the round wind after the last
// one. The last case shows that a deal going from seat 2 straight back to seat 0 keeps the east
// round.
TEST(RoundFlow, SouthBeginsWhenTheDealerIsBackAtSeatZeroWithoutHonba) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> hands;  // dealer, honba
        int roundWind;
    };
    // A repeat of the first dealer with honba 1 is not a new round. A dealer who never left seat 0
    // does not start south either, even when honba drops back to 0.
    const Case cases[] = {
        {"fifth hand, dealer back", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}}, 1},
        {"and it stays south", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}, {1, 0}}, 1},
        {"a repeat of the first dealer", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}, 0},
        {"the dealer never moved", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 0}}, 0},
        {"fourth hand", {{0, 0}, {1, 0}, {2, 0}, {0, 0}}, 0},
    };
    for (const Case& c : cases) {
        // User 103 sits at seat 2, so the own seat is never the dealer checked here.
        TableBench t(103);
        for (const auto& [dealer, honba] : c.hands)
            t.gameStart({kOthers, kOthers, kOthers, kOthers}, dealer, 31, honba);
        EXPECT_EQ(t.game().roundWind, c.roundWind) << c.what;
        // handNo counts every game start, repeats included: five starts give 5.
        EXPECT_EQ(t.game().handNo, static_cast<int>(c.hands.size())) << c.what;
    }
}

// The first-dealer mark and the opening chat notice both come from the first start only; the
// second start adds neither.
TEST(RoundFlow, FirstDealerMarkOnlyOnTheFirstHand) {
    TableBench t(103);
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 0, 31);
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
    EXPECT_EQ(t.view.count("drawFirstDealerMark"), 1);
    EXPECT_EQ(t.view.count("appendTableChatNotice:ゲーム始めまーす！"),
              1);  // the window's first load
}

// The defaults describe a table seen from outside, as the comment above snapshot says.
struct SnapshotOf {
    int firstDraw = 5;     // the tile the acting seat holds
    int32_t acting = 103;  // seat 2's user
    int faceUp = 2;        // the one hand shown face up
    int riichiSeat = 1;    // -1: nobody
    int dealer = 1;
    int roundWind = 0;
};

// A table seen from outside, by default: seat 1 is in riichi, seat 2 is on turn holding a drawn 5.
Notice snapshot(const SnapshotOf& s) {
    // Table 7 and 1, then 1 if any seat is in riichi and 0 otherwise, then the round wind, 0 and
    // 41.
    Notice n(kTableSnapshot);
    n.i16(7).i32(1).i32(s.riichiSeat >= 0 ? 1 : 0).b(s.roundWind).b(0).b(41);
    // The acting user's id and the tile that user holds; a firstDraw of 0 means no held tile.
    n.i32(s.acting).b(s.firstDraw).b(20).b(0);
    for (int seat = 0; seat < 4; ++seat) {
        n.i32(101 + seat).text("p" + std::to_string(101 + seat), 16).i16(1500).i32(2).i32(25000);
        // The byte is the hidden-hand flag: 0 for the face-up seat, 1 for the others. With faceUp
        // 1 the client reads handHidden as {1, 0, 1, 1}.
        n.b(seat == s.faceUp ? 0 : 1);
        n.b(seat == s.riichiSeat ? 2 : 0);  // the riichi tile is the second discard
        // The seat's distance after the dealer. With dealer 1, seats 0 to 3 send 3, 0, 1, 2, and
        // the test expects seatWind {4, 1, 2, 3}, one more than each byte.
        n.b((seat + 4 - s.dealer) % 4);
        n.b(2).bytes({19, 29}).b(0);  // two discards, none claimed
        n.b(0);                       // no melds
        // Thirteen tiles for every seat, whether shown or not.
        n.b(13).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14});
    }
    return n;
}

// User 999 is not among the four seats, so the snapshot makes the client a watcher: tableState 4,
// tableMode 2 and seat number 1.
TEST(Watching, SnapshotWithARiichiPlaysTheRiichiTuneAndReplaysTheHeldTile) {
    TableBench t(999);
    Notice n = snapshot({});
    t.feed(n);
    const GameRecords& g = t.game();
    EXPECT_EQ(g.tableState, 4);
    EXPECT_EQ(g.tableMode, 2);
    EXPECT_EQ(g.mySeatNo, 1);
    EXPECT_EQ(g.dealerSeat, 1);
    EXPECT_EQ(g.seatWind, (std::array<int16_t, 4>{4, 1, 2, 3}));
    EXPECT_TRUE(g.inReach[1]);
    // The riichi at seat 1 is why this tune plays and no other.
    EXPECT_EQ(t.platform.tunes, std::vector<std::string>{"sound/bg/after.MID"});
    EXPECT_EQ(g.turn.seat, 2);
    EXPECT_EQ(g.turn.drawTile, 5);
    EXPECT_TRUE(t.view.called("drawDrawnTile"));
    // A watcher gets no action buttons and no cursor, even with a held tile on the table.
    EXPECT_TRUE(t.view.named("showActionButton").empty());
    EXPECT_TRUE(t.view.named("showCursor").empty());
    EXPECT_TRUE(t.sent().empty());  // a watcher reports no hand
}

TEST(Watching, SnapshotWithoutAHeldTileReplaysNoDraw) {
    TableBench t(999);
    Notice n = snapshot({.firstDraw = 0});
    t.feed(n);
    EXPECT_FALSE(t.view.called("drawDrawnTile"));
    EXPECT_EQ(t.game().turn.drawTile, 0);
}

// The watch-setting notice for seat 3 with a 0 byte shows that hand and redraws all four hands,
// seats 0 to 3 in order.
TEST(Watching, WatchSettingNoticeTurnsAHandAndF3StopsWatching) {
    TableBench t(999);
    Notice n = snapshot({});
    t.feed(n);
    // Clears the snapshot's drawing calls so only the notice's redraws are compared.
    t.view.calls.clear();
    t.tableNotice(kWatchSettingNotice, 3, {0});
    EXPECT_EQ(t.game().handHidden[3], 0);
    EXPECT_EQ(t.game().shownHand[3][0], 100);
    EXPECT_EQ(t.view.named("drawHand"),
              (std::vector<std::string>{"drawHand:0", "drawHand:1", "drawHand:2", "drawHand:3"}));
    // The switches that speak to the server are not a watcher's.
    t.table.formKeyUp(TableKey::F2);
    t.table.formKeyUp(TableKey::F11);
    EXPECT_TRUE(t.sent().empty());

    t.table.formKeyUp(TableKey::F3);
    // F3 sends the stop-watching request first and the room-state request second.
    EXPECT_EQ(t.sentTypes(), (std::vector<int>{kStopWatchRequest, kRoomStateRequest}));
    EXPECT_TRUE(t.view.called("showLobby"));
    // Leaving the table view does not reset the state; tableState stays 4.
    EXPECT_EQ(t.game().tableState, 4);  // until the lobby reserves again
}

TEST(Watching, AGameStartWithTheOwnUserMakesAPlayer) {
    TableBench t(102);
    // Puts the client in the watching state before a start that names user 102 as a player.
    t.client.game.tableState = 4;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 2, 31);
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 3, 31);
    EXPECT_EQ(t.game().tableState, 1);
    // Two starts give handNo 2, so the switch to a player does not reset the count at the first
    // start.
    EXPECT_EQ(t.game().handNo, 2);
    EXPECT_TRUE(t.view.called("clearTableChat"));
}

TEST(Watching, ResultWindowComesWithoutNextGameButtonOrCountdown) {
    TableBench t(999);
    Notice n = snapshot({});
    t.feed(n);
    t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
    // Four expire ticks open the result window.
    t.expireTicks(4);
    EXPECT_TRUE(t.view.called("showSmallResult:流局"));
    EXPECT_FALSE(t.view.called("showNextGameButton"));
    EXPECT_TRUE(t.view.named("showNextCountdown").empty());
    EXPECT_EQ(t.game().tableState, 4);
    // Forty more ticks pass any countdown a player would have and still send no next-game request.
    t.expireTicks(40);
    EXPECT_TRUE(t.sent().empty());
}

// The table as a player who comes back finds it: seat 1 (user 102) is the own seat, on turn
// with a drawn 5; the dealer is seat 3 in the round `roundWind`.
Notice backAtTheSeat(int roundWind) {
    // Seat 1 is face up and nobody is in riichi. Seat 3 deals, so seat 1 is two after the dealer.
    return snapshot(
        {.acting = 102, .faceUp = 1, .riichiSeat = -1, .dealer = 3, .roundWind = roundWind});
}

TEST(BackAtTheSeat, SnapshotShowsTheOwnHandAloneAndOffersNothingUntilTheHandEnds) {
    TableBench t(102);
    Notice n = backAtTheSeat(0);
    t.feed(n);
    GameRecords& g = t.game();
    // User 102 is in the snapshot's seat list, so the client watches its own seat rather than a
    // stranger's.
    EXPECT_TRUE(t.table.watchingOwnSeat());
    EXPECT_EQ(g.tableState, 4);
    EXPECT_EQ(g.mySeatNo, 2);
    EXPECT_EQ(g.posSeat, (std::array<int16_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(g.handHidden, (std::array<int16_t, 4>{1, 0, 1, 1}));
    EXPECT_EQ(g.tableNo, 7);
    EXPECT_EQ(t.client.session.selectedTable, 7) << "the caption and the leaving name the table";
    EXPECT_FALSE(t.client.session.blnInLobby) << "chat goes to the table";
    // In the east round, seat 3 dealing means at least the first three hands have passed.
    EXPECT_EQ(g.handNo, 4) << "seat 3 deals the fourth hand at the earliest";
    // The dealer is not at seat 0, so a later return of the deal to seat 0 counts as the start of
    // the south round.
    EXPECT_TRUE(t.table.dealerMoved());
    EXPECT_TRUE(t.view.called("drawFirstDealerMark"));
    EXPECT_TRUE(t.view.called("drawDrawnTile")) << "the held tile";
    // The watcher's leave button is not a player's: no button, and F3 does not leave.
    t.table.showActionButtons(5);
    EXPECT_TRUE(t.view.named("showActionButton").empty());
    EXPECT_TRUE(t.view.named("showCursor").empty());
    t.table.formKeyUp(TableKey::F3);
    t.table.imgActionClick(0);
    t.table.imgDownClick(0);
    EXPECT_TRUE(t.sent().empty());
    EXPECT_FALSE(t.view.called("showLobby"));

    // The bot plays the seat; the own hand follows it.
    t.discard(1, 1);
    EXPECT_EQ(g.hand[1][0], 2);
    EXPECT_EQ(g.hand[1][3], 5);
    t.draw(2, 21);
    t.discard(2, 21);
    EXPECT_TRUE(t.view.named("showActionButton").empty());

    // The result window is a player's: the next-hand button and its countdown.
    t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
    // The result window opens after four ticks. From then on the seat counts as a player again,
    // with tableState 2.
    t.expireTicks(4);
    EXPECT_FALSE(t.table.watchingOwnSeat());
    EXPECT_EQ(g.tableState, 2);
    EXPECT_TRUE(t.view.called("showNextGameButton"));
    EXPECT_FALSE(t.view.named("showNextCountdown").empty());
    // Thirty ticks of countdown send exactly one next-game request.
    t.expireTicks(30);
    EXPECT_EQ(t.sentTypes(), std::vector<int>{kNextGameRequest});

    // The next hand is played, and the game's count goes on.
    t.gameStartWith(
        {testing::Player{101, testing::kOthers}, testing::Player{102, testing::kOthers},
         testing::Player{103, testing::kOthers}, testing::Player{104, testing::kOthers}},
        0, 31);
    EXPECT_EQ(g.tableState, 1);
    EXPECT_EQ(g.handNo, 5);
    EXPECT_EQ(g.roundWind, 1) << "the deal came back to seat 0";
    // The hidden-hand flags from the snapshot stay in force for the new hand.
    EXPECT_EQ(g.handHidden, (std::array<int16_t, 4>{1, 0, 1, 1}));
    // As a player again, the client reports its hand at the start, as every seated player does.
    EXPECT_EQ(t.sentTypes(), std::vector<int>{kHandReport});
}

TEST(BackAtTheSeat, AGameStartAfterTheSnapshotMakesAPlayerWithoutRestartingTheGame) {
    TableBench t(102);
    Notice n = backAtTheSeat(1);
    t.feed(n);
    t.view.calls.clear();
    // Round 1 in the snapshot, then dealer 0 with honba 1: a repeat, so the round stays south and
    // handNo stays above 1.
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 0, 31, 1);
    const GameRecords& g = t.game();
    EXPECT_EQ(g.tableState, 1);
    EXPECT_EQ(g.roundWind, 1);
    EXPECT_GT(g.handNo, 1);
    // The chat is kept and no first-dealer mark is drawn, because the game goes on rather than
    // starting over.
    EXPECT_FALSE(t.view.called("clearTableChat"));
    EXPECT_FALSE(t.view.called("drawFirstDealerMark"));
    EXPECT_FALSE(t.table.watchingOwnSeat());
}

TEST(BackAtTheSeat, ClosingTheWindowLeavesTheGameAsAPlayerDoes) {
    TableBench t(102);
    Notice n = backAtTheSeat(0);
    t.feed(n);
    // Queues an Ok for the confirmation question that queryUnload asks.
    t.platform.answers.push_back(MsgAnswer::Ok);
    EXPECT_TRUE(t.table.queryUnload());
    // A seated user leaves the game on closing the window.
    EXPECT_EQ(t.sentTypes(), std::vector<int>{kLeaveGameRequest});

    // A watcher who is not seated only logs out.
    TableBench w(999);
    Notice m = backAtTheSeat(0);
    w.feed(m);
    EXPECT_FALSE(w.table.watchingOwnSeat());
    EXPECT_EQ(w.game().handHidden, (std::array<int16_t, 4>{1, 0, 1, 1}));
    w.platform.answers.push_back(MsgAnswer::Ok);
    EXPECT_TRUE(w.table.queryUnload());
    EXPECT_EQ(w.sentTypes(), std::vector<int>{kLogoutRequest});
}

// At 1000 points the riichi button stays hidden; at 1100 it shows.
TEST(Riichi, ButtonNeedsMoreThanAThousandPoints) {
    for (int32_t score : {1000, 1100}) {
        TableBench t;
        t.gameStartWith({testing::Player{101, kOthers, score}, testing::Player{102, kOthers},
                         testing::Player{103, kOthers}, testing::Player{104, kOthers}},
                        0, 31);
        // buttonShown(5) is the same button the test names Riichi; the score rule is strictly
        // greater than 1000.
        EXPECT_EQ(t.table.buttonShown(5), score > 1000) << score;
    }
}

TEST(Options, CallsSwitchSendsOnlyChanges) {
    TableBench t;
    // Dealer 1 leaves the own seat 0 with no draw to act on.
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
    // Discards the HandReport written at the start so only the switch's requests are counted.
    t.sent();
    // Clicking the state already set sends nothing.
    t.table.imgMinStatusClick(0);  // already allowed
    EXPECT_TRUE(t.sent().empty());
    t.table.formKeyUp(TableKey::F2);
    auto sent = t.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, kNakiSettingRequest);
    // The seventh payload byte carries the new calls setting: 1 after the first F2, 0 after the
    // second.
    EXPECT_EQ(sent[0].at(6), 1);
    EXPECT_EQ(t.view.named("setOptionPictures").back(),
              "setOptionPictures:0,image/newImg/game/naki_off_ari.gif,image/newImg/game/"
              "naki_on_nashi.gif");
    // After F2 set 1, clicking 1 again is no change and sends nothing.
    t.table.imgMinStatusClick(1);
    EXPECT_TRUE(t.sent().empty());
    t.table.formKeyUp(TableKey::F2);
    sent = t.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at(6), 0);
    // The second F2 leaves option 1 at 0, where it began.
    EXPECT_EQ(t.game().tableOptions[1], 0);
}

TEST(Options, WatchersSwitchAndItsResetOnLeaving) {
    TableBench t;
    // A new client starts with watchOff at 1.
    EXPECT_EQ(t.game().watchOff, 1) << "the value a new client starts with";
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
    t.sent();
    // F11 toggles the watchers switch and sends its value in the seventh payload byte.
    t.table.formKeyUp(TableKey::F11);
    auto sent = t.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, kWatchSettingRequest);
    EXPECT_EQ(sent[0].at(6), 1);
    t.table.imgSeeStatusClick(1);
    EXPECT_TRUE(t.sent().empty());
    // Leaving the table resets watchOff and option 2 to 0, and the calls pictures go back to their
    // starting pair.
    t.table.leaveTable();
    EXPECT_EQ(t.game().watchOff, 0);
    EXPECT_EQ(t.game().tableOptions[2], 0);
    EXPECT_EQ(t.view.named("setOptionPictures").back(),
              "setOptionPictures:0,image/newImg/game/naki_on_ari.gif,image/newImg/game/"
              "naki_off_nashi.gif");
}

TEST(Options, MusicSwitchSilencesAndResumesTheRightTune) {
    TableBench t;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
    t.draw(1, 19);
    // Seat 1 declares riichi, so the riichi tune is the one playing.
    t.discard(1, 19, 1);  // a riichi on the table
    t.platform.tunes.clear();
    t.table.formKeyUp(TableKey::F12);
    // Music off plays the empty tune name and sets option 3 to 1.
    EXPECT_EQ(t.platform.tunes, std::vector<std::string>{""});
    EXPECT_EQ(t.game().tableOptions[3], 1);
    // Music off keeps the table's own requests silent.
    t.draw(2, 19);
    // A second riichi with music off starts no tune.
    t.discard(2, 19, 1);
    // Marks the tune as finished; with music off the tick does not start it again.
    t.view.musicDone = true;
    t.table.expireTick();
    EXPECT_EQ(t.platform.tunes.size(), 1u);
    // Clicking the state already set starts nothing.
    t.table.imgBeepStatusClick(1);
    EXPECT_EQ(t.platform.tunes.size(), 1u);
    t.table.formKeyUp(TableKey::F12);
    // Music on resumes the tune that fits the table, the riichi tune.
    EXPECT_EQ(t.platform.tunes.back(), "sound/bg/after.MID");
    EXPECT_TRUE(t.sent().size() == 1);  // the HandReport only
    // With music on, a finished tune starts again.
    t.table.expireTick();
    // With music on, a finished tune starts again on the next tick: the tunes are the empty name,
    // the resume, and this restart.
    EXPECT_EQ(t.platform.tunes.size(), 3u);
}

// Kind 1 has a large result window and kind 3 a small one. F3 in the result state hides whichever
// is showing and then brings it back.
TEST(Options, F3InTheResultStateTogglesTheResultWindow) {
    struct Case {
        int kind;
        const char* shown;
    };
    for (const Case c : {Case{1, "showLargeResult"}, Case{3, "showSmallResult:流局"}}) {
        TableBench t;
        t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
        t.roundResult(
            {.winnerSeat = 0, .kind = c.kind, .yaku = {38, 255}, .change = {1, -1, 0, 0}});
        // Four ticks open the result window before F3 is pressed.
        t.expireTicks(4);
        t.view.calls.clear();
        // Each F3 flips option 0, from 0 to 1 and back again.
        t.table.formKeyUp(TableKey::F3);
        EXPECT_EQ(t.game().tableOptions[0], 1);
        EXPECT_TRUE(t.view.called("hideResultWindows"));
        EXPECT_FALSE(t.view.called(c.shown));
        t.table.formKeyUp(TableKey::F3);
        EXPECT_EQ(t.game().tableOptions[0], 0);
        EXPECT_TRUE(t.view.called(c.shown)) << c.kind;
        // F3 sends nothing in the result state, so the HandReport is the only request written.
        EXPECT_TRUE(t.sent().size() == 1);  // the HandReport only; F3 is no OK here
    }
}

}  // namespace
}  // namespace quillor
