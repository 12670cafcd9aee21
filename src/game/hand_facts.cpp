/*
 * Copies the own seat's table records into the context the call analysis reads, and writes that
 * analysis's call options and tenpai waits back into the records. mySeatNo is clamped to 1..kSeats
 * before it is used as an index, so an out-of-range value reads the first or last seat and never
 * goes past the arrays. Lists are cut to their recorded counts, and the narrow record arrays are
 * widened to int.
 */
#include "game/hand_facts.h"

#include <algorithm>

namespace quillor {
namespace {

// The first `count` entries of a record list, clamped to what the list holds.
template <typename Range>
PaiList firstOf(const Range& list, int count) {
    // A negative count becomes 0 and a count past the list's end becomes its size: for example,
    // count 20 on a 14-entry hand gives all 14, and -1 gives none.
    const auto n =
        static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(count < 0 ? 0 : count, 0, list.size()));
    return PaiList(list.begin(), list.begin() + n);
}

template <typename T, std::size_t N>
std::array<int, N> widen(const std::array<T, N>& values) {
    std::array<int, N> out{};
    std::copy(values.begin(), values.end(), out.begin());
    return out;
}

}  // namespace

CallContext callContextOf(const GameRecords& game) {
    // Zero-based index of the own seat: mySeatNo 0 maps to 0, and anything above kSeats maps to
    // kSeats-1.
    const int own = std::clamp<int>(game.mySeatNo, 1, kSeats) - 1;
    CallContext ctx;
    ctx.turn.tile = game.turn.tile;
    ctx.turn.seat = game.turn.seat;
    ctx.mySeatNo = own + 1;
    ctx.tableMode = game.tableMode;
    ctx.tableState = game.tableState;
    ctx.tableCallsAllowed = game.tableCallsAllowed;
    ctx.wallDrawn = game.wallDrawn;
    ctx.hand = firstOf(game.hand[own], kHandSlots);
    ctx.inReach = game.inReach[own];
    ctx.reachPos = widen(game.reachPos);
    ctx.ponCount = std::clamp<int>(game.ponCount[own], 0, kMeldSlots);
    ctx.ponTile = widen(game.ponTile[own]);
    ctx.river = firstOf(game.river[own], game.riverCount[own]);
    ctx.afterReachTiles = firstOf(game.afterReachTiles, game.afterReachCount);
    ctx.tenpaiFlag = game.tenpaiFlag != 0;
    ctx.tenpaiWaits = widen(game.tenpaiWaits);
    return ctx;
}

void storeCallOptions(GameRecords& game, const CallOptions& options) {
    game.callOptions = options.callOptions;
    // The options keep each variant's two chi values in two parallel arrays; each record entry
    // gathers both values of one variant.
    for (int v = 0; v < 3; ++v) {
        game.chiOptions[v] = static_cast<int16_t>(options.chiOptions[v]);
        game.chiPair[v] = {static_cast<int16_t>(options.chiPair[0][v]),
                           static_cast<int16_t>(options.chiPair[1][v])};
    }
    for (int k = 0; k < 4; ++k)
        game.kanOptions[k] = static_cast<int16_t>(options.kanOptions[k]);
    game.kanOptionCount = static_cast<int16_t>(options.kanOptionCount);
}

void storeTenpai(GameRecords& game, const TenpaiResult& tenpai) {
    game.tenpaiFlag = tenpai.tenpaiFlag ? 1 : 0;
    for (int i = 0; i < kHandSlots; ++i)
        game.tenpaiWaits[i] = static_cast<int16_t>(tenpai.tenpaiWaits[i]);
}

}  // namespace quillor
