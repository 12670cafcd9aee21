// The seats no person plays: what their brain is shown, and its answer made a move of the seat,
// checked like a person's request.

#include "server/engine/table_game.h"

#include <algorithm>
#include <utility>

#include "server/engine/bots/brains.h"
#include "server/engine/table_game_tiles.h"

namespace quillor::engine {

void TableGame::setBrain(int s, std::unique_ptr<bots::SeatBrain> brain) {
    brains_[static_cast<std::size_t>(s)] = std::move(brain);
}

// Builds the seat's brain on first use, with the options' strength and the shared or table-owned
// cache. It is kept afterwards, so a brain given by setBrain is never replaced here.
bots::SeatBrain& TableGame::brainOf(int s) {
    auto& brain = brains_[static_cast<std::size_t>(s)];
    if (!brain) {
        bots::BrainSettings settings;
        settings.strength = options_.botStrength;
        settings.cache = cache_;
        // No seed: the bot's slips follow what the seat sees alone, so our bot run as an
        // outside program plays this seat exactly alike.
        brain = bots::makeBrain(settings);
    }
    return *brain;
}

// Gathers everything the brain sees for seat `s`. Its own hand includes the drawn tile. Every seat
// shows its riichi state, score, river and melds.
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
    // A drawTile of 0 means nothing is drawn, for example after a call. Otherwise the drawn tile
    // is merged in so the hand stays ascending.
    if (own.drawTile) insertSorted(v.hand, own.drawTile);
    for (int o = 0; o < 4; ++o) {
        const Seat& st = seat(o);
        bots::SeatView& out = v.seats[static_cast<std::size_t>(o)];
        out.riichi = st.inReach;
        out.score = score_[static_cast<std::size_t>(o)];
        for (std::size_t i = 0; i < st.river.size(); ++i) {
            bots::RiverTile r;
            r.tile = unmarked(st.river[i]);
            // Claimed river tiles carry +100, so anything above 100 was called away; `unmarked`
            // gives the plain tile.
            r.called = st.river[i] > 100;
            // reachPos counts from 1, so 0 marks no river tile as the riichi discard.
            r.riichi = st.reachPos == static_cast<int>(i) + 1;
            // The per-tile records are read only where they reach, defaulting to false and 0 when
            // shorter than the river.
            r.tsumogiri = i < st.tsumogiri.size() && st.tsumogiri[i];
            r.order = i < st.discardOrder.size() ? st.discardOrder[i] : 0;
            out.river.push_back(r);
        }
        // meldKind codes are 1 chi, 2 pon, 3 concealed kan, 4 open kan and anything else added
        // kan. Each kind keeps its own counter, so the nth chi in meldKind reads chiLow[n].
        int chi = 0, pon = 0, kanIndex = 0;
        for (int kind : st.meldKind) {
            bots::Meld m;
            if (kind == 1) {
                const auto i = static_cast<std::size_t>(chi++);
                m.kind = bots::MeldKind::Chi;
                // chiLow holds the run's lowest tile, so a low of 12 gives 12, 13, 14.
                m.tiles = {st.chiLow[i], st.chiLow[i] + 1, st.chiLow[i] + 2};
                m.taken = st.chiTaken[i];
                // meldFrom's row is the meld's index within its kind, and its column is the kind:
                // 0 chi, 1 pon, 2 kan.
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

// Runs the bot moves that are due for the current phase. A seat with a pending outside ask waits
// for that answer; otherwise its brain decides at once.
void TableGame::botActs(Millis now) {
    switch (phase_) {
        case Phase::Discard: {
            if (!isBot(actor_)) return;
            Asked& asked = asked_[static_cast<std::size_t>(actor_)];
            if (!asked.asked) return botTurn(actor_, now);
            if (!asked.answer) return;  // the outside seat has not answered yet
            // The pending ask is cleared before the move is made, so an ask raised by the move for
            // this seat is not blocked by the old one.
            const Asked taken = std::exchange(asked, Asked{});
            return takeTurn(actor_, taken.turn, *taken.answer, now);
        }
        case Phase::Calls: {
            for (int s = 0; s < 4; ++s) {
                if (!isBot(s) || !claims_[static_cast<std::size_t>(s)].waiting) continue;
                Asked& asked = asked_[static_cast<std::size_t>(s)];
                if (!asked.asked) {
                    botCall(s, now);
                } else if (asked.answer) {
                    const Asked taken = std::exchange(asked, Asked{});
                    takeCall(s, taken.call, *taken.answer);
                }
            }
            // The call window closes only once no claim waits. A seat whose outside answer has not
            // come keeps it open.
            if (phase_ == Phase::Calls && std::none_of(claims_.begin(), claims_.end(),
                                                       [](const Claim& c) { return c.waiting; }))
                resolveCalls(now);
            return;
        }
        case Phase::HandOver:
            for (int s = 0; s < 4; ++s)
                if (isBot(s) && !seat(s).ready) {
                    seat(s).ready = true;
                    // Bots mark themselves ready either way. The notice is broadcast only when a
                    // person is there to see it.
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

// Tsumo is offered only when the drawn tile values as a valid win. Kans need fewer than four on
// the table and a tile left in the live wall.
bots::TurnOffer TableGame::turnOfferFor(int s) const {
    const Seat& st = seat(s);
    bots::TurnOffer offer;
    if (st.drawTile) {
        offer.mayTsumo = valueOf(s, st.drawTile, s).valid();
        if (kansTotal() < 4 && wall_.liveLeft() > 0) {
            offer.kans = bots::kanChoices(optionsFor(s, st.drawTile, s));
        }
    }
    // Riichi needs a hand without chi, pon or open kan; concealed kans still allow it. The seat
    // must also not be in riichi already, hold 1000 points for the stick and have at least 4 live
    // tiles left. With 3 left, no riichi is offered.
    offer.mayRiichi = st.chiCount == 0 && st.ponCount == 0 && st.minkan == 0 && !st.inReach &&
                      score_[static_cast<std::size_t>(s)] >= 1000 && wall_.liveLeft() >= 4;
    return offer;
}

void TableGame::botTurn(int s, Millis now) {
    const bots::TurnOffer offer = turnOfferFor(s);
    takeTurn(s, offer, brainOf(s).onTurn(viewFor(s), offer), now);
}

// Checks the answer against the offer. A kan must match an offered choice by both tile and added
// flag, and a discard or riichi must pass submitDiscard. Anything refused falls through to a
// forced discard.
void TableGame::takeTurn(int s, const bots::TurnOffer& offer, const bots::SeatAction& a,
                         Millis now) {
    const Seat& st = seat(s);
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
    // With no drawn tile, for example after a pon, the hand's last tile goes out; the hand is
    // ascending, so that is its highest tile.
    discard(s, st.drawTile ? st.drawTile : st.hand.back(), false, now);
}

// Builds a claim's offer from the table's call options. Ron is offered only when the win values as
// valid.
bots::CallOffer TableGame::callOfferFor(int s) const {
    const Claim& c = claims_[static_cast<std::size_t>(s)];
    const auto& f = c.options.callOptions;
    bots::CallOffer offer;
    offer.tile = callTile_;
    offer.from = callFrom_;
    offer.addedKan = chankan_;
    offer.mayRon = f[kOptionWin] && valueOf(s, callTile_, callFrom_).valid();
    offer.mayPon = f[kOptionPon];
    // Kan is offered only if the first kan option is the open kan of this very tile.
    offer.mayKan =
        f[kOptionKan] && kansTotal() < 4 && c.options.kanOptions[0] == callTile_ + kOpenKanOffset;
    if (f[kOptionChi])
        for (int low : c.options.chiOptions)
            if (low != 0) offer.chiLows.push_back(low);
    return offer;
}

void TableGame::botCall(int s, Millis /*now*/) {
    const bots::CallOffer offer = callOfferFor(s);
    takeCall(s, offer, brainOf(s).onCall(viewFor(s), offer));
}

// Settles the claim at once, defaulting to Pass. A call that is not on offer also passes, as does
// a chi whose low tile is not among chiLows.
void TableGame::takeCall(int s, const bots::CallOffer& offer, const bots::SeatAction& a) {
    Claim& c = claims_[static_cast<std::size_t>(s)];
    c.waiting = false;
    c.response = Response::Pass;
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

// --- seats played from outside -------------------------------------------------------------

void TableGame::setOutsideSeat(int s, OutsideSeat* seat) {
    // Any ask pending for the seat is dropped, so an earlier ask does not carry over to the new
    // seat or to the brain.
    outside_[static_cast<std::size_t>(s)] = seat;
    asked_[static_cast<std::size_t>(s)] = {};
}

// Asks the outside seat at most one question at a time and records when its time runs out.
void TableGame::askOutside(int s, Millis now) {
    OutsideSeat* outside = outside_[static_cast<std::size_t>(s)];
    Asked& asked = asked_[static_cast<std::size_t>(s)];
    if (!outside || asked.asked) return;
    Asked next;
    Millis least{0};
    if (phase_ == Phase::Discard) {
        next.turn = turnOfferFor(s);
        least = outside->askTurn(viewFor(s), next.turn);
    } else {
        next.call = callOfferFor(s);
        const bots::CallOffer& o = next.call;
        // Nothing to choose: the seat passes at the bots' pace without being asked.
        if (!o.mayRon && !o.mayPon && !o.mayKan && o.chiLows.empty()) return;
        least = outside->askCall(viewFor(s), o);
    }
    next.asked = true;
    next.since = now;
    // The deadline is never shorter than actionLimit. A request for 20000 ms against 13000 gives
    // 20000; a request for 0 gives 13000.
    next.deadline = now + std::max(least, options_.actionLimit);
    asked = std::move(next);
}

void TableGame::answerFrom(int s, const bots::SeatAction& action, Millis now) {
    Asked& asked = asked_[static_cast<std::size_t>(s)];
    // An answer is refused when there is no outside seat, nothing was asked, or an answer is
    // already stored.
    if (!outside_[static_cast<std::size_t>(s)] || !asked.asked || asked.answer) {
        log("seat " + std::to_string(s) + ": an outside answer to nothing asked is ignored");
        return;
    }
    asked.answer = action;
    // Before the bots' pace the answer waits for it; after it the answer counts at once.
    if (!botDue_ || *botDue_ <= now) {
        // botDue_ is cleared before acting so the passed pace does not trigger the seat a second
        // time.
        botDue_.reset();
        botActs(now);
    }
}

// Restarts the clock of a pending ask with the same actionLimit floor. It is silently ignored when
// nothing is pending.
void TableGame::moreTimeFor(int s, Millis least, Millis now) {
    Asked& asked = asked_[static_cast<std::size_t>(s)];
    if (!outside_[static_cast<std::size_t>(s)] || !asked.asked || asked.answer) return;
    asked.since = now;
    asked.deadline = now + std::max(least, options_.actionLimit);
}

void TableGame::releaseOutsideSeat(int s, Millis now) {
    if (!outside_[static_cast<std::size_t>(s)]) return;
    outside_[static_cast<std::size_t>(s)] = nullptr;
    // Only an unanswered pending ask in a running game needs the brain to act; it is made due now
    // and run at once.
    if (std::exchange(asked_[static_cast<std::size_t>(s)], Asked{}).asked && running()) {
        botDue_ = now;
        advance(now);
    }
}

// Releases the first outside seat whose ask has expired and returns straight away. Any other
// expired seat is found on a later call.
bool TableGame::outsideTimedOut(Millis now) {
    for (int s = 0; s < 4; ++s) {
        Asked& asked = asked_[static_cast<std::size_t>(s)];
        if (!asked.asked || asked.answer || asked.deadline > now) continue;
        OutsideSeat* outside = std::exchange(outside_[static_cast<std::size_t>(s)], nullptr);
        // The time the seat was allowed, reported to it, is computed before the ask is cleared.
        const Millis allowed = asked.deadline - asked.since;
        asked = {};
        log("seat " + std::to_string(s) + ": no outside answer in time; the bot plays on");
        if (outside) outside->timedOut(allowed);
        // The released seat's brain is due at once instead of waiting for a bot delay.
        botDue_ = now;
        return true;
    }
    return false;
}

}  // namespace quillor::engine
