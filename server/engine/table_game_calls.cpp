// Discards with their riichi declarations, and the calls the other seats may make on a discard.

#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/table_game_tiles.h"

namespace quillor::engine {

// Refuses a seat already in riichi or with any chi, pon or minkan (kan() raises minkan for open
// and added kans, so only concealed kans still allow it), or with under 1000 points, or with fewer
// than 4 live tiles left; otherwise the hand must be tenpai once the given tile has gone.
bool TableGame::riichiAllowed(int s, int tile) const {
    const Seat& st = seat(s);
    if (st.inReach || st.chiCount || st.ponCount || st.minkan) return false;
    if (score_[static_cast<std::size_t>(s)] < 1000 || wall_.liveLeft() < 4) return false;
    // The drawn tile is merged in sorted order first, so the declared tile may be either the drawn
    // one or one from the hand; a tile the seat does not hold gives false.
    PaiList after = st.hand;
    if (st.drawTile) insertSorted(after, st.drawTile);
    auto it = std::find(after.begin(), after.end(), tile);
    if (it == after.end()) return false;
    after.erase(it);
    return updateTenpai(after).tenpaiFlag;
}

// Returns false only when the discard itself is refused; true means the tile went out, even when
// the riichi wish was dropped.
bool TableGame::submitDiscard(int s, int tile, bool riichiWanted, Millis now) {
    const Seat& st = seat(s);
    if (!ownsTile(s, tile)) return false;
    // In riichi only the drawn tile may go.
    if (st.inReach && st.drawTile != 0 && tile != st.drawTile) return false;
    // A declaration the hand does not allow is dropped; the tile still goes out.
    discard(s, tile, riichiWanted && riichiAllowed(s, tile), now);
    return true;
}

void TableGame::discard(int s, int tile, bool riichi, Millis now) {
    Seat& st = seat(s);
    // True when the discarded tile is the drawn one, e.g. drawing 21 and discarding 21, even if
    // the hand holds another 21.
    st.tsumogiri.push_back(st.drawTile != 0 && st.drawTile == tile);
    // discards_ counts every discard at the table, so this records the seat's discard in
    // table-wide order.
    st.discardOrder.push_back(discards_++);
    takeDrawIntoHand(st, tile);
    st.river.push_back(tile);
    // Runs before the riichi block: an earlier riichi loses ippatsu on the next discard, while a
    // fresh declaration sets it again below.
    if (st.inReach) st.ippatsu = false;
    int riichiPos = 0;
    if (riichi) {
        st.inReach = true;
        // 1-based river position of the riichi tile, e.g. 6 for the sixth discard; 0 means no
        // riichi, which the loop below and the notice rely on.
        st.reachPos = static_cast<int>(st.river.size());
        riichiPos = st.reachPos;
        st.ippatsu = true;
        score_[static_cast<std::size_t>(s)] -= 1000;
        ++sticks_;
        ++stats_[static_cast<std::size_t>(s)].riichi;
    }
    st.myActions.push_back(riichi ? 5 : 7);
    for (int o = 0; o < 4; ++o)
        if (o != s && seat(o).reachPos > 0) seat(o).afterReach.push_back(tile);
    // Collected for afterDiscardPassed, which checks the first four discards for the same wind.
    if (firstRound_) firstDiscards_.push_back(tile);
    sink_.discarded(table_, s, tile, riichi, static_cast<int>(st.river.size()) - 1);
    broadcast(discardNoticeFrame(players_[static_cast<std::size_t>(s)].userId, table_, tile,
                                 riichiPos, nextSerial()));
    // Last, since openCalls may move straight on to the next draw or end the hand.
    openCalls(s, tile, false, now);
}

// Every claim is wiped, the discarder's included, so a stale response cannot reach resolveCalls.
// If any seat has an option the table waits in Phase::Calls; otherwise an added kan returns the
// turn to the kan seat and a plain discard goes on to afterDiscardPassed.
void TableGame::openCalls(int from, int tile, bool chankan, Millis now) {
    chankan_ = chankan;
    callTile_ = tile;
    callFrom_ = from;
    bool any = false;
    for (int o = 0; o < 4; ++o) {
        Claim& c = claims_[static_cast<std::size_t>(o)];
        c = Claim{};
        if (o == from) continue;
        c.options = optionsFor(o, tile, from);
        if (chankan) {
            c.options.callOptions[kOptionChi] = false;
            c.options.callOptions[kOptionPon] = false;
            c.options.callOptions[kOptionKan] = false;
            // One rule for every seat: without the option nobody wins on an added kan.
            if (!options_.chankan) c.options.callOptions[kOptionWin] = false;
        }
        // Once four kans stand at the table, no further open kan is offered.
        if (kansTotal() >= 4) c.options.callOptions[kOptionKan] = false;
        const auto& f = c.options.callOptions;
        c.waiting = f[kOptionChi] || f[kOptionPon] || f[kOptionKan] || f[kOptionWin];
        any = any || c.waiting;
    }
    if (any) {
        phase_ = Phase::Calls;
        arm(now);
        return;
    }
    // After an added kan nobody answered, the kan seat already holds its replacement tile from
    // kan(), so play returns to its discard and no one draws.
    if (chankan) {
        chankan_ = false;
        phase_ = Phase::Discard;
        arm(now);
        return;
    }
    afterDiscardPassed(now);
}

void TableGame::resolveCalls(Millis now) {
    // The copy is taken before claims_ is cleared, so whichever handler runs next starts from
    // empty claims.
    std::array<Claim, 4> claims = claims_;
    for (Claim& c : claims_)
        c = Claim{};
    // Ron is checked in turn order from the discarder, and the first found wins: with callFrom_ 2,
    // seats 3, 0 and 1 are checked, so if seats 0 and 1 both declared ron, seat 0 wins.
    for (int k = 1; k < 4; ++k) {
        const int o = (callFrom_ + k) % 4;
        if (claims[static_cast<std::size_t>(o)].response == Response::Ron) {
            win(o, false, now);
            return;
        }
    }
    if (chankan_) {
        chankan_ = false;
        phase_ = Phase::Discard;
        arm(now);
        return;
    }
    // Pon and kan outrank chi; among them the lowest seat index is taken, not turn order.
    for (int o = 0; o < 4; ++o) {
        const Response r = claims[static_cast<std::size_t>(o)].response;
        if (r == Response::Pon || r == Response::Kan) {
            if (r == Response::Pon)
                callChiPon(o, r, callTile_, now);
            else
                kan(o, kKanRequestOpen, callTile_, now);
            return;
        }
    }
    for (int o = 0; o < 4; ++o)
        if (claims[static_cast<std::size_t>(o)].response == Response::Chi) {
            // For chi the claim's tile is the low end of the run: callChiPon builds tile, tile+1
            // and tile+2.
            callChiPon(o, Response::Chi, claims[static_cast<std::size_t>(o)].tile, now);
            return;
        }
    afterDiscardPassed(now);
}

void TableGame::callChiPon(int s, Response kind, int tile, Millis now) {
    Seat& st = seat(s);
    Seat& from = seat(callFrom_);
    // The claimed tile is the discarder's last river entry, since calls open right after the
    // discard; the +100 mark is what unmarked() and forEachShownTile expect.
    from.river.back() += 100;
    uint8_t type;
    if (kind == Response::Chi) {
        for (int k = 0; k < 3; ++k)
            if (tile + k != callTile_) removeOne(st, tile + k);
        const auto i = static_cast<std::size_t>(st.chiCount++);
        st.chiLow[i] = tile;
        st.chiTaken[i] = callTile_;
        // meldFrom keeps one column per kind, [0] chi, [1] pon, [2] kan, indexed by that kind's
        // own count.
        st.meldFrom[i][0] = callFrom_;
        st.meldKind.push_back(1);
        st.myActions.push_back(1);
        type = kChiNotice;
    } else {
        removeOne(st, tile);
        removeOne(st, tile);
        const auto i = static_cast<std::size_t>(st.ponCount++);
        st.ponTile[i] = tile;
        st.meldFrom[i][1] = callFrom_;
        st.meldKind.push_back(2);
        st.myActions.push_back(2);
        type = kPonNotice;
    }
    st.called = true;
    for (Seat& o : seats_)
        o.ippatsu = false;
    firstRound_ = false;
    // Built as a pon and overwritten for chi.
    CallMade made{table_, s, CallKind::Pon, {tile, tile, tile}, callTile_, callFrom_};
    if (kind == Response::Chi) {
        made.kind = CallKind::Chi;
        made.tiles = {tile, tile + 1, tile + 2};
    }
    sink_.called(made);
    broadcast(callNoticeFrame(type, players_[static_cast<std::size_t>(s)].userId, table_, tile,
                              nextSerial()));
    actor_ = s;
    phase_ = Phase::Discard;
    arm(now);
}

}  // namespace quillor::engine
