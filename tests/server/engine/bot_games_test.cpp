// Whole bot-only games, with the table's invariants checked after every message.

#include <gtest/gtest.h>

#include <map>

#include "protocol/decode.h"
#include "server/engine/bots/brains.h"
#include "server/engine/table_game.h"
#include "support/recording_handlers.h"

namespace quillor::engine {
namespace {

struct Checks {
    int messages = 0;
    int hands = 0;
    int games = 0;
    int riichi = 0;
    int refused = 0;  // bot answers the table did not allow
    std::map<int, int> resultKinds;
    std::map<uint8_t, int> types;
};

// Decodes everything the table sends with the client's own decoders, as each seat and one
// watcher would, and checks the table after every message.
class CheckingSink : public TableSink {
  public:
    CheckingSink(TableGame*& game, Checks& checks) : game_(game), checks_(checks) {
        for (int i = 0; i < 5; ++i)
            handlers_.push_back(std::make_unique<testing::RecordingHandlers>());
    }

    void deliver(int32_t userId, bool, const Frame& frame) override {
        ASSERT_GE(frame.size(), 5u);
        const uint8_t type = frame[0];
        const std::size_t index = userId == kWatcher ? 4 : static_cast<std::size_t>(userId - 1);
        ASSERT_LT(index, 5u);
        Client& client = clients_[index];
        client.session.currentUser.userId = std::to_string(userId);
        MessageReader reader(std::vector<uint8_t>(frame.begin() + 5, frame.end()));
        const int32_t length = bytesToInt32(std::span<const uint8_t>(frame).subspan(1, 4));
        ASSERT_EQ(static_cast<std::size_t>(length), frame.size() - 5);
        auto& h = *handlers_[index];
        const std::size_t callsBefore = h.calls.size();
        MessageDecoder decoder(client, h, h);
        ASSERT_NO_THROW(decoder.decodeFrame(type, reader)) << "type " << int{type};
        EXPECT_EQ(reader.remaining(), 0u) << "type " << int{type};
        EXPECT_GT(h.calls.size(), callsBefore) << "no handler for type " << int{type};
        if (index != 0) return;  // the table checks once per message
        ++checks_.messages;
        ++checks_.types[type];
        if (type == 16 && frame[5 + 6 + 2] > 0) ++checks_.riichi;
        checkTable(client, type);
    }

    void handOver(const HandOutcome& out) override {
        ++checks_.hands;
        ++checks_.resultKinds[out.resultKind];
        if (out.resultKind == 0 || out.resultKind == 1) {
            const OfficialWin again = valueWin(out.context, RuleOptions{}, out.facts);
            ASSERT_TRUE(again.valid());
            EXPECT_EQ(again.resultHan, out.win.resultHan);
            EXPECT_EQ(again.resultFu, out.win.resultFu);
            EXPECT_EQ(again.ownYakuList, out.win.ownYakuList);
            EXPECT_EQ(again.score, out.score);
            EXPECT_EQ(again.scoreChange, out.scoreChange);
            pendingResult_ = out;
        } else if (out.resultKind == 2) {
            WinResult penalty;
            penalty.score = out.context.score;
            payChombo(out.context, penalty);
            EXPECT_EQ(penalty.score, out.score);
            pendingResult_ = out;
        }
    }

    void debug(const std::string& text) override {
        if (text.find("not allowed") != std::string::npos) ++checks_.refused;
    }

    void gameOver(const GameOutcome& g) override {
        ++checks_.games;
        int total = 0;
        for (int s = 0; s < 4; ++s)
            total += g.finalScore[static_cast<std::size_t>(s)];
        EXPECT_EQ(total + game_->sticks() * 1000, 100000);
        std::array<int, 4> places = g.place;
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, (std::array<int, 4>{1, 2, 3, 4}));
    }

    static constexpr int32_t kWatcher = 99;

  private:
    void checkTable(const Client& client, uint8_t type) {
        const TableGame& g = *game_;
        for (int n : g.census())
            ASSERT_EQ(n, 4) << "tiles lost or duplicated after type " << int{type};
        int total = g.sticks() * 1000;
        for (int32_t s : g.scores())
            total += s;
        ASSERT_EQ(total, 100000) << "after type " << int{type};
        const GameRecords& m = client.game;
        if (type == 23 && pendingResult_) {
            // The announced result is the one the library computed.
            for (int s = 0; s < 4; ++s) {
                EXPECT_EQ(m.score[static_cast<std::size_t>(s)],
                          pendingResult_->score[static_cast<std::size_t>(s)]);
                EXPECT_EQ(m.scoreChange[static_cast<std::size_t>(s)],
                          pendingResult_->scoreChange[static_cast<std::size_t>(s)]);
            }
            if (pendingResult_->resultKind <= 1) {
                EXPECT_EQ(m.resultHan, pendingResult_->win.resultHan);
                EXPECT_EQ(m.resultFu, pendingResult_->win.resultFu);
                ASSERT_EQ(m.yakuList.size(), pendingResult_->win.ownYakuList.size());
                for (std::size_t i = 0; i < m.yakuList.size(); ++i)
                    EXPECT_EQ(m.yakuList[i], pendingResult_->win.ownYakuList[i]);
            }
            pendingResult_.reset();
        }
        if (type == 30) {
            for (int s = 0; s < 4; ++s)
                for (int i = 0; i < 13; ++i)
                    EXPECT_EQ(m.hand[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)],
                              g.handOf(s)[static_cast<std::size_t>(i)]);
        }
        if (type == 29 || type == 16 || (type >= 18 && type <= 22)) {
            EXPECT_EQ(m.turnSeq, g.serial());
        }
        if (type == 29) {
            EXPECT_EQ(m.wallDrawn, g.wallDrawn());
        }
    }

    TableGame*& game_;
    Checks& checks_;
    std::array<Client, 5> clients_;
    std::vector<std::unique_ptr<testing::RecordingHandlers>> handlers_;
    std::optional<HandOutcome> pendingResult_;
};

std::array<SeatPlayer, 4> bots() {
    std::array<SeatPlayer, 4> p;
    for (int s = 0; s < 4; ++s)
        p[static_cast<std::size_t>(s)] = {s + 1, "bot" + std::to_string(s + 1), 0, 1500, true};
    return p;
}

void runGame(TableGame& game, Millis& now) {
    game.startGame(bots(), now);
    for (int step = 0; step < 100000 && game.running(); ++step) {
        auto wake = game.nextWake();
        ASSERT_TRUE(wake) << "a running table must want to be woken";
        now = std::max(now, *wake);
        game.advance(now);
    }
    ASSERT_FALSE(game.running());
}

struct Table {
    const char* name;
    std::array<int, 4> strengths;  // 0: the baseline
    int games;
};

class BotGames : public ::testing::TestWithParam<Table> {};

// Every strength plays by the rules: the table never refuses a bot's answer, no bot wins
// falsely, every game ends, and the bots make every ordinary ending of a hand.
TEST_P(BotGames, KeepEveryInvariantAndBreakNoRule) {
    const Table& t = GetParam();
    Checks checks;
    TableGame* current = nullptr;
    CheckingSink sink(current, checks);
    EngineOptions options;
    options.seed = 20261212;
    TableGame game(7, sink, options);
    current = &game;
    game.addWatcher(CheckingSink::kWatcher);
    Millis now{0};
    for (int i = 0; i < t.games; ++i) {
        for (int s = 0; s < 4; ++s) {
            bots::BrainSettings b;
            b.strength = t.strengths[static_cast<std::size_t>(s)];
            b.seed = static_cast<uint64_t>(i * 4 + s);
            game.setBrain(s, bots::makeBrain(b));
        }
        runGame(game, now);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(checks.games, t.games);
    EXPECT_EQ(checks.refused, 0);
    EXPECT_EQ(checks.resultKinds[2], 0) << "a false win";
    EXPECT_GT(checks.resultKinds[0], 0);
    EXPECT_GT(checks.resultKinds[1], 0);
    EXPECT_GT(checks.resultKinds[3], 0);
    EXPECT_GT(checks.types[19], 0);
    EXPECT_GT(checks.riichi, 0);
    EXPECT_GT(checks.types[20] + checks.types[21] + checks.types[22], 0);
    RecordProperty("hands", checks.hands);
    RecordProperty("messages", checks.messages);
}

INSTANTIATE_TEST_SUITE_P(Strengths, BotGames,
                         ::testing::Values(Table{"gentle", {1, 1, 1, 1}, 60},
                                           Table{"solid", {2, 2, 2, 2}, 60},
                                           Table{"strongest", {3, 3, 3, 3}, 80},
                                           Table{"mixed", {3, 0, 1, 2}, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BotGamesSeed, TheSameSeedDealsTheSameGame) {
    auto play = [](uint64_t seed) {
        struct Capture : TableSink {
            std::vector<Frame> frames;
            void deliver(int32_t userId, bool, const Frame& f) override {
                if (userId == 1) frames.push_back(f);
            }
        } sink;
        EngineOptions options;
        options.seed = seed;
        TableGame game(1, sink, options);
        Millis now{0};
        runGame(game, now);
        return sink.frames;
    };
    const auto a = play(5), b = play(5), c = play(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace quillor::engine
