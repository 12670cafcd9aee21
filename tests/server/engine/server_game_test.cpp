// Four clients, each the client's own table code on a real socket, reserve the same table of a
// running quillor-server and play a whole game. Every client sees the whole table, so after each
// message all four models must agree, and scores plus sticks must stay at 100,000.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/table_bench.h"
#include "integration/process.h"
#include "integration/raw_client.h"
#include "protocol/dispatch.h"
#include "server/engine/bots/bot.h"

namespace quillor::engine {
namespace {

using quillor::testing::ServerProcess;
using quillor::testing::Socket;
using quillor::testing::TableBench;

struct Seat {
    std::unique_ptr<TableBench> bench;
    std::unique_ptr<Socket> socket;
    std::vector<uint8_t> pending;
    std::size_t written = 0;
    std::vector<std::string> digests;  // the table after each game message
    std::map<int, int> resultKinds;
    bool gameOver = false;
    std::chrono::steady_clock::time_point lastAction{};
};

std::string digest(const GameRecords& m) {
    std::string d;
    auto add = [&d](int v) { d += std::to_string(v) + ","; };
    for (std::size_t s = 0; s < 4; ++s) {
        for (int16_t t : m.hand[s])
            add(t);
        add(m.riverCount[s]);
        for (int i = 0; i < m.riverCount[s]; ++i)
            add(m.river[s][static_cast<std::size_t>(i)]);
        add(m.meldCount[s]);
        add(m.score[s]);
        add(m.reachPos[s]);
        d += "|";
    }
    for (int i = 0; i < m.doraCount; ++i)
        add(m.doraInd[static_cast<std::size_t>(i)]);
    add(m.reachSticks);
    add(m.honba);
    return d;
}

void flush(Seat& s) {
    auto& writes = s.bench->transport.writes;
    for (; s.written < writes.size(); ++s.written)
        s.socket->write(writes[s.written]);
}

void decide(Seat& s);

// Cuts what arrived into frames and hands each to the client's dispatcher on its own, so that the
// model can be looked at after every message.
void receive(Seat& s, std::chrono::milliseconds wait) {
    const std::vector<uint8_t> bytes = s.socket->read(wait);
    s.pending.insert(s.pending.end(), bytes.begin(), bytes.end());
    for (;;) {
        const FrameParse p = parseFrame(s.pending);
        ASSERT_NE(p.status, FrameParse::Status::BadLength);
        if (p.status != FrameParse::Status::Frame) return;
        const std::vector<uint8_t> frame(s.pending.begin(),
                                         s.pending.begin() + static_cast<long>(p.frameSize()));
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<long>(p.frameSize()));
        s.bench->dispatcher.dispatchMessage(frame);
        const GameRecords& m = s.bench->game();
        if (p.type >= 16 && p.type <= 30) {
            s.digests.push_back(std::to_string(p.type) + ":" + digest(m));
            int total = m.reachSticks * 1000;
            for (int32_t v : m.score)
                total += v;
            EXPECT_EQ(total, 100000) << "after type " << int{p.type};
        }
        if (p.type == 23) ++s.resultKinds[m.resultKind];
        if (p.type == 31) s.gameOver = true;
    }
}

// The bots' own choice, made from what the client holds. A client acts at most every 30 ms: the
// server drops frames beyond 50 a second from one connection, which no person reaches.
void act(Seat& s) {
    const auto now = std::chrono::steady_clock::now();
    if (now - s.lastAction < std::chrono::milliseconds(30)) return;
    const std::size_t before = s.bench->transport.writes.size();
    decide(s);
    if (s.bench->transport.writes.size() != before) s.lastAction = now;
}

void decide(Seat& s) {
    TableBench& b = *s.bench;
    GameTable& t = b.table;
    GameRecords& m = b.game();
    if (m.tableState == 2 && m.actionPending) {
        t.imgNextGameClick();
    } else if (t.buttonShown(4) && m.actionPending) {
        t.imgActionClick(4);  // every win the button offers, refused ones included
    } else if (m.callButtonCount > 0 && t.buttonShown(6) && m.actionPending) {
        t.imgActionClick(6);
    } else if (m.mustDiscard && m.actionPending && m.turn.drawTile) {
        BotView v;
        const int own = b.own();
        for (int16_t tile : m.hand[static_cast<std::size_t>(own)])
            if (tile) v.hand.push_back(tile);
        v.hand.push_back(m.turn.drawTile);
        sortPais(v.hand);
        v.unseen.fill(4);
        const int tile = chooseDiscard(v).tile;
        int slot = 13;
        if (tile != m.turn.drawTile)
            for (int k = 0; k < 13; ++k)
                if (m.hand[static_cast<std::size_t>(own)][static_cast<std::size_t>(k)] == tile) {
                    slot = k;
                    break;
                }
        t.selectTile(slot);
    }
}

TEST(ServerGame, FourClientsReserveATableAndPlayAWholeGame) {
    ServerProcess server({"--seed", "11", "--log-level", "warn"});
    std::vector<Seat> seats(4);
    for (int i = 0; i < 4; ++i) {
        Seat& s = seats[static_cast<std::size_t>(i)];
        s.bench = std::make_unique<TableBench>(0);
        s.socket = std::make_unique<Socket>(server.gamePort);
        Session& session = s.bench->client.session;
        session.currentUser.loginId = "engine" + std::to_string(i);
        session.currentUser.password = "secret" + std::to_string(i);
        s.bench->sender.sendMessage(kLoginRequest);
        flush(s);
        for (int tries = 0; tries < 50 && s.bench->sessionHandlers.calls.size() < 2; ++tries)
            receive(s, std::chrono::milliseconds(100));
        ASSERT_NE(session.currentUser.userId, "0");
        session.selectedTable = 3;
        session.blnBooked = false;
        s.bench->sender.sendMessage(kBookRequest);
        flush(s);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        bool allOver = true;
        for (Seat& s : seats) {
            receive(s, std::chrono::milliseconds(2));
            if (::testing::Test::HasFatalFailure()) return;
            act(s);
            flush(s);
            allOver = allOver && s.gameOver;
        }
        if (allOver) break;
        for (Seat& s : seats) {
            s.bench->table.expireTick();
            flush(s);
        }
    }
    for (const Seat& s : seats)
        ASSERT_TRUE(s.gameOver) << "the game did not end in time";
    // Every client saw the same table after every message.
    for (std::size_t i = 1; i < seats.size(); ++i) {
        ASSERT_EQ(seats[i].digests.size(), seats[0].digests.size());
        for (std::size_t k = 0; k < seats[0].digests.size(); ++k)
            ASSERT_EQ(seats[i].digests[k], seats[0].digests[k]) << "message " << k;
    }
    // With this seed the game holds a ron, a tsumo, a refused win (chombo) and a drawn hand.
    const auto& kinds = seats[0].resultKinds;
    for (int kind : {0, 1, 2, 3})
        EXPECT_TRUE(kinds.count(kind)) << "no hand ended with result kind " << kind;
    EXPECT_GT(seats[0].digests.size(), 100u);

    // The game is in every player's record, and the rating moved as PointsNotice said.
    int hands = 0;
    for (const auto& [kind, n] : kinds)
        hands += n;
    int places = 0;
    for (Seat& s : seats) {
        TableBench& b = *s.bench;
        const GameRecords& m = b.game();
        const int own = b.own();
        b.sessionHandlers.recordText.clear();
        b.sender.sendMessage(kRecordRequest);
        flush(s);
        for (int tries = 0; tries < 50 && b.sessionHandlers.recordText.empty(); ++tries)
            receive(s, std::chrono::milliseconds(100));
        std::vector<std::string> lines;
        std::string text = b.sessionHandlers.recordText;
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
            lines.push_back(text.substr(0, at));
        ASSERT_EQ(lines.size(), 53u);
        EXPECT_EQ(lines[0], std::to_string(m.ratePt[static_cast<std::size_t>(own)]));
        EXPECT_EQ(lines[1], "1") << "games played";
        for (int p = 2; p <= 5; ++p)
            places += std::stoi(lines[static_cast<std::size_t>(p)]);
        EXPECT_EQ(lines[6], std::to_string(hands)) << "hands played";
    }
    EXPECT_EQ(places, 4);
    EXPECT_EQ(server.stop(), 0);
}

// Logs in on a fresh connection; false when the server refused.
bool connect(Seat& s, uint16_t port, const std::string& login) {
    s.bench = std::make_unique<TableBench>(0);
    s.socket = std::make_unique<Socket>(port);
    Session& session = s.bench->client.session;
    session.currentUser.loginId = login;
    session.currentUser.password = "secret-" + login;
    s.bench->sender.sendMessage(kLoginRequest);
    flush(s);
    for (int tries = 0; tries < 50 && s.bench->sessionHandlers.calls.size() < 2; ++tries)
        receive(s, std::chrono::milliseconds(100));
    return session.currentUser.userId != "0";
}

// Reads (and lets the client act) until `done` holds or the time is up.
template <typename Done>
bool runUntil(std::vector<Seat*> seats, Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (Seat* s : seats) {
            receive(*s, std::chrono::milliseconds(5));
            act(*s);
            flush(*s);
        }
        if (done()) return true;
    }
    return false;
}

int countType(const Seat& s, const std::string& prefix) {
    int n = 0;
    for (const std::string& d : s.digests)
        n += d.rfind(prefix, 0) == 0;
    return n;
}

TEST(ServerGame, BotsFillATableDemoTablesRunAndALostPlayerIsReplaced) {
    ServerProcess server(
        {"--seed", "5", "--bots-after", "1", "--demo-tables", "1", "--log-level", "warn"});
    // A demonstration table is running from the start and can be watched at once.
    Seat watcher;
    ASSERT_TRUE(connect(watcher, server.gamePort, "watcher"));
    watcher.bench->client.session.selectedTable = 1;
    watcher.bench->sender.sendMessage(kWatchRequest);
    flush(watcher);
    ASSERT_TRUE(runUntil(
        {&watcher}, [&] { return countType(watcher, "16:") >= 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(watcher.bench->game().tableState, 4);
    EXPECT_TRUE(std::count(watcher.bench->sessionHandlers.calls.begin(),
                           watcher.bench->sessionHandlers.calls.end(), "onChatDelivery") == 0);

    // One reservation: after a second the other three seats go to bots.
    Seat player;
    ASSERT_TRUE(connect(player, server.gamePort, "alone"));
    player.bench->client.session.selectedTable = 5;
    player.bench->client.session.blnBooked = false;
    player.bench->sender.sendMessage(kBookRequest);
    flush(player);
    ASSERT_TRUE(runUntil(
        {&player}, [&] { return countType(player, "30:") == 1; }, std::chrono::seconds(10)));
    const GameRecords& pm = player.bench->game();
    EXPECT_EQ(pm.tableState, 1);
    const int own = player.bench->own();
    const std::string playerId = player.bench->client.session.currentUser.userId;

    // Somebody watches that table; the player plays two turns and then loses the connection.
    Seat late;
    ASSERT_TRUE(connect(late, server.gamePort, "late"));
    late.bench->client.session.selectedTable = 5;
    late.bench->sender.sendMessage(kWatchRequest);
    flush(late);
    const GameRecords& lm = late.bench->game();
    ASSERT_TRUE(runUntil(
        {&player, &late},
        [&] { return lm.tableState == 4 && pm.riverCount[static_cast<std::size_t>(own)] >= 2; },
        std::chrono::seconds(30)));
    EXPECT_EQ(lm.userIdOf[static_cast<std::size_t>(own)], playerId);
    player.socket.reset();

    // A bot plays the seat on: the watcher sees it discard again.
    const int before = lm.riverCount[static_cast<std::size_t>(own)];
    EXPECT_TRUE(runUntil(
        {&late},
        [&] {
            return lm.riverCount[static_cast<std::size_t>(own)] > before || countType(late, "23:");
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace quillor::engine
