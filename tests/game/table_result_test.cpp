// Wins, drawn hands, the end of the game and leaving the table.
#include <gtest/gtest.h>

#include "game/table_bench.h"

namespace quillor {
namespace {

using testing::kOthers;
using testing::Sent;
using testing::TableBench;
using testing::Tiles;

// Fields of one win request as readWin takes them from the bytes, in wire order. The change and
// score arrays hold one entry per seat.
struct WinRequestFields {
    int resultKind = 0;
    int tile = 0;
    std::vector<int> yaku;
    int han = 0;
    int fu = 0;
    std::array<int32_t, 4> change{};
    std::array<int32_t, 4> score{};
};

// Reads a sent win request field by field. The trailing EXPECT fails the calling test if any byte
// is left over, so a field added to or dropped from the message cannot pass unnoticed.
WinRequestFields readWin(const Sent& s) {
    MessageReader in = s.reader();
    // The first five fields are read only to step over them, because none of these tests checks
    // them.
    in.readInt32();
    in.readInt16();
    in.readByte();  // serial
    in.readByte();  // round wind
    in.readByte();  // own wind
    WinRequestFields w;
    w.resultKind = in.readByte();
    w.tile = in.readByte();
    // The yaku list has a count byte in front of it, so an empty list is a single zero byte; the
    // false win below relies on that.
    const int count = in.readByte();
    for (int i = 0; i < count; ++i)
        w.yaku.push_back(in.readByte());
    w.han = in.readByte();
    w.fu = in.readByte();
    // Change and score come interleaved per seat (change, score, change, score and so on), not as
    // two separate blocks.
    for (int seat = 0; seat < 4; ++seat) {
        w.change[seat] = in.readInt32();
        w.score[seat] = in.readInt32();
    }
    EXPECT_EQ(in.remaining(), 0u);
    return w;
}

TEST(Win, TsumoIsValuedAndReportedWithYakuFuHanAndScores) {
    // South seat, 2-3-4 characters, 5-6-7 circles, 3-4-5 bamboo, 6-7 bamboo, 9-9 circles.
    TableBench t(102);
    t.gameStart({kOthers, {2, 3, 4, 15, 16, 17, 23, 24, 25, 26, 27, 19, 19}, kOthers, kOthers}, 0,
                45);
    // The dealer throws away its drawn tile, and each later seat does the same until South draws
    // the winning 28.
    t.discard(0, 45);
    t.draw(1, 31);
    // Slot 13 is the drawn tile, so this click by South is a discard straight from the draw.
    t.table.imgDownClick(13);
    t.discard(1, 31);
    t.draw(2, 9);
    t.discard(2, 9);
    t.draw(3, 9);
    t.discard(3, 9);
    t.draw(0, 9);
    t.discard(0, 9);
    t.draw(1, 28);
    t.sent();
    // Button 4 sits at the first position (4760); the ron test below shows the second position at
    // 5060.
    EXPECT_TRUE(t.view.called("showActionButton:4,4,5600,4760"));
    t.table.imgActionClick(4);
    const WinRequestFields w = readWin(t.sentOnly(kWinRequest));
    EXPECT_EQ(w.resultKind, 1);
    EXPECT_EQ(w.tile, 28);
    EXPECT_EQ(w.yaku, (std::vector<int>{38, 39, 255}));  // menzen tsumo, pinfu
    EXPECT_EQ(w.han, 2);
    EXPECT_EQ(w.fu, 20);
    // Worked tsumo payment: South, not dealer, wins with 20 fu and 2 han. The dealer pays 700 and
    // the other two pay 400 each, so South gains 700 + 400 + 400 = 1500.
    EXPECT_EQ(w.change, (std::array<int32_t, 4>{-700, 1500, -400, -400}));
    // Scores are the change applied to 25000 each: 25000 - 700 = 24300, and 25000 + 1500 = 26500.
    EXPECT_EQ(w.score, (std::array<int32_t, 4>{24300, 26500, 24600, 24600}));
    EXPECT_TRUE(t.view.called("setPressedPicture:4,image/action4S.gif"));
    EXPECT_FALSE(t.game().actionPending);
}

TEST(Win, ARonWithoutYakuIsReportedAsAFalseWin) {
    // A closed hand waiting on the 7 bamboo in the middle, with an east pair: no yaku for South.
    TableBench t(102);
    t.gameStart({kOthers, {2, 3, 4, 15, 16, 17, 23, 24, 25, 31, 31, 26, 28}, kOthers, kOthers}, 0,
                27);
    t.discard(0, 27);
    t.sent();
    // The 7 also makes a chi with the 6 and 8: the ron button comes second.
    EXPECT_TRUE(t.view.called("showActionButton:4,7,5600,5060"));
    // F7 answers the win button just as a click does.
    t.table.formKeyUp(TableKey::F7);
    const WinRequestFields w = readWin(t.sentOnly(kWinRequest));
    // Kind 2 marks the false win, where the tsumo above was kind 1. A false win sends no yaku, han
    // or fu.
    EXPECT_EQ(w.resultKind, 2);
    EXPECT_TRUE(w.yaku.empty());
    EXPECT_EQ(w.han, 0);
    EXPECT_EQ(w.fu, 0);
    // The false claimer pays 8000. The dealer gets 4000 of it and each non-dealer gets 2000.
    EXPECT_EQ(w.change, (std::array<int32_t, 4>{4000, -8000, 2000, 2000}));
    EXPECT_TRUE(t.view.called("setPressedPicture:4,image/action7S.gif"));
}

TEST(Result, RonOnARiichiDeclarationTileTakesTheStickBack) {
    TableBench t;
    t.gameStart({Tiles{1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41}, kOthers, kOthers, kOthers},
                0, 45);
    t.table.imgDownClick(13);
    t.discard(0, 45);
    t.draw(1, 27);
    // The third argument declares riichi on this discard, which puts a stick on the table (checked
    // by the next line).
    t.discard(1, 27, 1);
    ASSERT_EQ(t.game().reachSticks, 1);
    t.roundResult({.winnerSeat = 2,
                   .kind = 0,
                   .winTile = 27,
                   .yaku = {36, 255},
                   .han = 1,
                   .fu = 40,
                   .change = {0, -1300, 1300, 0}});
    const GameRecords& g = t.game();
    // Ron on the riichi declaration tile returns reachPos to 0 even though the tile stays counted
    // in the river, and the result shows no sticks.
    EXPECT_EQ(g.reachPos[1], 0);
    EXPECT_EQ(g.riverCount[1], 1);
    EXPECT_TRUE(t.view.called("showResultSticks:x0,x0"));
    EXPECT_TRUE(t.view.called("showAnnouncement:ロン,2,3"));
    EXPECT_TRUE(t.view.called("showEndPicture:image/newImg/game/end_ron.gif,3310"));
    EXPECT_EQ(t.platform.voices.back(), "sound/man/ron.wav");
    EXPECT_EQ(t.platform.tunes.back(), "");  // silence until the next hand
}

TEST(Result, WinWindowAppearsAfterTheBoxWithYakuLinesAndFuHan) {
    TableBench t;
    t.dealerTsumo();
    EXPECT_TRUE(t.view.called("showAnnouncement:ツモ,0,3"));
    // The result window must not open during the first three ticks after the announcement; it
    // opens on the fourth.
    t.expireTicks(3);
    EXPECT_FALSE(t.view.called("showLargeResult"));
    t.table.expireTick();
    EXPECT_TRUE(t.view.called("showLargeResult"));
    // The yaku text always has nine lines, filled with blank ones. The two yaku, one han plus
    // three han, give the four han on the label.
    EXPECT_EQ(t.table.resultText(), "門前自摸　　一飜\r\nドラ　　　　三飜\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(t.view.called("setResultLabels:30 符 四 飜,11700"));
    EXPECT_TRUE(t.view.called("showWinningTile:ツモ,31"));
    EXPECT_TRUE(t.view.called("showResultDora:43,45"));
    // tableState 2 is the state in which the result window and the next-game countdown are up.
    EXPECT_EQ(t.game().tableState, 2);
    EXPECT_TRUE(t.view.called("showNextGameButton"));
    EXPECT_TRUE(t.view.called("showNextCountdown:30:00"));
    // The winner's hand is opened, its drawn tile stays.
    EXPECT_EQ(t.view.named("drawHand").back(), "drawHand:0");
    EXPECT_FALSE(t.view.called("hideDrawnTiles"));
}

TEST(Result, LimitNameReplacesTheFuHanLine) {
    TableBench t;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 0, 31);
    t.roundResult({.winnerSeat = 1,
                   .kind = 0,
                   .winTile = 31,
                   .yaku = {35, 44, 51},
                   .han = 5,
                   .fu = 40,
                   .change = {-8000, 8000, 0, 0}});
    // Once the hand reaches a limit, the limit's name takes the place of the whole fu and han
    // text.
    EXPECT_EQ(t.table.hanFuText(), "満貫");
}

TEST(Result, ExhaustiveDrawOpensTheTenpaiHands) {
    TableBench t;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 0, 31);
    // Kind 3 is the exhaustive draw, with only the seat-0 change given; a draw gets no
    // announcement.
    t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
    EXPECT_EQ(t.platform.voices.back(), "sound/man/end.wav");
    EXPECT_TRUE(t.view.called("showEndPicture:image/newImg/game/end_liu.gif,3310"));
    EXPECT_FALSE(t.view.named("showAnnouncement").size() > 0);
    // The call log is cleared so that the checks below see only what the fourth tick triggers.
    t.view.calls.clear();
    t.expireTicks(4);
    // Only seat 0 gains in the change above, and only its hand is opened.
    EXPECT_EQ(t.view.named("drawHand"), std::vector<std::string>{"drawHand:0"});
    EXPECT_TRUE(t.view.called("showSmallResult:流局"));
    EXPECT_TRUE(t.view.called("setResultLabels:流局,"));
    EXPECT_TRUE(t.view.called("hideDrawnTiles"));
    // Every handHidden entry is cleared once the draw result shows.
    EXPECT_EQ(t.game().handHidden, (std::array<int16_t, 4>{0, 0, 0, 0}));
}

TEST(Result, NoChangeShowsZero) {
    TableBench t;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 0, 31);
    t.roundResult({.winnerSeat = 0, .kind = 3, .change = {0, 0, 0, 0}});
    t.expireTicks(4);
    // With every change zero, scoreChange holds 1000000 per seat and no hand is opened.
    EXPECT_EQ(t.game().scoreChange, (std::array<int32_t, 4>{1000000, 1000000, 1000000, 1000000}));
    EXPECT_TRUE(t.view.named("drawHand").empty());
}

TEST(NextGame, CountdownAsksByItselfOnceAtThirtySeconds) {
    TableBench t;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
    t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
    t.expireTicks(4);
    // The countdown already reads 29:00 here. From that reading, 29 more ticks take it to the
    // limit, and the request goes out on the last of them.
    t.sent();
    EXPECT_TRUE(t.view.called("showNextCountdown:29:00"));
    t.expireTicks(28);
    EXPECT_TRUE(t.sent().empty());
    t.table.expireTick();
    EXPECT_EQ(t.sentTypes(), std::vector<int>{kNextGameRequest});
    // The automatic request is sent exactly once. Later ticks send nothing and turn the countdown
    // off.
    t.expireTicks(5);
    EXPECT_TRUE(t.sent().empty());
    EXPECT_FALSE(t.game().nextCountdown);
}

TEST(NextGame, ButtonOrF4AsksOnceAndTheOwnNoticeBringsTheButtonBack) {
    // Runs once with the button and once with F4; both must behave the same.
    for (bool byKey : {false, true}) {
        TableBench t;
        t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
        t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
        t.expireTicks(4);
        t.sent();
        EXPECT_TRUE(t.table.buttonShown(1));
        if (byKey)
            t.table.formKeyUp(TableKey::F4);
        else
            t.table.imgNextGameClick();
        EXPECT_EQ(t.sentTypes(), std::vector<int>{kNextGameRequest});
        EXPECT_TRUE(t.view.called("setPressedPicture:1,image/b_nextS.gif"));
        // After the first request, further clicks, F4 presses and thirty ticks must not send a
        // second request.
        t.table.imgNextGameClick();
        t.table.formKeyUp(TableKey::F4);
        t.expireTicks(30);
        EXPECT_TRUE(t.sent().empty());

        // A notice for another seat leaves the button pressed; only the notice for this player's
        // own seat brings it back.
        t.tableNotice(kNextGameNotice, 1);
        EXPECT_FALSE(t.view.called("setNextGameButton:image/b_next.gif,1"));
        t.tableNotice(kNextGameNotice, 0);
        EXPECT_TRUE(t.view.called("colourNextOkLabels"));
        EXPECT_TRUE(t.view.called("setNextGameButton:image/b_next.gif,1"));
    }
}

// The last hand ends, the server closes the game; the standings come up by themselves.
struct FinishedGame {
    // Deals the last hand, closes it with a draw, then sends the points notice. A negative leaver
    // makes the result itself end the game (gameOver 1). A leaver seat keeps gameOver 0 and lets
    // the points notice end the game instead.
    TableBench t;
    explicit FinishedGame(int leaver = -1) {
        t.gameStart({kOthers, kOthers, kOthers, kOthers}, 3, 31);
        t.roundResult({.winnerSeat = 0,
                       .kind = 3,
                       .gameOver = leaver < 0 ? 1 : 0,
                       .change = {3000, -1000, -1000, -1000},
                       .score = {40000, 30000, 20000, 10000}});
        t.pointsNotice(leaver);
        // Takes the sent messages out so that the tests start with nothing pending.
        t.sent();
    }
};

TEST(GameEnd, PointsNoticeLeadsToTheStandingsAndOkBackToTheLobby) {
    FinishedGame f;
    TableBench& t = f.t;
    // resultKind 10 holds for eight ticks after the points notice, and the standings (11) follow
    // on the ninth.
    EXPECT_EQ(t.game().resultKind, 10);
    EXPECT_TRUE(t.view.called("hideNextGameButton"));
    t.expireTicks(8);
    EXPECT_EQ(t.game().resultKind, 10);
    t.table.expireTick();
    EXPECT_EQ(t.game().resultKind, 11);
    EXPECT_TRUE(t.view.called("showSmallResult:ゲームが終了しました。\r\n"));
    // The standings reuse action slot 0 for their OK button.
    EXPECT_TRUE(t.view.called("showActionButton:0,10,5240,4460"));
    EXPECT_TRUE(t.sent().empty());  // the countdown never asks after the game

    t.table.imgActionClick(0);
    // OK sends the record request before the leave request, and the room-state request last.
    EXPECT_EQ(t.sentTypes(),
              (std::vector<int>{kRecordRequest, kLeaveTableRequest, kRoomStateRequest}));
    const GameRecords& g = t.game();
    EXPECT_TRUE(t.view.called("showLobby"));
    EXPECT_TRUE(t.view.called("hideTableWindow"));
    EXPECT_TRUE(t.view.called("appendLobbyChatNotice:待合室へようこそ！"));
    EXPECT_TRUE(t.table.newGamePending());
    // Leaving resets the table records to start values: 25000 per seat, with result, state and
    // hand number back to 0.
    EXPECT_EQ(g.score, (std::array<int32_t, 4>{25000, 25000, 25000, 25000}));
    EXPECT_EQ(g.resultKind, 0);
    EXPECT_EQ(g.tableState, 0);
    EXPECT_EQ(g.handNo, 0);
}

TEST(GameEnd, StandingsLeaveByThemselvesAfterThreeMinutes) {
    FinishedGame f;
    TableBench& t = f.t;
    // Nine expire ticks bring up the standings. From then the select timer counts 2:59 down to
    // 0:01 over 179 ticks.
    t.expireTicks(9);
    t.selectTicks(179);
    EXPECT_TRUE(t.view.called("showNextCountdown:2:59"));
    EXPECT_TRUE(t.view.called("showNextCountdown:0:01"));
    EXPECT_TRUE(t.sent().empty());
    t.table.selectTick();
    // On the timeout path the leave request goes first, ahead of the record request, which is the
    // reverse of the OK path.
    EXPECT_EQ(t.sentTypes(),
              (std::vector<int>{kLeaveTableTimeoutRequest, kRecordRequest, kRoomStateRequest}));
    // The standings counter is back at zero after the automatic leave.
    EXPECT_EQ(t.table.standingsTicks(), 0);
}

TEST(GameEnd, APlayerWhoLeftIsNamedInTheStandings) {
    // Seat 2 has left, so the standings text names that seat's player.
    FinishedGame f(2);
    TableBench& t = f.t;
    t.expireTicks(9);
    EXPECT_TRUE(t.view.called("showSmallResult:p103さんが退出したためゲームを終了します。\r\n"));
}

// However the game ends by a leaver, the standings follow 7 + 2 ticks after PointsNotice, with
// the OK button and the three-minute limit.
TEST(GameEnd, AGameEndedByALeaverAlwaysReachesTheStandings) {
    // The three cases are a leave during a hand, a leave that comes together with the next deal,
    // and a leave while a result window has been open for 20 seconds.
    enum class When { MidHand, InOneArrivalWithGameStart, AfterALongResultWindow };
    for (When when :
         {When::MidHand, When::InOneArrivalWithGameStart, When::AfterALongResultWindow}) {
        SCOPED_TRACE(static_cast<int>(when));
        TableBench t;
        t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
        if (when != When::MidHand) {
            t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
            // The four ticks of the announcement are followed by twenty seconds of the result
            // window, still short of the 30-second countdown.
            t.expireTicks(4 + 20);  // the announcement, then 20 s of the result window
            ASSERT_EQ(t.game().tableState, 2);
        }
        if (when == When::InOneArrivalWithGameStart)
            t.gameStart({kOthers, kOthers, kOthers, kOthers}, 2, 31);
        t.pointsNotice(2);
        t.sent();

        t.expireTicks(8);
        EXPECT_EQ(t.game().resultKind, 10);
        t.table.expireTick();
        EXPECT_EQ(t.game().resultKind, 11);
        EXPECT_TRUE(
            t.view.called("showSmallResult:p103さんが退出したためゲームを終了します。\r\n"));
        EXPECT_TRUE(t.table.buttonShown(0));
        // The standings keep the three-minute limit whatever the game was doing when the leaver
        // went.
        t.selectTicks(180);
        EXPECT_EQ(t.sentTypes(),
                  (std::vector<int>{kLeaveTableTimeoutRequest, kRecordRequest, kRoomStateRequest}));
    }
}

// Closing the window ends the program only once the leave has left the machine, and a
// connection that takes nothing more cannot hold the end for long.
TEST(CloseWindow, TheProgramEndsAfterTheLeaveIsSent) {
    struct Case {
        const char* name;
        // The number of pumps after which the transport reports nothing pending; -1 means it never
        // gets there.
        int pumpsUntilSent;  // -1: never
        bool connectionDrops;
    } cases[] = {{"sent after three passes", 3, false},
                 {"never sent", -1, false},
                 {"connection gone", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableBench t;
        t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
        t.sent();
        // Keeps the leave message pending so that queryUnload has to pump before it ends the
        // program.
        t.transport.pending = true;
        bool endedEarly = false;
        t.platform.onPump = [&] {
            // Records whether the program ended while pumping was still going on, that is, before
            // the wait had finished.
            endedEarly = endedEarly || t.platform.endCount > 0;
            // Each pump moves the clock on by 0.1 seconds, so the time limit can be checked in
            // steps of 0.1.
            t.platform.monotonic += 0.1;
            if (t.platform.pumpCount == c.pumpsUntilSent) t.transport.pending = false;
            if (c.connectionDrops) t.transport.currentState = Transport::State::Closed;
        };
        EXPECT_TRUE(t.table.queryUnload());
        EXPECT_EQ(t.sentTypes(), std::vector<int>{kLeaveGameRequest});
        EXPECT_FALSE(endedEarly);
        EXPECT_EQ(t.platform.endCount, 1);
        if (c.pumpsUntilSent > 0) {
            EXPECT_EQ(t.platform.pumpCount, c.pumpsUntilSent);
        }
        if (c.connectionDrops) {
            // A closed connection stops the wait after its first pump.
            EXPECT_EQ(t.platform.pumpCount, 1);
        }
        if (c.pumpsUntilSent < 0 && !c.connectionDrops) {
            // A send that never finishes is waited for between 1 and 10 seconds, which is 10 to
            // 100 pumps at 0.1 seconds each.
            EXPECT_GE(t.platform.monotonic, 1.0) << "it waits a moment";
            EXPECT_LE(t.platform.monotonic, 10.0) << "but not long";
        }
    }
}

TEST(CloseWindow, CancelKeepsTheGameAndOkLeavesIt) {
    TableBench t;
    t.gameStart({kOthers, kOthers, kOthers, kOthers}, 1, 31);
    t.sent();
    // Answers the first confirmation box with Cancel, so the game is kept.
    t.platform.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(t.table.queryUnload());
    EXPECT_TRUE(t.sent().empty());
    EXPECT_EQ(t.platform.endCount, 0);
    ASSERT_EQ(t.platform.boxes.size(), 1u);
    EXPECT_EQ(t.platform.boxes[0].title, "ゲーム終了");

    // With no answer queued, the second call leaves the game and ends the program once.
    EXPECT_TRUE(t.table.queryUnload());
    EXPECT_EQ(t.sentTypes(), std::vector<int>{kLeaveGameRequest});
    EXPECT_EQ(t.platform.endCount, 1);
}

}  // namespace
}  // namespace quillor
