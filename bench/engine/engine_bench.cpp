// Bot-only games per second on one core, and the memory a server needs for 250 running tables.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

#include "server/engine/table_game.h"

namespace {

using namespace quillor::engine;

struct NullSink : TableSink {
    std::size_t bytes = 0;
    void deliver(int32_t, bool, const Frame& f) override { bytes += f.size(); }
};

std::array<SeatPlayer, 4> bots(int base) {
    std::array<SeatPlayer, 4> p;
    for (int s = 0; s < 4; ++s)
        p[static_cast<std::size_t>(s)] = {base + s, "bot", 0, 1500, true};
    return p;
}

void playToEnd(TableGame& game, Millis& now) {
    while (game.running()) {
        auto wake = game.nextWake();
        if (!wake) break;
        now = std::max(now, *wake);
        game.advance(now);
    }
}

void BM_BotOnlyGame(benchmark::State& state) {
    NullSink sink;
    EngineOptions options;
    options.seed = 42;
    TableGame game(1, sink, options);
    Millis now{0};
    for (auto _ : state) {
        game.startGame(bots(1), now);
        playToEnd(game, now);
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotOnlyGame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// 250 tables in the middle of a hand (one watcher each, a person at seat 0 so that every table
// waits on a time limit): the memory of the running state. Run it by itself for the RSS figure.
void BM_TwoHundredFiftyTables(benchmark::State& state) {
    for (auto _ : state) {
        const long before = residentKiB();
        const std::size_t heapBefore = mallinfo2().uordblks;
        NullSink sink;
        std::vector<std::unique_ptr<TableGame>> tables;
        Millis now{0};
        for (int t = 0; t < 250; ++t) {
            EngineOptions options;
            options.seed = static_cast<uint64_t>(t);
            tables.push_back(
                std::make_unique<TableGame>(static_cast<int16_t>(t + 1), sink, options));
            auto players = bots(t * 4 + 1);
            players[0].bot = false;
            tables.back()->addWatcher(100000 + t);
            tables.back()->startGame(players, now);
        }
        // Let the bots play until each table waits for its human.
        for (auto& table : tables)
            table->advance(now + Millis{60000});
        const long after = residentKiB();
        const std::size_t heap = mallinfo2().uordblks - heapBefore;
        state.counters["RSS_KiB"] = static_cast<double>(after - before);
        state.counters["heap_KiB"] = static_cast<double>(heap) / 1024.0;
        state.counters["heap_KiB/table"] = static_cast<double>(heap) / 1024.0 / 250.0;
        benchmark::DoNotOptimize(tables.data());
    }
}
BENCHMARK(BM_TwoHundredFiftyTables)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
