// Draws, discards, calls and the own turn, played through the dispatcher.
#include <gtest/gtest.h>

#include "game/table_bench.h"

namespace quillor {
namespace {

using testing::kOthers;
using testing::Sent;
using testing::TableBench;
using testing::Tiles;

// Waits on 31 and 41.
const Tiles kDealerHand = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41};

// DiscardRequest: user, table, tile @6, 0, riichi @8, no-calls @9, serial @10, flag @11, waits.
std::vector<int> waitsOf(const Sent& discard) {
    // The waits fill bytes 12 to 24, thirteen positions in all. Zero bytes are unused and are
    // skipped, so the result lists only real waits, in wire order.
    std::vector<int> waits;
    for (std::size_t i = 12; i < 25; ++i)
        if (discard.at(i) != 0) waits.push_back(discard.at(i));
    return waits;
}

TEST(GameStart, DealerSeesTheFourteenthTileAndTheOwnTurnButtons) {
    TableBench t;
    t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
    const auto sent = t.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, kHandReport);
    // Byte 6 is the tenpai flag, and bytes 7 and 8 carry the two waits of kDealerHand.
    EXPECT_EQ(sent[0].at(6), 1);  // tenpai
    EXPECT_EQ(sent[0].at(7), 31);
    EXPECT_EQ(sent[0].at(8), 41);

    const GameRecords& g = t.game();
    EXPECT_EQ(g.handNo, 1);
    EXPECT_EQ(g.tableState, 1);
    EXPECT_EQ(g.turn.drawTile, 45);
    EXPECT_TRUE(g.mustDiscard);
    EXPECT_TRUE(g.actionPending);
    // Slot 13 holds the fourteenth tile, and the cursor starts on it.
    EXPECT_EQ(t.table.nowLocation(), 13);
    EXPECT_TRUE(t.view.called("drawDrawnTile"));
    EXPECT_TRUE(t.view.called("showCursor:13"));
    // Riichi only: closed hand, more than 1000 points.
    EXPECT_EQ(t.view.named("showActionButton"),
              std::vector<std::string>{"showActionButton:5,5,5600,4760"});
    EXPECT_EQ(t.platform.voices, std::vector<std::string>{"sound/man/getpai.wav"});
    EXPECT_EQ(t.platform.tunes, std::vector<std::string>{"sound/bg/before.MID"});
    EXPECT_TRUE(t.view.called("drawFirstDealerMark"));
}

TEST(GameStart, NonDealerSeesNoDrawnTileAndNoButtons) {
    // Player 102 is dealt the second hand (index 1). The records give this player mySeatNo 2 and
    // myWind 1.
    TableBench t(102);
    t.gameStart({kOthers, kDealerHand, kOthers, kOthers}, 0, 45);
    EXPECT_EQ(t.sentTypes(), std::vector<int>{kHandReport});
    EXPECT_EQ(t.game().mySeatNo, 2);
    EXPECT_EQ(t.game().myWind, 1);
    EXPECT_FALSE(t.view.called("drawDrawnTile"));
    EXPECT_TRUE(t.view.named("showActionButton").empty());
    EXPECT_FALSE(t.game().actionPending);
    EXPECT_FALSE(t.game().mustDiscard);
}

TEST(Discard, TsumogiriLeavesTheHandAndADiscardFromTheHandTakesTheDrawnTile) {
    {
        TableBench t;
        t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
        t.sent();
        // Slot 13 is the drawn tile 45. Throwing it keeps kDealerHand whole, so the waits stay 31
        // and 41.
        t.table.imgDownClick(13);
        const Sent d = t.sentOnly(kDiscardRequest);
        EXPECT_EQ(d.at(6), 45);
        EXPECT_EQ(d.at(8), 0);
        EXPECT_EQ(waitsOf(d), (std::vector<int>{31, 41}));
        EXPECT_FALSE(t.game().mustDiscard);

        // The discard request and the discard notice are separate steps. The hand and river change
        // only when the notice arrives.
        t.discard(0, 45);
        const GameRecords& g = t.game();
        EXPECT_EQ(std::vector<int>(g.hand[0].begin(), g.hand[0].end()),
                  std::vector<int>(kDealerHand.begin(), kDealerHand.end()));
        EXPECT_EQ(g.riverCount[0], 1);
        EXPECT_EQ(g.river[0][0], 45);
        EXPECT_TRUE(t.view.called("hideDrawnTiles"));
        EXPECT_FALSE(t.table.drawnTileShown());
        // The discard notice of a drawn-tile discard appends 7 to myActions.
        EXPECT_EQ(g.myActions, std::vector<int16_t>{7});
        EXPECT_EQ(t.platform.voices.back(), "sound/man/droppai.wav");
    }
    {
        TableBench t;
        t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
        t.sent();
        // Slot 0 is tile 1. Throwing it lets the drawn 45 join the hand, where it sorts last.
        t.table.imgDownClick(0);
        const Sent d = t.sentOnly(kDiscardRequest);
        EXPECT_EQ(d.at(6), 1);
        EXPECT_EQ(d.at(11), 0);  // 2 3 ... 41 41 45 waits on nothing
        t.discard(0, 1);
        EXPECT_EQ(t.game().hand[0],
                  (std::array<int16_t, 13>{2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41, 45}));
    }
}

TEST(Discard, RiichiDeclarationPaysAStickAndStartsTheRiichiTune) {
    TableBench t;
    t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
    t.sent();
    // Button 5 arms riichi; the discard that follows carries the declaration.
    t.table.imgActionClick(5);
    EXPECT_TRUE(t.game().reachOn);
    EXPECT_TRUE(t.view.called("setActionButtonPicture:5,12"));
    t.table.imgDownClick(13);
    // Byte 8 gives the river position the declaration tile will take, here 1. It is 0 for a
    // discard without riichi.
    EXPECT_EQ(t.sentOnly(kDiscardRequest).at(8), 1);  // the river position it will take

    t.discard(0, 45, 1);
    const GameRecords& g = t.game();
    EXPECT_EQ(g.reachSticks, 1);
    // The riichi stick comes out of the declarer's score: 25000 - 1000 = 24000.
    EXPECT_EQ(g.score[0], 24000);
    EXPECT_TRUE(g.inReach[0]);
    EXPECT_EQ(g.reachPos[0], 1);
    EXPECT_TRUE(g.ippatsuChance);
    EXPECT_EQ(g.myActions, std::vector<int16_t>{5});
    EXPECT_TRUE(t.view.called("showAnnouncement:リーチ,0,3"));
    EXPECT_TRUE(t.view.called("drawStickCounts"));
    EXPECT_TRUE(t.view.called("drawReachMarks"));
    EXPECT_EQ(t.platform.voices.back(), "sound/man/reach.wav");
    EXPECT_EQ(t.platform.tunes.back(), "sound/bg/after.MID");
}

// Seat 1 sits after seat 0, so it may chi seat 0's 13 three ways.
struct ChiTable {
    // Player 102 sits in the second hand, right after the dealer. That hand holds 11, 12, 14 and
    // 15, so the discarded 13 fits 11-12-13, 12-13-14 and 13-14-15.
    TableBench t{102};
    ChiTable() {
        t.gameStart({kOthers, {1, 2, 3, 11, 12, 14, 15, 21, 22, 23, 31, 31, 45}, kOthers, kOthers},
                    0, 13);
        t.discard(0, 13);
        t.sent();
    }
};

TEST(Chi, ThreeVariantsCycleAndATileOfTheMarkedOneRequestsIt) {
    ChiTable c;
    TableBench& t = c.t;
    // chiOptions holds the lowest tile of each variant.
    EXPECT_EQ(t.game().chiOptions, (std::array<int16_t, 3>{11, 12, 13}));
    EXPECT_TRUE(t.view.called("showActionButton:1,1,5600,4760"));
    EXPECT_TRUE(t.view.called("showActionButton:6,6,5600,5060"));

    // The chi button sends nothing by itself. It starts a choice, with variant 0 marked by
    // underlining its two hand tiles.
    t.table.imgActionClick(1);
    EXPECT_TRUE(t.sent().empty());
    EXPECT_TRUE(t.game().chiSelecting);
    EXPECT_EQ(t.game().chiChoice, 0);
    EXPECT_TRUE(t.view.called("underlineSlot:3"));  // 11
    EXPECT_TRUE(t.view.called("underlineSlot:4"));  // 12
    EXPECT_TRUE(t.view.called("setPressedPicture:1,image/action1S.gif"));

    // Each select tick moves the marked variant on by one: here from 11-12-13 to 12-13-14.
    t.table.selectTick();
    EXPECT_EQ(t.game().chiChoice, 1);
    // A tile outside the marked variant asks for nothing.
    t.table.imgDownClick(6);
    EXPECT_TRUE(t.sent().empty());
    t.table.imgDownClick(5);  // 14, of the variant 12-13-14
    const Sent chi = t.sentOnly(kChiRequest);
    EXPECT_EQ(chi.at(6), 12);
    EXPECT_FALSE(t.game().chiSelecting);

    t.call(kChiNotice, 1, 12);
    const GameRecords& g = t.game();
    EXPECT_EQ(g.chiLow[1][0], 12);
    EXPECT_EQ(g.chiTaken[1][0], 13);
    EXPECT_EQ(g.meldFrom[1][kFromChi][0], 0);
    EXPECT_EQ(g.meldKind[1][0], kMeldChi);
    // 12 and 14 leave the hand, and the two freed places at the end are padded with 0.
    EXPECT_EQ(g.hand[1], (std::array<int16_t, 13>{1, 2, 3, 11, 15, 21, 22, 23, 31, 31, 45, 0, 0}));
    // In the river a called tile is kept as its code plus 100: 13 becomes 113, and 31 becomes 131
    // in the pon test.
    EXPECT_EQ(g.river[0][0], 113);
    EXPECT_EQ(g.riverCount[0], 1);
    EXPECT_TRUE(g.mustDiscard);
    EXPECT_TRUE(g.actionPending);
    EXPECT_EQ(g.myActions, std::vector<int16_t>{1});
    EXPECT_TRUE(t.view.called("showAnnouncement:チー,0,3"));
    EXPECT_EQ(t.platform.voices.back(), "sound/man/chi.wav");
}

TEST(Chi, TimeOutDuringTheChoiceTakesTheFirstVariant) {
    ChiTable c;
    TableBench& t = c.t;
    t.table.imgActionClick(1);
    // Two select ticks move the mark away from the first variant, yet the timeout still requests
    // 11-12-13.
    t.selectTicks(2);
    // Ten expire ticks send nothing; the eleventh is the one that times out.
    t.expireTicks(10);
    EXPECT_TRUE(t.sent().empty());
    t.table.expireTick();
    EXPECT_EQ(t.sentOnly(kChiRequest).at(6), 11);
    EXPECT_FALSE(t.game().chiSelecting);
    EXPECT_FALSE(t.game().actionPending);
}

TEST(Chi, CallButtonsLeftAloneAreAnsweredWithAPassAtTheTimeLimit) {
    ChiTable c;
    TableBench& t = c.t;
    // A tile click is ignored while call buttons wait for an answer.
    t.table.imgDownClick(0);  // tiles wait while the buttons are unanswered
    t.expireTicks(10);
    EXPECT_TRUE(t.sent().empty());
    t.table.expireTick();
    const Sent pass = t.sentOnly(kPassRequest);
    // The pass request carries the tile that was offered.
    EXPECT_EQ(pass.at(6), 13);
}

TEST(Pon, PonThenTheTimeOutDiscardsTheLastTileOfTheHand) {
    TableBench t(102);
    t.gameStart({kOthers, {1, 2, 3, 11, 12, 14, 15, 21, 22, 23, 31, 31, 45}, kOthers, kOthers}, 0,
                9);
    t.discard(0, 9);
    t.draw(1, 19);
    t.table.imgDownClick(13);
    t.discard(1, 19);
    t.draw(2, 31);
    t.discard(2, 31);
    t.sent();
    EXPECT_TRUE(t.view.called("showActionButton:2,2,5600,4760"));
    // F5 answers the pon button, button 2.
    t.table.formKeyUp(TableKey::F5);
    const Sent pon = t.sentOnly(kPonRequest);
    EXPECT_EQ(pon.at(6), 31);
    // The pon request echoes turnSeq, tying the answer to the discard it calls.
    EXPECT_EQ(pon.at(7), t.game().turnSeq);

    t.call(kPonNotice, 1, 31);
    const GameRecords& g = t.game();
    EXPECT_EQ(g.ponTile[1][0], 31);
    EXPECT_EQ(g.meldFrom[1][kFromPon][0], 2);
    EXPECT_EQ(g.river[2][0], 131);
    EXPECT_TRUE(g.mustDiscard);
    // The pon takes two tiles from an 11-tile hand and adds no drawn tile. Slot 13 is hidden, and
    // the cursor falls on slot 10, the last tile, 45.
    EXPECT_FALSE(t.table.slotVisible(13));
    EXPECT_EQ(t.table.nowLocation(), 10);
    EXPECT_EQ(t.platform.voices.back(), "sound/man/pon.wav");

    t.expireTicks(10);
    EXPECT_TRUE(t.sent().empty());
    t.table.expireTick();
    EXPECT_EQ(t.sentOnly(kDiscardRequest).at(6), 45);
    t.discard(1, 45);
    EXPECT_EQ(t.game().hand[1], (std::array<int16_t, 13>{1, 2, 3, 11, 12, 14, 15, 21, 22, 23}));
}

TEST(TimeOut, OwnTurnDiscardsTheTileUnderTheCursorWithItsOwnWaits) {
    struct Case {
        const char* what;
        int rights;  // Right presses from the drawn tile
        int tile;
        std::vector<int> waits;
    };
    // Five Right presses go from slot 13 around to 0 and then on to 4, which holds 12. Throwing 12
    // leaves 1 2 3 11 13 21 22 23 31 31 41 41 41, which waits on 12 alone.
    const Case cases[] = {
        {"cursor on the drawn tile", 0, 41, {31, 41}},
        // 1 2 3 11 13 21 22 23 31 31 41 41 41 waits on 12 alone.
        {"cursor on slot 4", 5, 12, {12}},
    };
    for (const Case& c : cases) {
        TableBench t;
        t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 41);
        t.sent();
        for (int i = 0; i < c.rights; ++i)
            t.table.formKeyUp(TableKey::Right);
        t.expireTicks(10);
        // One second is shown as left after ten ticks, and the eleventh tick discards.
        EXPECT_TRUE(t.view.called("showTimeLeft:1,1")) << c.what;
        EXPECT_TRUE(t.sent().empty()) << c.what;
        t.table.expireTick();
        const Sent d = t.sentOnly(kDiscardRequest);
        EXPECT_EQ(d.at(6), c.tile) << c.what;
        // The waits are worked out again for the tile actually thrown, not taken from the hand
        // report.
        EXPECT_EQ(waitsOf(d), c.waits) << c.what;
        EXPECT_TRUE(t.table.gActionDone()) << c.what;
        EXPECT_FALSE(t.game().actionPending) << c.what;
    }
}

// Own riichi on 1-9 characters and 23 24 24 24 bamboo: waits 22, 23 and 25.
struct RiichiTable {
    TableBench t;
    RiichiTable() {
        t.gameStart({Tiles{1, 2, 3, 4, 5, 6, 7, 8, 9, 23, 24, 24, 24}, kOthers, kOthers, kOthers},
                    0, 45);
        t.table.imgActionClick(5);
        t.table.imgDownClick(13);
        t.discard(0, 45, 1);
        // Each other seat draws and throws 19, so turn order comes back to seat 0 without any call
        // or win on the way.
        for (int seat = 1; seat < 4; ++seat) {
            t.draw(seat, 19);
            t.discard(seat, 19);
        }
        t.sent();
    }
};

TEST(Riichi, NoKanThatChangesTheWaitsAndTheDrawnTileLeavesAfterSixSeconds) {
    RiichiTable r;
    TableBench& t = r.t;
    EXPECT_EQ(t.game().tenpaiWaits[0], 22);
    // Drawing the fourth 24 would allow a kan, but the kan would change the waits, so kan is not
    // offered. Riichi is not offered again either.
    t.draw(0, 24);
    EXPECT_FALSE(t.game().callOptions[2]);
    EXPECT_FALSE(t.table.buttonShown(3));
    EXPECT_FALSE(t.table.buttonShown(5));
    t.table.formKeyUp(TableKey::Right);  // the cursor does not choose in riichi
    // Under riichi the limit is six ticks: five send nothing and the sixth throws the drawn tile.
    t.expireTicks(5);
    EXPECT_TRUE(t.view.called("showTimeLeft:1,1"));
    EXPECT_TRUE(t.sent().empty());
    t.table.expireTick();
    const Sent d = t.sentOnly(kDiscardRequest);
    EXPECT_EQ(d.at(6), 24);
    EXPECT_EQ(d.at(8), 0);  // already in riichi
    EXPECT_EQ(waitsOf(d), (std::vector<int>{22, 23, 25}));
}

TEST(Riichi, AWinOfferedKeepsTheTenSecondLimit) {
    RiichiTable r;
    TableBench& t = r.t;
    // 22 completes the hand. Because a win is offered, the limit goes back to ten ticks, and
    // letting it run out discards the 22 instead of winning.
    t.draw(0, 22);
    EXPECT_TRUE(t.table.buttonShown(4));
    t.table.formKeyUp(TableKey::Right);
    t.expireTicks(10);
    EXPECT_TRUE(t.sent().empty());
    t.table.expireTick();
    EXPECT_EQ(t.sentOnly(kDiscardRequest).at(6), 22);
}

TEST(Kan, ConcealedKanShowsItsIndicatorAtOnceAndDrawsAReplacement) {
    TableBench t;
    t.gameStart({Tiles{1, 1, 1, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41}, kOthers, kOthers, kOthers},
                0, 1);
    t.sent();
    EXPECT_TRUE(t.view.called("showActionButton:3,3,5600,4760"));
    EXPECT_TRUE(t.table.ownTurnOptions());
    // In this test the tile click and the kan click each send their own request; neither one
    // blocks the other.
    t.table.imgDownClick(0);  // own-turn buttons do not hold the tiles back
    EXPECT_EQ(t.sentOnly(kDiscardRequest).at(6), 1);
    t.table.imgActionClick(3);
    EXPECT_EQ(t.sentOnly(kKanRequestConcealed).at(6), 1);

    const int deadWallBefore = t.view.count("drawDeadWall");
    // The kan notice gives the kan tile 1, the replacement draw 5, and the new dora and ura
    // indicators 11 and 12.
    t.kan(kKanNoticeConcealed, 0, 1, 5, 11, 12);
    const GameRecords& g = t.game();
    EXPECT_EQ(t.view.count("drawDeadWall"), deadWallBefore + 1);
    EXPECT_EQ(g.doraCount, 2);
    EXPECT_EQ(g.doraInd, (std::vector<int16_t>{41, 11}));
    EXPECT_EQ(g.uraInd, (std::vector<int16_t>{43, 12}));
    EXPECT_EQ(g.kanTile[0][0], 1);
    EXPECT_EQ(g.meldKind[0][0], kMeldAnkan);
    EXPECT_EQ(g.meldFrom[0][kFromKan][0], 0);
    EXPECT_EQ(g.myAnkanCount, 1);
    // All three 1s from the hand and the drawn 1 go into the kan. The replacement 5 is kept as the
    // drawn tile, not placed in the hand.
    EXPECT_EQ(g.hand[0], (std::array<int16_t, 13>{11, 12, 13, 21, 22, 23, 31, 31, 41, 41}));
    EXPECT_EQ(g.turn.drawTile, 5);
    EXPECT_TRUE(g.mustDiscard);
    EXPECT_EQ(t.table.nowLocation(), 13);
    EXPECT_EQ(t.platform.voices.back(), "sound/man/kan.wav");
    // A closed hand with a concealed kan may still declare riichi.
    EXPECT_TRUE(t.table.buttonShown(5));
}

TEST(Kan, OpenKanShowsItsIndicatorAfterTheNextDiscard) {
    TableBench t(102);
    // The second hand holds three 31s, so the dealer's 31 offers an open kan.
    t.gameStart({kOthers, {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 31, 45}, kOthers, kOthers}, 0,
                31);
    t.discard(0, 31);
    t.sent();
    // The kan option stores the tile as its code plus 100, like a called tile in the river.
    EXPECT_EQ(t.game().kanOptions[0], 131);
    t.table.imgActionClick(3);
    EXPECT_EQ(t.sentOnly(kKanRequestOpen).at(6), 31);

    const int deadWallBefore = t.view.count("drawDeadWall");
    t.kan(kKanNoticeOpen, 1, 31, 7, 15, 16);
    const GameRecords& g = t.game();
    // The new indicator of an open kan waits for the next discard. Until then the dead wall is not
    // redrawn.
    EXPECT_TRUE(g.kanDoraPending);
    EXPECT_EQ(t.view.count("drawDeadWall"), deadWallBefore);
    EXPECT_EQ(g.river[0][0], 131);
    EXPECT_EQ(g.meldFrom[1][kFromKan][0], 0);
    EXPECT_EQ(g.myMinkanCount, 1);
    EXPECT_EQ(g.hand[1], (std::array<int16_t, 13>{1, 2, 3, 11, 12, 13, 21, 22, 23, 45}));
    t.table.imgDownClick(13);
    // Slot 13 now holds the replacement tile 7.
    EXPECT_EQ(t.sentOnly(kDiscardRequest).at(6), 7);
    t.discard(1, 7);
    EXPECT_EQ(t.view.count("drawDeadWall"), deadWallBefore + 1);
    EXPECT_FALSE(g.kanDoraPending);
}

TEST(Kan, AddedKanByAnotherPlayerMovesThePonToTheEndAndOffersChankan) {
    TableBench t;
    // Seat 2 starts with two 33s and 22 and 23. That gives a pon of 33 and a chi of 24, and the
    // fourth 33 is drawn later for the added kan.
    const Tiles seat2 = {22, 23, 33, 33, 5, 5, 6, 6, 7, 7, 8, 8, 9};
    t.gameStart({kDealerHand, kOthers, seat2, kOthers}, 0, 33);
    t.table.imgDownClick(13);
    t.discard(0, 33);
    t.call(kPonNotice, 2, 33);
    t.discard(2, 9);
    // Lets a seat draw and throw the same tile, clicking slot 13 for seat 0, whose discards go
    // through the table.
    const auto pass = [&](int seat, int tile) {
        t.draw(seat, tile);
        if (seat == 0) t.table.imgDownClick(13);
        t.discard(seat, tile);
    };
    pass(3, 29);
    pass(0, 29);
    pass(1, 24);
    t.call(kChiNotice, 2, 22);
    t.discard(2, 8);
    pass(3, 29);
    pass(0, 29);
    pass(1, 29);
    t.draw(2, 33);
    ASSERT_EQ(t.game().meldKind[2][0], kMeldPon);
    t.kan(kKanNoticeAdded, 2, 33, 37, 17, 18);
    const GameRecords& g = t.game();
    EXPECT_TRUE(g.chankanChance);
    EXPECT_TRUE(g.kanDoraPending);
    // The added kan removes the pon and places the kan after the chi, so the melds read chi then
    // added kan.
    EXPECT_EQ(g.ponCount[2], 0);
    EXPECT_EQ(g.kanTile[2][0], 33);
    EXPECT_EQ(g.meldFrom[2][kFromKan][0], 0);
    EXPECT_EQ(g.meldCount[2], 2);
    EXPECT_EQ(g.meldKind[2][0], kMeldChi);
    EXPECT_EQ(g.meldKind[2][1], kMeldKakan);
    t.draw(3, 5);
    // The chance to rob the kan lasts only until the next draw.
    EXPECT_FALSE(g.chankanChance);
}

TEST(Keys, CursorKeysWalkTheVisibleSlotsAndEnterDiscards) {
    TableBench t;
    t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
    t.sent();
    t.table.formKeyUp(TableKey::Right);
    // Right from slot 13 wraps to slot 0, and Left from 0 wraps back to 13.
    EXPECT_EQ(t.table.nowLocation(), 0);
    t.table.formKeyUp(TableKey::Left);
    EXPECT_EQ(t.table.nowLocation(), 13);
    t.table.formKeyUp(TableKey::Left);
    EXPECT_EQ(t.table.nowLocation(), 12);
    // The extra argument marks the key as typed in the chat input, so Enter there sends nothing.
    t.table.formKeyUp(TableKey::Enter, true);  // typing in the chat input
    EXPECT_TRUE(t.sent().empty());
    t.table.formKeyUp(TableKey::Enter);
    // Enter discards the tile under the cursor: slot 12, which holds 41.
    EXPECT_EQ(t.sentOnly(kDiscardRequest).at(6), 41);
}

TEST(Hover, RaisesTheTileUnderTheMouseAfterTheFirstMove) {
    TableBench t;
    t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
    // The first move only records the slot and raises nothing. From the second move on, the
    // earlier slot is lowered, the new one is raised and the cursor follows it.
    t.table.imgDownMouseMove(3);
    EXPECT_TRUE(t.view.named("raiseHandSlot").empty());
    t.table.imgDownMouseMove(5);
    EXPECT_TRUE(t.view.called("lowerHandSlot:3"));
    EXPECT_TRUE(t.view.called("raiseHandSlot:5"));
    EXPECT_EQ(t.table.nowLocation(), 5);
}

}  // namespace
}  // namespace quillor
