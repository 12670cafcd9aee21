// Two hundred seeded bot games kept as log files, each read back by the log reader, whose checks
// (every take a draw or a call of the last discard, no kind above four tiles, each hand starting
// from the scores the last one left) are independent of the writer; the replay must also end
// where the engine's game ended.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "replay/log_reader.h"
#include "server/engine/table_game.h"
#include "server/logs/table_logs.h"
#include "shell/temp_dir.h"

namespace quillor::engine {
namespace {

// The log files, and what the games did, for comparison.
class CountingLogs : public server::TableLogs {
  public:
    using TableLogs::TableLogs;
    void called(const CallMade& c) override {
        TableLogs::called(c);
        ++calls[c.kind];
    }
    void handOver(const HandOutcome& o) override {
        TableLogs::handOver(o);
        ++hands;
        ++kinds[o.resultKind];
    }
    void gameOver(const GameOutcome& g) override {
        TableLogs::gameOver(g);
        last = g;
    }

    int hands = 0;
    std::map<int, int> kinds;
    std::map<CallKind, int> calls;
    GameOutcome last;
};

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameLogs, TwoHundredSeededGamesReplayWholeUnderTheLayoutsRules) {
    testing::TempDir dir;
    CountingLogs logs(dir.path(), [](int16_t) { return std::string("level"); });
    EngineOptions options;
    options.seed = 424242;
    TableGame game(5, logs, options);
    std::array<SeatPlayer, 4> bots;
    for (int s = 0; s < 4; ++s)
        bots[static_cast<std::size_t>(s)] = {s + 1, "bot" + std::to_string(s), 0, 1500, true};

    Millis now{0};
    int handsRead = 0, redFree = 0;
    std::set<std::filesystem::path> files;
    for (int n = 0; n < 200; ++n) {
        const int handsBefore = logs.hands;
        game.startGame(bots, now);
        for (int step = 0; step < 100000 && game.running(); ++step) {
            now = std::max(now, game.nextWake().value_or(now));
            game.advance(now);
        }
        ASSERT_FALSE(game.running());
        const std::filesystem::path file = logs.fileOf(5);
        ASSERT_TRUE(files.insert(file).second) << "one file per game: " << file;

        const replay::ReplayLog log = replay::readLog(slurp(file));
        ASSERT_EQ(log.error, "") << "game " << n << " in " << file;
        ASSERT_EQ(static_cast<int>(log.hands.size()), logs.hands - handsBefore) << "game " << n;
        ASSERT_TRUE(log.end);
        const auto& last = std::get<replay::Result>(log.hands.back().events.back());
        EXPECT_EQ(last.score, logs.last.finalScore) << "game " << n;
        EXPECT_EQ(log.end->ratePt, logs.last.newRating);
        for (const replay::ReplayHand& hand : log.hands) {
            EXPECT_TRUE(hand.whole());
            redFree += hand.red.empty();
        }
        handsRead += static_cast<int>(log.hands.size());
    }
    EXPECT_EQ(redFree, handsRead) << "our games have no red fives";
    // The games had the endings and calls the bots make (they never chi; hand-made logs cover it).
    EXPECT_GT(logs.kinds[0], 0);
    EXPECT_GT(logs.kinds[1], 0);
    EXPECT_GT(logs.kinds[3], 0);
    EXPECT_GT(logs.calls[CallKind::Pon], 0);
    EXPECT_GT(logs.calls[CallKind::Kan] + logs.calls[CallKind::ConcealedKan] +
                  logs.calls[CallKind::AddedKan],
              0);
    RecordProperty("hands", handsRead);
}

}  // namespace
}  // namespace quillor::engine
