// How long a replay takes to read a game's log and to step back (the hand replayed from its deal
// up to the step before), without drawing and on the real table window (offscreen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <fstream>
#include <sstream>

#include "replay/replay_player.h"
#include "server/engine/table_game.h"
#include "server/logs/table_logs.h"
#include "shell/temp_dir.h"
#include "support/recording_platform.h"
#include "support/recording_table.h"
#include "ui/table/replay_window.h"

namespace {

using namespace quillor;

// The log of one seeded bot game.
const std::string& gameLog() {
    static const std::string text = [] {
        testing::TempDir dir;
        server::TableLogs logs(dir.path(), {});
        engine::EngineOptions options;
        options.seed = 7;
        engine::TableGame game(1, logs, options);
        std::array<engine::SeatPlayer, 4> bots;
        for (int s = 0; s < 4; ++s)
            bots[static_cast<std::size_t>(s)] = {s + 1, "bot", 0, 1500, true};
        engine::Millis now{0};
        game.startGame(bots, now);
        while (game.running()) {
            now = std::max(now, game.nextWake().value_or(now));
            game.advance(now);
        }
        std::ifstream in(logs.fileOf(1));
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    return text;
}

// The longest hand and its last step.
replay::ReplayPlayer::Position longestHand(const replay::ReplayLog& log) {
    replay::ReplayPlayer::Position at;
    for (std::size_t h = 0; h < log.hands.size(); ++h)
        if (static_cast<int>(log.hands[h].events.size()) > at.step + 1)
            at = {static_cast<int>(h), static_cast<int>(log.hands[h].events.size()) - 1};
    return at;
}

void BM_ReadGameLog(benchmark::State& state) {
    const std::string& text = gameLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(replay::readLog(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadGameLog)->Unit(benchmark::kMicrosecond);

void BM_StepBackHeadless(benchmark::State& state) {
    replay::ReplayLog log = replay::readLog(gameLog());
    const auto end = longestHand(log);
    testing::RecordingTable seams;
    seams.client.game.tableState = 4;
    replay::ReplayPlayer player(seams.client, seams.table, std::move(log));
    player.goTo(end);
    for (auto _ : state) {
        player.previous();
        player.next();
    }
    state.counters["steps"] = end.step;
}
BENCHMARK(BM_StepBackHeadless)->Unit(benchmark::kMicrosecond);

void BM_StepBackOnTheTableWindow(benchmark::State& state) {
    const char* dir = std::getenv("QUILLOR_PROGRAM_DIR");
    if (!dir) {
        state.SkipWithError("QUILLOR_PROGRAM_DIR names the build's bin folder (pictures)");
        return;
    }
    static int argc = 1;
    static char name[] = "replay_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    Client live;
    live.programDir = dir;
    testing::RecordingPlatform platform;
    replay::ReplayLog log = replay::readLog(gameLog());
    const auto end = longestHand(log);
    ReplayWindow window(live, platform, std::move(log), "bench");
    window.show();
    window.goTo(end.hand, end.step);
    for (auto _ : state) {
        window.stepBack();
        QApplication::processEvents();
        window.stepForward();
        QApplication::processEvents();
    }
    state.counters["steps"] = end.step;
}
BENCHMARK(BM_StepBackOnTheTableWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
