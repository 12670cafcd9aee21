// Four clients, each the client's own table code on a real socket, reserve the same table of a
// running quillor-server and play a whole game. Every client sees the whole table, so after each
// message all four models must agree, and scores plus sticks must stay at 100,000.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/table_bench.h"
#include "integration/process.h"
#include "integration/raw_client.h"
#include "integration/table_player.h"
#include "scripted_wall.h"

namespace quillor::engine {
namespace {

using quillor::testing::act;
using quillor::testing::connect;
using quillor::testing::countType;
using quillor::testing::flush;
using quillor::testing::httpExchange;
using quillor::testing::receive;
using quillor::testing::runUntil;
using quillor::testing::Seat;
using quillor::testing::ServerProcess;
using quillor::testing::Socket;
using quillor::testing::TableBench;
using quillor::testing::TempDir;
using quillor::testing::writeBytes;

// Four clients log in (`prefix` 0-3) and reserve table 3.
void bookTableThree(std::vector<Seat>& seats, uint16_t port, const std::string& prefix) {
    for (std::size_t i = 0; i < seats.size(); ++i) {
        Seat& s = seats[i];
        ASSERT_TRUE(connect(s, port, prefix + std::to_string(i)));
        s.bench->client.session.selectedTable = 3;
        s.bench->client.session.blnBooked = false;
        s.bench->sender.sendMessage(kBookRequest);
        flush(s);
    }
}

// The clients play, their timers ticking, until each has seen the game end or two minutes pass.
void playToTheEnd(std::vector<Seat>& seats) {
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
        if (allOver) return;
        for (Seat& s : seats) {
            s.bench->table.expireTick();
            flush(s);
        }
    }
}

TEST(ServerGame, FourClientsReserveATableAndPlayAWholeGame) {
    ServerProcess server({"--seed", "11", "--log-level", "warn"});
    std::vector<Seat> seats(4);
    bookTableThree(seats, server.gamePort, "engine");
    playToTheEnd(seats);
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

int32_t int32At(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<int32_t>(uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 |
                                uint32_t{b[at + 2]} << 8 | uint32_t{b[at + 3]});
}

// The first hand is dealt from a scripted wall: seat 1 holds 111m 222m 3m 555m 666m, everybody
// lets each drawn tile go, and the dealer's second draw, 2m, is the ron. The 2m closes 1-3 as well
// as making 222m: the client's own count takes the triplet (清一色 only: 6 han 40 fu, 12000), the
// server the closed wait with 222m 555m 666m concealed (三暗刻 + 清一色: 8 han 50 fu, 16000),
// and every client is told the server's. Then the game is played to its end. server.json chooses
// rule options that this hand does not touch; the rules page names them.
TEST(ServerGame, ARonWhoseValueDependsOnTheReadingIsPaidTheHigherValue) {
    TempDir data;
    writeBytes(
        data / "server.json",
        R"({"rules":{"multipleYakuman":"added","doubleWindPairFu":4,"renhou":"mangan"},)"
        R"("servers":[{"name":"Quillor","levels":[{"name":"一般卓","start":1,"end":100}]}]})");
    // No pairs and nothing to call in the others' hands; the draws are honours nobody can take,
    // then the 2m. North is the dora indicator, so no dora.
    const std::array<int, Wall::kTiles> wall =
        makeWall({{{7, 9, 11, 14, 17, 21, 24, 27, 31, 33, 35, 41, 43},
                   {1, 1, 1, 2, 2, 2, 3, 5, 5, 5, 6, 6, 6},
                   {8, 12, 15, 18, 22, 25, 28, 31, 33, 35, 37, 43, 45},
                   {7, 9, 13, 16, 19, 23, 26, 29, 31, 33, 37, 41, 45}}},
                 {37, 45, 41, 43, 2}, {}, 37);
    std::string line;
    for (int t : wall)
        line += std::to_string(t) + " ";
    writeBytes(data / "walls.txt", "# the first hand of every game\n" + line + "\n");
    ServerProcess server(
        {"--seed", "3", "--log-level", "warn", "--walls", (data / "walls.txt").string()},
        data.path());

    std::vector<Seat> seats(4);
    for (Seat& s : seats)
        s.tsumogiri = true;
    bookTableThree(seats, server.gamePort, "reading");
    playToTheEnd(seats);
    for (const Seat& s : seats)
        ASSERT_TRUE(s.gameOver) << "the game did not end in time";
    for (const Seat& s : seats) {
        const std::vector<uint8_t>& b = s.firstResult;
        ASSERT_GE(b.size(), 12u);
        EXPECT_EQ(b[0], kRoundResultNotice);
        ASSERT_EQ(static_cast<std::size_t>(int32At(b, 1)), b.size() - 5);
        // The winner's user id and table 3; after the serial byte the East round, the winner's
        // South, a ron, no kan: the indicator North, one ura indicator; the 2m, not the last
        // hand, 三暗刻 清一色 倍満, 8 han, 50 fu; no rating change yet.
        EXPECT_EQ(std::to_string(int32At(b, 5)), seats[0].bench->game().userIdOf[1]);
        ASSERT_EQ(b.size(), 75u);
        const std::vector<uint8_t> head(b.begin() + 9, b.begin() + 35);
        EXPECT_EQ(head, (std::vector<uint8_t>{
                            0, 3, b[11], 0,  1,  0,  0, 37, 0, static_cast<uint8_t>(wall[123]),
                            2, 0, 3,     16, 44, 53, 8, 50, 0, 0,
                            0, 0, 0,     0,  0,  0}));
        // After the four ratings (I16), per seat the change and the new score (I32).
        const std::array<int32_t, 8> expected = {-16000, 9000, 16000, 41000, 0, 25000, 0, 25000};
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(int32At(b, 43 + 4 * i), expected[i]) << "score field " << i;
        // What each client's model holds of it.
        const GameRecords& m = s.afterFirstResult;
        EXPECT_EQ(m.resultKind, 0);
        EXPECT_EQ(m.resultHan, 8);
        EXPECT_EQ(m.resultFu, 50);
        EXPECT_EQ(m.yakuList, (std::vector<int16_t>{16, 44, 53}));
        EXPECT_EQ(m.score, (std::array<int32_t, 4>{9000, 41000, 25000, 25000}));
    }
    const std::string page =
        httpExchange(server.httpPort, "GET /rules HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    for (const char* text : {"ダブル役満あり", "連風牌の雀頭は4符", "人和は満貫"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace quillor::engine
