/*
 * Feeds game-phase payloads through DecodeBench and checks which GameRecords fields each message
 * type stores and which handler it calls. Most payloads start with the six-byte head from head():
 * a four-byte user id and a two-byte table number. Fields are stored as they are read, and the
 * handler runs only after the whole layout has been read. A payload cut short therefore takes the
 * fault exit with its earlier fields already stored and no handler called. GameStart and
 * TableSnapshot call onResetTable first, and their range checks on seats, melds and claimed
 * positions fault partway through the payload.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "protocol/decode_fixture.h"

namespace quillor {
namespace {

using testing::DecodeBench;
using testing::Wire;
using Calls = std::vector<std::string>;
using Tiles = std::vector<int16_t>;

// User 100 at table 7: the head of most game messages.
Wire head() {
    // 0x64 is user 100, followed by table 7 as two bytes.
    return Wire().hex("0000 0064 0007");
}

TEST(DiscardNotice, StoresTileRiichiAndSerial) {
    // After the head come tile 0B (11), reach flag 05 and serial 2A (42), then thirteen zero bytes
    // that must still be present.
    Wire w = head().hex("0B 00 05 00 2A 00  00000000000000000000000000");
    DecodeBench bench;
    ASSERT_TRUE(bench.feed(kDiscardNotice, w));
    const GameRecords& g = bench.client.game;
    EXPECT_EQ(bench.handlers.calls, Calls{"onDiscard"});
    EXPECT_EQ(g.gameEvent.userId, 100);
    EXPECT_EQ(g.gameEvent.tile, 11);
    EXPECT_EQ(g.gameEvent.reachFlag, 5);
    EXPECT_EQ(g.turnSeq, 42);
    // The handler saw the stores.
    EXPECT_EQ(bench.handlers.seenGame->gameEvent.tile, 11);

    DecodeBench cut;
    // Dropping the last byte faults, yet the tile and serial read before it are kept, and
    // onDiscard never runs.
    EXPECT_FALSE(cut.feed(kDiscardNotice, w.cut(1)));
    EXPECT_TRUE(cut.handlers.calls.empty());
    EXPECT_EQ(cut.client.game.gameEvent.tile, 11);
    EXPECT_EQ(cut.client.game.turnSeq, 42);
}

TEST(CallNotices, ChiAndPon) {
    DecodeBench bench;
    ASSERT_TRUE(bench.feed(kChiNotice, head().hex("03 07")));
    EXPECT_EQ(bench.client.game.gameEvent.tile, 3);
    EXPECT_EQ(bench.client.game.turnSeq, 7);
    ASSERT_TRUE(bench.feed(kPonNotice, head().hex("1F 08")));
    EXPECT_EQ(bench.client.game.gameEvent.tile, 31);
    EXPECT_EQ(bench.client.game.turnSeq, 8);
    EXPECT_EQ(bench.handlers.calls, (Calls{"onChi", "onPon"}));
    // A pon needs its serial byte too; without it the call list stays at two.
    EXPECT_FALSE(bench.feed(kPonNotice, head().hex("1F")));
    EXPECT_EQ(bench.handlers.calls.size(), 2u);
}

TEST(KanNotice, KindFollowsTheType) {
    // Types 20, 21 and 22 share one layout and differ only in the event kind they store: 3, 4 and
    // 5.
    for (const auto& [type, kind] : {std::pair{20, 3}, {21, 4}, {22, 5}}) {
        DecodeBench bench;
        ASSERT_TRUE(bench.feed(type, head().hex("05 0D 15 16 09")));
        const GameEvent& e = bench.client.game.gameEvent;
        EXPECT_EQ(e.eventKind, kind) << "type " << type;
        EXPECT_EQ(e.tile, 5);
        EXPECT_EQ(e.kanDraw, 13);
        EXPECT_EQ(e.newDora, 21);
        EXPECT_EQ(e.newUraDora, 22);
        EXPECT_EQ(bench.client.game.turnSeq, 9);
        EXPECT_EQ(bench.handlers.calls, Calls{"onKan"});
    }
}

TEST(RoundResultNotice, StoresTheWholeResult) {
    Wire w = head();
    // Serial 12, round wind 1, own wind 2 and result kind 0.
    w.hex("0C 01 02 00");
    w.hex("02 03 05 01");  // two kan indicators, then the first indicator
    w.hex("01 11 1F");     // one ura indicator, then the first
    // Turn tile 7, game-over flag 1, a yaku count of 3 with its three bytes, han 3 and fu 1E (30).
    w.hex("07 01  03 01 0F FF  03 1E");
    w.hex("000A FFF6 0000 8000");
    w.hex("05DC 0578 04B0 03E8");
    // Score change and score come in pairs for each seat: 1F40 and 8CA0 give 8000 and 36000 for
    // seat 0, and FFFF E0C0 gives -8000 for seat 1.
    w.hex("0000 1F40 0000 8CA0  FFFF E0C0 0000 4268  000F 4240 0000 61A8  000F 4240 0000 61A8");
    DecodeBench bench;
    bench.client.game.doraInd = {9, 9, 9, 9, 9};
    ASSERT_TRUE(bench.feed(kRoundResultNotice, w));
    const GameRecords& g = bench.client.game;
    EXPECT_EQ(bench.handlers.calls, Calls{"onRoundResult"});
    EXPECT_EQ(g.turnSeq, 12);
    EXPECT_EQ(g.roundWind, 1);
    EXPECT_EQ(g.myWind, 2);
    EXPECT_EQ(g.resultKind, 0);
    // The first indicator is stored in front of the kan indicators: 01 then 03 05 gives {1, 3, 5}.
    // The preset five nines are replaced, not merged, and the ura list is built the same way as 31
    // then 17.
    EXPECT_EQ(g.doraInd, (Tiles{1, 3, 5}));
    EXPECT_EQ(g.uraInd, (Tiles{31, 17}));
    EXPECT_EQ(g.turn.tile, 7);
    EXPECT_EQ(g.gameOverFlag, 1);
    EXPECT_EQ(g.yakuCount, 3);
    // Yaku bytes are read unsigned, so FF stays 255.
    EXPECT_EQ(g.yakuList, (Tiles{1, 15, 255}));
    EXPECT_EQ(g.resultHan, 3);
    EXPECT_EQ(g.resultFu, 30);
    EXPECT_EQ(g.rateChange, (std::array<int16_t, 4>{10, -10, 0, 0}));  // 80 00 reads as 0
    EXPECT_EQ(g.ratePt, (std::array<int16_t, 4>{1500, 1400, 1200, 1000}));
    EXPECT_EQ(g.scoreChange, (std::array<int32_t, 4>{8000, -8000, 1000000, 1000000}));
    EXPECT_EQ(g.score, (std::array<int32_t, 4>{36000, 17000, 25000, 25000}));

    DecodeBench cut;
    // Cutting four bytes removes only seat 3's score, so every field before it, up to seat 3's
    // change, is stored.
    EXPECT_FALSE(cut.feed(kRoundResultNotice, w.cut(4)));
    EXPECT_TRUE(cut.handlers.calls.empty());
    EXPECT_EQ(cut.client.game.score[2], 25000);
    EXPECT_EQ(cut.client.game.scoreChange[3], 1000000);
}

TEST(RoundResultNotice, NoKanIndicatorsStillCarryTheFirst) {
    Wire w = head();
    // Zero kan indicators: count 00 then the first indicator 09, and likewise ura count 00 then
    // 0A; the turn tile, game-over flag, yaku count, han and fu that follow are all zero.
    w.hex("0C 00 00 03  00 09  00 0A  00 00  00  00 00");
    w.hex("0000 0000 0000 0000  0000 0000 0000 0000");
    w.hex("0000000000000000 0000000000000000 0000000000000000 0000000000000000");
    DecodeBench bench;
    ASSERT_TRUE(bench.feed(kRoundResultNotice, w));
    EXPECT_EQ(bench.client.game.doraInd, Tiles{9});
    EXPECT_EQ(bench.client.game.uraInd, Tiles{10});
    EXPECT_EQ(bench.client.game.resultKind, 3);
    EXPECT_TRUE(bench.client.game.yakuList.empty());
}

TEST(TableNotices, StoreTheirByteAndKind) {
    DecodeBench bench;
    const GameRecords& g = bench.client.game;

    // The head alone is the whole NextGame payload.
    ASSERT_TRUE(bench.feed(kNextGameNotice, head()));
    EXPECT_EQ(g.gameEvent.eventKind, 24);

    ASSERT_TRUE(bench.feed(kChatSettingNotice, head().hex("01")));
    EXPECT_EQ(g.watcherChatBanned, 1);
    EXPECT_EQ(g.gameEvent.eventKind, 25);

    // The kind is cleared here so the check below shows the watch setting stores kind 25 on its
    // own.
    bench.client.game.gameEvent.eventKind = 0;
    ASSERT_TRUE(bench.feed(kWatchSettingNotice, head().hex("01")));
    EXPECT_EQ(g.gameEvent.handShown, 1);
    EXPECT_EQ(g.gameEvent.eventKind, 25);

    ASSERT_TRUE(
        bench.feed(kHandRevealNotice, head().hex("00 00 04 000000 00000000000000000000000000")));
    EXPECT_EQ(g.gameEvent.reachFlag, 4);

    // The event mark carries nothing beyond its head; 0x65 is user 101.
    ASSERT_TRUE(bench.feed(kEventMarkNotice, Wire().hex("0000 0065 0007")));
    EXPECT_EQ(g.gameEvent.userId, 101);

    // Only the notices with a handler of their own call one.
    EXPECT_EQ(bench.handlers.calls, (Calls{"onNextGameNotice", "onWatchSettingNotice"}));
}

TEST(NakiSettingNotice, OnlyOneForbidsCalls) {
    DecodeBench bench;
    for (const auto& [setting, allowed] :
         {std::pair{"01", false}, {"00", true}, {"01", false}, {"02", true}}) {
        ASSERT_TRUE(bench.feed(kNakiSettingNotice, head().hex(setting)));
        EXPECT_EQ(bench.client.game.tableCallsAllowed, allowed) << setting;
    }
    EXPECT_TRUE(bench.handlers.calls.empty());
}

TEST(DrawNotice, StoresTileWallAndSerial) {
    DecodeBench bench;
    // Tile 0B, wall count 35 (53) and serial 11 (17).
    ASSERT_TRUE(bench.feed(kDrawNotice, head().hex("0B 35 11")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onDraw"});
    EXPECT_EQ(bench.client.game.gameEvent.tile, 11);
    EXPECT_EQ(bench.client.game.wallDrawn, 53);
    EXPECT_EQ(bench.client.game.turnSeq, 17);
}

TEST(PointsNotice, RatingsAndTheLeaver) {
    DecodeBench bench;
    const GameRecords& g = bench.client.game;
    ASSERT_TRUE(
        bench.feed(kPointsNotice, Wire().hex("0000 000A FFF6 0014 FFEC 05DC 0578 04B0 03E8 0002")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onPointsNotice"});
    EXPECT_EQ(g.rateChange, (std::array<int16_t, 4>{10, -10, 20, -20}));
    EXPECT_EQ(g.ratePt, (std::array<int16_t, 4>{1500, 1400, 1200, 1000}));
    EXPECT_EQ(g.leaverSeat, 2);
    // Anything that is no seat means nobody left.
    for (const char* leaver : {"FFFF", "0004", "7FFF"}) {
        ASSERT_TRUE(bench.feed(
            kPointsNotice, Wire().hex("0000 0000 0000 0000 0000 0000 0000 0000 0000").hex(leaver)));
        EXPECT_EQ(g.leaverSeat, -1) << leaver;
    }
}

// Seat block of GameStart: id, name, rating, character, score, 13 tiles.
Wire gameStart(const char* dealer) {
    Wire w;
    // Table 7, honba 1, dora indicator 5, ura indicator 6, the dealer byte, then first draw tile
    // 1F (31).
    w.hex("0007 01 05 06").hex(dealer).hex("1F");
    w.hex("0000 000A")
        .text(" Ann ", 16)
        .hex("05DC 0000 0003 0000 61A8  01 02 03 04 05 06 07 08 09 0B 0C 0D 0E");
    w.hex("0000 000B")
        .text("Bob", 16)
        .hex("0578 0000 0007 0000 61A8  15 16 17 18 19 1A 1B 1C 1D 1F 1F 1F 21");
    w.hex("0000 000C")
        .text("Cy", 16)
        .hex("04B0 0000 0028 0000 61A8  11 11 11 12 12 12 13 13 13 14 14 14 15");
    w.hex("0000 000D")
        .text("Di", 16)
        .hex("03E8 FFFF FFFF 0000 61A8  29 29 2B 2B 2D 2D 01 01 09 09 13 13 15");
    return w;
}

TEST(GameStart, ResetsTheTableThenStoresTheDeal) {
    DecodeBench bench;
    GameRecords& g = bench.client.game;
    // The character count and the rejected list holding 07 decide which character numbers each
    // seat shows.
    bench.client.session.characterCount = 30;
    bench.client.session.rejectHead = ";07";
    g.river[2][0] = 5;
    g.riverCount[2] = 1;
    g.doraInd = {1, 2, 3};
    g.doraCount = 3;
    g.turnSeq = 5;

    ASSERT_TRUE(bench.feed(kGameStart, gameStart("01")));
    EXPECT_EQ(bench.handlers.calls, (Calls{"onResetTable", "onGameStart"}));
    EXPECT_EQ(g.river[2][0], 0);
    EXPECT_EQ(g.riverCount[2], 0);
    // The reset ran before the deal was stored: the river is cleared and the serial is back to -1.
    EXPECT_EQ(g.turnSeq, -1);
    EXPECT_EQ(g.tableNo, 7);
    EXPECT_EQ(g.honba, 1);
    EXPECT_EQ(g.doraCount, 1);
    EXPECT_EQ(g.doraInd, Tiles{5});
    EXPECT_EQ(g.uraInd, Tiles{6});
    EXPECT_EQ(g.dealerSeat, 1);
    EXPECT_EQ(g.firstDrawTile, 31);
    EXPECT_EQ(g.userIdOf, (std::array<std::string, 4>{"10", "11", "12", "13"}));
    // Names are trimmed of surrounding spaces, so " Ann " is stored as "Ann".
    EXPECT_EQ(g.userNameOf[0], "Ann");
    EXPECT_EQ(g.userNameOf[1], "Bob");
    EXPECT_EQ(g.ratePt[3], 1000);
    // Seat 0 keeps character 3. Character 7 is listed in rejectHead, 0x28 (40) lies past
    // characterCount 30 and FFFF FFFF is negative, and each of these becomes 25.
    EXPECT_EQ(g.headNo, (std::array<int32_t, 4>{3, 25, 25, 25}));
    EXPECT_EQ(g.score[2], 25000);
    EXPECT_EQ(g.hand[0][12], 14);
    EXPECT_EQ(g.hand[3][0], 41);
}

TEST(GameStart, DealerOutsideTheTableIsABrokenMessage) {
    DecodeBench bench;
    // Dealer 04 is outside seats 0..3, so the message faults after the reset handler ran and the
    // table number was stored, but before the dealer is stored.
    EXPECT_FALSE(bench.feed(kGameStart, gameStart("04")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onResetTable"});
    EXPECT_EQ(bench.client.game.tableNo, 7);
    EXPECT_EQ(bench.client.game.dealerSeat, 0);
}

// The snapshot header with two kan indicators, then four seat blocks.
Wire snapshot(const char* seat0Tail) {
    Wire w;
    // Table 7; honba 2 and riichi sticks 1 as four bytes each; round wind 1; two kan indicators 0B
    // 0C, then the first indicator 0A; user 12; first draw 1F; wall count 28 (40); chat ban 01.
    w.hex("0007  0000 0002  0000 0001  01  02 0B 0C 0A  0000 000C  1F 28 01");
    // Each seat block holds id, name, rating, character and score, then hand-hidden, reach
    // position and seat wind bytes, then river, claimed positions, melds and hand.
    w.hex("0000 000A").text("P0", 16).hex("05DC 0000 0003 0000 61A8  00 00 01").hex(seat0Tail);
    w.hex("0000 000B").text("P1", 16).hex("0578 0000 0004 0000 61A8  01 03 02");
    // Seat 1 has river 15 16 17, no claims and one meld of kind 05 on tile 2D from seat 2,
    // followed by ten hand tiles.
    w.hex("03 15 16 17  00  01 05 2D 02  0A 01 02 03 04 05 06 07 08 09 0B");
    w.hex("0000 000C").text("P2", 16).hex("04B0 0000 0005 0000 61A8  01 00 03");
    w.hex("00  00  00  0D 11 11 11 12 12 12 13 13 13 14 14 14 15");
    w.hex("0000 000D").text("P3", 16).hex("03E8 0000 0006 0000 61A8  01 00 00");
    // Seat 3 has an empty river, no claims and one meld of kind 03 on tile 09 from seat 3.
    w.hex("00  00  01 03 09 03  0A 01 02 03 04 05 06 07 08 0B 0C");
    return w;
}

// River of five with positions 2 and 5 claimed; a chi and a pon; seven tiles in hand.
constexpr const char* kSeat0 =
    "05 01 02 03 04 05  02 02 05  02 01 03 04 02 1F 03  07 0B 0C 0D 0E 0F 10 11";

TEST(TableSnapshot, RebuildsTheWholeTable) {
    DecodeBench bench;
    GameRecords& g = bench.client.game;
    bench.client.session.characterCount = 30;
    g.uraInd = {6};
    ASSERT_TRUE(bench.feed(kTableSnapshot, snapshot(kSeat0)));
    EXPECT_EQ(bench.handlers.calls, (Calls{"onResetTable", "onTableSnapshot"}));
    EXPECT_EQ(g.tableNo, 7);
    EXPECT_EQ(g.honba, 2);
    EXPECT_EQ(g.reachSticks, 1);
    EXPECT_EQ(g.roundWind, 1);
    EXPECT_EQ(g.doraCount, 3);
    EXPECT_EQ(g.doraInd, (Tiles{10, 11, 12}));
    // The preset ura indicator stays in front, and the list is widened to the indicator count with
    // zeros.
    EXPECT_EQ(g.uraInd, (Tiles{6, 0, 0}));
    EXPECT_EQ(g.gameEvent.userId, 12);
    EXPECT_EQ(g.firstDrawTile, 31);
    EXPECT_EQ(g.wallDrawn, 40);
    EXPECT_EQ(g.watcherChatBanned, 1);
    EXPECT_EQ(g.headNo, (std::array<int32_t, 4>{3, 4, 5, 6}));
    EXPECT_EQ(g.handHidden, (std::array<int16_t, 4>{0, 1, 1, 1}));
    EXPECT_EQ(g.reachPos, (std::array<int16_t, 4>{0, 3, 0, 0}));
    EXPECT_EQ(g.seatWindNo, (std::array<int16_t, 4>{1, 2, 3, 0}));

    // Claimed positions are 1-based: tiles 1 and 4 carry the mark.
    EXPECT_EQ(g.riverCount[0], 5);
    // A claimed tile gets 100 added, so positions 2 and 5 turn the tiles at indexes 1 and 4 into
    // 102 and 105.
    EXPECT_EQ((Tiles{g.river[0].begin(), g.river[0].begin() + 6}), (Tiles{1, 102, 3, 4, 105, 0}));
    EXPECT_EQ(g.riverCount[1], 3);
    EXPECT_EQ(g.river[1][2], 23);

    EXPECT_EQ(g.meldCount[0], 2);
    // Kind 01 is a chi, recorded by its low tile 3 and taken tile 4; kind 02 is a pon of 1F (31)
    // from seat 3.
    EXPECT_EQ(g.meldKind[0], (std::array<int16_t, 4>{1, 2, 0, 0}));
    EXPECT_EQ(g.chiCount[0], 1);
    EXPECT_EQ(g.chiLow[0][0], 3);
    EXPECT_EQ(g.chiTaken[0][0], 4);
    EXPECT_EQ(g.ponCount[0], 1);
    EXPECT_EQ(g.ponTile[0][0], 31);
    EXPECT_EQ(g.meldFrom[0][kFromPon][0], 3);
    EXPECT_EQ(g.meldKind[1][0], kMeldKakan);
    EXPECT_EQ(g.kanCount[1], 1);
    EXPECT_EQ(g.kanTile[1][0], 45);
    EXPECT_EQ(g.meldFrom[1][kFromKan][0], 2);
    EXPECT_EQ(g.kanTile[3][0], 9);
    EXPECT_EQ(g.meldFrom[3][kFromKan][0], 3);

    // The seven tiles fill the front of the hand, and the remaining six slots are zero.
    EXPECT_EQ(g.hand[0], (std::array<int16_t, 13>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(g.hand[1][9], 11);
    EXPECT_EQ(g.hand[2][12], 21);
}

TEST(TableSnapshot, ListsTheRecordsCannotHoldAreBrokenMessages) {
    struct Case {
        const char* what;
        std::string seat0;
    };
    // One more than the river holds, as a hex byte.
    char overLong[3];
    // Two hex digits, which holds while kRiverSlots + 1 stays below 256.
    std::snprintf(overLong, sizeof overLong, "%02X", kRiverSlots + 1);
    std::string longRiver = overLong;
    for (int i = 0; i <= kRiverSlots; ++i)
        longRiver += " 01";
    // Each seat-0 tail breaks one limit: a river longer than kRiverSlots, a claimed position of 0
    // or past the river, more than four melds, a source seat above 3, or more than thirteen hand
    // tiles.
    const Case cases[] = {
        {"river too long", longRiver + " 00 00 00"},
        {"claimed position 0", "01 01  01 00  00 00"},
        {"claimed position beyond the river", std::string("01 01  01 ") + overLong + "  00 00"},
        {"five melds", "00 00  05 01 01 02 01 01 02 01 01 02 01 01 02 01 01 02  00"},
        {"pon from seat 4", "00 00  01 02 1F 04  00"},
        {"fourteen hand tiles", "00 00 00  0E 01 01 01 01 01 01 01 01 01 01 01 01 01 01"},
    };
    for (const Case& c : cases) {
        DecodeBench bench;
        EXPECT_FALSE(bench.feed(kTableSnapshot, snapshot(c.seat0.c_str()))) << c.what;
        EXPECT_EQ(bench.handlers.calls, Calls{"onResetTable"}) << c.what;
        // Decoding stopped inside seat 0: its id is stored, seat 1 is never read, and only the
        // reset handler ran.
        EXPECT_EQ(bench.client.game.userIdOf[0], "10") << c.what;
        EXPECT_TRUE(bench.client.game.userIdOf[1].empty()) << c.what;
    }
}

TEST(TableSnapshot, ValuesTooLargeForTheCountersAreBrokenMessages) {
    Wire w;
    // Honba 0001 0000 (65536) does not fit the counter, so the message faults and honba keeps 0.
    w.hex("0007  0001 0000  0000 0001");  // 65536 honba
    DecodeBench bench;
    EXPECT_FALSE(bench.feed(kTableSnapshot, w));
    EXPECT_EQ(bench.client.game.honba, 0);
}

}  // namespace
}  // namespace quillor
