// Where the table puts hands, rivers and melds, read back from the scene.
#include <QGraphicsSimpleTextItem>

#include "table_fixture.h"

namespace quillor::testing {
namespace {

// An upright tile's width on the scene. A sideways tile's placeW is H, so it is H - W = 90 longer
// along its row.
constexpr int W = 315;
constexpr int H = 405;

class Placement : public TableFixture {
  protected:
    // Writes count discards cycling through the values 1 to 9. reachPos is 1-based: 4 makes river
    // index 3 the sideways tile, and 0 leaves none.
    void discards(int seat, int count, int reachPos = 0) {
        GameRecords& g = client.game;
        for (int i = 0; i < count; ++i)
            g.river[seat][i] = static_cast<int16_t>(1 + i % 9);
        g.riverCount[seat] = static_cast<int16_t>(count);
        g.reachPos[seat] = static_cast<int16_t>(reachPos);
    }
};

// Rows hold nine tiles from (2640, 3580). Sideways tile 3 is lowered by 90 and pushes tiles 4 to 8
// right by the same 90, so tile 4 sits at 2640 + 1260 + 90 = 3990.
TEST_F(Placement, RiichiTileInTheFirstRowPushesOnlyTheRestOfThatRow) {
    discards(0, 12, 4);  // the declaration is river index 3
    frm->drawRiver(0);
    const int rx = 2640, ry = 3580;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pos("imgDownThrow", i), QPointF(rx + i * W, ry)) << i;
    EXPECT_EQ(pos("imgDownThrow", 3), QPointF(rx + 3 * W, ry + 90));
    EXPECT_EQ(at("imgDownThrow", 3)->placeW(), H);
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(pos("imgDownThrow", i), QPointF(rx + i * W + 90, ry)) << i;
    // The second row starts at index 9, one H lower, and is not shifted because the sideways tile
    // lay in the first row.
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(pos("imgDownThrow", i), QPointF(rx + (i - 9) * W, ry + H)) << i;
}

// Index 9, the first tile of the second row, is sideways. It keeps the row's left edge, sits at ry
// + H + 90 and pushes tiles 10 to 17 right by 90, while row one stays as it was.
TEST_F(Placement, RiichiTileOpeningTheSecondRowLiesLowerAndPushesThatRow) {
    discards(0, 18, 10);  // index 9
    frm->drawRiver(0);
    const int rx = 2640, ry = 3580;
    EXPECT_EQ(pos("imgDownThrow", 8), QPointF(rx + 8 * W, ry));
    EXPECT_EQ(pos("imgDownThrow", 9), QPointF(rx, ry + H + 90));
    for (int i = 10; i < 18; ++i)
        EXPECT_EQ(pos("imgDownThrow", i), QPointF(rx + (i - 9) * W + 90, ry + H)) << i;
}

// The right river grows upwards: the sideways tile's own length counts for itself.
TEST_F(Placement, RightRiverMeasuresTheSidewaysTileFromItsFarEnd) {
    // Tiles step upwards by W from 3920. Sideways tile 3 starts its full length H above tile 2, at
    // 3920 - (630 + 405) = 2885, and is moved 90 to the right.
    discards(1, 6, 4);
    frm->drawRiver(1);
    const int rx = 5810, ry = 3920;
    EXPECT_EQ(pos("imgRightThrow", 2), QPointF(rx, ry - 2 * W));
    EXPECT_EQ(pos("imgRightThrow", 3), QPointF(rx + 90, ry - (2 * W + H)));
    EXPECT_EQ(pos("imgRightThrow", 4), QPointF(rx, ry - (3 * W + H)));
    // Every tile of the row ends where the next begins.
    for (int i = 0; i < 5; ++i) {
        const TableItem* a = at("imgRightThrow", i);
        const TableItem* b = at("imgRightThrow", i + 1);
        // Each tile's bottom, y plus placeH, is the top of the tile before it.
        EXPECT_EQ(b->y() + b->placeH(), a->y()) << i;
    }
}

// The top river runs leftward from x 5170 with rows climbing by H. The left river runs downward
// from y 1400 with rows stepping left by H.
TEST_F(Placement, TopAndLeftRiversStepTheirOwnWay) {
    discards(2, 10);
    discards(3, 10);
    frm->drawRiver(2);
    frm->drawRiver(3);
    EXPECT_EQ(pos("imgTopThrow", 1), QPointF(5170 - W, 2050));
    EXPECT_EQ(pos("imgTopThrow", 9), QPointF(5170, 2050 - H));
    EXPECT_EQ(pos("imgLeftThrow", 1), QPointF(1920, 1400 + W));
    EXPECT_EQ(pos("imgLeftThrow", 9), QPointF(1920 - H, 1400));
}

// The third row starts at index 18, two H below the first, and keeps stepping by W.
TEST_F(Placement, TheThirdRowKeepsGoingPastItsNinthTile) {
    discards(0, 26);
    frm->drawRiver(0);
    for (int i : {18, 22, 25})
        EXPECT_EQ(pos("imgDownThrow", i), QPointF(2640 + (i - 18) * W, 3580 + 2 * H)) << i;
}

// Adding 100 marks a river tile as claimed. Index 3 holds 4 and is the riichi tile, so it is drawn
// sideways from imgLeftPais[4]. Index 5 holds 6 and is drawn upright from imgTopPais[6].
TEST_F(Placement, ClaimedTilesKeepTheirPlaceUnderShadingOfTheirShape) {
    discards(0, 7, 4);
    client.game.river[0][3] += 100;  // the riichi tile, claimed
    client.game.river[0][5] += 100;
    frm->drawRiver(0);
    for (int i : {3, 5}) {
        const TableItem* tile = at("imgDownThrow", i);
        const TableItem* shade = at("lnImgDown", i);
        EXPECT_TRUE(shade->isVisible()) << i;
        EXPECT_EQ(shade->pos(), tile->pos()) << i;
        EXPECT_EQ(shade->placeW(), tile->placeW()) << i;
        EXPECT_GT(shade->zValue(), tile->zValue());
        EXPECT_TRUE(sameImage(tile->pixmap(),
                              i == 3 ? frm->images().imgLeftPais[4] : frm->images().imgTopPais[6]))
            << "drawn as the tile without its mark";
    }
    EXPECT_EQ(at("lnImgDown", 3)->placeW(), H);
    EXPECT_EQ(at("lnImgDown", 5)->placeW(), W);
    // An unclaimed tile keeps its shade hidden.
    EXPECT_FALSE(at("lnImgDown", 4)->isVisible());
}

// After the redraw with reachPos 2, tile 4 keeps its unshifted place with no 90 added, so a tile
// already shown is not placed again.
TEST_F(Placement, RiverTilesOnScreenNeverMove) {
    discards(0, 5);
    frm->drawRiver(0);
    client.game.reachPos[0] = 2;  // a later redraw with other data
    frm->drawRiver(0);
    EXPECT_EQ(pos("imgDownThrow", 4), QPointF(2640 + 4 * W, 3580));
}

// Tile k of the right hand sits at y 5500 - k·315. Slot 4 holds 11 + 4 = 15 and uses the sideways
// picture imgLeftPais[15].
TEST_F(Placement, HiddenRightHandLiesFurtherRight) {
    GameRecords& g = client.game;
    for (int k = 0; k < 13; ++k)
        g.hand[1][k] = static_cast<int16_t>(11 + k % 9);
    frm->drawHand(1);
    EXPECT_EQ(pos("imgRight", 4), QPointF(7190, 5500 - 4 * W));
    EXPECT_TRUE(sameImage(at("imgRight", 4)->pixmap(), frm->images().imgLeftPais[15]));

    g.handHidden[1] = 1;
    // With every shownHand entry at 100, each slot differs from the hand, and all of them are
    // drawn again as backs, 150 further right.
    g.shownHand[1].fill(100);
    frm->drawHand(1);
    EXPECT_EQ(pos("imgRight", 4), QPointF(7190 + 150, 5500 - 4 * W));
    EXPECT_TRUE(sameImage(at("imgRight", 4)->pixmap(), frm->images().imgBack[1]));
}

// With shownHand equal to hand, slot 12 is the only difference, and its 0 hides it. Slot 2, raised
// by 60 before, is not touched and stays raised.
TEST_F(Placement, OnlyChangedHandSlotsAreTouchedAndEmptySlotsHidden) {
    GameRecords& g = client.game;
    for (int k = 0; k < 13; ++k)
        g.hand[0][k] = static_cast<int16_t>(1 + k % 9);
    frm->drawHand(0);
    frm->raiseHandSlot(2);
    g.shownHand[0] = g.hand[0];
    g.hand[0][12] = 0;
    frm->drawHand(0);
    EXPECT_EQ(pos("imgDown", 2).y(), 5010 - 60) << "an unchanged slot is left as it is";
    EXPECT_FALSE(at("imgDown", 12)->isVisible());
    EXPECT_EQ(pos("imgDown", 11), QPointF(1020 + 11 * W, 5010));
}

// With ten tiles in each hand, slot 13 goes one gap of 150 past the tenth place: 1020 + 3150 + 150
// = 4320 at the bottom. userId 101 to 104 choose bottom, right, top and left.
TEST_F(Placement, DrawnTileSitsOneGapBeyondTheHand) {
    GameRecords& g = client.game;
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 10; ++k)
            g.hand[s][k] = 5;
    const struct {
        int32_t actor;
        const char* slot;
        QPointF at;
    } cases[] = {{101, "imgDown", {1020 + 10 * W + 150, 5010}},
                 {102, "imgRight", {7190, 5500 - 10 * W - 150}},
                 {103, "imgTop", {6800 - 10 * W - 150, 650}},
                 {104, "imgLeft", {630, 140 + 10 * W + 150}}};
    for (const auto& c : cases) {
        g.turn.userId = c.actor;
        g.turn.tile = 7;
        frm->drawDrawnTile();
        EXPECT_EQ(pos(c.slot, 13), c.at) << c.slot;
        int shown = 0;
        for (const char* name : {"imgDown", "imgRight", "imgTop", "imgLeft"})
            shown += at(name, 13)->isVisible();
        EXPECT_EQ(shown, 1) << c.slot;
    }
    frm->hideDrawnTiles();
    EXPECT_FALSE(at("imgLeft", 13)->isVisible());
}

// A pon from seat `from` for the own seat 0: where the sideways tile goes.
struct PonCase {
    // The seat the pon was taken from, as seen from the own seat 0.
    int from;
    // Which of the three meld slots, counted from the right, holds the sideways tile.
    int sidewaysSlot;
};

class PonPlacement : public Placement, public ::testing::WithParamInterface<PonCase> {};

// Slots run right to left, each tile's right edge meeting the left edge of the one before. A
// sideways tile is H wide and 95 lower, and slot 3 stays hidden.
TEST_P(PonPlacement, SidewaysTileFollowsTheSourceSeatAndNothingOverlaps) {
    GameRecords& g = client.game;
    g.meldCount[0] = 1;
    g.meldKind[0][0] = kMeldPon;
    g.ponCount[0] = 1;
    g.ponTile[0][0] = 33;
    g.meldFrom[0][kFromPon][0] = static_cast<int16_t>(GetParam().from);
    frm->drawMelds(101);
    for (int m = 0; m < 3; ++m) {
        const TableItem* tile = at("imgDownDeal", m);
        ASSERT_TRUE(tile->isVisible());
        const bool side = m == GetParam().sidewaysSlot;
        EXPECT_EQ(tile->placeW(), side ? H : W) << m;
        EXPECT_EQ(tile->y(), 5610 + (side ? 95 : 0)) << m;
        if (m > 0) {
            EXPECT_EQ(tile->x() + tile->placeW(), at("imgDownDeal", m - 1)->x()) << m;
        }
    }
    EXPECT_EQ(at("imgDownDeal", 0)->x() + at("imgDownDeal", 0)->placeW(), 6750 + W)
        << "the meld row starts at the right edge";
    EXPECT_FALSE(at("imgDownDeal", 3)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sources, PonPlacement,
                         ::testing::Values(PonCase{2, 1},    // opposite: the middle
                                           PonCase{1, 0},    // next player: the right end
                                           PonCase{3, 2}));  // previous player: the left end

// In the chi 13-14-15, the 14 is taken from seat 3. It lies sideways in the highest slot, with 13
// and 15 in slots 1 and 0.
TEST_F(Placement, ChiShowsTheTakenTileFirstThenTheOthersAscending) {
    GameRecords& g = client.game;
    g.meldCount[0] = 1;
    g.meldKind[0][0] = kMeldChi;
    g.chiCount[0] = 1;
    g.chiLow[0][0] = 13;
    g.chiTaken[0][0] = 14;
    g.meldFrom[0][kFromChi][0] = 3;
    frm->drawMelds(101);
    const auto& img = frm->images();
    // Read from the owner's left, which is the highest slot.
    EXPECT_TRUE(sameImage(at("imgDownDeal", 2)->pixmap(), img.imgLeftPais[14]));
    EXPECT_TRUE(sameImage(at("imgDownDeal", 1)->pixmap(), img.imgTopPais[13]));
    EXPECT_TRUE(sameImage(at("imgDownDeal", 0)->pixmap(), img.imgTopPais[15]));
}

TEST_F(Placement, KansAfterAPonAndTheirCorrections) {
    GameRecords& g = client.game;
    // Call order: concealed kan of 5, then a pon of 31 from the opposite seat, promoted to an
    // added kan (kind 5, moved to the end), then a chi.
    g.meldCount[0] = 3;
    // The concealed kan keeps its first place, the promoted pon follows the chi, and the entry
    // after the last meld is 0.
    g.meldKind[0] = {kMeldAnkan, kMeldChi, kMeldKakan, 0};
    g.kanCount[0] = 2;
    g.kanTile[0][0] = 5;
    g.kanTile[0][1] = 31;
    // meldFrom 0 marks the concealed kan as the own seat's. The 2 is the opposite seat, whose
    // discard made the pon.
    g.meldFrom[0][kFromKan][0] = 0;
    g.meldFrom[0][kFromKan][1] = 2;
    g.chiCount[0] = 1;
    g.chiLow[0][0] = 21;
    g.chiTaken[0][0] = 21;
    g.meldFrom[0][kFromChi][0] = 3;
    frm->drawMelds(101);
    const auto& img = frm->images();

    // Concealed kan: four upright tiles, backs outside.
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(pos("imgDownDeal", m), QPointF(6750 - m * W, 5610)) << m;
        EXPECT_TRUE(sameImage(at("imgDownDeal", m)->pixmap(),
                              m == 0 || m == 3 ? img.imgBack[4] : img.imgTopPais[5]))
            << m;
    }
    // The chi in slots 4..6: the gap of one meld, less the concealed kan's missing sideways tile.
    const int c = 230, u = 90;
    // 6750 + 90 - 1260 - 230 = 5350.
    EXPECT_EQ(pos("imgDownDeal", 4), QPointF(6750 + u - 4 * W - c, 5610));
    // The added kan in slots 7..10: the pon's three columns with the added tile above the
    // claimed one, towards the centre.
    const TableItem* claimed = at("imgDownDeal", 8);
    const TableItem* added = at("imgDownDeal", 10);
    EXPECT_EQ(claimed->placeW(), H);
    EXPECT_EQ(added->pos(), claimed->pos() - QPointF(0, W));
    EXPECT_TRUE(sameImage(added->pixmap(), img.imgLeftPais[31]));
    EXPECT_GT(added->zValue(), claimed->zValue());
    EXPECT_FALSE(at("imgDownDeal", 11)->isVisible());
}

// With the pon taken from the next player, slot 0 is sideways, so in every position slot 1 starts
// H past the row's start: 140 + H, 1140 + H and 5690 - (W + 90).
TEST_F(Placement, MeldsOfOtherPositionsRunTheirWay) {
    GameRecords& g = client.game;
    for (int s = 1; s < 4; ++s) {
        g.meldCount[s] = 1;
        g.meldKind[s][0] = kMeldPon;
        g.ponCount[s] = 1;
        g.ponTile[s][0] = 41;
        g.meldFrom[s][kFromPon][0] = static_cast<int16_t>((s + 1) % 4);  // next player
    }
    frm->drawMelds(102);
    frm->drawMelds(103);
    frm->drawMelds(104);
    EXPECT_EQ(pos("imgRightDeal", 1), QPointF(7740, 140 + H));
    EXPECT_EQ(pos("imgTopDeal", 1), QPointF(1140 + H, 120));
    EXPECT_EQ(pos("imgLeftDeal", 1), QPointF(130, 5690 - W - 90));
}

// With two indicators, slot 1 shows doraInd[1] = 37 one W right of 3600 and slot 2 shows a back.
// Slot 6 lies 130 below slot 1 and is drawn beneath it.
TEST_F(Placement, DeadWallShowsTheIndicatorsItHas) {
    GameRecords& g = client.game;
    g.doraCount = 2;
    g.doraInd = {9, 37};
    frm->drawDeadWall();
    const auto& img = frm->images();
    EXPECT_EQ(pos("imgPlace", 1), QPointF(3600 + W, 2740));
    EXPECT_EQ(pos("imgPlace", 6), QPointF(3600 + W, 2740 + 130));
    EXPECT_TRUE(sameImage(at("imgPlace", 1)->pixmap(), img.imgTopPais[37]));
    EXPECT_TRUE(sameImage(at("imgPlace", 2)->pixmap(), img.imgBack[4]));
    EXPECT_GT(at("imgPlace", 1)->zValue(), at("imgPlace", 6)->zValue());
}

// userId 103 is the top position, and seat 2's last discard is its sideways tile. The frame sits
// on imgTopThrow 3 and is H - W = 90 wider than tall.
TEST_F(Placement, LastDiscardFrameTakesTheTileShape) {
    discards(2, 4, 4);
    client.game.turn.userId = 103;
    frm->drawRiver(2);
    frm->markLastDiscard();
    const QGraphicsItem* frame = frm->frame("shpBorder");
    EXPECT_EQ(frame->pos(), pos("imgTopThrow", 3));
    EXPECT_EQ(frame->boundingRect().width() - frame->boundingRect().height(), H - W + 0.0);
}

// posSeat[p] = (mySeatNo - 1 + p) % 4. For mySeatNo 2 this gives {1, 2, 3, 0}, which puts seat 0
// at position 3 and the mark at (1050, 3150). tableState 1 or 4 gives the same place.
TEST_F(Placement, FirstDealerMarkGoesToSeatZeroWhereverTheTableIsSeenFrom) {
    struct Case {
        const char* what;
        int16_t mySeatNo;
        int16_t tableState;
        QPointF at;  // firstDealerAt of the position seat 0 is shown at
    };
    const Case cases[] = {
        {"a player at seat 0, first hand", 1, 1, {4440, 4560}},
        {"a watcher from seat 0", 1, 4, {4440, 4560}},
        {"a player at seat 1", 2, 1, {1050, 3150}},
        {"back at seat 2, watching the hand", 3, 4, {4440, 1260}},
        {"back at seat 3, watching the hand", 4, 4, {6750, 3150}},
    };
    for (const Case& c : cases) {
        GameRecords& g = client.game;
        g.mySeatNo = c.mySeatNo;
        for (int p = 0; p < 4; ++p)
            g.posSeat[p] = static_cast<int16_t>((c.mySeatNo - 1 + p) % 4);
        g.tableState = c.tableState;
        frm->drawFirstDealerMark();
        EXPECT_TRUE(at("imgQijia")->isVisible()) << c.what;
        EXPECT_EQ(pos("imgQijia"), c.at) << c.what;
    }
}

// clearTable hides river tiles, dead wall tiles and the large result window alike.
TEST_F(Placement, ClearTableHidesEverySlot) {
    discards(0, 5);
    frm->drawRiver(0);
    frm->drawDeadWall();
    frm->clearTable();
    EXPECT_FALSE(at("imgDownThrow", 0)->isVisible());
    EXPECT_FALSE(at("imgPlace", 0)->isVisible());
    EXPECT_FALSE(frm->frame("frmHuInfo")->isVisible());
}

}  // namespace
}  // namespace quillor::testing
