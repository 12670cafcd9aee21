// Several quillor-server processes on one PostgreSQL database: an account service and game
// servers that find each other there, share accounts, records and sessions, and outlive one of
// them and the database's restart.
#include <gtest/gtest.h>

#include <thread>

#include "integration/pg_cluster.h"
#include "integration/players.h"
#include "integration/process.h"
#include "integration/raw_client.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The server list the account service answers the version query with, as the client reads it.
Session welcomeFrom(uint16_t httpPort) {
    std::string answer = httpExchange(
        httpPort,
        "POST /mjservlet/mjsrv HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 7\r\n\r\n"
        "0000011");
    WelcomeRead read = readWelcome(httpBody(answer));
    EXPECT_EQ(read.calls, std::vector<std::string>{"onWelcome"}) << answer;
    return read.session;
}

// Waits until the server list holds `count` servers.
Session welcomeWith(uint16_t httpPort, int count, std::chrono::seconds limit) {
    Session s;
    for (auto end = Clock::now() + limit; Clock::now() < end;) {
        s = welcomeFrom(httpPort);
        if (s.serverCount == count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return s;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// An account service and two game servers on one fresh database; each logs to its own file.
class SharedDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        account = std::make_unique<ServerProcess>(Engine::postgresql,
                                                  std::vector<std::string>{"--role", "account"},
                                                  fs::path{}, logs / "account.log");
        east = startServer("東サーバ", "east.log");
        west = startServer("西サーバ", "west.log");
    }
    std::unique_ptr<ServerProcess> startServer(const std::string& name, const std::string& log) {
        return std::make_unique<ServerProcess>(
            Engine::postgresql,
            with(kQuickBots, with({"--database", account->database, "--role", "game",
                                   "--server-name", name, "--log-level", "debug"},
                                  extraGameOptions)),
            fs::path{}, logs / log);
    }
    int accountsNamed(const std::string& loginId) {
        return std::stoi(
            PgSession(account->database)
                .query("SELECT count(*) FROM users WHERE login_id = '" + loginId + "'")[0][0]);
    }

    TempDir logs;
    std::unique_ptr<ServerProcess> account, east, west;
    std::vector<std::string> extraGameOptions;
};

TEST_F(SharedDatabase, TheAccountServiceListsTheGameServersThatShareAccountsRecordsAndSessions) {
    // Welcome lists both game servers, with the levels each has.
    Session list = welcomeWith(account->httpPort, 2, std::chrono::seconds(10));
    ASSERT_EQ(list.serverCount, 2);
    EXPECT_EQ(trimmed(list.serverList[1].name), "東サーバ");
    EXPECT_EQ(list.serverList[1].host, "127.0.0.1");
    EXPECT_EQ(list.serverList[1].port, std::to_string(east->gamePort));
    EXPECT_EQ(trimmed(list.serverList[2].name), "西サーバ");
    EXPECT_EQ(list.serverList[2].port, std::to_string(west->gamePort));
    ASSERT_EQ(list.serverList[2].levelCount, 4);
    EXPECT_EQ(list.serverList[2].levels[3].rate, 1600);

    // Each plays a game on one server...
    auto alice = loggedIn(east->gamePort, "alice");
    auto bob = loggedIn(west->gamePort, "bob");
    ASSERT_NO_FATAL_FAILURE(startGame(*alice));
    ASSERT_NO_FATAL_FAILURE(startGame(*bob));
    ASSERT_NO_FATAL_FAILURE(leaveGame(*alice));
    ASSERT_NO_FATAL_FAILURE(leaveGame(*bob));
    ASSERT_TRUE(playedWithin(*alice, 1, std::chrono::seconds(10)));
    ASSERT_TRUE(playedWithin(*bob, 1, std::chrono::seconds(10)));
    const RecordHead aliceOnEast = recordOf(*alice), bobOnWest = recordOf(*bob);
    EXPECT_NE(aliceOnEast.points, 1500);  // last place after leaving: the rating went down

    // ...and logs in on the other: the session there ends with ServerQuit, and the record and
    // rating written by the first server are the ones the second knows.
    auto aliceWest = loggedIn(west->gamePort, "alice");
    auto bobEast = loggedIn(east->gamePort, "bob");
    EXPECT_TRUE(alice->waitFor("onServerQuit"));
    EXPECT_TRUE(alice->waitClosed());
    EXPECT_TRUE(bob->waitFor("onServerQuit"));
    EXPECT_EQ(aliceWest->session().currentUser.points, aliceOnEast.points);
    EXPECT_EQ(recordOf(*aliceWest).played, 1);
    EXPECT_EQ(recordOf(*aliceWest).points, aliceOnEast.points);
    EXPECT_EQ(recordOf(*bobEast).played, bobOnWest.played);
    EXPECT_EQ(recordOf(*bobEast).points, bobOnWest.points);

    // The account pages of the account service see the same accounts.
    const std::string form = "login_id=alice&password=pass1&password2=pass1&nickname=n&email=";
    std::string answer = httpExchange(account->httpPort,
                                      "POST /register HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                      "application/x-www-form-urlencoded\r\nContent-Length: " +
                                          std::to_string(form.size()) + "\r\n\r\n" + form);
    EXPECT_NE(answer.find("このログインIDは既に使われています。"), std::string::npos) << answer;

    for (auto* server : {account.get(), east.get(), west.get()})
        EXPECT_EQ(server->stop(), 0);
    // A game server that stops takes itself off the list.
    EXPECT_EQ(PgSession(account->database).query("SELECT count(*) FROM game_servers")[0][0], "0");
    for (const char* log : {"account.log", "east.log", "west.log"})
        EXPECT_EQ(readBytes(logs / log).find(PgCluster::kPassword), std::string::npos) << log;
}

// The first login of a new login id reaching both game servers at once makes one account; both
// logins get in, and the later claim ends the other session.
TEST_F(SharedDatabase, ANewLoginIdReachingTwoServersAtOnceMakesOneAccount) {
    for (int round = 0; round < 2; ++round) {
        const std::string id = "twin" + std::to_string(round);
        auto onEast = loginSent(east->gamePort, id), onWest = loginSent(west->gamePort, id);
        ASSERT_TRUE(onEast->waitFor("onLoginReply", std::chrono::seconds(10)));
        EXPECT_EQ(onEast->handlers.result, 1);
        ASSERT_TRUE(onWest->waitFor("onLoginReply", std::chrono::seconds(10)));
        EXPECT_EQ(onWest->handlers.result, 1);
        EXPECT_EQ(accountsNamed(id), 1);
        EXPECT_EQ(onEast->session().currentUser.userId, onWest->session().currentUser.userId);
        const int ended = onEast->seenWithin("onServerQuit", std::chrono::seconds(2)) +
                          onWest->seenWithin("onServerQuit", std::chrono::milliseconds(200));
        EXPECT_EQ(ended, 1) << id;
    }
}

// A game server killed in the middle of a game: the other serves on, nothing written before is
// lost, and the dead one drops off the list.
TEST_F(SharedDatabase, AGameServerKilledMidGameLeavesTheOtherServingAndTheRecordsWhole) {
    ASSERT_EQ(welcomeWith(account->httpPort, 2, std::chrono::seconds(10)).serverCount, 2);
    auto finished = loggedIn(east->gamePort, "finished");
    ASSERT_NO_FATAL_FAILURE(startGame(*finished));
    ASSERT_NO_FATAL_FAILURE(leaveGame(*finished));
    ASSERT_TRUE(playedWithin(*finished, 1, std::chrono::seconds(10)));
    const RecordHead written = recordOf(*finished);
    auto playing = loggedIn(east->gamePort, "playing");
    ASSERT_NO_FATAL_FAILURE(startGame(*playing, 5));
    auto other = loggedIn(west->gamePort, "other");
    ASSERT_NO_FATAL_FAILURE(startGame(*other));

    east->process().stop(SIGKILL);
    const auto killed = Clock::now();
    EXPECT_TRUE(playing->waitClosed());
    // The other server's game goes on and ends, and its record is written.
    other->send(kRoomStateRequest);
    EXPECT_TRUE(other->waitFor("onRoomStateReply", std::chrono::seconds(1)));
    ASSERT_NO_FATAL_FAILURE(leaveGame(*other));
    EXPECT_TRUE(playedWithin(*other, 1, std::chrono::seconds(10)));
    // The record written before the kill is whole; the game cut off by it was never written.
    auto again = loggedIn(west->gamePort, "finished");
    const RecordHead after = recordOf(*again);
    EXPECT_EQ(after.played, written.played);
    EXPECT_EQ(after.points, written.points);
    auto cutOff = loggedIn(west->gamePort, "playing");
    EXPECT_EQ(gamesPlayed(*cutOff), 0);
    // No longer heard from, the killed server leaves the list.
    Session list = welcomeWith(account->httpPort, 1, std::chrono::seconds(25));
    ASSERT_EQ(list.serverCount, 1);
    EXPECT_EQ(list.serverList[1].port, std::to_string(west->gamePort));
    std::cout << "the killed server left the list after " << (Clock::now() - killed) / 1s << " s\n";
}

// PostgreSQL stops while a game runs: the game goes on and ends, logins that need the database
// are refused, and once it is back the game's record arrives and logins work again, by
// themselves.
TEST(SharedDatabaseTrouble, ARestartOfPostgresqlWhileGamesRunLosesNothing) {
    TempDir logs;
    const fs::path log = logs / "server.log";
    ServerProcess server(Engine::postgresql, kQuickBots, {}, log);
    auto player = loggedIn(server.gamePort, "player");
    auto returning = loggedIn(server.gamePort, "returning");
    ASSERT_NO_FATAL_FAILURE(startGame(*player));

    PgCluster& cluster = PgCluster::shared();
    cluster.stop();
    {
        // Bring the cluster back even when a check below ends the test early.
        struct Restart {
            PgCluster& cluster;
            ~Restart() { cluster.start(); }
        } restart{cluster};
        const auto stopped = Clock::now();
        RawClient newcomer(server.gamePort);
        EXPECT_FALSE(newcomer.login("newcomer", "pass1"));
        EXPECT_EQ(newcomer.handlers.result, 0) << "no answer";
        EXPECT_LT(Clock::now() - stopped, 5s);
        ASSERT_NO_FATAL_FAILURE(leaveGame(*player));
        player->send(kRoomStateRequest);
        EXPECT_TRUE(player->waitFor("onRoomStateReply", std::chrono::seconds(1)));
        EXPECT_EQ(gamesPlayed(*player), -1);  // the record cannot be read now
        std::this_thread::sleep_for(3s);      // the record keeper tries and fails meanwhile
    }
    EXPECT_TRUE(playedWithin(*player, 1, std::chrono::seconds(10)))
        << "the game's record did not arrive";
    RawClient later(server.gamePort);
    EXPECT_TRUE(later.login("newcomer", "pass1"));
    EXPECT_EQ(server.stop(), 0);
    EXPECT_GE(linesWith(log, "the records kept in memory have been written"), 1) << readBytes(log);
}

// Another program locks the accounts: logins wait for it (and get in once it lets go), while the
// game thread answers at once and a running game ends as usual.
TEST(SharedDatabaseTrouble, ALockedDatabaseSlowsLoginsButNotTheTables) {
    ServerProcess server(Engine::postgresql, kQuickBots);
    auto player = loggedIn(server.gamePort, "player");
    ASSERT_NO_FATAL_FAILURE(startGame(*player));
    std::unique_ptr<RawClient> newcomer;
    {
        PgSession other(server.database);
        other.query("BEGIN; LOCK TABLE users IN ACCESS EXCLUSIVE MODE");
        const auto locked = Clock::now();
        newcomer = loginSent(server.gamePort, "newcomer");
        player->send(kRoomStateRequest);
        EXPECT_TRUE(player->waitFor("onRoomStateReply", std::chrono::seconds(1)));
        const auto asked = Clock::now();
        ASSERT_NO_FATAL_FAILURE(leaveGame(*player));
        EXPECT_LT(Clock::now() - asked, 1s);
        EXPECT_FALSE(newcomer->seenWithin(
            "onLoginReply",
            std::chrono::duration_cast<std::chrono::milliseconds>(3s - (Clock::now() - locked))));
    }
    ASSERT_TRUE(newcomer->waitFor("onLoginReply", std::chrono::seconds(5)));
    EXPECT_EQ(newcomer->handlers.result, 1);
    EXPECT_TRUE(playedWithin(*player, 1, std::chrono::seconds(10)));
    EXPECT_EQ(server.stop(), 0);
}

TEST(SharedDatabaseOptions, APasswordOnTheCommandLineIsRefusedAndNotRepeated) {
    TempDir dir;
    const fs::path errors = dir / "errors";
    ChildProcess server({QUILLOR_SERVER_BINARY, "--data", (dir / "data").string(), "--database",
                         "postgresql://quillor:hunter2@127.0.0.1:1/db"},
                        errors);
    EXPECT_EQ(server.stop(0), 1);
    const std::string said = readBytes(errors);
    EXPECT_NE(said.find("PGPASSWORD"), std::string::npos) << said;
    EXPECT_EQ(said.find("hunter2"), std::string::npos) << said;
}

// The bots of a game with a held seat play at a person's pace, so that the game outlasts the test.
class HeldSeat : public SharedDatabase {
  protected:
    void SetUp() override {
        extraGameOptions = {"--bot-delay", "1000-1000"};
        SharedDatabase::SetUp();
    }
};

TEST_F(HeldSeat, ALoginToTheOtherServerIsAnOrdinaryOneAndTheSeatWaitsOnTheFirst) {
    auto carol = loggedIn(east->gamePort, "carol");
    ASSERT_NO_FATAL_FAILURE(startGame(*carol));
    carol.reset();  // the connection is gone; east holds the seat

    auto carolWest = loggedIn(west->gamePort, "carol");
    EXPECT_FALSE(carolWest->seenWithin("onTableSnapshot", std::chrono::seconds(1)))
        << "the lobby of the other server, as for any login";

    // Back on the server that holds the seat: the table, and the other session ends.
    auto carolEast = std::make_unique<RawClient>(east->gamePort);
    ASSERT_TRUE(carolEast->login("carol", "pass1"));
    ASSERT_TRUE(carolEast->waitFor("onTableSnapshot"));
    EXPECT_TRUE(carolWest->waitFor("onServerQuit"));
    const GameRecords& g = carolEast->client.game;
    const int32_t id = std::stoi(carolEast->session().currentUser.userId);
    int seat = -1;
    for (int s = 0; s < 4; ++s)
        if (std::stoi(g.userIdOf[static_cast<std::size_t>(s)]) == id) seat = s;
    ASSERT_GE(seat, 0) << "the snapshot seats the player";
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(g.handHidden[static_cast<std::size_t>(s)], s == seat ? 0 : 1) << s;
}

}  // namespace
}  // namespace quillor::testing
