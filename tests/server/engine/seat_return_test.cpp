// A person whose connection drops keeps the seat: a bot plays it, the person comes back to the
// table as it stands, watches the hand under way and plays again from its end. Seat 2 (user 3)
// is the one who drops; everybody else is a person the test speaks for.
#include <gtest/gtest.h>

#include <functional>

#include "protocol/wire_bytes.h"
#include "scripted_table.h"
#include "server/engine/table_game.h"

namespace quillor::engine {
namespace {

constexpr int kSeat = 2;
constexpr int32_t kUser = kSeat + 1;

class SeatReturn : public ScriptedTable {
  public:
    // What the cases' steps use.
    using ScriptedTable::current;
    using ScriptedTable::send;
    using ScriptedTable::sink;
    // Time enough for any bot to act.
    void botsAct() {
        now += Millis{2000};
        current().advance(now);
    }

  protected:
    void drop() { current().seatToBot(kUser, now); }
    bool comeBack() { return current().seatReturns(kUser); }
    bool botPlays() const { return table->players()[kSeat].bot; }
    // The fields of the snapshot the returning player got, after the frame's header.
    std::vector<uint8_t> snapshot() const {
        const Frame* f = sink.last(kUser, kTableSnapshot);
        return f ? std::vector<uint8_t>(f->begin() + 5, f->end()) : std::vector<uint8_t>{};
    }
};

// The face-down byte of each seat block, and the held tile and acting user of the header.
struct SnapshotFacts {
    int heldTile = -1;
    int32_t acting = 0;
    std::array<int, 4> faceDown{};
    int chatSetting = -1;
};

SnapshotFacts factsOf(const std::vector<uint8_t>& p) {
    SnapshotFacts f;
    if (p.size() < 20) return f;
    std::size_t i = 2 + 4 + 4 + 1;
    const int kans = p[i++];
    i += static_cast<std::size_t>(kans) + 1;
    f.acting = (p[i] << 24) | (p[i + 1] << 16) | (p[i + 2] << 8) | p[i + 3];
    i += 4;
    f.heldTile = p[i++];
    ++i;  // wall count
    f.chatSetting = p[i++];
    for (int s = 0; s < 4; ++s) {
        i += 4 + 16 + 2 + 4 + 4;
        f.faceDown[static_cast<std::size_t>(s)] = p[i++];
        i += 2;  // riichi position, seat wind
        const int river = p[i++];
        i += static_cast<std::size_t>(river);
        const int claimed = p[i++];
        i += static_cast<std::size_t>(claimed);
        const int melds = p[i++];
        i += 3 * static_cast<std::size_t>(melds);
        const int hand = p[i++];
        i += static_cast<std::size_t>(hand);
    }
    return f;
}

// The dealer draws 41 and lets it go, seat 1 draws and lets go 31, seat 2 draws 5: a win.
const Hand kTsumoDraws = {41, 31, 5};

TEST_F(SeatReturn, TheSnapshotOfAReturningPlayerByteForByte) {
    // The dealer's 5 is taken by seat 1's pon, which lets go 1; seat 2 draws 1 and holds it when
    // its player is back.
    start(kRonHands, {5, 1});
    ponOfTheDealersFive();
    drop();
    send(1, kDiscardRequest, 1);
    ASSERT_EQ(current().drawTileOf(kSeat), 1);
    ASSERT_TRUE(comeBack());
    const Frame* frame = sink.last(kUser, kTableSnapshot);
    ASSERT_NE(frame, nullptr);
    const std::string name = "20 20 20 20 20 20 20 20 20 20 20 20 20 20";  // the rest of T16
    const std::vector<uint8_t> want = testing::hexBytes(
        // type 32, the length, table 3, honba 0, riichi sticks 0, East, no kan, indicator 9m
        "20 000000DF  0003 00000000 00000000 00 00 09"
        // seat 2 (user 3) acts, holding 1m; two tiles drawn; the player may chat
        " 00000003 01 02 00"
        // seat 0: face down, no riichi, East; river 5m taken by a call; the hand as dealt
        " 00000001 7031 " +
        name +
        " 05DC 00000000 000061A8  01 00 00  01 05  01 01  00"
        "  0D 02 02 07 07 08 08 12 12 1B 1B 2B 2B 2D"
        // seat 1: South; river 1m; the pon of 5m from seat 0; ten tiles left
        " 00000002 7032 " +
        name +
        " 05DC 00000001 000061A8  01 00 01  01 01  00  01 02 05 00"
        "  0A 09 0B 13 15 1D 1F 21 23 25 29"
        // seat 2, the returning player: face up, West, the thirteen tiles beside the held one
        " 00000003 7033 " +
        name +
        " 05DC 00000002 000061A8  00 00 02  00  00  00"
        "  0D 04 06 0C 0D 0D 0E 0E 0F 16 16 1A 1B 1C"
        // seat 3: face down, North
        " 00000004 7034 " +
        name +
        " 05DC 00000003 000061A8  01 00 03  00  00  00"
        "  0D 03 04 0D 0E 0F 0F 10 11 16 17 18 1C 1C");
    EXPECT_EQ(testing::hexText(*frame), testing::hexText(want));
}

// Where the hand stands when the player comes back, and what follows.
struct ReturnCase {
    const char* name;
    Hand draws;
    std::function<void(SeatReturn&)> before;  // up to the drop
    std::function<void(SeatReturn&)> after;   // from the return to the hand's result
    int heldTile;
    int32_t acting;
    bool playsNextHandAtResult;  // false: the bot still answers for the seat between hands
};

TEST_F(SeatReturn, InEachPhaseTheBotFinishesTheHandAndTheSeatComesBack) {
    const std::vector<ReturnCase> cases = {
        {"another seat on turn",
         {5},
         [](SeatReturn&) {},
         [](SeatReturn& t) { t.send(0, kWinRequest, 0, 1); },  // a false tsumo ends it
         5,
         1,
         true},
        {"the own turn, a win in hand", kTsumoDraws,
         [](SeatReturn& t) {
             t.send(0, kDiscardRequest, 41);
             t.send(1, kDiscardRequest, 31);
         },
         [](SeatReturn& t) {
             t.send(kSeat, kDiscardRequest, 5);  // the player's own click is not taken
             EXPECT_EQ(t.current().drawTileOf(kSeat), 5);
             t.botsAct();
             ASSERT_EQ(t.sink.hands.size(), 1u);
             EXPECT_EQ(t.sink.hands[0].seat, kSeat) << "the bot took the win";
             EXPECT_EQ(t.sink.hands[0].resultKind, 1);
         },
         5, kUser, true},
        {"the seat's call on a discard pending",
         {22},
         [](SeatReturn& t) { t.send(0, kDiscardRequest, 22); },  // seat 2 may pon
         [](SeatReturn& t) {
             t.send(kSeat, kPonRequest, 22);  // the player's own answer is not taken
             EXPECT_EQ(t.current().phase(), TableGame::Phase::Calls) << "the bot decides";
             EXPECT_EQ(t.current().meldCountOf(kSeat), 0);
             t.botsAct();
             // Whoever then draws ends the hand with a false tsumo.
             for (int s : {0, 1, 3})
                 if (t.current().drawTileOf(s) != 0) t.send(s, kWinRequest, 0, 1);
         },
         0,
         1,
         true},
        {"the result window",
         {5},
         [](SeatReturn& t) { t.send(0, kWinRequest, 0, 1); },
         [](SeatReturn&) {},
         0,
         1,
         false},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        start(kRonHands, c.draws);
        c.before(*this);
        drop();
        EXPECT_TRUE(botPlays());
        ASSERT_TRUE(comeBack());
        const SnapshotFacts f = factsOf(snapshot());
        EXPECT_EQ(f.heldTile, c.heldTile);
        EXPECT_EQ(f.acting, c.acting);
        EXPECT_EQ(f.faceDown, (std::array<int, 4>{1, 1, 0, 1}));
        EXPECT_EQ(f.chatSetting, 0);
        EXPECT_TRUE(botPlays()) << "the hand under way is the bot's";

        const std::size_t beforeHand = sink.frames.size();
        c.after(*this);
        ASSERT_EQ(current().phase(), TableGame::Phase::HandOver);
        EXPECT_EQ(botPlays(), !c.playsNextHandAtResult);
        if (c.playsNextHandAtResult) {
            EXPECT_EQ(sink.typesSentTo(kUser, beforeHand).back(), kRoundResultNotice)
                << "the player sees the hand to its end";
        }

        // Between hands the table waits for the player only once the seat is theirs.
        const std::size_t beforeNext = sink.frames.size();
        for (int s : {0, 1, 3})
            send(s, kNextGameRequest);
        botsAct();
        if (c.playsNextHandAtResult) {
            EXPECT_EQ(current().phase(), TableGame::Phase::HandOver);
            send(kSeat, kNextGameRequest);
        }
        EXPECT_EQ(current().phase(), TableGame::Phase::Discard);
        EXPECT_FALSE(botPlays());
        const auto types = sink.typesSentTo(kUser, beforeNext);
        ASSERT_FALSE(types.empty());
        EXPECT_NE(std::find(types.begin(), types.end(), kGameStart), types.end());
        EXPECT_FALSE(current().players()[kSeat].replaced);
    }
}

TEST_F(SeatReturn, ASecondDropBeforeTheNextHandLeavesTheSeatToTheBotAgain) {
    for (const bool atResult : {false, true}) {
        SCOPED_TRACE(atResult ? "dropped after the result" : "dropped while watching");
        reset();
        start(kRonHands, {5});
        drop();
        ASSERT_TRUE(comeBack());
        if (!atResult) drop();
        send(0, kWinRequest, 0, 1);
        ASSERT_EQ(current().phase(), TableGame::Phase::HandOver);
        if (atResult) {
            EXPECT_FALSE(botPlays());
            drop();
        }
        EXPECT_TRUE(botPlays());
        const std::size_t before = sink.frames.size();
        for (int s : {0, 1, 3})
            send(s, kNextGameRequest);
        botsAct();
        EXPECT_EQ(current().phase(), TableGame::Phase::Discard) << "nobody waits for the seat";
        EXPECT_TRUE(botPlays());
        EXPECT_TRUE(sink.typesSentTo(kUser, before).empty());
        // Never back again: the game is recorded as abandoned by the seat's player.
        send(0, kLeaveGameRequest);
        ASSERT_EQ(sink.games.size(), 1u);
        EXPECT_TRUE(sink.games[0].players[kSeat].away());
    }
}

TEST_F(SeatReturn, TheGameCountsAsThePlayersWhenTheyAreBackBeforeItEnds) {
    struct Case {
        const char* name;
        bool comesBack;
        bool handEnds;  // a hand ends before the game does
        bool away;
    };
    const Case cases[] = {
        {"never back", false, false, true},
        {"back and watching at the end", true, false, false},
        {"back and playing again", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        start(kRonHands, {5});
        drop();
        if (c.comesBack) {
            ASSERT_TRUE(comeBack());
        }
        if (c.handEnds) send(0, kWinRequest, 0, 1);
        send(0, kLeaveGameRequest);
        ASSERT_EQ(sink.games.size(), 1u);
        const SeatPlayer& p = sink.games[0].players[kSeat];
        EXPECT_EQ(p.away(), c.away);
        EXPECT_EQ(p.replaced, !c.handEnds);
        EXPECT_EQ(sink.games[0].leaverSeat, 0);
    }
}

TEST_F(SeatReturn, AReturnedPlayerWhoLeavesEndsTheGameAndAfterItsEndNothingIsHeld) {
    start(kRonHands, {5});
    drop();
    ASSERT_TRUE(comeBack());
    send(kSeat, kLeaveGameRequest);
    ASSERT_EQ(sink.games.size(), 1u);
    EXPECT_EQ(sink.games[0].leaverSeat, kSeat);
    EXPECT_EQ(current().phase(), TableGame::Phase::GameOver);

    // After the game's end (or during its final standings) there is no table to come back to.
    reset();
    start(kRonHands, {5});
    drop();
    send(0, kLeaveGameRequest);
    const std::size_t before = sink.frames.size();
    EXPECT_FALSE(comeBack());
    EXPECT_EQ(sink.frames.size(), before);
    // Nor is a seat that nobody left.
    reset();
    start(kRonHands, {5});
    EXPECT_FALSE(comeBack());
    EXPECT_FALSE(current().seatReturns(99));
}

}  // namespace
}  // namespace quillor::engine
