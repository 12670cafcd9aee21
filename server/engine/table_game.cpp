#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/bots/bot.h"
#include "server/engine/rating.h"

namespace quillor::engine {
namespace {

constexpr int kEndScore = 30000;
constexpr int kLoopGuard = 1'000'000;
// Between hands of a table nobody plays at, so that watchers can read the result.
constexpr Millis kWatchedPause{6000};

bool isWind(int tile) {
    return tile == 31 || tile == 33 || tile == 35 || tile == 37;
}

int unmarked(int riverTile) {
    return riverTile > 100 ? riverTile - 100 : riverTile;
}

void insertSorted(PaiList& hand, int tile) {
    hand.insert(std::upper_bound(hand.begin(), hand.end(), tile), tile);
}

// Calls add(tile, copies) for what a seat shows: its river (tiles claimed by a call are counted
// in the caller's meld instead) and its melds.
template <class SeatT, class Add>
void forEachShownTile(const SeatT& st, Add add) {
    for (int t : st.river)
        if (t < 100) add(t, 1);
    for (int i = 0; i < st.chiCount; ++i)
        for (int k = 0; k < 3; ++k)
            add(st.chiLow[static_cast<std::size_t>(i)] + k, 1);
    for (int i = 0; i < st.ponCount; ++i)
        add(st.ponTile[static_cast<std::size_t>(i)], 3);
    for (int i = 0; i < st.kanCount; ++i)
        add(st.kanTile[static_cast<std::size_t>(i)], 4);
}

}  // namespace

TableGame::TableGame(int16_t table, TableSink& sink, EngineOptions options)
    : table_(table),
      sink_(sink),
      options_(options),
      random_(options.seed),
      ownCache_(options.shantenCache ? nullptr : std::make_unique<ShantenCache>()),
      cache_(options.shantenCache ? options.shantenCache : ownCache_.get()) {}

// --- helpers ------------------------------------------------------------------------------------

int TableGame::seatOf(int32_t userId) const {
    for (int s = 0; s < 4; ++s)
        if (players_[static_cast<std::size_t>(s)].userId == userId) return s;
    return -1;
}

std::array<int32_t, 4> TableGame::scores() const {
    return score_;
}

bool TableGame::humanAtTable() const {
    return std::any_of(players_.begin(), players_.end(),
                       [](const SeatPlayer& p) { return !p.bot; });
}

void TableGame::broadcast(const Frame& frame) {
    for (int s = 0; s < 4; ++s)
        sendTo(s, frame);
    for (int32_t w : watchers_)
        sink_.deliver(w, false, frame);
}

void TableGame::sendTo(int s, const Frame& frame) {
    const SeatPlayer& p = players_[static_cast<std::size_t>(s)];
    sink_.deliver(p.userId, p.bot, frame);
}

int TableGame::nextSerial() {
    serial_ = (serial_ + 1) & 0xFF;
    return serial_;
}

void TableGame::log(const std::string& text) {
    sink_.debug("table " + std::to_string(table_) + ": " + text);
}

Millis TableGame::botDelay() {
    if (!humanAtTable() && watchers_.empty() && !options_.alwaysPaced) return Millis{0};
    const auto span = options_.botDelayMax - options_.botDelayMin;
    if (span.count() <= 0) return options_.botDelayMin;
    return options_.botDelayMin + Millis{random_.below(static_cast<uint32_t>(span.count()) + 1)};
}

std::vector<int> TableGame::doraIndicators() const {
    std::vector<int> ind;
    for (int n = 0; n <= wall_.kans(); ++n)
        ind.push_back(wall_.doraIndicator(n));
    return ind;
}

bool TableGame::ownsTile(int s, int tile) const {
    const Seat& st = seat(s);
    return tile != 0 && (st.drawTile == tile || hasPai(st.hand, tile));
}

void TableGame::removeOne(Seat& st, int tile) {
    auto it = std::find(st.hand.begin(), st.hand.end(), tile);
    if (it != st.hand.end()) st.hand.erase(it);
}

void TableGame::takeDrawIntoHand(Seat& st, int discarded) {
    if (st.drawTile == 0) {
        removeOne(st, discarded);
        return;
    }
    if (st.drawTile != discarded) {
        removeOne(st, discarded);
        insertSorted(st.hand, st.drawTile);
    }
    st.drawTile = 0;
}

bool TableGame::tenpai(int s) const {
    return updateTenpai(seat(s).hand).tenpaiFlag;
}

WinContext TableGame::contextFor(int s, int tile, int turnSeat) const {
    const Seat& st = seat(s);
    WinContext c;
    c.turn = {tile, turnSeat};
    c.mySeatNo = s + 1;
    c.tableMode = 1;
    c.tableState = 1;
    c.tableCallsAllowed = !st.nakiOff;
    c.wallDrawn = wall_.wallDrawn();
    c.hand = st.hand;
    c.inReach = st.inReach;
    for (int o = 0; o < 4; ++o) {
        c.reachPos[static_cast<std::size_t>(o)] = seat(o).reachPos;
        c.riverCount[static_cast<std::size_t>(o)] = static_cast<int>(seat(o).river.size());
        c.seatWind[static_cast<std::size_t>(o)] = ((o - dealer_ + 4) % 4) + 1;
    }
    c.ponCount = st.ponCount;
    c.ponTile = st.ponTile;
    c.river = st.river;
    c.afterReachTiles = st.afterReach;
    const TenpaiResult waits = updateTenpai(st.hand);
    c.tenpaiFlag = waits.tenpaiFlag;
    c.tenpaiWaits = waits.tenpaiWaits;
    c.myWind = c.seatWind[static_cast<std::size_t>(s)] - 1;
    c.roundWind = roundWind_;
    c.honba = honba_;
    c.reachSticks = sticks_;
    c.meldCount = static_cast<int>(st.meldKind.size());
    c.chiCount = st.chiCount;
    c.chiLow = st.chiLow;
    c.kanCount = st.kanCount;
    c.kanTile = st.kanTile;
    c.meldFrom = st.meldFrom;
    c.myMinkanCount = st.minkan;
    c.myAnkanCount = st.ankan;
    c.myActions = st.myActions;
    c.ippatsuChance = st.ippatsu;
    c.doraInd = doraIndicators();
    for (int n = 0; n <= wall_.kans(); ++n)
        c.uraInd.push_back(wall_.uraIndicator(n));
    c.score = score_;
    return c;
}

CallOptions TableGame::optionsFor(int s, int tile, int turnSeat) const {
    return findCallOptions(static_cast<const CallContext&>(contextFor(s, tile, turnSeat)));
}

std::array<int, 34> TableGame::census() const {
    std::array<int, 34> n{};
    auto add = [&n](int tile, int copies = 1) {
        const int k = isPai(tile) ? kindIndex(tile) : -1;
        if (k >= 0) n[static_cast<std::size_t>(k)] += copies;
    };
    for (const Seat& st : seats_) {
        for (int t : st.hand)
            add(t);
        add(st.drawTile);
        forEachShownTile(st, add);
    }
    const auto& tiles = wall_.tiles();
    // The live wall, then the dead wall without the replacement tiles already used.
    for (int i = wall_.drawIndex(); i < Wall::kTiles - wall_.kans(); ++i)
        add(tiles[static_cast<std::size_t>(i)]);
    return n;
}

// --- game and hand start ------------------------------------------------------------------------

void TableGame::startGame(const std::array<SeatPlayer, 4>& players, Millis now) {
    players_ = players;
    score_.fill(25000);
    stats_ = {};
    dealer_ = 0;
    honba_ = 0;
    sticks_ = 0;
    roundWind_ = 0;
    handNo_ = 0;
    for (Seat& st : seats_)
        st = Seat{};
    startHand(now);
}

void TableGame::startHand(Millis now) {
    for (Seat& st : seats_) {
        const bool nakiOff = st.nakiOff, watchOff = st.watchOff;
        st = Seat{};
        st.nakiOff = nakiOff;
        st.watchOff = watchOff;
    }
    if (scriptedWall_) {
        wall_.setTiles(*scriptedWall_);
        scriptedWall_.reset();
    } else {
        wall_.shuffle(random_);
    }
    for (int k = 0; k < 4; ++k) {
        Seat& st = seat((dealer_ + k) % 4);
        for (int i = 0; i < 13; ++i)
            st.hand.push_back(wall_.drawLive());
        sortPais(st.hand);
    }
    seat(dealer_).drawTile = wall_.drawLive();
    serial_ = 0;
    firstDiscards_.clear();
    firstRound_ = true;
    kanPendingAbort_ = 0;
    chankan_ = false;
    claims_ = {};
    ++handNo_;
    for (SeatStats& s : stats_)
        ++s.hands;

    DealtHand dealt;
    dealt.table = table_;
    dealt.hand = handNo_;
    dealt.dealer = dealer_;
    dealt.roundWind = roundWind_;
    dealt.honba = honba_;
    dealt.doraIndicator = wall_.doraIndicator(0);
    dealt.players = players_;
    dealt.scores = score_;
    for (int s = 0; s < 4; ++s)
        dealt.hands[static_cast<std::size_t>(s)] = seat(s).hand;
    sink_.dealt(dealt);
    sink_.drew(table_, dealer_, seat(dealer_).drawTile);

    GameStartFields f;
    f.table = table_;
    f.honba = honba_;
    f.dora = wall_.doraIndicator(0);
    f.ura = wall_.uraIndicator(0);
    f.dealer = dealer_;
    f.firstDrawTile = seat(dealer_).drawTile;
    for (int s = 0; s < 4; ++s) {
        const SeatPlayer& p = players_[static_cast<std::size_t>(s)];
        f.seats[static_cast<std::size_t>(s)] = {p.userId, p.nickname, p.rating, p.head,
                                                score_[static_cast<std::size_t>(s)]};
        for (int i = 0; i < 13; ++i)
            f.hands[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
                seat(s).hand[static_cast<std::size_t>(i)];
    }
    broadcast(gameStartFrame(f));

    phase_ = Phase::Discard;
    actor_ = dealer_;
    arm(now);
}

// --- timing -------------------------------------------------------------------------------------

void TableGame::arm(Millis now) {
    deadline_.reset();
    botDue_.reset();
    switch (phase_) {
        case Phase::Discard:
            if (isBot(actor_))
                botDue_ = now + botDelay();
            else
                deadline_ = now + options_.actionLimit;
            break;
        case Phase::Calls: {
            bool bots = false, humans = false;
            for (int s = 0; s < 4; ++s) {
                if (!claims_[static_cast<std::size_t>(s)].waiting) continue;
                (isBot(s) ? bots : humans) = true;
            }
            if (bots) botDue_ = now + botDelay();
            if (humans) deadline_ = now + options_.actionLimit;
            break;
        }
        case Phase::HandOver:
            if (humanAtTable()) {
                deadline_ = now + options_.nextHandLimit;
                botDue_ = now + botDelay();
            } else {
                botDue_ =
                    now + (watchers_.empty() && !options_.alwaysPaced ? Millis{0} : kWatchedPause);
            }
            break;
        default:
            break;
    }
}

std::optional<Millis> TableGame::nextWake() const {
    if (deadline_ && botDue_) return std::min(*deadline_, *botDue_);
    return deadline_ ? deadline_ : botDue_;
}

void TableGame::advance(Millis now) {
    for (int guard = 0; guard < kLoopGuard; ++guard) {
        if (botDue_ && *botDue_ <= now) {
            botDue_.reset();
            botActs(now);
            continue;
        }
        if (deadline_ && *deadline_ <= now) {
            deadline_.reset();
            timeout(now);
            continue;
        }
        return;
    }
}

void TableGame::timeout(Millis now) {
    switch (phase_) {
        case Phase::Discard: {
            if (isBot(actor_)) return;
            const Seat& st = seat(actor_);
            const int tile = st.drawTile ? st.drawTile : st.hand.back();
            log("time out: automatic discard for seat " + std::to_string(actor_));
            discard(actor_, tile, false, now);
            return;
        }
        case Phase::Calls:
            for (Claim& c : claims_)
                if (c.waiting) {
                    c.waiting = false;
                    c.response = Response::Pass;
                }
            resolveCalls(now);
            return;
        case Phase::HandOver:
            for (Seat& st : seats_)
                st.ready = true;
            startNextHandIfReady(now);
            return;
        default:
            return;
    }
}

// --- requests -----------------------------------------------------------------------------------

void TableGame::handle(const GameRequest& r, Millis now) {
    const int s = seatOf(r.userId);
    auto ignore = [&](const char* why) {
        log("request " + std::to_string(r.type) + " of user " + std::to_string(r.userId) +
            " ignored: " + why);
    };
    if (s < 0) return ignore("not seated");
    const bool serialOk = r.serial == serial_;
    Seat& st = seat(s);
    switch (r.type) {
        case kHandReport:
        case kLeaveTableRequest:
        case kLeaveTableTimeoutRequest:
            return;
        case kNakiSettingRequest:
            st.nakiOff = r.setting == 1;
            sendTo(s, nakiSettingNoticeFrame(r.userId, table_, r.setting == 1 ? 1 : 0));
            return;
        case kWatchSettingRequest: {
            st.watchOff = r.setting == 1;
            const Frame f = watchSettingNoticeFrame(r.userId, table_, st.watchOff ? 1 : 0);
            for (int32_t w : watchers_)
                sink_.deliver(w, false, f);
            return;
        }
        case kNextGameRequest:
            if (phase_ != Phase::HandOver || st.ready) return ignore("no hand to start");
            st.ready = true;
            broadcast(nextGameNoticeFrame(r.userId, table_));
            startNextHandIfReady(now);
            return;
        case kLeaveGameRequest:
            leaveGame(r.userId, now);
            return;
        default:
            break;
    }
    if (!serialOk) return ignore("stale serial");
    switch (r.type) {
        case kDiscardRequest:
            if (phase_ != Phase::Discard || s != actor_) return ignore("not this seat's turn");
            st.nakiOff = r.setting == 1;  // every discard repeats the no-calls switch
            if (!submitDiscard(s, r.tile, r.riichiPos > 0, now)) ignore("tile not held");
            return;
        case kKanRequestConcealed:
        case kKanRequestAdded: {
            if (phase_ != Phase::Discard || s != actor_ || st.drawTile == 0 || kansTotal() >= 4 ||
                wall_.liveLeft() <= 0)
                return ignore("no kan now");
            const CallOptions o = optionsFor(s, st.drawTile, s);
            const int code = r.type == kKanRequestAdded ? r.tile + kAddedKanOffset : r.tile;
            const bool offered =
                o.callOptions[kOptionKan] &&
                std::find(o.kanOptions.begin(), o.kanOptions.begin() + o.kanOptionCount, code) !=
                    o.kanOptions.begin() + o.kanOptionCount;
            if (!offered) return ignore("kan not possible");
            kan(s, r.type, r.tile, now);
            return;
        }
        case kWinRequest:
            if (phase_ == Phase::Discard && s == actor_ && st.drawTile != 0) {
                win(s, true, r.resultKind, now);
                return;
            }
            if (phase_ == Phase::Calls && claims_[static_cast<std::size_t>(s)].waiting &&
                claims_[static_cast<std::size_t>(s)].options.callOptions[kOptionWin]) {
                Claim& c = claims_[static_cast<std::size_t>(s)];
                c.waiting = false;
                const WinResult check = evaluateWin(contextFor(s, callTile_, callFrom_));
                if (r.resultKind == 2 || r.resultKind == 6 || !check.valid()) {
                    chombo(s, contextFor(s, callTile_, callFrom_), now);
                    return;
                }
                c.response = Response::Ron;
                if (std::none_of(claims_.begin(), claims_.end(),
                                 [](const Claim& x) { return x.waiting; }))
                    resolveCalls(now);
                return;
            }
            return ignore("no win possible now");
        case kPassRequest:
        case kChiRequest:
        case kPonRequest:
        case kKanRequestOpen: {
            Claim& c = claims_[static_cast<std::size_t>(s)];
            if (phase_ != Phase::Calls || !c.waiting) return ignore("no call pending");
            Response resp = Response::Pass;
            if (r.type == kChiRequest) {
                const auto& chi = c.options.chiOptions;
                if (!c.options.callOptions[kOptionChi] || r.tile == 0 ||
                    std::find(chi.begin(), chi.end(), r.tile) == chi.end())
                    return ignore("chi not possible");
                resp = Response::Chi;
                c.tile = r.tile;
            } else if (r.type == kPonRequest) {
                if (!c.options.callOptions[kOptionPon] || r.tile != callTile_)
                    return ignore("pon not possible");
                resp = Response::Pon;
            } else if (r.type == kKanRequestOpen) {
                if (!c.options.callOptions[kOptionKan] || r.tile != callTile_ ||
                    c.options.kanOptions[0] != callTile_ + kOpenKanOffset || kansTotal() >= 4)
                    return ignore("kan not possible");
                resp = Response::Kan;
            }
            c.waiting = false;
            c.response = resp;
            if (std::none_of(claims_.begin(), claims_.end(),
                             [](const Claim& x) { return x.waiting; }))
                resolveCalls(now);
            return;
        }
        default:
            return;
    }
}

bool TableGame::riichiAllowed(int s, int tile) const {
    const Seat& st = seat(s);
    if (st.inReach || st.chiCount || st.ponCount || st.minkan) return false;
    if (score_[static_cast<std::size_t>(s)] < 1000 || wall_.liveLeft() < 4) return false;
    PaiList after = st.hand;
    if (st.drawTile) insertSorted(after, st.drawTile);
    auto it = std::find(after.begin(), after.end(), tile);
    if (it == after.end()) return false;
    after.erase(it);
    return updateTenpai(after).tenpaiFlag;
}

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
    takeDrawIntoHand(st, tile);
    st.river.push_back(tile);
    if (st.inReach) st.ippatsu = false;
    int riichiPos = 0;
    if (riichi) {
        st.inReach = true;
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
    if (firstRound_) firstDiscards_.push_back(tile);
    sink_.discarded(table_, s, tile, riichi, static_cast<int>(st.river.size()) - 1);
    broadcast(discardNoticeFrame(players_[static_cast<std::size_t>(s)].userId, table_, tile,
                                 riichiPos, nextSerial()));
    openCalls(s, tile, false, now);
}

// --- calls --------------------------------------------------------------------------------------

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
            // The client offers no win on another player's added kan, so a person is not kept
            // waiting for an answer that cannot come.
            if (!isBot(o)) c.options.callOptions[kOptionWin] = false;
        }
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
    if (chankan) {
        phase_ = Phase::Discard;
        arm(now);
        return;
    }
    afterDiscardPassed(now);
}

void TableGame::resolveCalls(Millis now) {
    std::array<Claim, 4> claims = claims_;
    for (Claim& c : claims_)
        c = Claim{};
    for (int k = 1; k < 4; ++k) {
        const int o = (callFrom_ + k) % 4;
        if (claims[static_cast<std::size_t>(o)].response == Response::Ron) {
            win(o, false, 0, now);
            return;
        }
    }
    if (chankan_) {
        chankan_ = false;
        phase_ = Phase::Discard;
        arm(now);
        return;
    }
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
            callChiPon(o, Response::Chi, claims[static_cast<std::size_t>(o)].tile, now);
            return;
        }
    afterDiscardPassed(now);
}

void TableGame::afterDiscardPassed(Millis now) {
    int riichiCount = 0;
    for (const Seat& st : seats_)
        riichiCount += st.inReach;
    if (riichiCount == 4) return drawnHand(7, now);
    if (firstRound_ && firstDiscards_.size() == 4) {
        firstRound_ = false;
        if (isWind(firstDiscards_[0]) && std::all_of(firstDiscards_.begin(), firstDiscards_.end(),
                                                     [&](int t) { return t == firstDiscards_[0]; }))
            return drawnHand(8, now);
    }
    if (kanPendingAbort_) return drawnHand(4, now);
    if (wall_.liveLeft() <= 0) return drawnHand(3, now);
    drawFor((callFrom_ + 1) % 4, now);
}

void TableGame::drawFor(int s, Millis now) {
    const int tile = wall_.drawLive();
    Seat& st = seat(s);
    st.drawTile = tile;
    actor_ = s;
    sink_.drew(table_, s, tile);
    broadcast(drawNoticeFrame(players_[static_cast<std::size_t>(s)].userId, table_, tile,
                              wall_.wallDrawn(), nextSerial()));
    phase_ = Phase::Discard;
    arm(now);
}

void TableGame::callChiPon(int s, Response kind, int tile, Millis now) {
    Seat& st = seat(s);
    Seat& from = seat(callFrom_);
    from.river.back() += 100;
    uint8_t type;
    if (kind == Response::Chi) {
        for (int k = 0; k < 3; ++k)
            if (tile + k != callTile_) removeOne(st, tile + k);
        const auto i = static_cast<std::size_t>(st.chiCount++);
        st.chiLow[i] = tile;
        st.chiTaken[i] = callTile_;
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

void TableGame::kan(int s, uint8_t type, int tile, Millis now) {
    Seat& st = seat(s);
    if (st.drawTile) {
        insertSorted(st.hand, st.drawTile);
        st.drawTile = 0;
    }
    const auto k = static_cast<std::size_t>(st.kanCount);
    if (type == kKanRequestConcealed) {
        for (int i = 0; i < 4; ++i)
            removeOne(st, tile);
        st.meldFrom[k][2] = s;
        ++st.ankan;
        st.meldKind.push_back(3);
    } else if (type == kKanRequestOpen) {
        seat(callFrom_).river.back() += 100;
        for (int i = 0; i < 3; ++i)
            removeOne(st, tile);
        st.meldFrom[k][2] = callFrom_;
        ++st.minkan;
        st.meldKind.push_back(4);
        st.called = true;
    } else {
        removeOne(st, tile);
        int p = 0;
        while (p < st.ponCount && st.ponTile[static_cast<std::size_t>(p)] != tile)
            ++p;
        st.meldFrom[k][2] = st.meldFrom[static_cast<std::size_t>(p)][1];
        for (int i = p; i + 1 < st.ponCount; ++i) {
            st.ponTile[static_cast<std::size_t>(i)] = st.ponTile[static_cast<std::size_t>(i + 1)];
            st.meldFrom[static_cast<std::size_t>(i)][1] =
                st.meldFrom[static_cast<std::size_t>(i + 1)][1];
        }
        --st.ponCount;
        st.ponTile[static_cast<std::size_t>(st.ponCount)] = 0;
        st.meldFrom[static_cast<std::size_t>(st.ponCount)][1] = 0;
        int nth = -1;
        for (std::size_t m = 0; m < st.meldKind.size(); ++m)
            if (st.meldKind[m] == 2 && ++nth == p) {
                st.meldKind.erase(st.meldKind.begin() + static_cast<std::ptrdiff_t>(m));
                break;
            }
        ++st.minkan;
        st.meldKind.push_back(5);
    }
    st.kanTile[k] = tile;
    ++st.kanCount;
    st.myActions.push_back(3);
    for (Seat& o : seats_)
        o.ippatsu = false;
    firstRound_ = false;

    const int replacement = wall_.drawReplacement();
    const int newDora = wall_.doraIndicator(wall_.kans());
    const int newUra = wall_.uraIndicator(wall_.kans());
    st.drawTile = replacement;
    actor_ = s;
    if (wall_.kans() == 4 && st.kanCount < 4) kanPendingAbort_ = 1;
    CallMade made{table_, s, CallKind::Kan, {tile, tile, tile, tile}, tile, st.meldFrom[k][2]};
    if (type == kKanRequestConcealed) {
        made.kind = CallKind::ConcealedKan;
        made.from = -1;
    } else if (type == kKanRequestAdded) {
        made.kind = CallKind::AddedKan;
    }
    sink_.called(made);
    sink_.drew(table_, s, replacement);
    broadcast(kanNoticeFrame(type, players_[static_cast<std::size_t>(s)].userId, table_, tile,
                             replacement, newDora, newUra, nextSerial()));
    if (type == kKanRequestAdded) {
        // Another player may still win on the added tile.
        openCalls(s, tile, true, now);
        return;
    }
    phase_ = Phase::Discard;
    arm(now);
}

// --- the end of a hand --------------------------------------------------------------------------

void TableGame::win(int s, bool tsumo, int clientKind, Millis now) {
    const WinContext ctx =
        tsumo ? contextFor(s, seat(s).drawTile, s) : contextFor(s, callTile_, callFrom_);
    const WinResult r = evaluateWin(ctx);
    if (clientKind == 2 || clientKind == 6 || !r.valid()) {
        chombo(s, ctx, now);
        return;
    }
    HandOutcome out;
    out.resultKind = r.resultKind;
    out.seat = s;
    out.fromSeat = tsumo ? -1 : callFrom_;
    out.win = r;
    out.context = ctx;
    out.score = r.score;
    out.scoreChange = r.scoreChange;

    SeatStats& st = stats_[static_cast<std::size_t>(s)];
    if (tsumo) {
        ++st.tsumoWins;
        if (seat(s).inReach) ++st.tsumoAfterRiichi;
    } else {
        ++st.ronWins;
        if (seat(s).inReach) ++st.ronAfterRiichi;
        ++stats_[static_cast<std::size_t>(callFrom_)].dealIns;
    }
    if (r.resultHan >= kYakuman) {
        ++st.yakumanWins;
        for (int y : r.ownYakuList)
            if (y >= 0 && y < 12) ++st.yakumanByNumber[static_cast<std::size_t>(y)];
    }
    score_ = r.score;
    sticks_ = 0;
    const bool dealerWon = s == dealer_;
    finishHand(out, players_[static_cast<std::size_t>(s)].userId, ctx.myWind, ctx.turn.tile,
               dealerWon, dealerWon ? honba_ + 1 : 0, now);
}

void TableGame::chombo(int s, const WinContext& ctx, Millis now) {
    HandOutcome out;
    out.resultKind = 2;
    out.seat = s;
    out.context = ctx;
    out.win.score = score_;
    payChombo(ctx, out.win);
    out.win.resultKind = 2;
    out.score = out.win.score;
    out.scoreChange = out.win.scoreChange;
    score_ = out.win.score;
    ++stats_[static_cast<std::size_t>(s)].chombo;
    log("chombo by seat " + std::to_string(s));
    // The hand is played again: same dealer, same honba, the sticks stay on the table.
    finishHand(out, players_[static_cast<std::size_t>(s)].userId, ctx.myWind, ctx.turn.tile, true,
               honba_, now);
}

void TableGame::drawnHand(int kind, Millis now) {
    HandOutcome out;
    out.resultKind = kind;
    bool dealerKeeps = true;
    if (kind == 3) {
        std::array<bool, 4> ready{};
        int count = 0;
        for (int s = 0; s < 4; ++s)
            count += ready[static_cast<std::size_t>(s)] = tenpai(s);
        if (count > 0 && count < 4)
            for (int s = 0; s < 4; ++s)
                out.scoreChange[static_cast<std::size_t>(s)] =
                    ready[static_cast<std::size_t>(s)] ? 3000 / count : -3000 / (4 - count);
        dealerKeeps = ready[static_cast<std::size_t>(dealer_)];
    }
    for (int s = 0; s < 4; ++s) {
        score_[static_cast<std::size_t>(s)] += out.scoreChange[static_cast<std::size_t>(s)];
        ++stats_[static_cast<std::size_t>(s)].drawnHands;
    }
    out.score = score_;
    finishHand(out, players_[static_cast<std::size_t>(dealer_)].userId, 0, 0, dealerKeeps,
               honba_ + 1, now);
}

void TableGame::finishHand(HandOutcome& out, int32_t userId, int winnerWind, int winTile,
                           bool dealerKeeps, int nextHonba, Millis now) {
    for (int s = 0; s < 4; ++s) {
        SeatStats& st = stats_[static_cast<std::size_t>(s)];
        if (seat(s).called) ++st.handsWithCalls;
        const bool won = s == out.seat && (out.resultKind == 0 || out.resultKind == 1);
        st.trailingWins = won ? st.trailingWins + 1 : 0;
        st.bestRun = std::max(st.bestRun, st.trailingWins);
        if (!won) st.wonEveryHand = false;
        if (st.wonEveryHand) st.leadingWins = st.trailingWins;
    }
    const int top = *std::max_element(score_.begin(), score_.end());
    const int low = *std::min_element(score_.begin(), score_.end());
    int nextDealer = dealerKeeps ? dealer_ : (dealer_ + 1) % 4;
    int nextRound = roundWind_;
    bool over = low < 0;
    if (!over && nextDealer == 0 && !dealerKeeps) {
        // The round has gone round: East ends the game unless nobody has reached the mark.
        if (roundWind_ == 0 && top < kEndScore)
            nextRound = 1;
        else
            over = true;
    } else if (!over && roundWind_ == 1 && top >= kEndScore) {
        over = true;
    }

    RoundResultFields f;
    f.userId = userId;
    f.table = table_;
    f.serial = nextSerial();
    f.roundWind = roundWind_;
    f.winnerWind = winnerWind;
    f.resultKind = out.resultKind;
    f.doraInd = doraIndicators();
    for (int n = 0; n <= wall_.kans(); ++n)
        f.uraInd.push_back(wall_.uraIndicator(n));
    f.winTile = winTile;
    f.gameOver = over ? 1 : 0;
    if (out.resultKind == 0 || out.resultKind == 1) {
        f.yakuList = out.win.ownYakuList;
        f.han = out.win.resultHan;
        f.fu = out.win.resultFu;
    }
    f.scoreChange = out.scoreChange;
    f.score = out.score;
    for (int s = 0; s < 4; ++s)
        f.ratePt[static_cast<std::size_t>(s)] = players_[static_cast<std::size_t>(s)].rating;
    std::array<int, 4> places{};
    if (over) {
        places = placesOf(score_);
        f.rateChange = ratingChanges(f.ratePt, places);
        for (int s = 0; s < 4; ++s)
            f.ratePt[static_cast<std::size_t>(s)] = static_cast<int16_t>(
                f.ratePt[static_cast<std::size_t>(s)] + f.rateChange[static_cast<std::size_t>(s)]);
    }
    out.table = table_;
    out.hand = handNo_;
    out.roundWind = f.roundWind;
    out.winTile = f.winTile;
    out.doraInd = f.doraInd;
    out.uraInd = f.uraInd;
    out.gameOver = over;
    sink_.handOver(out);
    broadcast(roundResultFrame(f));
    claims_ = {};
    if (over) {
        endGame(-1, now);
        return;
    }
    dealer_ = nextDealer;
    honba_ = nextHonba;
    roundWind_ = nextRound;
    phase_ = Phase::HandOver;
    for (int s = 0; s < 4; ++s)
        seat(s).ready = false;
    arm(now);
}

void TableGame::endGame(int leaverSeat, Millis /*now*/) {
    GameOutcome g;
    g.table = table_;
    g.players = players_;
    g.finalScore = score_;
    g.place = placesOf(score_, leaverSeat);
    g.leaverSeat = leaverSeat;
    std::array<int16_t, 4> ratings{};
    for (int s = 0; s < 4; ++s)
        ratings[static_cast<std::size_t>(s)] = players_[static_cast<std::size_t>(s)].rating;
    g.rateChange = ratingChanges(ratings, g.place);
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<std::size_t>(s);
        g.newRating[i] = static_cast<int16_t>(ratings[i] + g.rateChange[i]);
        players_[i].rating = g.newRating[i];
    }
    g.stats = stats_;
    broadcast(pointsNoticeFrame(table_, g.rateChange, g.newRating, leaverSeat));
    phase_ = Phase::GameOver;
    deadline_.reset();
    botDue_.reset();
    sink_.gameOver(g);
}

void TableGame::startNextHandIfReady(Millis now) {
    if (phase_ != Phase::HandOver) return;
    if (std::all_of(seats_.begin(), seats_.end(), [](const Seat& st) { return st.ready; }))
        startHand(now);
}

void TableGame::leaveGame(int32_t userId, Millis now) {
    const int s = seatOf(userId);
    if (s < 0 || !running()) return;
    log("seat " + std::to_string(s) + " left the game");
    endGame(s, now);
}

void TableGame::seatToBot(int32_t userId, Millis now) {
    const int s = seatOf(userId);
    if (s < 0) return;
    SeatPlayer& p = players_[static_cast<std::size_t>(s)];
    if (!p.bot) p.replaced = true;
    p.bot = true;
    if (running()) arm(now);
}

// --- watchers -----------------------------------------------------------------------------------

void TableGame::addWatcher(int32_t userId) {
    if (std::find(watchers_.begin(), watchers_.end(), userId) == watchers_.end())
        watchers_.push_back(userId);
    if (!running()) return;
    SnapshotFields f;
    f.table = table_;
    f.honba = honba_;
    f.sticks = sticks_;
    f.roundWind = roundWind_;
    f.doraInd = doraIndicators();
    f.actingUser = players_[static_cast<std::size_t>(actor_)].userId;
    f.heldTile = phase_ == Phase::Discard ? seat(actor_).drawTile : 0;
    f.wallDrawn = wall_.wallDrawn();
    f.chatSetting = options_.watchersMayChat ? 0 : 1;
    for (int s = 0; s < 4; ++s) {
        const Seat& st = seat(s);
        const SeatPlayer& p = players_[static_cast<std::size_t>(s)];
        SnapshotSeat& o = f.seats[static_cast<std::size_t>(s)];
        o.header = {p.userId, p.nickname, p.rating, p.head, score_[static_cast<std::size_t>(s)]};
        o.faceDown = st.watchOff ? 1 : 0;
        o.riichiPos = st.reachPos;
        o.seatWind = (s - dealer_ + 4) % 4;
        for (std::size_t i = 0; i < st.river.size(); ++i) {
            o.river.push_back(unmarked(st.river[i]));
            if (st.river[i] > 100) o.claimedAt.push_back(static_cast<int>(i) + 1);
        }
        int chi = 0, pon = 0, kanIndex = 0;
        for (int kind : st.meldKind) {
            if (kind == 1) {
                o.melds.push_back({1, st.chiLow[static_cast<std::size_t>(chi)],
                                   st.chiTaken[static_cast<std::size_t>(chi)]});
                ++chi;
            } else if (kind == 2) {
                o.melds.push_back({2, st.ponTile[static_cast<std::size_t>(pon)],
                                   st.meldFrom[static_cast<std::size_t>(pon)][1]});
                ++pon;
            } else {
                o.melds.push_back({kind, st.kanTile[static_cast<std::size_t>(kanIndex)],
                                   st.meldFrom[static_cast<std::size_t>(kanIndex)][2]});
                ++kanIndex;
            }
        }
        o.hand = st.hand;
    }
    sink_.deliver(userId, false, tableSnapshotFrame(f));
}

void TableGame::removeWatcher(int32_t userId) {
    std::erase(watchers_, userId);
}

// --- bots ---------------------------------------------------------------------------------------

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
        if (evaluateWin(contextFor(s, st.drawTile, s)).valid()) {
            win(s, true, 1, now);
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
    if (c.options.callOptions[kOptionWin] &&
        evaluateWin(contextFor(s, callTile_, callFrom_)).valid()) {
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
