// The replay window on the offscreen platform: the live table code draws a log's game.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QTest>

#include "game/records.h"
#include "replay/log_fixture.h"
#include "replay/replay_player.h"
#include "shell/temp_dir.h"
#include "support/recording_platform.h"
#include "ui/table/frm_playing.h"
#include "ui/table/replay_window.h"
#include "ui/table/table_fixture.h"
#include "ui/table/table_item.h"

namespace quillor::testing {
namespace {

using replay::testing::handJson;
using replay::testing::logJson;
using replay::testing::SeatLists;

// Three hands: a pon and a ron, a drawn hand, and a third deal of its own; then the standings.
std::string threeHands() {
    // The scores after the first hand's 2600 moves from seat 0 to seat 1; both drawn hands start
    // from them.
    const std::string afterWin = "[22400,27600,25000,25000]";
    const std::vector<SeatLists> quiet = {
        {"[11,12,13,14,15,16,17,18,19,21,22,23,24]", "[]", "[]"},
        {"[31,32,33,34,35,36,37,38,39,41,41,41,42]", "[42]", "[60]"},
        {"[11,12,13,14,15,16,17,18,19,25,26,27,28]", "[]", "[]"},
        {"[21,22,23,24,25,26,27,28,29,43,43,44,44]", "[]", "[]"}};
    return logJson(
        {handJson("[0,0,0]", "[25000,25000,25000,25000]", "[21]", "[]",
                  {{"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[47,12]", "[11,60]"},
                   {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[]", "[]"},
                   {"[11,11,14,16,18,37,39,44,44,45,45,46,46]", R"(["11p1111"])", "[37]"},
                   {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[41]", "[60]"}},
                  R"j(["和了",[-2600,2600,0,0],[1,0,1,"40符2飜2600点","平和(1飜)","ドラ(1飜)"]])j"),
         handJson("[1,0,0]", afterWin, "[21]", "[]", quiet, R"(["流局",[0,0,0,0]])"),
         handJson("[1,1,0]", afterWin, "[29]", "[]", quiet, R"(["流局",[0,0,0,0]])")});
}

// Opens a log through ReplayWindow and checks the table it draws.
class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        offscreenApp();
        // The table's pictures need the program directory from QUILLOR_PROGRAM_DIR, and the test
        // stops here without it.
        const char* dir = std::getenv("QUILLOR_PROGRAM_DIR");
        ASSERT_NE(dir, nullptr);
        live.programDir = dir;
    }
    // Writes the log into the temporary folder and opens it. A failed open ends the test.
    void open(const std::string& text) {
        writeBytes(folder / "game.json", text);
        window = ReplayWindow::open(live, platform, folder / "game.json");
        ASSERT_NE(window, nullptr);
    }
    FrmPlaying& frm() { return window->table(); }
    const GameRecords& g() { return window->client().game; }
    TableItem* at(const std::string& name, int index = 0) { return frm().item(name, index); }
    // True only when the slot exists, is visible and shows the tile's picture. The river is
    // compared with imgTopPais and every other name with imgStandPais.
    bool shows(const std::string& name, int index, int tile) {
        TableItem* item = at(name, index);
        const QPixmap& expected = name == "imgDownThrow" ? frm().images().imgTopPais[tile]
                                                         : frm().images().imgStandPais[tile];
        return item && item->isVisible() && item->pixmap().toImage() == expected.toImage();
    }
    // The fixture owns the window. Deleting a null pointer does nothing when open was never
    // reached.
    void TearDown() override { delete window; }

    Client live;
    RecordingPlatform platform;
    TempDir folder;
    ReplayWindow* window = nullptr;
};

// Three steps forward (a discard and the pon) and three back return to {0, 0}: the river is empty,
// the meld is gone and the dealt hand is redrawn.
TEST_F(Replay, StepsForwardToADiscardAndBackToTheHandBeforeIt) {
    open(threeHands());
    EXPECT_TRUE(platform.boxes.empty());
    // The deal: all four hands face up, the dealer's fourteenth tile beside its hand.
    for (int k = 0; k < 13; ++k)
        EXPECT_TRUE(shows("imgDown", k, g().hand[0][k])) << k;
    EXPECT_EQ(g().handHidden, (std::array<int16_t, 4>{}));
    EXPECT_TRUE(shows("imgDown", 13, 45));
    EXPECT_FALSE(at("imgDownThrow", 0)->isVisible());
    EXPECT_EQ(window->handList()->currentText().toStdString(), "東1局 0本場");

    window->stepForward();  // seat 0 gives up 1m
    EXPECT_TRUE(shows("imgDownThrow", 0, 1));
    EXPECT_EQ(g().riverCount[0], 1);
    window->stepForward();  // seat 2 pons it
    window->stepForward();
    EXPECT_EQ(g().meldCount[2], 1);
    // The pon marks the river tile as claimed by adding kClaimedMark to its value.
    EXPECT_EQ(g().river[0][0], 1 + kClaimedMark);

    window->stepBack();
    window->stepBack();
    window->stepBack();
    EXPECT_EQ(window->player().position(), (replay::ReplayPlayer::Position{0, 0}));
    EXPECT_FALSE(at("imgDownThrow", 0)->isVisible());
    EXPECT_EQ(g().meldCount[2], 0);
    for (int k = 0; k < 13; ++k)
        EXPECT_TRUE(shows("imgDown", k, g().hand[0][k])) << k;
    EXPECT_TRUE(shows("imgDown", 13, 45));
    EXPECT_EQ(g().hand[0][0], 1) << "the 1m is back in the hand";
}

// The last step of hand 0 shows the win. The log's 40符2飜2600点 reads as 40 符 二 飜 with 2600 points,
// and the scores change with it.
TEST_F(Replay, AWinShowsItsHanAndFuAndTheLastHandTheStandings) {
    open(threeHands());
    window->goTo(0, window->player().steps(0) - 1);
    EXPECT_TRUE(frm().frame("frmHuInfo")->isVisible());
    EXPECT_EQ(frm().label("lblHKind")->text().toStdString(), "40 符 二 飜");
    EXPECT_EQ(frm().label("lblHScore")->text().toStdString(), "2600");
    EXPECT_EQ(g().score, (std::array<int32_t, 4>{22400, 27600, 25000, 25000}));

    // last() shows the standings, where seat 1 with the highest 27600 is first. A further step
    // stays there.
    window->last();
    EXPECT_TRUE(window->player().atStandings());
    EXPECT_EQ(window->handList()->currentText().toStdString(), "最終結果");
    EXPECT_TRUE(frm().frame("frmHuInfo2")->isVisible());
    EXPECT_TRUE(
        frm().label("lblLiuHu")->text().contains(QString::fromUtf8("ゲームが終了しました")));
    EXPECT_TRUE(frm().label("lblTLoc", 1)->text().startsWith(QString::fromUtf8("一位")));
    window->stepForward();
    EXPECT_TRUE(window->player().atStandings()) << "nothing after the end";
}

// Entry 2 of the hand list jumps to the third hand's first step. Its records hold the log's values
// less 10: 11 to 19 and 21 to 24 are dealt as 1 to 9 and 11 to 14, and the dora 29 reads 19.
TEST_F(Replay, JumpsToAHandWithItsDealAndTurnsTheTableToAnotherSeat) {
    open(threeHands());
    window->handList()->activated(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->player().position(), (replay::ReplayPlayer::Position{2, 0}));
    EXPECT_EQ(g().handNo, 3);
    EXPECT_EQ(g().dealerSeat, 1);
    const std::array<int16_t, 13> dealt{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
    EXPECT_EQ(g().hand[0], dealt);
    for (int k = 0; k < 13; ++k)
        EXPECT_TRUE(shows("imgDown", k, dealt[k])) << k;
    EXPECT_EQ(g().doraInd[0], 19);

    // Seat 2 at the bottom: its hand is drawn at the own place.
    window->setViewSeat(1);
    EXPECT_EQ(g().posSeat[0], 1);
    EXPECT_EQ(window->player().position(), (replay::ReplayPlayer::Position{2, 0}));
    EXPECT_TRUE(shows("imgDown", 0, 21));
    EXPECT_TRUE(shows("imgDown", 13, 33)) << "the dealer's drawn tile";
}

TEST_F(Replay, KeysDriveTheReplay) {
    open(threeHands());
    window->show();
    window->activateWindow();
    // Key clicks reach the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(window->player().position().step, 1);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(window->player().position().step, 0);
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_EQ(window->player().position().hand, 1);
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_EQ(window->player().position().hand, 0);
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_TRUE(window->player().atStandings());
    QTest::keyClick(window, Qt::Key_Home);
    QTest::keyClick(window, Qt::Key_3);
    EXPECT_EQ(g().posSeat[0], 2);
    // Space starts play and stops it again, and at least two steps pass in 1.9 s.
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(window->playing());
    QTest::qWait(1900);
    EXPECT_GE(window->player().position().step, 2) << "play moves on at a steady pace";
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(window->playing());
}

TEST_F(Replay, RedFivesCarryTheirMarkFromHandToRiver) {
    // The log's 51 is dealt as a red five into slot 4, and the indicator 53 is red as well.
    // Discarding it moves the mark to river slot 0, and stepping back restores it.
    open(logJson({handJson("[0,0,0]", "[25000,25000,25000,25000]", "[53]", "[]",
                           {{"[51,11,12,13,14,16,17,18,19,21,22,23,24]", "[44]", "[51]"},
                            {"[15,15,31,32,33,34,35,36,37,38,39,41,42]", "[]", "[]"},
                            {"[11,12,13,14,16,17,18,19,26,27,28,29,43]", "[]", "[]"},
                            {"[11,12,13,14,16,17,18,19,23,24,43,43,44]", "[]", "[]"}},
                           R"(["流局",[0,0,0,0]])")}));
    EXPECT_TRUE(at("imgDown", 4)->redMark()) << "the dealt red 5m";
    EXPECT_FALSE(at("imgDown", 3)->redMark());
    EXPECT_TRUE(at("imgPlace", 0)->redMark()) << "the red 5s indicator";
    window->stepForward();
    EXPECT_TRUE(at("imgDownThrow", 0)->redMark());
    EXPECT_FALSE(at("imgDown", 4)->redMark());
    window->stepBack();
    EXPECT_TRUE(at("imgDown", 4)->redMark());
    EXPECT_FALSE(at("imgDownThrow", 0)->redMark());
}

TEST_F(Replay, AFileThatCannotBeReadSaysSoAndABrokenOneOpensUpToItsFault) {
    // A missing file opens no window and reports this in one message box.
    EXPECT_EQ(ReplayWindow::open(live, platform, folder / "missing.json"), nullptr);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_NE(platform.boxes[0].text.find("ファイルを読めません"), std::string::npos);

    std::string text = threeHands();
    text.replace(text.rfind("[42]"), 4, "[99]");  // the third hand's only take is no tile
    // The broken log still opens with a warning naming the third hand. Only the two whole hands
    // are listed, so last() stops at hand 1.
    open(text);
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_EQ(platform.boxes[1].icon, MsgIcon::Warning);
    EXPECT_NE(platform.boxes[1].text.find("東2局 1本場（3局目）"), std::string::npos)
        << platform.boxes[1].text;
    EXPECT_EQ(window->handList()->count(), 2) << "two whole hands, no standings";
    window->last();
    EXPECT_EQ(window->player().position().hand, 1);
}

}  // namespace
}  // namespace quillor::testing
