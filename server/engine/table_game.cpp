// One table's game: the seats and whose turn it is, the clock, and the requests as they come in.
// The phases of a hand are in table_game_deal, _calls, _kans and _results; watchers and bots
// have a file each.

#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/table_game_tiles.h"

namespace quillor::engine {
namespace {

// Caps advance's loop, which handles one due event per pass. A chain of bots acting with no delay
// can take many passes, and this stops the loop from running without end.
constexpr int kLoopGuard = 1'000'000;
// Between hands of a table nobody plays at, so that watchers can read the result.
constexpr Millis kWatchedPause{6000};

}  // namespace

// cache_ points at the shared cache when the options give one, and at the owned cache otherwise.
// Because it reads ownCache_, ownCache_ must be declared, and so initialised, before it.
TableGame::TableGame(int16_t table, TableSink& sink, EngineOptions options)
    : table_(table),
      sink_(sink),
      options_(options),
      random_(options.seed),
      ownCache_(options.shantenCache ? nullptr : std::make_unique<ShantenCache>()),
      cache_(options.shantenCache ? options.shantenCache : ownCache_.get()) {}

// --- helpers ------------------------------------------------------------------------------------

int TableGame::seatOf(int32_t userId) const {
    // Returns the lowest seat holding the user id, or -1 when the user is not seated. Every caller
    // here treats -1 as a request to ignore.
    for (int s = 0; s < 4; ++s)
        if (players_[static_cast<std::size_t>(s)].userId == userId) return s;
    return -1;
}

std::array<int32_t, 4> TableGame::scores() const {
    return score_;
}

bool TableGame::humanAtTable() const {
    // A held seat counts: its player may come back, and the bots must not race the game to its
    // end meanwhile.
    return std::any_of(players_.begin(), players_.end(),
                       [](const SeatPlayer& p) { return !p.bot || p.replaced; });
}

// Each seat goes through sendTo so its bot flag is applied. Watchers always get the flag false.
void TableGame::broadcast(const Frame& frame) {
    for (int s = 0; s < 4; ++s)
        sendTo(s, frame);
    for (int32_t w : watchers_)
        sink_.deliver(w, false, frame);
}

void TableGame::sendTo(int s, const Frame& frame) {
    const SeatPlayer& p = players_[static_cast<std::size_t>(s)];
    // The flag is true only for a seat a bot plays while its player is not back. A returned player
    // watching their bot gets frames with the flag false.
    sink_.deliver(p.userId, p.bot && !p.back, frame);
}

int TableGame::nextSerial() {
    // Wraps within one byte, so after 255 comes 0. Play requests must carry this value back; one
    // whose serial differs is ignored as stale.
    serial_ = (serial_ + 1) & 0xFF;
    return serial_;
}

void TableGame::log(const std::string& text) {
    sink_.debug("table " + std::to_string(table_) + ": " + text);
}

Millis TableGame::botDelay() {
    // With only bots playing, nobody watching and no forced pacing, bots act at once and the game
    // runs at full speed.
    if (!humanAtTable() && watchers_.empty() && !options_.alwaysPaced) return Millis{0};
    const auto span = options_.botDelayMax - options_.botDelayMin;
    if (span.count() <= 0) return options_.botDelayMin;
    // The delay is uniform in [min, max] inclusive. Min 500 and max 1500 give below(1001), which
    // adds 0-1000. A max not above min always gives min.
    return options_.botDelayMin + Millis{random_.below(static_cast<uint32_t>(span.count()) + 1)};
}

// Returns one indicator for the hand plus one per kan: after two kans, indicators 0, 1 and 2.
std::vector<int> TableGame::doraIndicators() const {
    std::vector<int> ind;
    for (int n = 0; n <= wall_.kans(); ++n)
        ind.push_back(wall_.doraIndicator(n));
    return ind;
}

bool TableGame::ownsTile(int s, int tile) const {
    const Seat& st = seat(s);
    // A tile counts as held when it is the draw tile or is in the hand. Tile 0 is never held.
    return tile != 0 && (st.drawTile == tile || hasPai(st.hand, tile));
}

void TableGame::removeOne(Seat& st, int tile) {
    // Removes only the first copy. A tile not in the hand leaves the hand unchanged.
    auto it = std::find(st.hand.begin(), st.hand.end(), tile);
    if (it != st.hand.end()) st.hand.erase(it);
}

// Folds the draw into the hand after a discard. With no draw tile, the discard simply leaves the
// hand. Discarding the draw itself leaves the hand alone. Otherwise the hand tile goes out and the
// draw is inserted in order: a hand holding 3m, drawing 7p and discarding 3m loses 3m and gains
// 7p.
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

// Builds the context for seat s on a tile from turnSeat. Seat winds are 1-based counted from the
// dealer: with dealer 2, seat 0 gets ((0-2+4)%4)+1 = 3, and myWind is that minus 1. Ura indicators
// are listed for every kan, just as the dora indicators are.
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
    // Robbing a kan applies only to seats other than the one making it.
    c.chankan = chankan_ && turnSeat != s;
    c.doraInd = doraIndicators();
    for (int n = 0; n <= wall_.kans(); ++n)
        c.uraInd.push_back(wall_.uraIndicator(n));
    c.score = score_;
    return c;
}

TableFacts TableGame::factsFor(int s, int turnSeat) const {
    TableFacts facts;
    // Melds are never taken back within a hand, so any meld at the table is a call made before.
    facts.anyCallBefore = std::any_of(seats_.begin(), seats_.end(),
                                      [](const Seat& st) { return !st.meldKind.empty(); });
    facts.robbedKan = chankan_ && turnSeat != s;
    return facts;
}

OfficialWin TableGame::valueOf(int s, int tile, int turnSeat) const {
    return valueWin(contextFor(s, tile, turnSeat), options_.rules, factsFor(s, turnSeat));
}

// Finds call options from the same context a win valuation uses, viewed as a CallContext.
CallOptions TableGame::optionsFor(int s, int tile, int turnSeat) const {
    return findCallOptions(static_cast<const CallContext&>(contextFor(s, tile, turnSeat)));
}

// Counts each of the 34 kinds across hands, draw tiles, the tiles forEachShownTile yields, and the
// wall still unused. Codes that are not tiles, such as 0, are skipped.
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
    // Replacement tiles come from the end of the wall, one per kan. The last kans() entries are
    // already in hands, so the loop stops before them.
    const auto& tiles = wall_.tiles();
    // The live wall, then the dead wall without the replacement tiles already used.
    for (int i = wall_.drawIndex(); i < Wall::kTiles - wall_.kans(); ++i)
        add(tiles[static_cast<std::size_t>(i)]);
    return n;
}

// --- timing -------------------------------------------------------------------------------------

void TableGame::arm(Millis now) {
    // Sets the timers for the current phase, clearing both first so no timer from the previous
    // phase stays due. Bots get botDue_ and people get deadline_; a bot seat is also offered to
    // its outside player. Other phases leave nothing armed.
    deadline_.reset();
    botDue_.reset();
    switch (phase_) {
        case Phase::Discard:
            if (isBot(actor_)) {
                botDue_ = now + botDelay();
                askOutside(actor_, now);
            } else {
                deadline_ = now + options_.actionLimit;
            }
            break;
        case Phase::Calls: {
            bool bots = false, humans = false;
            for (int s = 0; s < 4; ++s) {
                if (!claims_[static_cast<std::size_t>(s)].waiting) continue;
                (isBot(s) ? bots : humans) = true;
            }
            // When bots and people both wait on a call, both timers run. Bots answer at botDue_
            // while people keep their full limit.
            if (bots) botDue_ = now + botDelay();
            if (humans) deadline_ = now + options_.actionLimit;
            for (int s = 0; s < 4; ++s)
                if (isBot(s) && claims_[static_cast<std::size_t>(s)].waiting) askOutside(s, now);
            break;
        }
        case Phase::HandOver:
            // If a person holds a seat, they get nextHandLimit to continue while botDue_ lets the
            // bots act. With only bots, the pause is zero unless someone watches or pacing is
            // forced.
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

// Returns the earliest moment anything falls due: the human deadline, the bot time, or the
// deadline of an outside seat still unanswered. It is empty when nothing is pending.
std::optional<Millis> TableGame::nextWake() const {
    std::optional<Millis> wake;
    auto consider = [&wake](std::optional<Millis> at) {
        if (at && (!wake || *at < *wake)) wake = at;
    };
    consider(deadline_);
    consider(botDue_);
    for (const Asked& a : asked_)
        if (a.asked && !a.answer) consider(a.deadline);
    return wake;
}

// Handles one due event per pass and starts again, because each event may arm new timers that are
// already due, such as bots with zero delay. It returns once nothing is due. Outside time-outs go
// first, then bots, then the human deadline.
void TableGame::advance(Millis now) {
    for (int guard = 0; guard < kLoopGuard; ++guard) {
        if (outsideTimedOut(now)) continue;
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
            // A person out of time discards the draw tile, or the hand's last tile when there is
            // no draw.
            const int tile = st.drawTile ? st.drawTile : st.hand.back();
            log("time out: automatic discard for seat " + std::to_string(actor_));
            discard(actor_, tile, false, now);
            return;
        }
        case Phase::Calls: {
            // An outside seat keeps its own time, which is never shorter than a person's.
            bool outsideWaits = false;
            for (int s = 0; s < 4; ++s) {
                Claim& c = claims_[static_cast<std::size_t>(s)];
                if (!c.waiting) continue;
                // Outside seats keep waiting on their own clock. People still waiting are passed,
                // and the calls resolve only once no outside seat is still open.
                if (asked_[static_cast<std::size_t>(s)].asked) {
                    outsideWaits = true;
                    continue;
                }
                c.waiting = false;
                c.response = Response::Pass;
            }
            if (!outsideWaits) resolveCalls(now);
            return;
        }
        case Phase::HandOver:
            // Marking every seat ready lets the next hand start without waiting for the rest.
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
    // Finds the sender's seat first. Setting, next-hand and leave requests are handled at any
    // time; only play requests are checked against the serial, so a switch sent late still
    // applies.
    const int s = seatOf(r.userId);
    auto ignore = [&](const char* why) {
        log("request " + std::to_string(r.type) + " of user " + std::to_string(r.userId) +
            " ignored: " + why);
    };
    if (s < 0) return ignore("not seated");
    // A player back at the table watches their bot until the hand is over; they may still leave.
    if (isBot(s) && r.type != kLeaveGameRequest) return ignore("a bot plays the seat");
    const bool serialOk = r.serial == serial_;
    Seat& st = seat(s);
    switch (r.type) {
        case kHandReport:
        case kLeaveTableRequest:
        case kLeaveTableTimeoutRequest:
            return;
        case kNakiSettingRequest:
            // The call switch is echoed only to its own seat, while the watch switch is told only
            // to watchers.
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
            // Accepted only between hands and once per seat, so a repeat sends no second notice.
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
    // Every request below must answer the current decision, which nextSerial numbered.
    if (!serialOk) return ignore("stale serial");
    switch (r.type) {
        case kDiscardRequest:
            if (phase_ != Phase::Discard || s != actor_) return ignore("not this seat's turn");
            st.nakiOff = r.setting == 1;  // every discard repeats the no-calls switch
            if (!submitDiscard(s, r.tile, r.riichiPos > 0, now)) ignore("tile not held");
            return;
        case kKanRequestConcealed:
        case kKanRequestAdded: {
            // A concealed or added kan needs the seat's own turn with a drawn tile, fewer than
            // four kans at the table, and a live tile left for the replacement draw.
            if (phase_ != Phase::Discard || s != actor_ || st.drawTile == 0 || kansTotal() >= 4 ||
                wall_.liveLeft() <= 0)
                return ignore("no kan now");
            const CallOptions o = optionsFor(s, st.drawTile, s);
            // kanOptions lists added kans with kAddedKanOffset on the tile code, so the request's
            // tile is shifted the same way before the search.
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
            // The server's own valuation decides whether a declared win stands; the client's
            // count of it (the request's kind and figures) is only its view.
            if (phase_ == Phase::Discard && s == actor_ && st.drawTile != 0) {
                win(s, true, now);
                return;
            }
            // A win on another seat's tile needs this seat's claim still waiting with a win among
            // its options.
            if (phase_ == Phase::Calls && claims_[static_cast<std::size_t>(s)].waiting &&
                claims_[static_cast<std::size_t>(s)].options.callOptions[kOptionWin]) {
                Claim& c = claims_[static_cast<std::size_t>(s)];
                c.waiting = false;
                // If the server's valuation rejects the claimed win, the seat is charged a chombo
                // and handling stops there. A valid win is stored as ron and settled with the
                // other claims once none is waiting.
                if (!valueOf(s, callTile_, callFrom_).valid()) {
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
                // A chi request must name one of chiOptions. The chosen entry is kept in c.tile.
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
                // An open kan needs the first kan option to equal the called tile plus
                // kOpenKanOffset, and fewer than four kans at the table.
                if (!c.options.callOptions[kOptionKan] || r.tile != callTile_ ||
                    c.options.kanOptions[0] != callTile_ + kOpenKanOffset || kansTotal() >= 4)
                    return ignore("kan not possible");
                resp = Response::Kan;
            }
            // A pass request leaves resp at Pass. Whichever answer comes in last resolves the
            // calls.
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

void TableGame::leaveGame(int32_t userId, Millis now) {
    const int s = seatOf(userId);
    // Only a seated player of a running game can leave. endGame is told which seat left.
    if (s < 0 || !running()) return;
    log("seat " + std::to_string(s) + " left the game");
    endGame(s, now);
}

void TableGame::seatToBot(int32_t userId, Millis now) {
    const int s = seatOf(userId);
    if (s < 0) return;
    SeatPlayer& p = players_[static_cast<std::size_t>(s)];
    // Only a person's seat becomes held: replaced marks a seat whose player may come back, and
    // back stays false until they return. Arming again resets the timers for the seat's new
    // player.
    if (!p.bot) p.replaced = true;
    p.bot = true;
    p.back = false;
    if (running()) arm(now);
}

bool TableGame::seatReturns(int32_t userId) {
    const int s = seatOf(userId);
    // Only a held seat in a running game can be returned to. The bot keeps playing; back only
    // marks the player as present until giveSeatsBack. Watchers hear about the watch switch only
    // if it was on, and the player gets a snapshot of the table.
    if (s < 0 || !running()) return false;
    SeatPlayer& p = players_[static_cast<std::size_t>(s)];
    if (!p.replaced) return false;
    p.back = true;
    log("seat " + std::to_string(s) + " is back");
    // A client that starts again has both switches off.
    Seat& st = seat(s);
    st.nakiOff = false;
    if (st.watchOff) {
        st.watchOff = false;
        const Frame f = watchSettingNoticeFrame(userId, table_, 0);
        for (int32_t w : watchers_)
            sink_.deliver(w, false, f);
    }
    sink_.deliver(userId, false, snapshotFor(s));
    return true;
}

void TableGame::giveSeatsBack() {
    for (SeatPlayer& p : players_) {
        // Gives back only seats that are both held and returned. A held seat whose player has not
        // come back stays with the bot.
        if (!p.replaced || !p.back) continue;
        p.bot = false;
        p.replaced = false;
        p.back = false;
    }
}

}  // namespace quillor::engine
