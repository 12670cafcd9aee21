/*
 * Runs the lobby window (FrmHome) against one server started for the whole suite, with every
 * client sharing one test home. Each test enters the lobby through `enter` with its own login id,
 * then drives the window by clicking list rows, image buttons and the send button. It checks
 * results in the window's widgets, in the client's session, in the message boxes the test platform
 * records, and in the server log. The helpers read a row's icon key through `kIconKeyRole`, and
 * they find a chat line's colour and size by walking the chat document's blocks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "ui/image_button.h"
#include "ui/proxy_home.h"
#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// Four levels: tables 11-20, 21-30, 31-40 (30000 points needed) and 41-50; chat unthrottled.
constexpr const char* kConfig = R"({
  "chatIntervalMs": 0,
  "servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 11, "end": 20},
    {"name": "middle", "rate": 0, "start": 21, "end": 30},
    {"name": "upper", "rate": 30000, "start": 31, "end": 40},
    {"name": "top", "rate": 0, "start": 41, "end": 50}]}]})";

class Lobby : public ::testing::Test {
  protected:
    // Starts the server and the home once for all tests in the suite. The objects are raw pointers
    // because they must outlive each test fixture, and TearDownTestSuite deletes the home before
    // the server that its ports came from.
    static void SetUpTestSuite() {
        ensureApplication();
        server_ = new ServerProcess(kConfig, {"--log-level", "info"});
        home_ = new TestHome(server_->gamePort, server_->httpPort);
    }
    static void TearDownTestSuite() {
        delete home_;
        delete server_;
    }

    // Logs in with the password "pw-" plus the id, as the server's accounts are set up here. Each
    // test passes its own id, so the "user <id> logged out" line that the last test looks for in
    // the shared server log can only come from that test's client.
    std::unique_ptr<TestClient> enter(const std::string& id) {
        auto c = std::make_unique<TestClient>(home_->path());
        c->start();
        EXPECT_TRUE(c->reachLobby(id, "pw-" + id));
        return c;
    }

    // Clicks the centre of the row's visual rectangle on the list's viewport, not on the list
    // itself, so the click lands on that item. The row must be visible, or the rectangle is empty.
    static void clickItem(FrmHome& home, int row) {
        QListWidget* list = home.lvwTables;
        QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static void press(ImageButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    static QString iconKey(FrmHome& home, int row) {
        return home.lvwTables->item(row)->data(FrmHome::kIconKeyRole).toString();
    }
    static bool chatHas(FrmHome& home, const QString& text) {
        return home.txtRInput->toPlainText().contains(text);
    }
    // The colour and size of the chat line holding `text`.
    static std::pair<QColor, double> lineFormat(FrmHome& home, const QString& text) {
        // Returns the format of the first fragment of the first block containing `text`, so a line
        // is judged by its opening colour and size. A default pair (an invalid colour and size 0)
        // comes back when no line matches.
        for (QTextBlock b = home.txtRInput->document()->begin(); b.isValid(); b = b.next()) {
            if (!b.text().contains(text)) continue;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QTextCharFormat f = it.fragment().charFormat();
                return {f.foreground().color(), f.fontPointSize()};
            }
        }
        return {};
    }
    static void say(TestClient& c, const QString& text) {
        c.home()->txtInput->setText(text);
        QTest::mouseClick(c.home()->cmdSend, Qt::LeftButton);
    }

    static ServerProcess* server_;
    static TestHome* home_;
};
ServerProcess* Lobby::server_ = nullptr;
TestHome* Lobby::home_ = nullptr;

TEST_F(Lobby, LevelTablesAreListedAndAClickSelectsTheTable) {
    auto c = enter("lister");
    FrmHome& home = *c->home();
    // The beginner level covers tables 11 to 20, which gives ten rows, labelled with three digits:
    // 11 shows as "011".
    ASSERT_EQ(home.lvwTables->count(), 10);
    EXPECT_EQ(home.lvwTables->item(0)->text(), "011");
    EXPECT_EQ(home.lvwTables->item(9)->text(), "020");
    EXPECT_EQ(iconKey(home, 0), "A00");
    EXPECT_EQ(home.windowTitle(), home.lblIP->text());
    EXPECT_TRUE(chatHas(home, "待合室へようこそ！"));
    auto [colour, size] = lineFormat(home, "待合室へようこそ！");
    EXPECT_EQ(colour, QColor(255, 0, 0));
    EXPECT_EQ(size, 8);

    // Row 2 of a level starting at 11 is table 11 + 2 = 13.
    clickItem(home, 2);
    EXPECT_EQ(c->session().selectedTable, 13);
    EXPECT_TRUE(home.blnAction[0]);   // reserve
    EXPECT_FALSE(home.blnAction[1]);  // cancel
    EXPECT_FALSE(home.blnAction[2]);  // an empty table has no information
    EXPECT_FALSE(home.blnAction[3]);

    press(home.imgLevel[1]);
    EXPECT_EQ(home.intSelectlevel, 1);
    // After switching to level 1 ("middle", tables 21 to 30), the first row is table 21.
    EXPECT_EQ(home.lvwTables->item(0)->text(), "021");
}

TEST_F(Lobby, ReservationRefusedForPointsAndForARunningTable) {
    auto c = enter("refused");
    FrmHome& home = *c->home();
    // Level 2 is the "upper" level, which needs 30000 points, so row 0 is table 31. A freshly
    // entered user is refused there with a box, and the reservation fails without disabling the
    // list.
    press(home.imgLevel[2]);
    clickItem(home, 0);
    ASSERT_TRUE(home.blnAction[0]);
    press(home.imgAction[0]);
    ASSERT_EQ(c->platform.boxes.size(), 1u);
    EXPECT_EQ(c->platform.boxes[0].title, "予約失敗");
    EXPECT_EQ(c->platform.boxes[0].text, "この卓はポイント 30000 以上のユーザーのみ予約可能です。");
    EXPECT_TRUE(home.lvwTables->isEnabled());
    EXPECT_FALSE(c->session().blnBooked);

    // A table whose game is under way: the box, then reserve and watch are offered again.
    press(home.imgLevel[0]);
    // Sets the table's status only in this client's session, so the client's own check refuses
    // table 12 (row 1 of beginner) without the server being involved.
    c->session().tableStatus[12] = 4;
    clickItem(home, 1);
    ASSERT_TRUE(home.blnAction[3]);
    press(home.imgAction[0]);
    ASSERT_EQ(c->platform.boxes.size(), 2u);
    EXPECT_EQ(c->platform.boxes[1].text, "ゲーム中の卓は予約できません。");
    EXPECT_TRUE(home.blnAction[0]);
    EXPECT_TRUE(home.blnAction[3]);
    EXPECT_FALSE(home.blnBookFail);
}

TEST_F(Lobby, TwoWaitingPlayersShowInTheMemberPanelAndCancelCloseIt) {
    auto a = enter("waiter1");
    auto b = enter("waiter2");
    // Row 4 of the beginner level is table 15. waiter1 books first and so takes seat 0.
    clickItem(*a->home(), 4);  // table 15
    press(a->home()->imgAction[0]);
    ASSERT_TRUE(waitFor([&] { return a->session().blnBooked; }));
    EXPECT_TRUE(a->home()->tableInfoShown);

    FrmHome& home = *b->home();
    clickItem(home, 4);
    press(home.imgAction[0]);
    ASSERT_TRUE(waitFor([&] { return b->session().blnBooked; }));
    // With both players booked, the session records status 2 for table 15, and the member panel
    // replaces the hall.
    EXPECT_EQ(b->session().tableStatus[15], 2);
    ASSERT_TRUE(home.tableInfoShown);
    EXPECT_TRUE(home.frmTable->isVisible());
    EXPECT_FALSE(home.frmHall->isVisible());
    EXPECT_EQ(home.lblNo->text(), "015");
    EXPECT_EQ(home.lblUName[0]->text(), "waiter1");
    EXPECT_EQ(home.lblUName[1]->text(), "waiter2");
    for (int seat : {2, 3}) {
        EXPECT_TRUE(home.lblUName[seat]->text().isEmpty());
        // Empty seats show their numbered "wait_off" picture: seat 2 shows "03wait_off.gif" and
        // seat 3 shows "04wait_off.gif", since the file number is seat + 1.
        EXPECT_EQ(home.imgHead[seat]->property("picture").toString(),
                  QString("0%1wait_off.gif").arg(seat + 1));
    }
    EXPECT_EQ(home.imgHead[1]->property("picture").toString(), "02wait_on.gif");
    EXPECT_FALSE(home.blnAction[0]);
    EXPECT_TRUE(home.blnAction[1]);
    EXPECT_FALSE(home.blnAction[2]);  // switched off while the panel shows

    // Cancel: the reservation goes and the table list comes back.
    press(home.imgAction[1]);
    ASSERT_TRUE(waitFor([&] { return !b->session().blnBooked; }));
    EXPECT_FALSE(home.tableInfoShown);
    EXPECT_TRUE(home.frmHall->isVisible());
    // waiter1 is still booked, so row 4's icon key differs from the A00 of the empty table seen in
    // the first test.
    EXPECT_EQ(iconKey(home, 4), "A01");
    EXPECT_TRUE(b->platform.boxes.empty());
}

TEST_F(Lobby, RoomChatReachesTheOtherClientAndCommandsWork) {
    auto a = enter("talker1");
    auto b = enter("talker2");
    // The test platform's clock is in seconds, and the test sets it before each send so that the
    // two-second chat interval can be checked.
    a->platform.clock = 1000;
    say(*a, "hello room");
    ASSERT_TRUE(waitFor([&] { return chatHas(*b->home(), "hello room"); }));
    EXPECT_TRUE(a->home()->txtInput->text().isEmpty());

    // Within two seconds: refused, and the refusal does not restart the interval.
    a->platform.clock = 1001.5;
    say(*a, "too soon");
    EXPECT_TRUE(chatHas(*a->home(), "2秒以内の連続送信はできません。"));
    // 1002.5 is only 1.0 s after the refused send at 1001.5, but 2.5 s after the accepted send at
    // 1000. The command passes only because the refusal left the interval's start at 1000.
    a->platform.clock = 1002.5;
    say(*a, "/w talker2");
    ASSERT_TRUE(waitFor([&] { return chatHas(*a->home(), "レート"); }));
    EXPECT_TRUE(chatHas(*a->home(), "待合室にいます。"));
    EXPECT_EQ(lineFormat(*a->home(), "待合室にいます。").first, QColor(0, 0, 255));

    a->platform.clock = 1005;
    // `/t` sends the text to the named player only; talker2 must receive it.
    say(*a, "/t talker2 a secret");
    ASSERT_TRUE(waitFor([&] { return chatHas(*b->home(), "a secret"); }));

    a->platform.clock = 1010;
    say(*a, "/w nobody-here");
    ASSERT_TRUE(
        waitFor([&] { return chatHas(*a->home(), "このプレーヤーがオフラインになっています。"); }));

    a->platform.clock = 1020;
    // An unknown command is answered locally with an error line. The next check shows that the
    // refused "too soon" line never reached talker2 either.
    say(*a, "/x abc");
    EXPECT_TRUE(chatHas(*a->home(), "エラーコマンド"));
    EXPECT_FALSE(chatHas(*b->home(), "too soon"));
}

// The menu's end command, the quit button and the close box each tell the server before the
// program ends, although the end takes the connection with it.
TEST_F(Lobby, EveryWayOfClosingTheLobbyLogsOut) {
    // Triggers the entry by walking every menu of the lobby's menu bar, so it works wherever that
    // entry sits.
    const auto menuQuit = [](FrmHome& home) {
        for (QAction* menu : home.menuBar()->actions())
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == "終了(&X)") entry->trigger();
    };
    const struct {
        const char* id;
        std::function<void(FrmHome&)> close;
    } ways[] = {{"quit-by-menu", menuQuit},
                {"quit-by-button", [](FrmHome& home) { press(home.imgAction[4]); }},
                {"quit-by-closebox", [](FrmHome& home) { home.close(); }}};
    for (const auto& way : ways) {
        auto c = enter(way.id);
        // Lets the client's connection end together with the program's end, so logging out has to
        // be sent before that end takes effect.
        c->connectionEndsWithTheProgram();
        const QString id = QString::fromStdString(c->session().currentUser.userId);
        way.close(*c->home());
        // The server's close after the logout may end it first.
        EXPECT_GE(c->platform.endCount, 1) << way.id;
        EXPECT_FALSE(c->home()->isVisible()) << way.id;
        // The server logs the logout asynchronously, so the check polls the log for up to 5 s and
        // prints the whole log if the line never appears.
        EXPECT_TRUE(
            waitFor([&] { return server_->log().contains("user " + id + " logged out"); }, 5000))
            << way.id << "\n"
            << server_->log().toStdString();
    }

    // Through the HTTP tunnel the logout is a request of its own, which the tunnel sends.
    Tinyproxy proxy;
    TestHome tunnelled(server_->gamePort, server_->httpPort);
    // Routes this client's connection through the local proxy to the server's HTTP port. The
    // logout then has to travel as a separate tunnel request before the program ends.
    throughProxy(tunnelled, server_->httpPort, "0", proxy.port);
    TestClient c(tunnelled.path());
    c.start();
    ASSERT_TRUE(c.reachLobby("quit-by-tunnel", "pw-quit-by-tunnel"));
    c.connectionEndsWithTheProgram();
    const QString id = QString::fromStdString(c.session().currentUser.userId);
    c.home()->close();
    EXPECT_GE(c.platform.endCount, 1);
    EXPECT_TRUE(
        waitFor([&] { return server_->log().contains("user " + id + " logged out"); }, 5000));
}

}  // namespace
}  // namespace quillor::testing
