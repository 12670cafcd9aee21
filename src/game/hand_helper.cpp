/*
 * Works out what the hand helper shows. tilesSeen counts each visible copy of a tile. refresh
 * builds one of two things: the discards that leave the hand waiting, while the own seat must
 * discard, or the waits of the hand as it stands. picture picks what the view draws for the cursor
 * slot. Each wait is tagged by running it through the win evaluation, and furiten is checked by
 * the same rule the win check uses. The note methods must see each event before refresh, so that
 * the tiles passed since the own last turn are up to date.
 */
#include "game/hand_helper.h"

#include <algorithm>

#include "game/win_facts.h"
#include "hand/call_options.h"
#include "hand/scoring.h"

namespace quillor {
namespace {

int bottomOf(const GameRecords& game) {
    return std::clamp<int>(game.mySeatNo, 1, kSeats) - 1;
}

int nextSeat(int seat) {
    return (seat + 1) % kSeats;
}

// Only the yaku count here: furiten is shown apart, so the river plays no part.
WaitNote noteOf(WinContext ctx, int tile) {
    // Without a river or post-riichi tiles the win check cannot find furiten, so a wait is judged
    // on yaku alone: first as a ron from the next seat, then as a self-draw.
    ctx.river.clear();
    ctx.afterReachTiles.clear();
    ctx.turn = {tile, nextSeat(ctx.mySeat())};
    if (evaluateWin(ctx).valid()) return WaitNote::None;
    ctx.turn.seat = ctx.mySeat();
    return evaluateWin(ctx).valid() ? WaitNote::TsumoOnly : WaitNote::NoYaku;
}

// Whether a ron on any of the waits would be barred, as the win check itself would decide it.
// `ctx.afterReachTiles` holds only tiles already passed: the one tried is appended, as if it
// were the tile in play.
bool furitenOf(CallContext ctx, const std::vector<WaitLeft>& waits) {
    // The tried waits replace the stored ones, so the furiten check judges this hand rather than
    // the one the records last held.
    ctx.tenpaiWaits = {};
    for (std::size_t i = 0; i < waits.size() && i < ctx.tenpaiWaits.size(); ++i)
        ctx.tenpaiWaits[i] = waits[i].tile;
    ctx.tenpaiFlag = !waits.empty();
    // Each wait is tried against the same passed tiles plus only its own tile, not the tiles of
    // earlier tries.
    const PaiList passed = ctx.afterReachTiles;
    for (const WaitLeft& w : waits) {
        ctx.turn = {w.tile, nextSeat(ctx.mySeat())};
        ctx.afterReachTiles = passed;
        ctx.afterReachTiles.push_back(w.tile);
        if (isFuriten(ctx)) return true;
    }
    return false;
}

HelperWaits waitsOf(const WinContext& ctx, const std::vector<WaitLeft>& waits) {
    HelperWaits out;
    for (const WaitLeft& w : waits) {
        out.waits.push_back({w.tile, w.left, noteOf(ctx, w.tile)});
        out.total += w.left;
    }
    out.furiten = furitenOf(ctx, waits);
    return out;
}

}  // namespace

TileCounts tilesSeen(const GameRecords& game) {
    TileCounts seen{};
    const auto add = [&](int tile, int copies) {
        if (isPai(tile)) seen[tile] += copies;
    };
    for (int s = 0; s < kSeats; ++s) {
        for (int i = 0; i < std::min<int>(game.riverCount[s], kRiverSlots); ++i)
            if (game.river[s][i] < kClaimedMark) add(game.river[s][i], 1);
        for (int i = 0; i < std::clamp<int>(game.chiCount[s], 0, kMeldSlots); ++i)
            for (int k = 0; k < 3; ++k)
                add(game.chiLow[s][i] + k, 1);
        for (int i = 0; i < std::clamp<int>(game.ponCount[s], 0, kMeldSlots); ++i)
            add(game.ponTile[s][i], 3);
        for (int i = 0; i < std::clamp<int>(game.kanCount[s], 0, kMeldSlots); ++i)
            add(game.kanTile[s][i], 4);
    }
    // The indicator of an open or added kan is turned over only after the next discard.
    const int shown = game.doraCount - (game.kanDoraPending ? 1 : 0);
    for (int i = 0; i < std::min<int>(shown, static_cast<int>(game.doraInd.size())); ++i)
        add(game.doraInd[static_cast<std::size_t>(i)], 1);
    return seen;
}

void HandHelper::noteDiscard(const GameRecords& game, int seat) {
    // The own discard starts a new round of passed tiles and can't be claimed by the own seat, so
    // nothing is left in play.
    if (seat == bottomOf(game)) {
        passed_.clear();
        discardInPlay_ = false;
        return;
    }
    passed_.push_back(game.turn.tile);
    discardInPlay_ = true;
}

void HandHelper::noteDraw(const GameRecords& game, int seat) {
    discardInPlay_ = false;
    // Another seat's draw means the last discard went unclaimed; it stays in passed_ as a passed
    // tile.
    if (seat == bottomOf(game)) passed_.clear();
}

void HandHelper::noteCall() {
    discardInPlay_ = false;
}

void HandHelper::clear() {
    *this = HandHelper();
}

void HandHelper::refresh(const GameRecords& game) {
    choices_.clear();
    standing_ = {};
    slotTiles_ = {};
    choosing_ = false;
    drawnOnly_ = false;
    const int seat = bottomOf(game);
    // A watcher is not shown a hand its player keeps face down.
    if (game.handHidden[seat] == 1) return;

    PaiList hand;
    for (int16_t t : game.hand[seat])
        if (t != 0) hand.push_back(t);
    const TileCounts seen = tilesSeen(game);
    WinContext facts = winContextOf(game);
    const int drawn =
        game.mustDiscard && game.holdsDraw && game.turn.seat == seat ? game.turn.drawTile : 0;

    if (game.mustDiscard) {
        PaiList tiles = hand;
        if (drawn != 0) tiles.push_back(drawn);
        // A hand that must discard holds 3n+2 tiles (14, 11, ...). Any other count leaves
        // choosing_ false and nothing is shown.
        if (tiles.size() % 3 != 2) return;
        choosing_ = true;
        std::copy(game.hand[seat].begin(), game.hand[seat].end(), slotTiles_.begin());
        slotTiles_[13] = static_cast<int16_t>(drawn);
        // In riichi only the drawn tile may go, so every other discard is skipped below.
        drawnOnly_ = game.inReach[seat] && drawn != 0;
        facts.inReach = facts.inReach || game.reachOn;  // the discard declares riichi
        for (const DiscardChoice& c : discardChoices(tiles, seen)) {
            if (drawnOnly_ && c.discard != drawn) continue;
            WinContext after = facts;
            after.hand = removePai(sortPais(tiles), c.discard);
            after.river.push_back(c.discard);
            // Each choice is judged on the hand after that discard, with the discard added to the
            // own river.
            choices_.push_back({c.discard, waitsOf(after, c.waits)});
        }
        return;
    }

    if (hand.size() % 3 != 1) return;
    const std::vector<WaitLeft> waits = countWaits(hand, seen);
    if (waits.empty()) return;
    facts.hand = hand;
    // The discard in play is not passed yet: the player may still win on it.
    if (discardInPlay_ && game.reachPos[seat] > 0 && !facts.afterReachTiles.empty())
        facts.afterReachTiles.pop_back();
    standing_ = waitsOf(facts, waits);
    // A discard still in play is left out. For example, passed_ {5, 9} with 9 in play checks only
    // 5.
    const auto passedEnd = passed_.end() - (discardInPlay_ && !passed_.empty() ? 1 : 0);
    for (const WaitLeft& w : waits)
        if (std::find(passed_.begin(), passedEnd, w.tile) != passedEnd) standing_.furiten = true;
}

HelperPicture HandHelper::picture(int cursorSlot) const {
    HelperPicture p;
    if (!choosing_) {
        p.box = standing_;
        return p;
    }
    const auto choiceOf = [&](int tile) -> const Choice* {
        for (const Choice& c : choices_)
            if (tile != 0 && c.discard == tile) return &c;
        return nullptr;
    };
    for (int k = 0; k < 14; ++k)
        p.marks[k] = (!drawnOnly_ || k == 13) && choiceOf(slotTiles_[k]) != nullptr;
    // In riichi the box always follows the drawn tile, whatever slot the cursor is on.
    const int slot = drawnOnly_ ? 13 : cursorSlot;
    if (slot >= 0 && slot < 14)
        if (const Choice* c = choiceOf(slotTiles_[slot])) p.box = c->waits;
    return p;
}

}  // namespace quillor
