// Our bot told the game in mjai, as an outside program is, plays every seat exactly as the
// table's own bot does: from the lines alone it rebuilds the view and the choices the table
// shows its own bot, and whole games come out the same on the same walls.

#include <gtest/gtest.h>

#include "program_seat.h"
#include "server/engine/bots/brains.h"
#include "server/engine/bots/style.h"
#include "table_driver.h"

namespace quillor::engine::mjai::testing {
namespace {

using Millis = std::chrono::milliseconds;

std::array<std::string, 4> namesOf(const std::array<SeatPlayer, 4>& players) {
    std::array<std::string, 4> names;
    for (std::size_t s = 0; s < 4; ++s)
        names[s] = players[s].nickname;
    return names;
}

// One game with the table's own bots; the play as the sink recorded it.
std::vector<std::string> builtInGame(uint64_t seed, int strength, ShantenCache& cache) {
    PlaySink sink;
    EngineOptions options;
    options.seed = seed;
    options.shantenCache = &cache;
    options.botStrength = strength;
    options.chankan = true;  // so that added kans are asked about too
    TableGame game(5, sink, options);
    Millis now{0};
    game.startGame(botPlayers(), now);
    for (int step = 0; step < 200000 && game.running(); ++step) {
        const auto wake = game.nextWake();
        if (!wake) break;
        now = std::max(now, *wake);
        game.advance(now);
    }
    EXPECT_FALSE(game.running());
    return sink.play;
}

struct ProgramGame {
    std::vector<std::string> play;
    std::map<std::string, int> answers;
    std::vector<std::string> debugLines;
};

// The same game with every seat played from outside by our bot reading mjai.
ProgramGame programGame(uint64_t seed, int strength, ShantenCache& cache) {
    PlaySink sink;
    EngineOptions options;
    options.seed = seed;
    options.shantenCache = &cache;
    options.botStrength = strength;
    options.chankan = true;
    TableGame game(5, sink, options);
    const auto players = botPlayers();
    std::array<std::unique_ptr<ProgramSeat>, 4> programs;
    for (int s = 0; s < 4; ++s) {
        sink.seats[static_cast<std::size_t>(s)] = std::make_unique<SeatEvents>(s, namesOf(players));
        programs[static_cast<std::size_t>(s)] =
            std::make_unique<ProgramSeat>(s, sink, strength, &cache);
        game.setOutsideSeat(s, programs[static_cast<std::size_t>(s)].get());
    }
    Millis now{0};
    game.startGame(players, now);
    for (int step = 0; step < 400000 && game.running(); ++step) {
        bool answered = false;
        for (auto& p : programs)
            if (p->pending) {
                const bots::SeatAction a = *std::exchange(p->pending, std::nullopt);
                game.answerFrom(p->seat(), a, now);
                answered = true;
            }
        if (answered) continue;
        const auto wake = game.nextWake();
        if (!wake) break;
        now = std::max(now, *wake);
        game.advance(now);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_FALSE(game.running());
    ProgramGame out;
    for (auto& p : programs) {
        p->finish();
        for (const auto& [type, n] : p->answers)
            out.answers[type] += n;
    }
    out.play = sink.play;
    out.debugLines = sink.debugLines;
    return out;
}

class SamePlay : public ::testing::TestWithParam<int> {};

TEST_P(SamePlay, OurBotReadingMjaiPlaysEverySeatAsTheTablesOwnBot) {
    const int strength = GetParam();
    ShantenCache cache;
    std::map<std::string, int> answers;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const std::vector<std::string> expected = builtInGame(seed * 7919, strength, cache);
        const ProgramGame got = programGame(seed * 7919, strength, cache);
        if (::testing::Test::HasFailure()) return;
        ASSERT_EQ(got.play.size(), expected.size()) << "seed " << seed;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(got.play[i], expected[i]) << "seed " << seed << ", event " << i;
        for (const std::string& line : got.debugLines)
            EXPECT_EQ(line.find("not allowed"), std::string::npos) << line;
        for (const auto& [type, n] : got.answers)
            answers[type] += n;
    }
    // The games hold every kind of answer a program gives.
    for (const char* type : {"dahai", "reach", "hora", "none", "pon"})
        EXPECT_GT(answers[type], 0) << type;
    // The gentle bot plays as the plain bot, which never calls chi.
    if (strength >= 2 && bots::styleFor(strength).chi) {
        EXPECT_GT(answers["chi"], 0);
    }
    EXPECT_GT(answers["ankan"] + answers["kakan"] + answers["daiminkan"], 0);
}

INSTANTIATE_TEST_SUITE_P(Strengths, SamePlay, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace quillor::engine::mjai::testing
