// Scripted hands on a fixed wall: a table of four people whose requests the test sends, and a
// sink that records everything the table tells.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripted_wall.h"
#include "server/engine/table_game.h"

namespace quillor::engine {

struct Recorder : TableSink {
    std::vector<std::pair<int32_t, Frame>> frames;
    std::vector<bool> toBot;  // per frame: its user is a bot (the server's host drops it)
    std::vector<HandOutcome> hands;
    std::vector<GameOutcome> games;
    void deliver(int32_t userId, bool bot, const Frame& f) override {
        frames.emplace_back(userId, f);
        toBot.push_back(bot);
    }
    void handOver(const HandOutcome& h) override { hands.push_back(h); }
    void gameOver(const GameOutcome& g) override { games.push_back(g); }
    // Types of the frames seat 0's player (user 1) got since `from`.
    std::vector<int> typesFor(int32_t user, std::size_t from = 0) const {
        std::vector<int> t;
        for (std::size_t i = from; i < frames.size(); ++i)
            if (frames[i].first == user) t.push_back(frames[i].second[0]);
        return t;
    }
    // The same, only of the frames the server sends on (not those of a user a bot plays for).
    std::vector<int> typesSentTo(int32_t user, std::size_t from = 0) const {
        std::vector<int> t;
        for (std::size_t i = from; i < frames.size(); ++i)
            if (frames[i].first == user && !toBot[i]) t.push_back(frames[i].second[0]);
        return t;
    }
    const Frame* last(int32_t user, int type) const {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->first == user && it->second[0] == type) return &it->second;
        return nullptr;
    }
};

class ScriptedTable : public ::testing::Test {
  protected:
    Recorder sink;
    std::unique_ptr<TableGame> table = std::make_unique<TableGame>(3, sink, EngineOptions{});
    TableGame& game = *table;
    Millis now{1000};

    // A new table for the next case of a list.
    void reset(const EngineOptions& options = {}) {
        sink = Recorder{};
        table = std::make_unique<TableGame>(3, sink, options);
    }
    TableGame& current() { return *table; }

    void start(const std::array<Hand, 4>& hands, const Hand& draws) {
        current().setNextWall(makeWall(hands, draws));
        std::array<SeatPlayer, 4> players;
        for (int s = 0; s < 4; ++s)
            players[static_cast<std::size_t>(s)] = {s + 1, "p" + std::to_string(s + 1), s, 1500,
                                                    false};
        current().startGame(players, now);
    }
    // With kRonHands and 5m drawn first: the dealer lets 5m go, seat 1 pons it, the others pass.
    void ponOfTheDealersFive() {
        send(0, kDiscardRequest, 5);
        send(1, kPonRequest, 5);
        send(2, kPassRequest);
        send(3, kPassRequest);
    }
    void send(int seat, uint8_t type, int tile = 0, int extra = 0, std::optional<int> serial = {}) {
        GameRequest r;
        r.type = type;
        r.userId = seat + 1;
        r.table = 3;
        r.tile = tile;
        r.serial = serial ? *serial : current().serial();
        if (type == kDiscardRequest) r.riichiPos = extra;
        if (type == kWinRequest) r.resultKind = extra;
        current().handle(r, now);
    }
};

// Seat 2 waits on 5m with 4m6m, seat 3 on 2m/5m, seat 1 can pon 5m; the dealer draws 5m.
inline const std::array<Hand, 4> kRonHands = {
    Hand{2, 2, 7, 7, 8, 8, 18, 18, 27, 27, 43, 43, 45},
    Hand{5, 5, 1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41},
    Hand{4, 6, 12, 13, 14, 13, 14, 15, 26, 27, 28, 22, 22},
    Hand{3, 4, 13, 14, 15, 15, 16, 17, 22, 23, 24, 28, 28},
};

}  // namespace quillor::engine
