// The seats bots play: what a bot is shown, and its answer made a move of its seat.

#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/bots/bot.h"
#include "server/engine/table_game_tiles.h"

namespace quillor::engine {

BotView TableGame::viewFor(int s) const {
    const Seat& st = seat(s);
    BotView v;
    v.hand = st.hand;
    if (st.drawTile) insertSorted(v.hand, st.drawTile);
    v.melds = static_cast<int>(st.meldKind.size());
    v.closed = st.chiCount == 0 && st.ponCount == 0 && st.minkan == 0;
    v.inReach = st.inReach;
    v.mayRiichi = v.closed && !st.inReach && score_[static_cast<std::size_t>(s)] >= 1000 &&
                  wall_.liveLeft() >= 4;
    KindCounts seen = countKinds(v.hand);
    auto see = [&seen](int tile, int n = 1) {
        const int k = kindIndex(tile);
        if (k >= 0)
            seen[static_cast<std::size_t>(k)] =
                static_cast<int8_t>(seen[static_cast<std::size_t>(k)] + n);
    };
    for (const Seat& o : seats_)
        forEachShownTile(o, see);
    for (int t : doraIndicators())
        see(t);
    for (std::size_t k = 0; k < 34; ++k)
        v.unseen[k] = static_cast<int8_t>(std::max(0, 4 - seen[k]));
    for (int o = 0; o < 4; ++o) {
        if (o == s || !seat(o).inReach) continue;
        PaiList safe;
        for (int t : seat(o).river)
            safe.push_back(unmarked(t));
        safe.insert(safe.end(), seat(o).afterReach.begin(), seat(o).afterReach.end());
        v.safeAgainst.push_back(std::move(safe));
    }
    v.roundWindTile = 31 + 2 * roundWind_;
    v.ownWindTile = 31 + 2 * ((s - dealer_ + 4) % 4);
    v.cache = cache_;
    return v;
}

void TableGame::botActs(Millis now) {
    switch (phase_) {
        case Phase::Discard:
            if (isBot(actor_)) botTurn(actor_, now);
            return;
        case Phase::Calls: {
            for (int s = 0; s < 4; ++s)
                if (isBot(s) && claims_[static_cast<std::size_t>(s)].waiting) botCall(s, now);
            if (phase_ == Phase::Calls && std::none_of(claims_.begin(), claims_.end(),
                                                       [](const Claim& c) { return c.waiting; }))
                resolveCalls(now);
            return;
        }
        case Phase::HandOver:
            for (int s = 0; s < 4; ++s)
                if (isBot(s) && !seat(s).ready) {
                    seat(s).ready = true;
                    if (humanAtTable())
                        broadcast(nextGameNoticeFrame(players_[static_cast<std::size_t>(s)].userId,
                                                      table_));
                }
            startNextHandIfReady(now);
            return;
        default:
            return;
    }
}

void TableGame::botTurn(int s, Millis now) {
    const Seat& st = seat(s);
    if (st.drawTile) {
        if (valueOf(s, st.drawTile, s).valid()) {
            win(s, true, now);
            return;
        }
        if (kansTotal() < 4 && wall_.liveLeft() > 0) {
            const CallOptions o = optionsFor(s, st.drawTile, s);
            if (o.callOptions[kOptionKan]) {
                const BotView v = viewFor(s);
                for (int i = 0; i < o.kanOptionCount; ++i) {
                    const int code = o.kanOptions[static_cast<std::size_t>(i)];
                    if (code > kAddedKanOffset) {
                        if (!st.inReach) {
                            kan(s, kKanRequestAdded, code - kAddedKanOffset, now);
                            return;
                        }
                    } else if (code < kOpenKanOffset && (st.inReach || kanKeepsShape(v, code, 4))) {
                        kan(s, kKanRequestConcealed, code, now);
                        return;
                    }
                }
            }
        }
        if (st.inReach) {
            discard(s, st.drawTile, false, now);
            return;
        }
    }
    const DiscardChoice choice = chooseDiscard(viewFor(s));
    if (!submitDiscard(s, choice.tile, choice.riichi, now))
        discard(s, st.drawTile ? st.drawTile : st.hand.back(), false, now);
}

void TableGame::botCall(int s, Millis /*now*/) {
    Claim& c = claims_[static_cast<std::size_t>(s)];
    c.waiting = false;
    c.response = Response::Pass;
    if (c.options.callOptions[kOptionWin] && valueOf(s, callTile_, callFrom_).valid()) {
        c.response = Response::Ron;
        return;
    }
    if (chankan_ || seat(s).inReach) return;
    const BotView v = viewFor(s);
    if (!isValueTile(callTile_, v)) return;
    if (c.options.callOptions[kOptionKan] && kansTotal() < 4 &&
        c.options.kanOptions[0] == callTile_ + kOpenKanOffset)
        c.response = Response::Kan;
    else if (c.options.callOptions[kOptionPon])
        c.response = Response::Pon;
}

}  // namespace quillor::engine
