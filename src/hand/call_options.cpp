/*
 * Works out, for the tile in play, which chi, pon, kan and win calls the own player may make, the
 * waits of a 13-tile hand, and whether a ron is barred. findCallOptions clears the flags, copies
 * the concealed tiles into out.myHand, runs the call checks that read that copy, then the win
 * check; each check sets its flag and fills its own list. Kan options are tile codes, offset by
 * 100 for an open kan and 200 for an added kan.
 */
#include "hand/call_options.h"

#include <algorithm>
#include <cstdlib>

#include "hand/decompose.h"

namespace quillor {
namespace {

void copyHand(const CallContext& ctx, CallOptions& out) {
    out.myHand.clear();
    for (int t : ctx.hand)
        if (t != 0 && out.myHand.size() < 13) out.myHand.push_back(t);
    out.myHandCount = static_cast<int>(out.myHand.size());
}

void appendKan(CallOptions& out, int& n, int code) {
    if (n < static_cast<int>(out.kanOptions.size())) out.kanOptions[n++] = code;
}

void chiCheck(const CallContext& ctx, CallOptions& out) {
    if (ctx.inReach) return;
    // Only the seat after the discarder may chi (seat 3 discarding lets seat 0); the arrays are
    // cleared only past this test, but findCallOptions has already cleared the flag.
    if (ctx.mySeat() != (ctx.turn.seat + 1) % 4) return;
    out.chiPair = {};
    out.chiOptions = {};
    const int x = ctx.turn.tile;
    const std::array<std::array<int, 2>, 3> uses = {
        {{x - 2, x - 1}, {x - 1, x + 1}, {x + 1, x + 2}}};
    for (int v = 0; v < 3; ++v) {
        if (!isPai(uses[v][0]) || !isPai(uses[v][1])) continue;
        if (!hasPai(out.myHand, uses[v][0]) || !hasPai(out.myHand, uses[v][1])) continue;
        out.callOptions[kOptionChi] = true;
        out.chiPair[0][v] = uses[v][0];
        out.chiPair[1][v] = uses[v][1];
        out.chiOptions[v] = x - 2 + v;
    }
}

void ponCheck(const CallContext& ctx, CallOptions& out) {
    if (ctx.inReach || ctx.ownTurn()) return;
    if (countPai(out.myHand, ctx.turn.tile, 2)) out.callOptions[kOptionPon] = true;
}

// Zero-padded waits of a list, as tenpaiWaits holds them.
std::array<int, 13> paddedWaits(const PaiList& tiles) {
    std::array<int, 13> w{};
    const PaiList found = findWaits(tiles);
    for (size_t i = 0; i < found.size() && i < w.size(); ++i)
        w[i] = found[i];
    return w;
}

void ownTurnKanCheck(const CallContext& ctx, CallOptions& out) {
    out.kanOptions = {};
    out.kanOptionCount = 0;
    if (!ctx.ownTurn()) return;
    out.myHandPlus = insertPai(out.myHand, ctx.turn.tile);
    int n = 0;
    // With the tiles in order, four of a kind shows where entries k - 3 and k are equal, e.g.
    // 1,1,1,1,5 matches at k = 3; k stops at myHandCount, the last index of myHandPlus.
    for (int k = 3; k <= out.myHandCount; ++k)
        if (out.myHandPlus[k - 3] == out.myHandPlus[k]) {
            out.callOptions[kOptionKan] = true;
            appendKan(out, n, out.myHandPlus[k]);
        }
    // In riichi a concealed kan may not change the waits.
    if (ctx.inReach && ctx.tenpaiFlag) {
        out.callOptions[kOptionKan] = false;
        // A candidate is kept only when the hand without all its copies has the same padded waits
        // as ctx.tenpaiWaits.
        const std::array<int, 4> candidates = out.kanOptions;
        const int count = n;
        out.kanOptions = {};
        n = 0;
        for (int i = 0; i < count; ++i) {
            PaiList rest;
            for (int t : out.myHandPlus)
                if (t != candidates[i]) rest.push_back(t);
            if (paddedWaits(rest) == ctx.tenpaiWaits) appendKan(out, n, candidates[i]);
        }
        if (n > 0) out.callOptions[kOptionKan] = true;
    }
    out.kanOptionCount = n;
    // Outside riichi, each pon whose tile is now held offers an added kan at tile + 200, after the
    // concealed ones and within the four slots.
    if (ctx.ponCount > 0 && !ctx.inReach) {
        for (int p = 0; p < std::min(ctx.ponCount, 4); ++p)
            for (int t : out.myHandPlus)
                if (t == ctx.ponTile[p]) {
                    out.callOptions[kOptionKan] = true;
                    appendKan(out, n, ctx.ponTile[p] + kAddedKanOffset);
                }
        out.kanOptionCount = n;
    }
}

void kanCheck(const CallContext& ctx, CallOptions& out) {
    out.kanOptions = {};
    out.kanOptionCount = 0;
    if (ctx.ownTurn()) {
        ownTurnKanCheck(ctx, out);
        return;
    }
    if (ctx.inReach) return;
    if (countPai(out.myHand, ctx.turn.tile, 3)) {
        out.callOptions[kOptionKan] = true;
        // Off the own turn only an open kan on the discard is possible, and it takes the first
        // slot.
        out.kanOptions[0] = ctx.turn.tile + kOpenKanOffset;
        out.kanOptionCount = 1;
    }
}

void winCheck(const CallContext& ctx, CallOptions& out) {
    PaiList tiles = out.myHand;
    tiles.push_back(ctx.turn.tile);
    if (isCompleteHand(sortPais(tiles))) out.callOptions[kOptionWin] = true;
}

int unmarked(int riverTile) {
    return riverTile > 100 ? riverTile - 100 : riverTile;
}

bool inRiver(const PaiList& river, int tile) {
    return std::any_of(river.begin(), river.end(), [tile](int r) { return unmarked(r) == tile; });
}

bool isWait(const std::array<int, 13>& waits, int tile) {
    return tile != 0 && std::find(waits.begin(), waits.end(), tile) != waits.end();
}

}  // namespace

void findCallOptions(const CallContext& ctx, CallOptions& out) {
    // For a watcher this returns before clearing anything, so out keeps what the caller put in.
    if (ctx.tableMode == 2 || ctx.tableState == 4) return;
    out.callOptions = {};
    copyHand(ctx, out);
    // From 70 drawn tiles on no call is offered; the win check below still runs.
    if (ctx.wallDrawn < 70) {
        if (ctx.tableCallsAllowed) {
            chiCheck(ctx, out);
            ponCheck(ctx, out);
            kanCheck(ctx, out);
        } else {
            ownTurnKanCheck(ctx, out);
        }
    }
    winCheck(ctx, out);
}

CallOptions findCallOptions(const CallContext& ctx) {
    CallOptions out;
    findCallOptions(ctx, out);
    return out;
}

TenpaiResult updateTenpai(const PaiList& afterDiscardHand) {
    TenpaiResult r;
    PaiList tiles;
    for (int t : afterDiscardHand) {
        // Reading stops at the first empty slot or at 13 tiles.
        if (t == 0 || tiles.size() == 13) break;
        tiles.push_back(t);
    }
    r.tenpaiWaits = paddedWaits(tiles);
    r.tenpaiFlag = r.tenpaiWaits[0] != 0;
    return r;
}

bool isFuriten(const CallContext& ctx) {
    if (ctx.ownTurn()) return false;
    const int tile = ctx.turn.tile;
    if (inRiver(ctx.river, tile)) return true;
    for (int w : ctx.tenpaiWaits) {
        if (w == 0 || w / 10 != tile / 10) continue;
        const int d = std::abs(w - tile);
        if ((d == 3 || d == 6) && inRiver(ctx.river, w)) return true;
    }
    const int seat = ctx.mySeat();
    if (seat >= 0 && seat < 4 && ctx.reachPos[seat] > 0) {
        // afterReachTiles ends with the tile in play; two waits among them, e.g. waits 3 and 6
        // with 6, 12, 3 listed, bar the ron.
        const auto passed = std::count_if(ctx.afterReachTiles.begin(), ctx.afterReachTiles.end(),
                                          [&](int t) { return isWait(ctx.tenpaiWaits, t); });
        if (passed >= 2) return true;
    }
    for (int w : ctx.tenpaiWaits)
        if (w != 0 && inRiver(ctx.river, w)) return true;
    return false;
}

}  // namespace quillor
