// Through proxies on the real windows: a whole game through SOCKS5 with a password and one
// through the HTTP tunnel, and the tunnel's idle limits at the table, for a watcher and in the
// lobby, on a clock the test supplies.
#include <QPushButton>

#include "integration/proxies.h"
#include "ui/proxy_home.h"
#include "whole_game.h"

namespace quillor::testing {
namespace {

class WholeGameThroughProxy : public WholeGame {};

TEST_F(WholeGameThroughProxy, Socks5WithPasswordFromTheReservationToTheStandingsAndBack) {
    ensureApplication();
    ServerProcess server(kWholeGameConfig,
                         {"--bots-after", "1", "--bot-delay", "0-0", "--seed", "11"});
    ASSERT_NE(server.gamePort, 0);
    Microsocks proxy("pxuser", "px-secret");
    TestHome home(server.gamePort, server.httpPort);
    throughProxy(home, server.httpPort, "2", proxy.port, "pxuser", "px-secret");
    enterLobby(home.path());
    if (HasFatalFailure()) return;
    const GameSeen seen = reserveAndPlay();
    expectPlayedThrough(seen);
    EXPECT_TRUE(client->platform.boxes.empty());
}

// Every message a POST of its own, and what the server has for the client fetched by the poll.
TEST_F(WholeGameThroughProxy, HttpTunnelFromTheReservationToTheStandingsAndBack) {
    ensureApplication();
    ServerProcess server(kWholeGameConfig,
                         {"--bots-after", "1", "--bot-delay", "0-0", "--seed", "11"});
    ASSERT_NE(server.gamePort, 0);
    Tinyproxy proxy;
    TestHome home(server.gamePort, server.httpPort);
    throughProxy(home, server.httpPort, "0", proxy.port);
    enterLobby(home.path());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(client->session().blnTunnelPoll);
    const GameSeen seen = reserveAndPlay();
    expectPlayedThrough(seen);
    EXPECT_TRUE(client->platform.boxes.empty());
}

// One client through the tunnel with its table window; its clock starts at 1000 s.
struct TunnelledClient {
    explicit TunnelledClient(const std::filesystem::path& home, const std::string& id)
        : c(home), window(*c.use) {
        c.platform.monotonic = 1000;
        c.start();
        EXPECT_TRUE(c.reachLobby(id, "pw-" + id));
    }
    void pick(int row) {
        QListWidget* list = c.home()->lvwTables;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    void press(int action) {
        ImageButton* button = c.home()->imgAction[action];
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // One tick of Timer1 at `seconds` after the last own message, once no tunnel request is open.
    void tickAfter(double seconds) {
        ASSERT_TRUE(waitFor([&] { return !c.use->winSocket().sendPending(); }));
        c.platform.monotonic = c.session().lastSendTime + seconds;
        c.use->tunnelTick();
    }
    TestClient c;
    TableWindow window;
};

TEST(TunnelIdleLimit, TableClosesAfter120SecondsLobbyAfter600AndAWatcherNever) {
    ensureApplication();
    // Table 1 runs a game of bots only, to be watched.
    ServerProcess server(kWholeGameConfig, {"--bots-after", "1", "--demo-tables", "1"});
    ASSERT_NE(server.gamePort, 0);
    Tinyproxy proxy;
    TestHome home(server.gamePort, server.httpPort);
    throughProxy(home, server.httpPort, "0", proxy.port);
    const std::string timedOut = "タイムアウトによりサーバとの接続が切断されました。";

    TunnelledClient watcher(home.path(), "watcher");
    watcher.pick(0);
    watcher.press(3);
    ASSERT_TRUE(waitFor([&] { return watcher.window.frmPlaying().isVisible(); }, 20000));
    ASSERT_EQ(watcher.c.client.game.tableState, 4);
    EXPECT_FALSE(watcher.c.session().blnInLobby);
    watcher.tickAfter(100000);
    EXPECT_TRUE(watcher.window.frmPlaying().isVisible());
    EXPECT_TRUE(watcher.c.platform.boxes.empty());
    EXPECT_EQ(watcher.c.platform.endCount, 0);

    TunnelledClient player(home.path(), "player");
    player.pick(1);
    player.press(0);
    ASSERT_TRUE(waitFor([&] { return player.window.frmPlaying().isVisible(); }, 20000));
    player.tickAfter(119);
    EXPECT_TRUE(player.window.frmPlaying().isVisible());
    EXPECT_TRUE(player.c.platform.boxes.empty());
    player.tickAfter(120);
    EXPECT_FALSE(player.window.frmPlaying().isVisible());
    ASSERT_EQ(player.c.platform.boxes.size(), 1u) << "no question, only the time-out";
    EXPECT_EQ(player.c.platform.boxes[0].text, timedOut);
    EXPECT_EQ(player.c.platform.boxes[0].title, "接続エラー");
    EXPECT_EQ(player.c.session().lastMode, kLeaveGameRequest);
    EXPECT_TRUE(waitFor([&] { return !player.c.use->winSocket().sendPending(); }))
        << "the leave is carried";
    EXPECT_EQ(player.c.platform.endCount, 1);

    // The idle time counts from the last own message: here a chat line.
    TunnelledClient idler(home.path(), "idler");
    idler.c.home()->txtInput->setText("anyone?");
    QTest::mouseClick(idler.c.home()->cmdSend, Qt::LeftButton);
    ASSERT_NE(idler.c.session().lastSendTime, 0);
    idler.tickAfter(599);
    EXPECT_TRUE(idler.c.home()->isVisible());
    idler.tickAfter(600);
    EXPECT_FALSE(idler.c.home()->isVisible());
    EXPECT_EQ(idler.c.session().lastMode, kLogoutRequest);
    EXPECT_TRUE(idler.c.platform.boxes.empty());
    EXPECT_EQ(idler.c.platform.endCount, 1);
}

}  // namespace
}  // namespace quillor::testing
