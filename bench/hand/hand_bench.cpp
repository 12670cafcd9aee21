// Throughput of the hot hand-analysis paths on fixed corpora of generated hands.

#include <benchmark/benchmark.h>

#include "corpus.h"
#include "hand/call_options.h"
#include "hand/decompose.h"
#include "hand/discard_choices.h"
#include "hand/official_win.h"
#include "hand/scoring.h"

namespace quillor::bench {
namespace {

// Each corpus has 10000 items, and the timed loop cycles through them.
constexpr int kCorpus = 10000;

// The index wraps to 0 at the end of the corpus, so longer runs repeat the same items. Passing
// each result to DoNotOptimize keeps the call from being optimised away, and each iteration counts
// as one item.
template <typename T, typename F>
void runOver(benchmark::State& state, const std::vector<T>& corpus, F f) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(corpus[i]));
        if (++i == corpus.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_judgeHand(benchmark::State& state) {
    // The static corpus is built once, before the timed loop, and kept across repeated calls of
    // the benchmark function.
    static const auto corpus = completeHands(kCorpus, 1);
    runOver(state, corpus, [](const PaiList& t) { return judgeHand(t).decompList.size(); });
}
BENCHMARK(BM_judgeHand);

void BM_findWaits(benchmark::State& state) {
    static const auto corpus = thirteenTileHands(kCorpus, 2);
    // The tenpai share is counted once over the whole corpus outside the timed loop, so it does
    // not affect the timing.
    int tenpai = 0;
    for (const PaiList& t : corpus)
        tenpai += !findWaits(t).empty();
    runOver(state, corpus, [](const PaiList& t) { return findWaits(t).size(); });
    state.counters["tenpai_share"] = static_cast<double>(tenpai) / corpus.size();
}
BENCHMARK(BM_findWaits);

// Every discard of a 14-tile hand tried at once: the table's hand helper on each own draw.
void BM_discardChoices(benchmark::State& state) {
    static const auto corpus = fourteenTileHands(kCorpus, 6);
    int waiting = 0;
    for (const SeenHand& h : corpus)
        waiting += !discardChoices(h.concealed, h.seen).empty();
    runOver(state, corpus,
            [](const SeenHand& h) { return discardChoices(h.concealed, h.seen).size(); });
    state.counters["waiting_share"] = static_cast<double>(waiting) / corpus.size();
}
BENCHMARK(BM_discardChoices);

void BM_findCallOptionsAfterDiscard(benchmark::State& state) {
    static const auto corpus = callContexts(kCorpus, 3, false);
    runOver(state, corpus,
            [](const CallContext& c) { return findCallOptions(c).callOptions[kOptionWin]; });
}
BENCHMARK(BM_findCallOptionsAfterDiscard);

void BM_findCallOptionsAfterDraw(benchmark::State& state) {
    static const auto corpus = callContexts(kCorpus, 4, true);
    runOver(state, corpus, [](const CallContext& c) { return findCallOptions(c).kanOptionCount; });
}
BENCHMARK(BM_findCallOptionsAfterDraw);

void BM_evaluateWin(benchmark::State& state) {
    // evaluateWin and valueWin both use seed 5, so they are timed on the same hands.
    static const auto corpus = winContexts(kCorpus, 5);
    int valid = 0;
    for (const WinContext& c : corpus)
        valid += evaluateWin(c).valid();
    runOver(state, corpus, [](const WinContext& c) { return evaluateWin(c).scoreChange[0]; });
    state.counters["valid_share"] = static_cast<double>(valid) / corpus.size();
}
BENCHMARK(BM_evaluateWin);

// The server's valuation of the same wins: every reading and every group the winning tile can
// complete, against the client's first reading of the most han.
void BM_valueWin(benchmark::State& state) {
    static const auto corpus = winContexts(kCorpus, 5);
    // valueWin is timed with default RuleOptions.
    const RuleOptions rules;
    int valid = 0;
    for (const WinContext& c : corpus)
        valid += valueWin(c, rules).valid();
    runOver(state, corpus, [&](const WinContext& c) { return valueWin(c, rules).scoreChange[0]; });
    state.counters["valid_share"] = static_cast<double>(valid) / corpus.size();
}
BENCHMARK(BM_valueWin);

}  // namespace
}  // namespace quillor::bench

BENCHMARK_MAIN();
