// The seats no person plays: what their brain is shown, and its answer made a move of the seat,
// checked like a person's request.

#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/bots/brains.h"
#include "server/engine/table_game_tiles.h"

namespace quillor::engine {

void TableGame::setBrain(int s, std::unique_ptr<bots::SeatBrain> brain) {
    brains_[static_cast<std::size_t>(s)] = std::move(brain);
}

bots::SeatBrain& TableGame::brainOf(int s) {
    auto& brain = brains_[static_cast<std::size_t>(s)];
    if (!brain) {
        bots::BrainSettings settings;
        settings.strength = options_.botStrength;
        settings.cache = cache_;
        if (options_.seed) settings.seed = *options_.seed * 31u + static_cast<uint64_t>(s) + 1u;
        brain = bots::makeBrain(settings);
    }
    return *brain;
}

bots::BotView TableGame::viewFor(int s) const {
    const Seat& own = seat(s);
    bots::BotView v;
    v.seat = s;
    v.dealer = dealer_;
    v.roundWind = roundWind_;
    v.honba = honba_;
    v.sticks = sticks_;
    v.tilesLeft = wall_.liveLeft();
    v.doraIndicators = doraIndicators();
    v.hand = own.hand;
    v.drawn = own.drawTile;
    if (own.drawTile) insertSorted(v.hand, own.drawTile);
    for (int o = 0; o < 4; ++o) {
        const Seat& st = seat(o);
        bots::SeatView& out = v.seats[static_cast<std::size_t>(o)];
        out.riichi = st.inReach;
        out.score = score_[static_cast<std::size_t>(o)];
        for (std::size_t i = 0; i < st.river.size(); ++i) {
            bots::RiverTile r;
            r.tile = unmarked(st.river[i]);
            r.called = st.river[i] > 100;
            r.riichi = st.reachPos == static_cast<int>(i) + 1;
            r.tsumogiri = i < st.tsumogiri.size() && st.tsumogiri[i];
            r.order = i < st.discardOrder.size() ? st.discardOrder[i] : 0;
            out.river.push_back(r);
        }
        int chi = 0, pon = 0, kanIndex = 0;
        for (int kind : st.meldKind) {
            bots::Meld m;
            if (kind == 1) {
                const auto i = static_cast<std::size_t>(chi++);
                m.kind = bots::MeldKind::Chi;
                m.tiles = {st.chiLow[i], st.chiLow[i] + 1, st.chiLow[i] + 2};
                m.taken = st.chiTaken[i];
                m.from = st.meldFrom[i][0];
            } else if (kind == 2) {
                const auto i = static_cast<std::size_t>(pon++);
                m.tiles = {st.ponTile[i], st.ponTile[i], st.ponTile[i]};
                m.taken = st.ponTile[i];
                m.from = st.meldFrom[i][1];
            } else {
                const auto i = static_cast<std::size_t>(kanIndex++);
                m.kind = kind == 3   ? bots::MeldKind::ConcealedKan
                         : kind == 4 ? bots::MeldKind::Kan
                                     : bots::MeldKind::AddedKan;
                m.tiles = PaiList(4, st.kanTile[i]);
                m.taken = st.kanTile[i];
                m.from = kind == 3 ? -1 : st.meldFrom[i][2];
            }
            out.melds.push_back(std::move(m));
        }
    }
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
    bots::TurnOffer offer;
    if (st.drawTile) {
        offer.mayTsumo = valueOf(s, st.drawTile, s).valid();
        if (kansTotal() < 4 && wall_.liveLeft() > 0) {
            const CallOptions o = optionsFor(s, st.drawTile, s);
            if (o.callOptions[kOptionKan])
                for (int i = 0; i < o.kanOptionCount; ++i) {
                    const int code = o.kanOptions[static_cast<std::size_t>(i)];
                    if (code > kAddedKanOffset)
                        offer.kans.push_back({code - kAddedKanOffset, true});
                    else if (code < kOpenKanOffset)
                        offer.kans.push_back({code, false});
                }
        }
    }
    offer.mayRiichi = st.chiCount == 0 && st.ponCount == 0 && st.minkan == 0 && !st.inReach &&
                      score_[static_cast<std::size_t>(s)] >= 1000 && wall_.liveLeft() >= 4;
    const bots::SeatAction a = brainOf(s).onTurn(viewFor(s), offer);
    auto offered = [&](bool added) {
        return std::any_of(offer.kans.begin(), offer.kans.end(), [&](const bots::KanChoice& k) {
            return k.tile == a.tile && k.added == added;
        });
    };
    switch (a.kind) {
        case bots::ActionKind::Tsumo:
            if (offer.mayTsumo) return win(s, true, now);
            break;
        case bots::ActionKind::ConcealedKan:
            if (offered(false)) return kan(s, kKanRequestConcealed, a.tile, now);
            break;
        case bots::ActionKind::AddedKan:
            if (offered(true)) return kan(s, kKanRequestAdded, a.tile, now);
            break;
        case bots::ActionKind::Discard:
        case bots::ActionKind::Riichi:
            if (submitDiscard(s, a.tile, a.kind == bots::ActionKind::Riichi, now)) return;
            break;
        default:
            break;
    }
    log("seat " + std::to_string(s) + ": the bot's answer is not allowed; its tile goes out");
    discard(s, st.drawTile ? st.drawTile : st.hand.back(), false, now);
}

void TableGame::botCall(int s, Millis /*now*/) {
    Claim& c = claims_[static_cast<std::size_t>(s)];
    c.waiting = false;
    c.response = Response::Pass;
    const auto& f = c.options.callOptions;
    bots::CallOffer offer;
    offer.tile = callTile_;
    offer.from = callFrom_;
    offer.addedKan = chankan_;
    offer.mayRon = f[kOptionWin] && valueOf(s, callTile_, callFrom_).valid();
    offer.mayPon = f[kOptionPon];
    offer.mayKan =
        f[kOptionKan] && kansTotal() < 4 && c.options.kanOptions[0] == callTile_ + kOpenKanOffset;
    if (f[kOptionChi])
        for (int low : c.options.chiOptions)
            if (low != 0) offer.chiLows.push_back(low);
    const bots::SeatAction a = brainOf(s).onCall(viewFor(s), offer);
    switch (a.kind) {
        case bots::ActionKind::Ron:
            if (offer.mayRon) c.response = Response::Ron;
            break;
        case bots::ActionKind::Pon:
            if (offer.mayPon) c.response = Response::Pon;
            break;
        case bots::ActionKind::Kan:
            if (offer.mayKan) c.response = Response::Kan;
            break;
        case bots::ActionKind::Chi:
            if (hasPai(offer.chiLows, a.tile)) {
                c.response = Response::Chi;
                c.tile = a.tile;
            }
            break;
        default:
            break;
    }
}

}  // namespace quillor::engine
