// The lobby on its own: fake links that decode every frame with the client's decoders.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <sstream>

#include "protocol/build.h"
#include "protocol/decode.h"
#include "server/lobby/lobby.h"
#include "server/store/sqlite_store.h"
#include "support/recording_handlers.h"

namespace quillor::server {
namespace {

using namespace std::chrono_literals;
using quillor::testing::RecordingHandlers;

struct FakeLink : ClientLink {
    FakeLink() { client.session.proxySettings.serverType = "0"; }
    quillor::Client client;
    RecordingHandlers handlers{&client};
    quillor::MessageDecoder decoder{client, handlers, handlers};
    quillor::Dispatcher dispatcher{client.session, decoder};
    bool open = true;

    void send(const Frame& frame) override { dispatcher.dispatchMessage(frame); }
    void close() override { open = false; }
    bool isOpen() const override { return open; }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(handlers.calls.begin(), handlers.calls.end(), call));
    }
    quillor::Session& session() { return client.session; }
};

struct FakeEngine : TableEngine {
    std::vector<std::string> calls;
    void onTableFull(Table& t) override { calls.push_back("full " + std::to_string(t.number)); }
    void onGameRequest(OnlineUser&, uint8_t type, quillor::MessageReader&) override {
        calls.push_back("game " + std::to_string(type));
    }
    void onWatch(OnlineUser&, Table&) override { calls.push_back("watch"); }
    void onStopWatch(OnlineUser&, Table&) override { calls.push_back("stop watch"); }
    void onUserGone(OnlineUser&) override { calls.push_back("gone"); }
    void onLogin(OnlineUser& u) override { logins.push_back(u.account.userId); }
    std::vector<int32_t> logins;
};

class LobbyTest : public ::testing::Test {
  protected:
    LobbyTest()
        : config(defaultConfig()),
          log(logText, LogLevel::debug),
          store(":memory:", log),
          runner(io.get_executor(), store, log),
          lobby(config, runner, log) {}

    std::shared_ptr<FakeLink> join(const std::string& name, int16_t points = 1500) {
        Account a{0, name, "$h", name, name + "@x.org", points};
        store.createAccount(a);
        auto link = std::make_shared<FakeLink>();
        lobby.admit(link, a, 3);
        link->session().currentUser.userId = std::to_string(a.userId);
        return link;
    }
    // Builds the request the client would send and hands its payload to the lobby.
    void request(FakeLink& link, int mode, Clock::time_point at = Clock::now()) {
        auto bytes = quillor::buildMessage(mode, link.client.session, link.client.game);
        quillor::MessageReader payload(std::vector<uint8_t>(bytes.begin() + 5, bytes.end()));
        lobby.handle(std::stoi(link.session().currentUser.userId), bytes[0], payload, at);
    }
    void book(FakeLink& link, int16_t table) {
        link.session().blnBooked = false;
        link.session().selectedTable = table;
        request(link, quillor::kBookRequest);
    }

    ServerConfig config;
    std::ostringstream logText;
    Logger log;
    SqliteStore store;
    boost::asio::io_context io;  // the store is never busy here; nothing waits on it
    StoreRunner runner;
    Lobby lobby;
};

TEST_F(LobbyTest, LoginSendsTheReplyThenTheRoomStateAndTellsTheEngine) {
    FakeEngine engine;
    lobby.attachEngine(&engine);
    auto a = join("alice");
    EXPECT_EQ(a->handlers.calls, (std::vector<std::string>{"onLoginReply", "onRoomStateReply"}));
    ASSERT_EQ(engine.logins.size(), 1u) << "a seat held for the user takes them back";
    EXPECT_EQ(std::to_string(engine.logins[0]), a->session().currentUser.userId);
    EXPECT_EQ(a->session().currentUser.email, "alice@x.org");
    EXPECT_EQ(a->session().tableStatus.size(), 500u);
}

TEST_F(LobbyTest, OthersLearnOfAReservationOnlyFromTheNextTick) {
    auto a = join("alice"), b = join("bob");
    book(*a, 12);
    EXPECT_EQ(a->count("onBookReply"), 1);
    EXPECT_EQ(a->handlers.result, 1);
    EXPECT_EQ(b->count("onBookReply"), 0);
    EXPECT_EQ(b->count("onRoomStateReply"), 1);  // the login's own
    lobby.tick();
    lobby.tick();  // nothing changed in between: nothing sent
    EXPECT_EQ(b->count("onRoomStateReply"), 2);
    EXPECT_EQ(b->session().tableStatus[12], 1);
    // A lost connection cancels the reservation.
    lobby.disconnected(std::stoi(a->session().currentUser.userId), a.get());
    lobby.tick();
    EXPECT_EQ(b->session().tableStatus[12], 0);
}

TEST_F(LobbyTest, ReservationRules) {
    FakeEngine engine;
    lobby.attachEngine(&engine);
    std::vector<std::shared_ptr<FakeLink>> users;
    for (int i = 0; i < 5; ++i)
        users.push_back(join("user" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) {
        book(*users[static_cast<std::size_t>(i)], 20);
        EXPECT_EQ(users[static_cast<std::size_t>(i)]->handlers.result, 1);
    }
    EXPECT_EQ(engine.calls, std::vector<std::string>{"full 20"});
    EXPECT_EQ(lobby.table(20).state(), 4);
    book(*users[4], 20);  // no fifth seat
    EXPECT_EQ(users[4]->handlers.result, 0);
    struct Case {
        int16_t table;
        int result;
    };
    for (Case k : {Case{0, 0}, Case{201, 0}, Case{501, 0}, Case{-3, 0}, Case{130, 0}}) {
        book(*users[4], k.table);
        EXPECT_EQ(users[4]->handlers.result, k.result) << k.table;
    }
    // Cancelling a table one has not booked fails; the own one succeeds.
    users[4]->session().blnBooked = true;
    users[4]->client.game.tableNo = 20;
    request(*users[4], quillor::kBookRequest);
    EXPECT_EQ(users[4]->handlers.result, 0);
    users[0]->session().blnBooked = true;
    users[0]->client.game.tableNo = 20;
    request(*users[0], quillor::kBookRequest);
    EXPECT_EQ(users[0]->handlers.result, 1);
    EXPECT_EQ(lobby.table(20).state(), 3);
}

TEST_F(LobbyTest, PointsAreCheckedExceptOnTheFirstLevel) {
    config.servers[0].levels[0].rate = 1400;  // a rate on the first level never applies
    auto poor = join("poor", 1500), rich = join("rich", 1800);
    book(*poor, 5);
    EXPECT_EQ(poor->handlers.result, 1);
    book(*poor, 120);  // already holds one
    EXPECT_EQ(poor->handlers.result, 0);
    poor->session().blnBooked = true;
    poor->client.game.tableNo = 5;
    request(*poor, quillor::kBookRequest);
    book(*poor, 120);
    EXPECT_EQ(poor->handlers.result, 0);
    book(*rich, 120);
    EXPECT_EQ(rich->handlers.result, 1);
}

TEST_F(LobbyTest, ChatFasterThanTheClientRuleIsDroppedThenDisconnected) {
    auto a = join("alice"), b = join("bob");
    auto t = Clock::now();
    a->session().currentUser.chatText = "hi";
    struct Step {
        std::chrono::milliseconds at;
        int linesAtBob;
    };
    // Two seconds apart pass (a little less too: the network may bring lines closer).
    for (Step s : {Step{0ms, 1}, Step{1800ms, 2}, Step{2500ms, 2}, Step{4000ms, 3}}) {
        request(*a, quillor::kRoomChatRequest, t + s.at);
        EXPECT_EQ(b->count("onChatDelivery"), s.linesAtBob) << s.at.count();
    }
    EXPECT_EQ(a->count("onChatDelivery"), 4);  // three lines and one notice
    for (int i = 1; i <= 4; ++i)
        request(*a, quillor::kRoomChatRequest, t + 4000ms + i * 10ms);
    EXPECT_FALSE(a->open);
    EXPECT_EQ(lobby.onlineCount(), 1u);
    EXPECT_EQ(b->count("onChatDelivery"), 3);
}

TEST_F(LobbyTest, WatchersTableChatOnlyWhereTheyMayChat) {
    for (bool mayChat : {true, false}) {
        config.watchersMayChat = mayChat;
        auto player = join(mayChat ? "paula" : "peter"), watcher = join(mayChat ? "wanda" : "will");
        const int32_t playerId = std::stoi(player->session().currentUser.userId);
        const int32_t watcherId = std::stoi(watcher->session().currentUser.userId);
        const int16_t number = mayChat ? 5 : 6;
        lobby.user(playerId)->seatedTable = number;
        lobby.table(number).players.push_back(playerId);
        lobby.user(watcherId)->watchingTable = number;
        lobby.table(number).watchers.push_back(watcherId);

        watcher->client.game.tableNo = number;
        watcher->session().currentUser.chatText = "from the rail";
        request(*watcher, quillor::kTableChatRequest);
        EXPECT_EQ(player->count("onChatDelivery"), mayChat ? 1 : 0) << mayChat;
        player->client.game.tableNo = number;
        player->session().currentUser.chatText = "from the seat";
        request(*player, quillor::kTableChatRequest);
        EXPECT_EQ(watcher->count("onChatDelivery"), mayChat ? 2 : 1) << mayChat;
    }
}

TEST_F(LobbyTest, ASecondLoginQuitsTheFirstLinkAndItsLateDisconnectIsHarmless) {
    auto first = join("alice");
    auto account = *store.findByLogin("alice");
    auto second = std::make_shared<FakeLink>();
    lobby.admit(second, account, 0);
    EXPECT_EQ(first->count("onServerQuit"), 1);
    EXPECT_FALSE(first->open);
    lobby.disconnected(account.userId, first.get());
    ASSERT_NE(lobby.user(account.userId), nullptr);
    EXPECT_EQ(lobby.user(account.userId)->link.get(), second.get());
}

TEST_F(LobbyTest, RequestsInAnotherUsersNameAndGameRequestsWithoutEngine) {
    auto a = join("alice"), b = join("bob");
    std::string mine = a->session().currentUser.userId;
    a->session().currentUser.userId = b->session().currentUser.userId;
    a->session().selectedTable = 2;
    auto bytes = quillor::buildMessage(quillor::kBookRequest, a->client.session, a->client.game);
    quillor::MessageReader payload(std::vector<uint8_t>(bytes.begin() + 5, bytes.end()));
    lobby.handle(std::stoi(mine), bytes[0], payload, Clock::now());
    EXPECT_EQ(a->count("onBookReply"), 0);
    EXPECT_EQ(lobby.table(2).state(), 0);

    a->session().currentUser.userId = mine;
    a->client.game.tableNo = 2;
    request(*a, quillor::kNextGameRequest);  // no engine: ignored
    FakeEngine engine;
    lobby.attachEngine(&engine);
    request(*a, quillor::kNextGameRequest);
    EXPECT_EQ(engine.calls, std::vector<std::string>{"game 24"});
}

}  // namespace
}  // namespace quillor::server
