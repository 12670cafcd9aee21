/*
 * Bridges the table records and the hand library for the own seat: it copies record fields into
 * the library's context structures, calls the library's call-option and win evaluation, and writes
 * the answers back into the records. The own seat comes from mySeatNo clamped into 1..kSeats, so
 * an out-of-range number reads seat 0 or the last seat instead of leaving the arrays.
 */
#include "game/win_facts.h"

#include <algorithm>

#include "game/hand_facts.h"
#include "hand/scoring.h"

namespace quillor {
namespace {

int ownSeat(const GameRecords& game) {
    return std::clamp<int>(game.mySeatNo, 1, kSeats) - 1;
}

}  // namespace

int myHandCount(const GameRecords& game) {
    const auto& hand = game.hand[ownSeat(game)];
    // Counts non-zero entries wherever they sit in the hand array; empty slots hold 0.
    return static_cast<int>(std::count_if(hand.begin(), hand.end(), [](int16_t t) { return t; }));
}

WinContext winContextOf(const GameRecords& game) {
    const int own = ownSeat(game);
    WinContext w;
    static_cast<CallContext&>(w) = callContextOf(game);
    // Empty slots are dropped so the library sees only held tiles.
    w.hand.erase(std::remove(w.hand.begin(), w.hand.end(), 0), w.hand.end());
    for (int s = 0; s < kSeats; ++s) {
        w.seatWind[s] = game.seatWind[s];
        w.riverCount[s] = game.riverCount[s];
        w.score[s] = game.score[s];
    }
    w.myWind = game.myWind;
    w.roundWind = game.roundWind;
    w.honba = game.honba;
    w.reachSticks = game.reachSticks;
    w.meldCount = game.meldCount[own];
    w.chiCount = std::clamp<int>(game.chiCount[own], 0, kMeldSlots);
    w.kanCount = std::clamp<int>(game.kanCount[own], 0, kMeldSlots);
    for (int i = 0; i < kMeldSlots; ++i) {
        w.chiLow[i] = game.chiLow[own][i];
        w.kanTile[i] = game.kanTile[own][i];
        for (int column = 0; column < 3; ++column)
            w.meldFrom[i][column] = game.meldFrom[own][column][i];
    }
    w.myMinkanCount = game.myMinkanCount;
    w.myAnkanCount = game.myAnkanCount;
    w.myActions.assign(game.myActions.begin(), game.myActions.end());
    w.ippatsuChance = game.ippatsuChance;
    // doraCount is clamped to the indicator array, and as many ura indicators are taken as fit:
    // doraCount 3 gives three of each, doraCount 9 with five-entry arrays gives five.
    const int dora = std::clamp<int>(game.doraCount, 0, static_cast<int>(game.doraInd.size()));
    w.doraInd.assign(game.doraInd.begin(), game.doraInd.begin() + dora);
    const int ura = std::min<int>(dora, static_cast<int>(game.uraInd.size()));
    w.uraInd.assign(game.uraInd.begin(), game.uraInd.begin() + ura);
    return w;
}

void findCallOptions(GameRecords& game) {
    // A watcher's options are left as they are, so start from the stored ones.
    CallOptions options;
    options.callOptions = game.callOptions;
    for (int v = 0; v < 3; ++v) {
        options.chiOptions[v] = game.chiOptions[v];
        // chiPair is kept [variant][own tile] in the records and [own tile][variant] in the
        // options, hence the swapped indexes here and in storeCallOptions' direction.
        options.chiPair[0][v] = game.chiPair[v][0];
        options.chiPair[1][v] = game.chiPair[v][1];
    }
    for (int k = 0; k < 4; ++k)
        options.kanOptions[k] = game.kanOptions[k];
    options.kanOptionCount = game.kanOptionCount;
    findCallOptions(callContextOf(game), options);
    storeCallOptions(game, options);
}

void evaluateOwnWin(GameRecords& game) {
    const WinResult r = evaluateWin(winContextOf(game));
    game.resultKind = static_cast<int16_t>(r.resultKind);
    game.resultHan = static_cast<int16_t>(r.resultHan);
    game.resultFu = static_cast<int16_t>(r.resultFu);
    game.ownYakuList.assign(r.ownYakuList.begin(), r.ownYakuList.end());
    game.yakuCount = static_cast<int16_t>(r.yakuCount);
    for (int s = 0; s < kSeats; ++s) {
        game.scoreChange[s] = r.scoreChange[s];
        game.score[s] = r.score[s];
    }
    game.myActions.assign(r.myActions.begin(), r.myActions.end());
    // The count follows the copied list so the two never disagree.
    game.myActionCount = static_cast<int16_t>(game.myActions.size());
}

}  // namespace quillor
