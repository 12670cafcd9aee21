#include <gtest/gtest.h>

#include <sstream>

#include "server/net/game_server.h"
#include "server/net/tunnel_session.h"
#include "server/store/sqlite_store.h"

namespace quillor::server {
namespace {

using namespace std::chrono_literals;

TEST(TunnelSession, LoggedOutAfterTenMinutesWithoutARequest) {
    boost::asio::io_context io;
    ServerConfig config = defaultConfig();
    std::ostringstream logText;
    Logger log(logText, LogLevel::info);
    SqliteStore store(":memory:", log);
    StoreRunner runner(io.get_executor(), store, log);
    Lobby lobby(config, runner, log);
    RecordKeeper records(io.get_executor(), runner, log);
    PasswordHasher hasher(io.get_executor(), {});
    LoginThrottle throttle(log);
    LoginService login({io.get_executor(), runner, hasher, throttle, log}, lobby, records, true);
    GameServer server(io, {boost::asio::ip::make_address("127.0.0.1"), 0}, lobby, login, log);

    auto start = Clock::now();
    std::vector<int32_t> ids;
    for (const char* name : {"quiet", "polling"}) {
        Account account{0, name, "$h", name, "", 1500};
        store.createAccount(account);
        auto session =
            std::make_shared<TunnelSession>(boost::asio::ip::make_address("127.0.0.1"), start);
        lobby.admit(session, account, 0);
        server.addTunnel(account.userId, session);
        ids.push_back(account.userId);
    }
    server.tunnel(ids[1])->touch(start + 5min);
    server.tick(start + 9min);
    EXPECT_EQ(lobby.onlineCount(), 2u);
    server.tick(start + 10min);
    EXPECT_EQ(lobby.user(ids[0]), nullptr);
    EXPECT_EQ(server.tunnel(ids[0]), nullptr);
    ASSERT_NE(lobby.user(ids[1]), nullptr);
    // What waits for a session is handed out once.
    auto waiting = server.tunnel(ids[1])->takeWaiting();
    EXPECT_FALSE(waiting.empty());  // its LoginReply and room state
    EXPECT_TRUE(server.tunnel(ids[1])->takeWaiting().empty());
}

}  // namespace
}  // namespace quillor::server
