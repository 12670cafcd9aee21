// The table window and the replay window as a screen reader meets them: every place shown has a
// name, the player panels read as text, and Tab reaches every control.
#include <QAccessible>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "replay/log_fixture.h"
#include "replay/replay_player.h"
#include "shell/temp_dir.h"
#include "table_fixture.h"
#include "ui/accessibility_audit.h"
#include "ui/table/replay_window.h"

namespace quillor::testing {
namespace {

using Strings = std::vector<std::string>;

// An empty subclass of SeatedTableFixture, so these tests run on its seated table (the frm window,
// the table and the client) under their own suite name.
class TableAccess : public SeatedTableFixture {};

TEST_F(TableAccess, EveryPlaceShownIsNamedAndThePanelsReadAsText) {
    GameRecords& g = client.game;
    // The own hand in seat 0, together with the scores and seat 1's reachPos, fixes the strip
    // names checked below.
    const int16_t hand[13] = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 43};
    std::copy(std::begin(hand), std::end(hand), g.hand[0].begin());
    g.score = {25000, 24000, 26000, 25000};
    g.reachPos[1] = 3;
    frm->drawTable();
    frm->drawPanels();
    frm->drawCaption();
    // An own draw of tile 45 by user 101 on turn 0, so onDraw puts a fourteenth tile in the hand
    // before the audits run.
    g.turnSeq = 0;
    g.gameEvent.userId = 101;
    g.gameEvent.tile = 45;
    table->onDraw();
    // Only option 3 is set, so the one action button shown is the tsumo win, and the audits cover
    // an action button too.
    g.callOptions = {};
    g.callOptions[3] = true;  // a tsumo is offered
    table->showActionButtons(1);
    // The audits need the window active; ASSERT ends the test here if it cannot be activated.
    ASSERT_TRUE(activate(frm.get()));
    // Comparing with an empty list makes a failure print every control the audit returned.
    EXPECT_EQ(unnamedControls(frm.get()), Strings());
    EXPECT_EQ(untabbableControls(frm.get()), Strings());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frm.get())->role(), QAccessible::Window)
        << "a window, whose title a screen reader says";

    QAccessibleInterface* strip =
        QAccessible::queryAccessibleInterface(frm->findChild<QGraphicsView*>("picAllUser"));
    // Asserted first, so a wrong count stops the test before child(0) to child(3) are used.
    ASSERT_EQ(strip->childCount(), 4);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(strip->child(seat)->role(), QAccessible::StaticText) << seat;
    // Each name joins seat words, player and score with 、; seat 1's ends in リーチ because
    // reachPos[1] is set.
    EXPECT_EQ(strip->child(0)->text(QAccessible::Name), "ジブン トンチャ、player0、25000テン");
    EXPECT_EQ(strip->child(1)->text(QAccessible::Name),
              "シモチャ ナンチャ、player1、24000テン、リーチ");

    // The result windows, the next-hand button and the switches.
    frm->showLargeResult();
    frm->showSmallResult("流局");
    frm->showNextGameButton();
    frm->showTableSwitch();
    EXPECT_EQ(unnamedControls(frm.get()), Strings());
}

// No fixture here: the test makes its own offscreen application, client, recording platform and a
// game log in a temporary folder.
TEST(ReplayAccess, TheToolbarAndTheHandListAreReachedWithTabAndNamed) {
    offscreenApp();
    const char* dir = std::getenv("QUILLOR_PROGRAM_DIR");
    ASSERT_NE(dir, nullptr);
    Client live;
    live.programDir = dir;
    RecordingPlatform platform;
    TempDir folder;
    using replay::testing::handJson;
    using replay::testing::logJson;
    // A log of a single hand that ends in 流局, written as game.json for the window to open.
    writeBytes(folder.path() / "game.json",
               logJson({handJson("[1,0,0]", "[25000,25000,25000,25000]", "[21]", "[]",
                                 {{"[11,12,13,14,15,16,17,18,19,21,22,23,24]", "[]", "[]"},
                                  {"[31,32,33,34,35,36,37,38,39,41,41,41,42]", "[42]", "[60]"},
                                  {"[11,12,13,14,15,16,17,18,19,25,26,27,28]", "[]", "[]"},
                                  {"[21,22,23,24,25,26,27,28,29,43,43,44,44]", "[]", "[]"}},
                                 R"(["流局",[0,0,0,0]])")}));
    // open may give nullptr, checked here; the window it returns is deleted by the test itself at
    // the end.
    ReplayWindow* window = ReplayWindow::open(live, platform, folder.path() / "game.json");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(unnamedControls(window), Strings());
    EXPECT_EQ(untabbableControls(window), Strings());
    // The step reads with its place in the hand, and the keys still drive the replay while a
    // toolbar button has the keyboard.
    QLabel* step = window->findChild<QLabel*>("stepLabel");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(step)->text(QAccessible::Name),
              "手順 " + step->text());
    // From here on the key clicks go to the first toolbar button, the widget with the focus, and
    // not to the window.
    window->findChildren<QToolButton*>().front()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(window->player().position().step, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(window->playing()) << "Space plays, whichever button has the keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // last() moves to the end of the log, where the result windows show, so the audit sees them as
    // well.
    window->last();
    EXPECT_EQ(unnamedControls(window), Strings()) << "the result windows at the end";
    delete window;
}

}  // namespace
}  // namespace quillor::testing
