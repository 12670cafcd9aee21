// Mouse, keys, closing and the window size, through real Qt events on the window.
#include <QGraphicsView>
#include <QLineEdit>
#include <QTest>

#include "game/table.h"
#include "protocol/build.h"
#include "table_fixture.h"

namespace quillor::testing {
namespace {

// The seated table with one helper that deals a fixed own hand and then draws a tile into it.
class Input : public SeatedTableFixture {
  protected:
    // The hand fills slots 0 to 12; drawTable runs first, then the draw event for user 101 on turn
    // 0 puts the drawn tile in slot 13.
    void ownDraw(int16_t tile) {
        GameRecords& g = client.game;
        const int16_t hand[13] = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 43};
        std::copy(std::begin(hand), std::end(hand), g.hand[0].begin());
        frm->drawTable();
        g.turnSeq = 0;
        g.gameEvent.userId = 101;
        g.gameEvent.tile = tile;
        table->onDraw();
    }
};

TEST_F(Input, ClickingAHandTileDiscardsItAndMovesTheCursor) {
    ownDraw(45);
    EXPECT_TRUE(at("imgDown", 13)->isVisible());
    EXPECT_TRUE(at("imgCardCursor")->isVisible());
    EXPECT_EQ(pos("imgCardCursor").x(), pos("imgDown", 13).x());
    const std::size_t before = transport.writes.size();
    click(at("imgDown", 4));
    EXPECT_EQ(client.session.lastMode, kDiscardRequest);
    EXPECT_EQ(transport.writes.size(), before + 1);
    // Slot 4 of the ownDraw hand holds 12, so that is the tile sent.
    EXPECT_EQ(client.game.turn.sendTile, 12);
    EXPECT_FALSE(client.game.mustDiscard);
    EXPECT_EQ(pos("imgCardCursor").x(), pos("imgDown", 4).x());

    click(at("imgDown", 5));  // no second discard before the server's answer
    EXPECT_EQ(transport.writes.size(), before + 1);
}

TEST_F(Input, ClickingTheCursorClicksTheTileAboveIt) {
    ownDraw(45);
    click(at("imgCardCursor"));
    EXPECT_EQ(client.session.lastMode, kDiscardRequest);
    // After the draw the cursor stands under slot 13, so clicking it discards the drawn 45.
    EXPECT_EQ(client.game.turn.sendTile, 45);
}

TEST_F(Input, HoverRaisesTheTileUnderTheMouseAfterTheFirstOne) {
    ownDraw(45);
    QWidget* viewport = frm->picture1()->viewport();
    // Slot 2 is hovered first and slot 6 second; only slot 6 ends up raised, 60 twips above the
    // hand's 5010.
    QTest::mouseMove(viewport, onScreen(at("imgDown", 2)));
    QTest::mouseMove(viewport, onScreen(at("imgDown", 6)));
    EXPECT_EQ(pos("imgDown", 6).y(), 5010 - 60);
    EXPECT_EQ(pos("imgDown", 2).y(), 5010);
    EXPECT_EQ(table->nowLocation(), 6);
}

TEST_F(Input, ActionButtonShowsItsFrameWhileHeldAndAnswersItsClick) {
    GameRecords& g = client.game;
    ownDraw(45);
    g.callOptions = {};
    // Option 3 alone makes the win button, action 4, the one shown, 300 twips below the row at
    // 4460.
    g.callOptions[3] = true;  // a win by tsumo is offered
    table->showActionButtons(1);
    TableItem* win = at("imgAction", 4);
    ASSERT_TRUE(win->isVisible());
    EXPECT_EQ(win->pos(), QPointF(5600, 4460 + 300));
    QWidget* viewport = frm->picture1()->viewport();
    // The frame shows only while the button is held; the release clears it and sends the win
    // request.
    QTest::mousePress(viewport, Qt::LeftButton, {}, onScreen(win));
    EXPECT_TRUE(win->border());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onScreen(win));
    EXPECT_FALSE(win->border());
    EXPECT_EQ(client.session.lastMode, kWinRequest);
    EXPECT_TRUE(sameImage(
        win->pixmap(),
        QPixmap(QString::fromStdString((client.programDir / "image/action4S.gif").string()))));
}

TEST_F(Input, FunctionKeysFlipTheSwitchesAndTheirPictures) {
    const auto picture = [&](const char* file) {
        return QPixmap(
            QString::fromStdString((client.programDir / "image/newImg/game" / file).string()));
    };
    // F2 flips nakiOff from 0 to 1 and back, and the picture moves between the two imgMinStatus
    // items.
    QTest::keyRelease(frm.get(), Qt::Key_F2);
    EXPECT_EQ(client.session.lastMode, kNakiSettingRequest);
    EXPECT_EQ(client.game.nakiOff, 1);
    EXPECT_TRUE(sameImage(at("imgMinStatus", 0)->pixmap(), picture("naki_off_ari.gif")));
    QTest::keyRelease(frm.get(), Qt::Key_F2);
    EXPECT_EQ(client.game.nakiOff, 0);
    EXPECT_TRUE(sameImage(at("imgMinStatus", 1)->pixmap(), picture("naki_off_nashi.gif")));

    // The window sees the key first even while the chat input has the focus.
    frm->txtInput()->setFocus();
    QTest::keyRelease(frm->txtInput(), Qt::Key_F12);
    EXPECT_EQ(client.game.tableOptions[3], 1);
    EXPECT_TRUE(sameImage(at("imgBeepStatus", 0)->pixmap(), picture("bgm_off_on.gif")));
}

TEST_F(Input, CursorKeysMoveTheCursorOverVisibleSlotsAndEnterDiscards) {
    ownDraw(45);
    QTest::keyRelease(frm.get(), Qt::Key_Right);  // from the drawn tile round to slot 0
    EXPECT_EQ(pos("imgCardCursor").x(), 1020);
    QTest::keyRelease(frm.get(), Qt::Key_Left);  // and back to the drawn tile
    EXPECT_EQ(pos("imgCardCursor").x(), pos("imgDown", 13).x());
    // Left from slot 13 goes to slot 12, at 1020 plus 12 slots of 315 twips, which is 4800.
    QTest::keyRelease(frm.get(), Qt::Key_Left);
    EXPECT_EQ(pos("imgCardCursor").x(), 1020 + 12 * 315);
    // Enter discards the tile under the cursor: slot 12 holds 43.
    QTest::keyRelease(frm.get(), Qt::Key_Return);
    EXPECT_EQ(client.session.lastMode, kDiscardRequest);
    EXPECT_EQ(client.game.turn.sendTile, 43);
}

TEST_F(Input, AWatcherGetsTheOkButtonAndNoCallOrWatcherSwitches) {
    // In tableState 4 the window is a watcher's: an OK button at 5240, the game menu, and no
    // cursor or call switches.
    client.game.tableState = 4;
    frm->drawTable();
    EXPECT_TRUE(at("imgAction", 0)->isVisible());
    EXPECT_EQ(pos("imgAction", 0), QPointF(5600 - 360, 4460));
    EXPECT_TRUE(frm->frame("picGameMenu")->isVisible());
    EXPECT_FALSE(at("imgMinStatus", 0)->isVisible());
    EXPECT_FALSE(at("imgSeeStatus", 1)->isVisible());
    EXPECT_TRUE(at("imgBeepStatus", 0)->isVisible());
    EXPECT_FALSE(at("imgCardCursor")->isVisible());
}

TEST_F(Input, EnterInTheChatInputDiscardsNothing) {
    ownDraw(45);
    frm->txtInput()->setFocus();
    const std::size_t before = transport.writes.size();
    // Enter in the chat line does not reach the discard: nothing is written and the discard is
    // still owed.
    QTest::keyRelease(frm->txtInput(), Qt::Key_Return);
    EXPECT_EQ(transport.writes.size(), before);
    EXPECT_TRUE(client.game.mustDiscard);
}

TEST_F(Input, ClosingAsksAndCancelKeepsTheGame) {
    // The queued answer is what the confirmation box returns; Cancel keeps the game, with no end
    // and exactly one box.
    platform.answers.push_back(MsgAnswer::Cancel);
    EXPECT_FALSE(frm->close());
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(platform.endCount, 0);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "ゲームを強制終了してよろしいですか。");

    // With Ok the window closes, the end is counted once and the leave request is the last one
    // sent.
    platform.answers.push_back(MsgAnswer::Ok);
    EXPECT_TRUE(frm->close());
    EXPECT_EQ(platform.endCount, 1);
    EXPECT_EQ(client.session.lastMode, kLeaveGameRequest);
}

TEST_F(Input, ExtraHeightGoesToTheChatBoxAndTheWidthSetsTheScale) {
    frm->resize(562, 580);
    QApplication::processEvents();
    FrmPlaying::Layout normal = frm->currentLayout();
    // At 562 by 580 pixels the zoom is 1 and the layout is measured in twips, 15 to a pixel.
    EXPECT_EQ(normal.chatH, 630);
    EXPECT_EQ(normal.pictureH, 7110);
    EXPECT_DOUBLE_EQ(frm->zoom(), 1.0);

    frm->resize(562, 680);  // 100 pixels, 1500 twips taller
    QApplication::processEvents();
    FrmPlaying::Layout tall = frm->currentLayout();
    // The extra height goes to the chat box, the picture and the strip and moves the input line
    // down; the chat box's top stays at 6180.
    EXPECT_EQ(tall.chatH, 630 + 1500);
    EXPECT_EQ(tall.inputTop, 6810 + 1500);
    EXPECT_EQ(tall.pictureH, 7110 + 1500);
    EXPECT_EQ(tall.stripH, 480 + 1500);
    EXPECT_EQ(tall.chatTop, 6180);

    frm->resize(1124, 1160);  // twice the normal size: the same layout, drawn twice as large
    QApplication::processEvents();
    // Doubling both sides doubles the zoom and keeps the twip layout: scene point 1500 is 100
    // pixels at zoom 1 and 200 at zoom 2.
    EXPECT_DOUBLE_EQ(frm->zoom(), 2.0);
    EXPECT_EQ(frm->currentLayout().pictureH, 7110);
    EXPECT_EQ(frm->picture1()->mapFromScene(QPointF(1500, 1500)), QPoint(200, 200));

    frm->resize(1124, 700);  // too low for that width
    QApplication::processEvents();
    // A height below what this width's zoom needs is raised back to at least 1160 pixels.
    EXPECT_GE(frm->height(), 1160);
}

}  // namespace
}  // namespace quillor::testing
