// Bot-only games per second on one core at each strength, and the memory a server needs for 250
// running tables. With --league A,B it plays duplicate games between two bots instead (league.h).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "league.h"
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

// The argument is the strength (0: the baseline bot).
void BM_BotOnlyGame(benchmark::State& state) {
    NullSink sink;
    EngineOptions options;
    options.seed = 42;
    options.botStrength = static_cast<int>(state.range(0));
    TableGame game(1, sink, options);
    Millis now{0};
    for (auto _ : state) {
        game.startGame(bots(1), now);
        playToEnd(game, now);
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotOnlyGame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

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

int leagueCommand(int argc, char** argv) {
    league::LeagueOptions options;
    std::ofstream samples;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--league" && value) {
            const std::string pair = argv[++i];
            const std::size_t comma = pair.find(',');
            auto a = league::parseEntrant(pair.substr(0, comma), error);
            auto b = comma == std::string::npos
                         ? std::nullopt
                         : league::parseEntrant(pair.substr(comma + 1), error);
            if (!a || !b) {
                std::cerr << "engine_bench: --league A,B: " << (error.empty() ? "two bots" : error)
                          << "\n";
                return 2;
            }
            options.first = *a;
            options.others = *b;
        } else if (arg == "--samples" && value) {
            samples.open(argv[++i]);
            if (!samples) {
                std::cerr << "engine_bench: cannot write " << argv[i] << "\n";
                return 2;
            }
            options.samples = &samples;
        } else if ((arg == "--games" || arg == "--seed") && value) {
            char* end = nullptr;
            const long long n = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || n < 1) {
                std::cerr << "engine_bench: " << arg << " takes a positive number\n";
                return 2;
            }
            (arg == "--games" ? options.games = static_cast<int>(n)
                              : options.seed = static_cast<uint64_t>(n));
        } else {
            std::cerr
                << "usage: engine_bench --league A,B [--games N] [--seed S] [--samples FILE]\n"
                   "  A, B: v0 (the bot of before the strengths), 1, 2, 3, or a strength\n"
                   "        with knobs changed, e.g. 3@danger=1.2:chi=0\n";
            return 2;
        }
    }
    league::runLeague(options, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--league") == 0) return leagueCommand(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
