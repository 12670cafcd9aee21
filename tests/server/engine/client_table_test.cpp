// Four copies of the client's own table code play scripted hands against the engine: every
// message goes through the client's dispatcher and handlers, every request the client writes goes
// back to the engine, and after each message every client's model must agree with the table.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/table_bench.h"
#include "scripted_wall.h"
#include "server/engine/table_game.h"

namespace quillor::engine {
namespace {

using Hand = std::vector<int>;
constexpr int32_t kFirstId = 101;

const Hand kTenpai = {4, 6, 12, 13, 14, 13, 14, 15, 26, 27, 28, 22, 22};  // waits on 5m
const Hand kNoYaku = {1, 2, 3, 5, 7, 11, 12, 13, 27, 28, 29, 31, 31};     // waits on 6m, no yaku
const Hand kJunk0 = {1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 41, 43};
const Hand kJunk1 = {2, 3, 8, 9, 12, 16, 18, 19, 25, 29, 35, 37, 45};
const Hand kJunk2 = {3, 7, 11, 15, 19, 23, 27, 33, 35, 37, 41, 43, 45};

struct ScriptedHand {
    const char* name;
    std::array<Hand, 4> hands;  // from the dealer on
    Hand draws;
    int winner;  // seat whose client presses the win button; -1 none
    int expectedKind;
};

class Clients : public TableSink {
  public:
    Clients() {
        for (int s = 0; s < 4; ++s)
            benches.push_back(std::make_unique<testing::TableBench>(kFirstId + s));
    }

    void deliver(int32_t userId, bool, const Frame& frame) override {
        const auto i = static_cast<std::size_t>(userId - kFirstId);
        ASSERT_LT(i, benches.size());
        benches[i]->dispatcher.dispatchMessage(frame);
        ASSERT_EQ(benches[i]->dispatcher.buffered(), 0u);
        if (game) check(static_cast<int>(i), frame[0]);
    }
    void handOver(const HandOutcome& out) override { results.push_back(out); }

    // What every client's model must show: the engine's table.
    void check(int seat, int type) {
        const GameRecords& m = benches[static_cast<std::size_t>(seat)]->game();
        const TableGame& g = *game;
        SCOPED_TRACE("client of seat " + std::to_string(seat) + " after type " +
                     std::to_string(type));
        for (int s = 0; s < 4; ++s) {
            const auto si = static_cast<std::size_t>(s);
            PaiList hand;
            for (int16_t t : m.hand[si])
                if (t) hand.push_back(t);
            ASSERT_EQ(hand, g.handOf(s)) << "hand of seat " << s;
            if (g.drawTileOf(s)) {
                EXPECT_EQ(m.turn.drawTile, g.drawTileOf(s));
                EXPECT_EQ(m.turn.seat, s);
            }
            PaiList river(m.river[si].begin(), m.river[si].begin() + m.riverCount[si]);
            ASSERT_EQ(river, g.riverOf(s)) << "river of seat " << s;
            EXPECT_EQ(m.meldCount[si], g.meldCountOf(s));
            EXPECT_EQ(m.score[si], g.scores()[si]) << "score of seat " << s;
        }
        const std::vector<int> dora(m.doraInd.begin(), m.doraInd.begin() + m.doraCount);
        EXPECT_EQ(dora, g.doraIndicators());
        if (type != kRoundResultNotice && type != kGameStart) {
            EXPECT_EQ(m.turnSeq, g.serial());
        }
        ++checks;
    }

    // Hands every request the clients wrote to the engine. False when there was none.
    bool pump(Millis now) {
        bool any = false;
        for (std::size_t i = 0; i < benches.size(); ++i)
            for (const testing::Sent& sent : benches[i]->sent()) {
                any = true;
                if (!isEngineRequest(sent.type)) continue;
                MessageReader in = sent.reader();
                const int32_t userId = in.readInt32();
                EXPECT_EQ(userId, kFirstId + static_cast<int32_t>(i));
                game->handle(readGameRequest(sent.type, userId, in), now);
            }
        return any;
    }

    std::vector<std::unique_ptr<testing::TableBench>> benches;
    std::vector<HandOutcome> results;
    TableGame* game = nullptr;
    int checks = 0;
};

TEST(ClientTable, FourClientsPlayTsumoRonChomboAndAnExhaustiveDraw) {
    // Seats in the order the deal goes round from the dealer: hand 1 is dealt by seat 0, hand 2
    // by seat 1 (the tsumo passed the deal), hands 3 and 4 by seat 2.
    const std::vector<ScriptedHand> script = {
        {"tsumo", {kJunk0, kTenpai, kJunk1, kJunk2}, {9, 1, 2, 17, 21, 5}, 1, 1},
        {"ron", {kJunk0, kJunk1, kTenpai, kJunk2}, {9, 1, 2, 17, 21, 5}, 3, 0},
        {"chombo", {kJunk0, kJunk1, kNoYaku, kJunk2}, {9, 17, 21, 24, 19, 6}, 0, 2},
        {"exhaustive draw", {kJunk0, kTenpai, kJunk1, kJunk2}, {}, -1, 3},
    };
    Clients clients;
    EngineOptions options;
    TableGame game(7, clients, options);
    clients.game = &game;
    std::array<SeatPlayer, 4> players;
    for (int s = 0; s < 4; ++s)
        players[static_cast<std::size_t>(s)] = {kFirstId + s, "player" + std::to_string(s), s, 1500,
                                                false};
    Millis now{0};
    game.setNextWall(makeWall(script[0].hands, script[0].draws));
    game.startGame(players, now);

    std::size_t hand = 0;
    for (int step = 0; step < 20000 && hand < script.size(); ++step) {
        if (::testing::Test::HasFatalFailure()) return;
        if (clients.pump(now)) continue;
        if (clients.results.size() > hand) {
            SCOPED_TRACE(script[hand].name);
            EXPECT_EQ(clients.results[hand].resultKind, script[hand].expectedKind);
            if (script[hand].winner >= 0) {
                EXPECT_EQ(clients.results[hand].seat, script[hand].winner);
            }
            ++hand;
            if (hand < script.size())
                game.setNextWall(makeWall(script[hand].hands, script[hand].draws));
        }
        bool acted = false;
        for (int s = 0; s < 4 && !acted; ++s) {
            testing::TableBench& b = *clients.benches[static_cast<std::size_t>(s)];
            GameTable& t = b.table;
            GameRecords& m = b.game();
            const bool winsNow = hand < script.size() && script[hand].winner == s;
            if (m.tableState == 2 && m.actionPending) {
                t.imgNextGameClick();
                acted = true;
            } else if (winsNow && t.buttonShown(4) && m.actionPending) {
                t.imgActionClick(4);
                acted = true;
            } else if (m.callButtonCount > 0 && t.buttonShown(6) && m.actionPending) {
                t.imgActionClick(6);
                acted = true;
            } else if (m.mustDiscard && m.actionPending && m.turn.drawTile) {
                t.selectTile(13);
                acted = true;
            }
        }
        if (acted) continue;
        // Nobody can act: let a second pass on both sides.
        for (auto& b : clients.benches) {
            b->table.expireTick();
            b->table.selectTick();
        }
        now += Millis{1000};
        game.advance(now);
    }
    ASSERT_EQ(clients.results.size(), script.size());
    // The chombo cost the non-dealer 8000; the tenpai seat took 3000 from the draw.
    EXPECT_EQ(clients.results[2].scoreChange, (std::array<int32_t, 4>{-8000, 2000, 4000, 2000}));
    EXPECT_EQ(clients.results[3].scoreChange, (std::array<int32_t, 4>{-1000, -1000, -1000, 3000}));
    EXPECT_GT(clients.checks, 400);
}

}  // namespace
}  // namespace quillor::engine
