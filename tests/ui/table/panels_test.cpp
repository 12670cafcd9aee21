// The player panels, the counters and the result windows.
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>

#include "table_fixture.h"

namespace quillor::testing {
namespace {

// Adds to the shared table fixture a shortcut that reads a label's text by name and index.
class Panels : public TableFixture {
  protected:
    QString text(const std::string& name, int index = 0) const {
        return frm->label(name, index)->text();
    }
};

// Seats 0 and 1 tie on 25000 behind seat 2's 30000, so both read 二位, and seat 3 reads 四位, not 三位.
// Rate changes carry a plus sign except zero.
TEST_F(Panels, RanksShareTheBetterPlaceOnEqualScores) {
    GameRecords& g = client.game;
    g.score = {25000, 25000, 30000, 20000};
    g.rateChange = {3, 0, 12, -15};
    // With resultKind 10 the panels show the ranks and hide the score-change label; resultKind 0
    // below reverses both.
    g.resultKind = 10;
    frm->drawPanels();
    EXPECT_EQ(text("lblTLoc", 0), QString::fromUtf8("二位 +3"));
    EXPECT_EQ(text("lblTLoc", 1), QString::fromUtf8("二位 0"));
    EXPECT_EQ(text("lblTLoc", 2), QString::fromUtf8("一位 +12"));
    EXPECT_EQ(text("lblTLoc", 3), QString::fromUtf8("四位 -15"));
    EXPECT_FALSE(frm->label("lblTScore", 0)->isVisible());

    g.resultKind = 0;  // the next game
    frm->drawPanels();
    EXPECT_TRUE(frm->label("lblTScore", 0)->isVisible());
    EXPECT_EQ(text("lblTLoc", 0), "");
}

// Each seat owns six digit pictures, seat s at indices 6s to 6s+5, filled from the right: -1200
// becomes blank, minus, 1, 2, 0, 0.
TEST_F(Panels, ScoreDigitsAreRightAlignedWithBlankAndMinusPictures) {
    client.game.score = {-1200, 25000, 100000, 0};
    frm->drawPanels();
    const auto& img = frm->images();
    const QPixmap expected[6] = {img.blank,         img.minus,         img.imgENumber[1],
                                 img.imgENumber[2], img.imgENumber[0], img.imgENumber[0]};
    for (int d = 0; d < 6; ++d)
        EXPECT_TRUE(sameImage(at("imgENumber", d)->pixmap(), expected[d])) << d;
    // Seat 2's 100000 fills all six of its slots, so its first slot, index 12, shows 1.
    EXPECT_TRUE(sameImage(at("imgENumber", 12)->pixmap(), img.imgENumber[1]));
    // Seat 3's 0 has a single digit: its last slot, 23, shows 0 and slot 22 before it is blank.
    EXPECT_TRUE(sameImage(at("imgENumber", 23)->pixmap(), img.imgENumber[0]));
    EXPECT_TRUE(sameImage(at("imgENumber", 22)->pixmap(), img.blank));
}

// A score change of 0 leaves the label empty while 1000000 is expected to read 0. Other values
// keep their sign, and a loss is coloured differently from a gain.
TEST_F(Panels, ScoreChangeTexts) {
    GameRecords& g = client.game;
    g.scoreChange = {0, 1000000, 8000, -3900};
    frm->drawPanels();
    EXPECT_EQ(text("lblTScore", 0), "") << "nothing before any result";
    EXPECT_EQ(text("lblTScore", 1), "0");
    EXPECT_EQ(text("lblTScore", 2), "+8000");
    EXPECT_EQ(text("lblTScore", 3), "-3900");
    EXPECT_NE(frm->label("lblTScore", 3)->brush().color(),
              frm->label("lblTScore", 2)->brush().color());
    EXPECT_EQ(text("lblTLoc", 0), "") << "no rank before the game is over";
    EXPECT_EQ(text("lblUAllName", 2), "player2");
    EXPECT_EQ(text("lblTPont", 2), "pt: 0");
}

// posSeat maps screen positions to seats, so seat 2 is drawn at the bottom with its mark at (1410,
// 990), seat 3 at the right and seat 0 at the top.
TEST_F(Panels, PanelWindMarksFollowThePositionsOfTheirSeats) {
    GameRecords& g = client.game;
    g.posSeat = {2, 3, 0, 1};  // the own user sits at seat 2
    g.seatWind = {1, 2, 3, 4};
    frm->drawPanels();
    EXPECT_EQ(pos("imgLoc_m", 2), QPointF(1410, 990));
    EXPECT_EQ(pos("imgLoc_m", 3), QPointF(1585, 795));
    EXPECT_EQ(pos("imgLoc_m", 0), QPointF(1410, 600));
    EXPECT_TRUE(
        sameImage(at("imgEe", 0)->pixmap(),
                  QPixmap(QString::fromStdString(
                      (client.programDir / "image/newImg/game/point_window/3_e.gif").string()))));
}

// No tiles drawn leaves 70; with 75 drawn the count is held at 0 rather than reading -5.
TEST_F(Panels, WallCountAndSticks) {
    GameRecords& g = client.game;
    g.wallDrawn = 0;
    frm->drawWallCount();
    EXPECT_EQ(text("lblLeftCards"), QString::fromUtf8("残り70枚"));
    g.wallDrawn = 75;
    frm->drawWallCount();
    EXPECT_EQ(text("lblLeftCards"), QString::fromUtf8("残り0枚"));
    g.reachSticks = 2;
    g.honba = 1;
    frm->drawStickCounts();
    // lblPubA1 index 0 carries the riichi sticks and index 1 the honba, each as x and the count.
    EXPECT_EQ(text("lblPubA1", 0), "x2");
    EXPECT_EQ(text("lblPubA1", 1), "x1");
}

// userId 102 is the actor at the right position, so that mark uses winds[1][1] while the idle
// bottom keeps winds[0][0]. Passing the turn to 103 resets the right mark and changes the top one.
TEST_F(Panels, TurnMarksRedForTheActorOnly) {
    GameRecords& g = client.game;
    const auto& img = frm->images();
    g.turn.userId = 102;
    frm->drawTurnMarks();
    EXPECT_TRUE(sameImage(at("imgRightLoc")->pixmap(), img.winds[1][1]));
    EXPECT_TRUE(sameImage(at("imgDownLoc")->pixmap(), img.winds[0][0]));
    EXPECT_TRUE(sameImage(at("imgLoc_m", 1)->pixmap(), img.winds[1][3]));
    g.turn.userId = 103;
    frm->drawTurnMarks();
    EXPECT_TRUE(sameImage(at("imgRightLoc")->pixmap(), img.winds[1][0]));
    EXPECT_TRUE(sameImage(at("imgTopLoc")->pixmap(), img.winds[2][1]));
}

TEST_F(Panels, LargeResultWindowCarriesTheWin) {
    // The CR-LF line ends come out as plain newlines in the text item.
    frm->setResultText("立直\r\n門前清自摸和\r\n");
    frm->setResultLabels("30 符 三 飜", "3900");
    frm->showWinningTile("ツモ", 23);
    frm->showResultDora({5, 31}, {});
    frm->showLargeResult();
    EXPECT_TRUE(frm->frame("frmHuInfo")->isVisible());
    EXPECT_FALSE(frm->frame("frmHuInfo2")->isVisible());
    EXPECT_EQ(static_cast<QGraphicsTextItem*>(frm->frame("txtHuInfo"))->toPlainText(),
              QString::fromUtf8("立直\n門前清自摸和\n"));
    EXPECT_EQ(text("lblHKind"), QString::fromUtf8("30 符 三 飜"));
    EXPECT_TRUE(sameImage(at("imgHuCard")->pixmap(), frm->images().imgTopPais[23]));
    // The two dora indicators fill imgWai 0 and 1, one tile width of 315 apart, and slot 2 stays
    // hidden. With an empty second list lblLi stays hidden too.
    EXPECT_TRUE(at("imgWai", 1)->isVisible());
    EXPECT_EQ(at("imgWai", 1)->x() - at("imgWai", 0)->x(), 315);
    EXPECT_FALSE(at("imgWai", 2)->isVisible());
    EXPECT_FALSE(frm->label("lblLi")->isVisible());

    // The small result hides the large window and puts its text in lblLiuHu.
    frm->showSmallResult("流局");
    EXPECT_FALSE(frm->frame("frmHuInfo")->isVisible());
    EXPECT_EQ(text("lblLiuHu"), QString::fromUtf8("流局"));
}

// Type 1 shows the seconds as a single digit picture, type 2 leaves the picture as it was, and
// type 0 hides it.
TEST_F(Panels, TimeLeftShowsOneDigitAndOtherTypesChangeNothing) {
    frm->showTimeLeft(1, 7);
    EXPECT_TRUE(sameImage(at("imgTime2")->pixmap(), frm->images().imgNumber[7]));
    frm->showTimeLeft(2, 3);
    EXPECT_TRUE(sameImage(at("imgTime2")->pixmap(), frm->images().imgNumber[7]));
    frm->showTimeLeft(0, 0);
    EXPECT_FALSE(at("imgTime2")->isVisible());
}

TEST_F(Panels, AnnouncementMovesToTheCallersPlace) {
    frm->showAnnouncement("ポン", 1, 0);
    EXPECT_EQ(frm->frame("picMoveable")->pos(), QPointF(6540, 2370));
    EXPECT_EQ(text("lblMInfo"), QString::fromUtf8("ポン"));
    // Position -1 leaves the box where the previous call put it.
    frm->showAnnouncement("ロン", -1, 0);
    EXPECT_EQ(frm->frame("picMoveable")->pos(), QPointF(6540, 2370));
}

}  // namespace
}  // namespace quillor::testing
