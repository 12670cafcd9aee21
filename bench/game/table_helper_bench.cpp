// The table's hand helper on an own draw: every discard tried, and for those that leave the hand
// waiting, furiten and a yaku check of each wait by ron and by tsumo.

#include <benchmark/benchmark.h>

#include "corpus.h"
#include "game/hand_helper.h"

namespace quillor::bench {
namespace {

// The own seat 0 holds the first 13 tiles and has drawn the 14th; what the player sees lies in
// the other rivers.
GameRecords ownDraw(const SeenHand& h) {
    GameRecords g;
    g.tableState = 1;
    g.seatWind = {1, 2, 3, 4};
    g.mustDiscard = g.holdsDraw = true;
    g.turn.seat = 0;
    g.turn.drawTile = g.turn.tile = static_cast<int16_t>(h.concealed.back());
    for (std::size_t i = 0; i + 1 < h.concealed.size(); ++i)
        g.hand[0][i] = static_cast<int16_t>(h.concealed[i]);
    int seat = 1;
    for (int t = 1; t <= kPaiIndexMax; ++t)
        for (int n = 0; n < h.seen[t]; ++n) {
            g.river[seat][g.riverCount[seat]++] = static_cast<int16_t>(t);
            seat = seat % 3 + 1;
        }
    return g;
}

void BM_helperOnOwnDraw(benchmark::State& state) {
    static const auto corpus = [] {
        std::vector<GameRecords> out;
        for (const SeenHand& h : fourteenTileHands(2000, 7))
            out.push_back(ownDraw(h));
        return out;
    }();
    HandHelper helper;
    std::size_t i = 0;
    for (auto _ : state) {
        helper.refresh(corpus[i]);
        benchmark::DoNotOptimize(helper.riichiPossible());
        if (++i == corpus.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_helperOnOwnDraw);

}  // namespace
}  // namespace quillor::bench

BENCHMARK_MAIN();
