#pragma once
// Our bot as an outside program, without the process: quillor-mjai-bot's BotPlayer answers each
// line the table writes for the seat, and the answer is read back as the server reads a
// program's. It checks on the way that what it rebuilt
// equals what the table shows its own bot, and that no line shows another seat's tiles.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "server/engine/bots/brains.h"
#include "server/engine/mjai/answers.h"
#include "server/engine/mjai/bot_player.h"
#include "server/engine/outside_seat.h"
#include "table_driver.h"

namespace quillor::engine::mjai::testing {

inline void expectSameOffer(const bots::TurnOffer& a, const bots::TurnOffer& b) {
    EXPECT_EQ(a.mayTsumo, b.mayTsumo);
    EXPECT_EQ(a.mayRiichi, b.mayRiichi);
    ASSERT_EQ(a.kans.size(), b.kans.size());
    for (std::size_t i = 0; i < a.kans.size(); ++i) {
        EXPECT_EQ(a.kans[i].tile, b.kans[i].tile);
        EXPECT_EQ(a.kans[i].added, b.kans[i].added);
    }
}

inline void expectSameOffer(const bots::CallOffer& a, const bots::CallOffer& b) {
    EXPECT_EQ(a.tile, b.tile);
    EXPECT_EQ(a.from, b.from);
    EXPECT_EQ(a.addedKan, b.addedKan);
    EXPECT_EQ(a.mayRon, b.mayRon);
    EXPECT_EQ(a.mayPon, b.mayPon);
    EXPECT_EQ(a.mayKan, b.mayKan);
    EXPECT_EQ(a.chiLows, b.chiLows);
}

class ProgramSeat : public OutsideSeat {
  public:
    ProgramSeat(int seat, PlaySink& sink, int strength, ShantenCache* cache)
        : seat_(seat), sink_(sink) {
        bots::BrainSettings settings;
        settings.strength = strength;
        settings.cache = cache;
        brain_ = bots::makeBrain(settings);
        player_ = std::make_unique<BotPlayer>(*brain_, seat);
    }

    int seat() const { return seat_; }
    std::optional<bots::SeatAction> pending;  // the answer the table is to be handed
    std::map<std::string, int> answers;       // by mjai type

    std::chrono::milliseconds askTurn(const bots::BotView& view,
                                      const bots::TurnOffer& offer) override {
        const Line line = events().takeLine();
        std::string answer = play(line);
        EXPECT_EQ(state().decision(), SeatState::Decision::Turn) << line.text;
        EXPECT_EQ(state().view(), view) << line.text;
        expectSameOffer(state().turnOffer(), offer);
        Reading r = readTurnAnswer(answer, view, offer);
        if (r.declaresRiichi) {
            events().ownReach();
            const Line reach = events().takeLine();
            EXPECT_EQ(reach.text, "[{\"type\":\"reach\",\"actor\":" + std::to_string(seat_) + "}]");
            answer = play(reach);
            EXPECT_TRUE(state().riichiDeclared());
            r = readTurnAnswer(answer, view, offer, true);
        }
        EXPECT_EQ(r.fault, "") << answer;
        pending = r.action;
        return std::chrono::seconds(line.starts ? 20 : 2);
    }

    std::chrono::milliseconds askCall(const bots::BotView& view,
                                      const bots::CallOffer& offer) override {
        const Line line = events().takeLine(offer.addedKan);
        const std::string answer = play(line);
        EXPECT_EQ(state().decision(), SeatState::Decision::Call) << line.text;
        EXPECT_EQ(state().view(), view) << line.text;
        expectSameOffer(state().callOffer(), offer);
        const Reading r = readCallAnswer(answer, view, offer);
        EXPECT_EQ(r.fault, "") << answer;
        pending = r.action;
        return std::chrono::seconds(line.starts ? 20 : 2);
    }

    void timedOut(std::chrono::milliseconds) override { ADD_FAILURE() << "timed out"; }

    // The last line, at the end of the game, answered with none.
    void finish() {
        const Line line = events().takeLine();
        EXPECT_EQ(play(line), R"({"type":"none"})");
        EXPECT_TRUE(state().gameOver()) << line.text;
    }

  private:
    SeatEvents& events() { return *sink_.seats[static_cast<std::size_t>(seat_)]; }
    const SeatState& state() const { return player_->state(); }

    // The line checked for hidden tiles, then answered by our bot.
    std::string play(const Line& line) {
        const auto events = nlohmann::json::parse(line.text);
        EXPECT_TRUE(events.is_array() && !events.empty()) << line.text;
        for (const auto& e : events) {
            const std::string type = e["type"];
            if (type == "tsumo" && e["actor"] != seat_) {
                EXPECT_EQ(e["pai"], "?") << line.text;
            }
            // Scores as a program counts them: a stick paid when its riichi stands, a hand's
            // deltas adding up to the scores it ends with.
            if (type == "start_kyoku") scores_ = e["scores"].get<std::array<int, 4>>();
            if (type == "reach_accepted") scores_[e["actor"].get<std::size_t>()] -= 1000;
            if (type == "hora" || type == "ryukyoku") {
                const auto deltas = e["deltas"].get<std::array<int, 4>>();
                for (std::size_t s = 0; s < 4; ++s)
                    scores_[s] += deltas[s];
                const auto told = e["scores"].get<std::array<int, 4>>();
                EXPECT_EQ(scores_, told) << line.text;
            }
            if (type == "start_kyoku") {
                for (int s = 0; s < 4; ++s) {
                    if (s == seat_) continue;
                    for (const auto& t : e["tehais"][static_cast<std::size_t>(s)]) {
                        EXPECT_EQ(t, "?") << line.text;
                    }
                }
            }
        }
        const std::string answer = player_->answer(line.text);
        ++answers[nlohmann::json::parse(answer)["type"].get<std::string>()];
        return answer;
    }

    int seat_;
    PlaySink& sink_;
    std::unique_ptr<bots::SeatBrain> brain_;
    std::unique_ptr<BotPlayer> player_;
    std::array<int, 4> scores_{};
};

}  // namespace quillor::engine::mjai::testing
