#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "ui/image_button.h"

#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// A client whose servers are not running; the handlers are driven directly.
class Handlers : public ::testing::Test {
  protected:
    Handlers() : home_(closedPort(), closedPort()), c_(home_.path()) {}

    // Loads the lobby with one level of tables 11-20, as the first room state does.
    FrmHome& openLobby() {
        Session& s = c_.session();
        s.serverList.resize(1);
        s.serverList[1].name = "room";
        s.serverList[1].levels.resize(1);
        s.serverList[1].levels[1] = {"beginner", 0, 11, 20};
        s.currentUser.serverIndex = 1;
        s.currentUser.userId = "5";
        c_.use->onRoomStateReply();
        return *c_.home();
    }

    TestHome home_;
    TestClient c_;
};

TEST_F(Handlers, WelcomeVersions) {
    Session& s = c_.session();
    s.mainVersion = "1";
    s.subVersion = "3";
    s.characterCount = 3;

    c_.use->onWelcome(2, 9);  // another program version: only the download message
    ASSERT_EQ(c_.platform.boxes.size(), 1u);
    EXPECT_EQ(c_.platform.boxes[0].title, "");
    EXPECT_EQ(c_.platform.boxes[0].text,
              "もう一度新しいプログラムをダウンロードして\r\nインストールしてください。");
    EXPECT_TRUE(s.blnStartupDone);

    c_.use->onWelcome(1, 3);  // the same image data: nothing asked
    EXPECT_EQ(c_.platform.boxes.size(), 1u);

    c_.platform.answers.push_back(MsgAnswer::No);
    c_.use->onWelcome(1, 4);  // newer data, declined
    ASSERT_EQ(c_.platform.boxes.size(), 2u);
    EXPECT_EQ(c_.platform.boxes[1].title, "データ更新確認");
    EXPECT_EQ(c_.platform.boxes[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(s.subVersion, "3");

    // Without character pictures a newer version is taken silently and saved.
    s.characterCount = 0;
    s.currentUser.loginId = "alice";  // the data version is stored for a known user only
    c_.use->onWelcome(1, 4);
    EXPECT_EQ(c_.platform.boxes.size(), 2u);
    EXPECT_EQ(s.subVersion, "4");
    EXPECT_EQ(readIniValue(dataListPath(home_.path()), "Version", "subVersion"), "4");
}

TEST_F(Handlers, BookRepliesAboutOthersAndOwnRefusal) {
    FrmHome& home = openLobby();
    Session& s = c_.session();
    ASSERT_EQ(home.lvwTables->count(), 10);
    s.selectedTable = 13;

    // Another user's reservation changes only the selected table's state.
    c_.client.game.gameEvent.userId = 99;
    s.playerCount = 0;
    s.waitingCount = 1;
    s.prevTableStatus = s.tableStatus;
    c_.use->onBookReply(1);
    EXPECT_EQ(s.tableStatus[13], 1);
    EXPECT_EQ(home.lvwTables->item(2)->data(FrmHome::kIconKeyRole).toString(), "A01");
    EXPECT_FALSE(s.blnBooked);
    EXPECT_TRUE(c_.platform.boxes.empty());

    // The own request refused by the server.
    c_.client.game.gameEvent.userId = 5;
    home.lvwTables->setEnabled(false);
    c_.use->onBookReply(0);
    ASSERT_EQ(c_.platform.boxes.size(), 1u);
    EXPECT_EQ(c_.platform.boxes[0].title, "Error");
    EXPECT_EQ(c_.platform.boxes[0].text, "failure book tables");
    EXPECT_TRUE(home.lvwTables->isEnabled());
    EXPECT_FALSE(s.blnBooked);
}

TEST_F(Handlers, MemberCharactersTheLobbyCannotShow) {
    openLobby();
    Session& s = c_.session();
    s.characterCount = 5;
    s.rejectHead = "03;";
    s.selectedTable = 12;
    s.playerCount = 0;
    s.waitingCount = 4;
    s.waitingList.resize(4);
    s.waitingList[1].head = 2;
    s.waitingList[2].head = 3;  // rejected
    s.waitingList[3].head = 5;  // beyond the known characters
    s.waitingList[4].head = 4;
    c_.use->onTableInfoReply();
    EXPECT_EQ(s.waitingList[1].head, 2);
    EXPECT_EQ(s.waitingList[2].head, 25);
    EXPECT_EQ(s.waitingList[3].head, 25);
    EXPECT_EQ(s.waitingList[4].head, 4);
    EXPECT_EQ(s.tableStatus[12], 4);
    EXPECT_TRUE(c_.home()->tableInfoShown);

    s.characterCount = 2;  // no character pictures at all
    c_.use->onTableInfoReply();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(s.waitingList[i].head, 0);
}

TEST_F(Handlers, ImageButtonsShowABorderOnlyWhileHeldAndAllowed) {
    c_.start();
    ImageButton* reg = c_.login().imgConnect;
    QTest::mousePress(reg, Qt::LeftButton, {}, reg->rect().center());
    EXPECT_TRUE(reg->pressedBorder());
    QTest::mouseRelease(reg, Qt::LeftButton, {}, reg->rect().center());
    EXPECT_FALSE(reg->pressedBorder());
    EXPECT_EQ(c_.platform.openedPages, std::vector<std::string>{c_.session().regPath});

    FrmHome& home = openLobby();
    ImageButton* watch = home.imgAction[3];  // not allowed on an empty table
    QTest::mousePress(watch, Qt::LeftButton, {}, watch->rect().center());
    EXPECT_FALSE(watch->pressedBorder());
    QTest::mouseRelease(watch, Qt::LeftButton, {}, watch->rect().center());
    ImageButton* quit = home.imgAction[4];
    QTest::mousePress(quit, Qt::LeftButton, {}, quit->rect().center());
    EXPECT_TRUE(quit->pressedBorder());
}

}  // namespace
}  // namespace quillor::testing
