#pragma once
// A table whose seat 1 is played from outside by a script of mjai answers, the other three by
// requests the test sends as their players: every line the seat is written is kept.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "../scripted_wall.h"
#include "server/engine/mjai/answers.h"
#include "server/engine/outside_seat.h"
#include "table_driver.h"

namespace quillor::engine::mjai::testing {

class ScriptedProgram : public OutsideSeat {
  public:
    ScriptedProgram(int seat, SeatEvents& events) : seat_(seat), events_(events) {}

    std::vector<std::string> lines;
    std::deque<std::string> script;  // the answers, in order
    std::optional<bots::SeatAction> pending;

    std::chrono::milliseconds askTurn(const bots::BotView& view,
                                      const bots::TurnOffer& offer) override {
        lines.push_back(events_.takeLine().text);
        Reading r = readTurnAnswer(next(), view, offer);
        if (r.declaresRiichi) {
            events_.ownReach();
            lines.push_back(events_.takeLine().text);
            r = readTurnAnswer(next(), view, offer, true);
        }
        EXPECT_EQ(r.fault, "");
        pending = r.action;
        return std::chrono::seconds(2);
    }
    std::chrono::milliseconds askCall(const bots::BotView& view,
                                      const bots::CallOffer& offer) override {
        lines.push_back(events_.takeLine(offer.addedKan).text);
        const Reading r = readCallAnswer(next(), view, offer);
        EXPECT_EQ(r.fault, "");
        pending = r.action;
        return std::chrono::seconds(2);
    }
    void timedOut(std::chrono::milliseconds) override { ADD_FAILURE() << "timed out"; }

  private:
    std::string next() {
        if (script.empty()) {
            ADD_FAILURE() << "asked once more than the script answers";
            return "{}";
        }
        std::string a = script.front();
        script.pop_front();
        return a;
    }

    int seat_;
    SeatEvents& events_;
};

// Seat `program` played by the script; every other seat by the test's requests.
class ScriptedTable : public ::testing::Test {
  protected:
    static constexpr int kProgram = 1;
    PlaySink sink;
    EngineOptions options = [] {
        EngineOptions o;
        o.botDelayMin = o.botDelayMax = Millis{0};
        return o;
    }();
    std::unique_ptr<TableGame> game;
    std::unique_ptr<ScriptedProgram> program;
    Millis now{1000};

    void start(const std::array<int, Wall::kTiles>& wall) {
        game = std::make_unique<TableGame>(4, sink, options);
        std::array<SeatPlayer, 4> players;
        std::array<std::string, 4> names;
        for (int s = 0; s < 4; ++s) {
            players[static_cast<std::size_t>(s)] = {s + 1, "p" + std::to_string(s), 0, 1500,
                                                    s == kProgram};
            names[static_cast<std::size_t>(s)] = players[static_cast<std::size_t>(s)].nickname;
        }
        sink.seats[kProgram] = std::make_unique<SeatEvents>(kProgram, names);
        program = std::make_unique<ScriptedProgram>(kProgram, *sink.seats[kProgram]);
        game->setOutsideSeat(kProgram, program.get());
        game->setNextWall(wall);
        game->startGame(players, now);
        settle();
    }
    // Runs the table until it waits for a person.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            if (program->pending) {
                const bots::SeatAction a = *std::exchange(program->pending, std::nullopt);
                game->answerFrom(kProgram, a, now);
                continue;
            }
            const auto wake = game->nextWake();
            if (!wake || *wake > now) return;
            game->advance(now);
        }
    }
    void send(int seat, uint8_t type, int tile = 0, int extra = 0) {
        GameRequest r;
        r.type = type;
        r.userId = seat + 1;
        r.table = 4;
        r.tile = tile;
        r.serial = game->serial();
        if (type == kDiscardRequest) r.riichiPos = extra;
        game->handle(r, now);
        settle();
    }
};

}  // namespace quillor::engine::mjai::testing
