/*
 * Rebuilds one seat's BotView from the mjai events it is sent, so that our bots can be asked from
 * that view alone. apply() routes each event to startHand(), draw(), discard(), open() or the kan
 * steps. These keep the view, the wall count and the per-hand facts (kans_, myActions_,
 * afterReach_, ippatsu_) in step and set decision_. turnOffer() and callOffer() turn that state
 * into what the rules allow by building a WinContext in contextFor() and valuing it as the server
 * values a win. An event it cannot read throws std::invalid_argument with the event attached.
 */
#include "server/engine/mjai/seat_state.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "hand/official_win.h"
#include "hand/scoring.h"
#include "server/engine/mjai/tiles.h"

namespace quillor::engine::mjai {
namespace {

using nlohmann::json;

[[noreturn]] void unreadable(const json& e, const std::string& why) {
    // The event is dumped with the replace handler, so invalid UTF-8 cannot raise a different
    // exception here.
    throw std::invalid_argument(why + ": " +
                                e.dump(-1, ' ', false, json::error_handler_t::replace));
}

int number(const json& e, const char* field, int low, int high) {
    const auto it = e.find(field);
    if (it == e.end() || !it->is_number_integer()) unreadable(e, std::string("no ") + field);
    // Read as 64 bits and checked before narrowing, so a huge number is refused rather than
    // wrapped.
    const auto v = it->get<int64_t>();
    if (v < low || v > high) unreadable(e, std::string(field) + " out of range");
    return static_cast<int>(v);
}

int actorOf(const json& e, const char* field = "actor") {
    return number(e, field, 0, 3);
}

int tileOf(const json& e, const json& value) {
    // A non-string value, or any name that tileCode maps to 0, is refused.
    const int code = value.is_string() ? tileCode(value.get<std::string>()) : 0;
    if (!code) unreadable(e, "not a tile");
    return code;
}

int tileField(const json& e, const char* field) {
    const auto it = e.find(field);
    if (it == e.end()) unreadable(e, std::string("no ") + field);
    return tileOf(e, *it);
}

PaiList tileList(const json& e, const char* field) {
    const auto it = e.find(field);
    if (it == e.end() || !it->is_array()) unreadable(e, std::string("no ") + field);
    PaiList tiles;
    for (const json& t : *it)
        tiles.push_back(tileOf(e, t));
    return tiles;
}

void insertSorted(PaiList& hand, int tile) {
    // upper_bound keeps the hand sorted, placing a duplicate after its equals.
    hand.insert(std::upper_bound(hand.begin(), hand.end(), tile), tile);
}

int windIndex(const std::string& wind) {
    static constexpr std::array<const char*, 4> kWinds = {"E", "S", "W", "N"};
    for (int i = 0; i < 4; ++i)
        if (wind == kWinds[static_cast<std::size_t>(i)]) return i;
    return -1;
}

}  // namespace

SeatState::SeatState(int seat) : seat_(seat) {
    view_.seat = seat;
}

void SeatState::apply(const json& e) {
    if (!e.is_object() || !e.contains("type") || !e["type"].is_string())
        unreadable(e, "not an event");
    const std::string type = e["type"].get<std::string>();
    if (type == "start_game") {
        // An id, when given, replaces the seat fixed at construction.
        if (e.contains("id")) seat_ = actorOf(e, "id");
        view_ = bots::BotView{};
        view_.seat = seat_;
        decision_ = Decision::None;
        gameOver_ = false;
    } else if (type == "start_kyoku") {
        startHand(e);
    } else if (type == "tsumo") {
        const int actor = actorOf(e);
        // Other seats' pai is never read, so their draws pass as 0.
        draw(actor, actor == seat_ ? tileField(e, "pai") : 0);
    } else if (type == "dahai") {
        const auto t = e.find("tsumogiri");
        discard(actorOf(e), tileField(e, "pai"), t != e.end() && t->is_boolean() && t->get<bool>());
    } else if (type == "reach") {
        // Only noted here; discard() takes the flag with that seat's next discard.
        reachDeclared_[static_cast<std::size_t>(actorOf(e))] = true;
    } else if (type == "chi" || type == "pon" || type == "daiminkan") {
        const bots::MeldKind kind = type == "chi"   ? bots::MeldKind::Chi
                                    : type == "pon" ? bots::MeldKind::Pon
                                                    : bots::MeldKind::Kan;
        open(actorOf(e), kind, tileField(e, "pai"), actorOf(e, "target"), tileList(e, "consumed"));
    } else if (type == "ankan") {
        const int actor = actorOf(e);
        const PaiList tiles = tileList(e, "consumed");
        // The meld is built from four copies of the first tile, so the count is checked first.
        if (tiles.size() != 4) unreadable(e, "an ankan of other than four tiles");
        view_.seats[static_cast<std::size_t>(actor)].melds.push_back(
            {bots::MeldKind::ConcealedKan, PaiList(4, tiles[0]), tiles[0], -1});
        if (actor == seat_) {
            takeFromHand(tiles[0], 4);
            myActions_.push_back(3);
        }
        kanMade(actor);
    } else if (type == "kakan") {
        const int actor = actorOf(e);
        const int tile = tileField(e, "pai");
        auto& melds = view_.seats[static_cast<std::size_t>(actor)].melds;
        const auto pon = std::find_if(melds.begin(), melds.end(), [&](const bots::Meld& m) {
            return m.kind == bots::MeldKind::Pon && m.taken == tile;
        });
        if (pon == melds.end()) unreadable(e, "a kakan without its pon");
        const int from = pon->from;
        // The pon is removed and the kan appended, keeping the seat the pon was called from.
        melds.erase(pon);
        melds.push_back({bots::MeldKind::AddedKan, PaiList(4, tile), tile, from});
        if (actor == seat_) {
            takeFromHand(tile, 1);
            myActions_.push_back(3);
        }
        kanMade(actor);
        // Another seat's added kan is asked about as a call, for robbing it; this must come after
        // kanMade(), which clears decision_.
        if (actor != seat_) {
            decision_ = Decision::Call;
            callTile_ = tile;
            callFrom_ = actor;
            addedKan_ = true;
        }
    } else if (type == "dora") {
        view_.doraIndicators.push_back(tileField(e, "dora_marker"));
    } else if (type == "hora" || type == "ryukyoku" || type == "end_kyoku") {
        // A hand's end clears any open decision, so nothing is asked until the next draw or
        // discard.
        decision_ = Decision::None;
    } else if (type == "end_game") {
        decision_ = Decision::None;
        gameOver_ = true;
    }
    // reach_accepted changes nothing: the table counts a riichi from its discard on, as the
    // view of our own bots does. Other types (none, a server's own additions) are passed over.
}

void SeatState::startHand(const json& e) {
    view_ = bots::BotView{};
    view_.seat = seat_;
    view_.dealer = actorOf(e, "oya");
    const auto bakaze = e.find("bakaze");
    view_.roundWind =
        bakaze != e.end() && bakaze->is_string() ? windIndex(bakaze->get<std::string>()) : -1;
    if (view_.roundWind < 0) unreadable(e, "no bakaze");
    view_.honba = number(e, "honba", 0, 1000);
    view_.sticks = number(e, "kyotaku", 0, 1000);
    // A hand starts with 70 tiles counted in the live wall; draws and kans count it down.
    view_.tilesLeft = 70;
    view_.doraIndicators = {tileField(e, "dora_marker")};
    const auto scores = e.find("scores");
    if (scores == e.end() || !scores->is_array() || scores->size() != 4) unreadable(e, "no scores");
    for (std::size_t s = 0; s < 4; ++s) {
        if (!(*scores)[s].is_number_integer()) unreadable(e, "a score that is not a number");
        view_.seats[s].score = (*scores)[s].get<int32_t>();
    }
    const auto tehais = e.find("tehais");
    if (tehais == e.end() || !tehais->is_array() || tehais->size() != 4) unreadable(e, "no tehais");
    // Only the seat's own hand is read, so the other seats' hidden tiles are never checked.
    for (const json& t : (*tehais)[static_cast<std::size_t>(seat_)])
        view_.hand.push_back(tileOf(e, t));
    if (view_.hand.size() != 13) unreadable(e, "an own hand of other than 13 tiles");
    std::sort(view_.hand.begin(), view_.hand.end());
    decision_ = Decision::None;
    kans_ = 0;
    replacementFor_ = -1;
    reachDeclared_ = {};
    myActions_.clear();
    afterReach_.clear();
    ippatsu_ = false;
}

// Example: with 60 tiles left, a kan makes 59 and its replacement draw leaves it at 59; the
// exchange clears replacementFor_ on any draw, so only the next draw is spared.
void SeatState::draw(int actor, int tile) {
    // A kan has already taken the tile its replacement stands for from the live wall.
    if (std::exchange(replacementFor_, -1) != actor) --view_.tilesLeft;
    if (actor == seat_) {
        view_.drawn = tile;
        insertSorted(view_.hand, tile);
        // The seat's own draw asks it for a turn; any other draw closes a pending call question.
        decision_ = Decision::Turn;
    } else {
        decision_ = Decision::None;
    }
}

void SeatState::discard(int actor, int tile, bool tsumogiri) {
    bots::SeatView& who = view_.seats[static_cast<std::size_t>(actor)];
    // The reach flag is used up by this discard, so the seat's next discard is not marked
    // declared.
    const bool declared = std::exchange(reachDeclared_[static_cast<std::size_t>(actor)], false);
    who.river.push_back({tile, tsumogiri, declared, false, view_.discardsSoFar()});
    if (actor == seat_) {
        const auto it = std::find(view_.hand.begin(), view_.hand.end(), tile);
        if (it == view_.hand.end())
            throw std::invalid_argument("a discard of " + tileName(tile) +
                                        ", which the seat does not hold");
        view_.hand.erase(it);
        view_.drawn = 0;
        // A seat already in riichi loses its ippatsu chance with its next discard.
        if (who.riichi) ippatsu_ = false;
        myActions_.push_back(declared ? 5 : 7);
        decision_ = Decision::None;
    } else {
        // afterReach_ gathers other seats' discards made after the seat's own riichi.
        if (view_.self().riichi) afterReach_.push_back(tile);
        // Each discard by another seat opens a call question, even when no call will be offered.
        decision_ = Decision::Call;
        callTile_ = tile;
        callFrom_ = actor;
        addedKan_ = false;
    }
    if (declared) {
        // The table counts the riichi from its discard on: a win on this very tile gives the
        // stick back, as the hand's result then says.
        who.riichi = true;
        // Example: 25000 drops to 24000 and sticks rises by one when the declared tile is
        // discarded.
        who.score -= 1000;
        ++view_.sticks;
        if (actor == seat_) ippatsu_ = true;
    }
}

void SeatState::open(int actor, bots::MeldKind kind, int tile, int target,
                     const PaiList& consumed) {
    bots::SeatView& from = view_.seats[static_cast<std::size_t>(target)];
    // The target's last discard is the claimed tile, so it is marked called.
    if (!from.river.empty()) from.river.back().called = true;
    PaiList tiles = consumed;
    tiles.push_back(tile);
    std::sort(tiles.begin(), tiles.end());
    view_.seats[static_cast<std::size_t>(actor)].melds.push_back({kind, tiles, tile, target});
    // Any call, by whichever seat, ends the seat's ippatsu chance.
    ippatsu_ = false;
    if (actor == seat_) {
        for (int t : consumed)
            takeFromHand(t, 1);
        myActions_.push_back(kind == bots::MeldKind::Chi ? 1 : kind == bots::MeldKind::Pon ? 2 : 3);
    }
    if (kind == bots::MeldKind::Kan) {
        kanMade(actor);
    } else {
        // After a chi or pon the caller discards without drawing, so the seat's own call opens a
        // turn.
        decision_ = actor == seat_ ? Decision::Turn : Decision::None;
    }
}

void SeatState::kanMade(int actor) {
    ++kans_;
    // The wall count drops here, and draw() skips the replacement draw's own decrement.
    --view_.tilesLeft;
    replacementFor_ = actor;
    ippatsu_ = false;
    decision_ = Decision::None;
}

void SeatState::takeFromHand(int tile, int copies) {
    for (int i = 0; i < copies; ++i) {
        const auto it = std::find(view_.hand.begin(), view_.hand.end(), tile);
        if (it == view_.hand.end())
            throw std::invalid_argument("a meld of " + tileName(tile) +
                                        ", which the seat does not hold");
        view_.hand.erase(it);
    }
    // Cleared because the drawn tile may now be gone from the hand, and contextFor() erases drawn
    // from it.
    view_.drawn = 0;
}

WinContext SeatState::contextFor(int tile, int turnSeat, bool chankan) const {
    const bots::SeatView& own = view_.self();
    WinContext c;
    c.turn = {tile, turnSeat};
    // The seat number is one-based here.
    c.mySeatNo = seat_ + 1;
    c.tableMode = 1;
    c.tableState = 1;
    c.tableCallsAllowed = true;
    // Tiles drawn from the live wall so far: with 60 left this gives 10.
    c.wallDrawn = 70 - view_.tilesLeft;
    c.hand = view_.hand;
    // The tile being tested is in c.turn, so the drawn tile comes out of the hand; on a call
    // question drawn is 0 and the hand stays whole.
    if (view_.drawn) c.hand.erase(std::find(c.hand.begin(), c.hand.end(), view_.drawn));
    c.inReach = own.riichi;
    for (int o = 0; o < 4; ++o) {
        const auto& river = view_.seats[static_cast<std::size_t>(o)].river;
        const auto i = static_cast<std::size_t>(o);
        c.riverCount[i] = static_cast<int>(river.size());
        for (std::size_t k = 0; k < river.size(); ++k)
            if (river[k].riichi) c.reachPos[i] = static_cast<int>(k) + 1;
        c.seatWind[i] = view_.windOf(o) + 1;
    }
    for (const bots::RiverTile& r : own.river)
        c.river.push_back(r.called ? r.tile + 100 : r.tile);
    c.afterReachTiles = afterReach_;
    // Waits are found for the hand without the tested tile.
    const TenpaiResult waits = updateTenpai(c.hand);
    c.tenpaiFlag = waits.tenpaiFlag;
    c.tenpaiWaits = waits.tenpaiWaits;
    c.myWind = view_.windOf(seat_);
    c.roundWind = view_.roundWind;
    c.honba = view_.honba;
    c.reachSticks = view_.sticks;
    c.meldCount = static_cast<int>(own.melds.size());
    // The meld lists the rules read, in the order the melds were made.
    for (const bots::Meld& m : own.melds) {
        switch (m.kind) {
            case bots::MeldKind::Chi: {
                const auto i = static_cast<std::size_t>(c.chiCount++);
                c.chiLow[i] = m.tiles.front();
                c.meldFrom[i][0] = m.from;
                break;
            }
            case bots::MeldKind::Pon: {
                const auto i = static_cast<std::size_t>(c.ponCount++);
                c.ponTile[i] = m.taken;
                c.meldFrom[i][1] = m.from;
                break;
            }
            default: {
                const auto i = static_cast<std::size_t>(c.kanCount++);
                c.kanTile[i] = m.taken;
                const bool concealed = m.kind == bots::MeldKind::ConcealedKan;
                // A concealed kan is recorded as coming from the seat itself.
                c.meldFrom[i][2] = concealed ? seat_ : m.from;
                (concealed ? c.myAnkanCount : c.myMinkanCount) += 1;
                break;
            }
        }
    }
    c.myActions = myActions_;
    c.ippatsuChance = ippatsu_;
    // Robbing a kan applies only to another seat's added kan.
    c.chankan = chankan && turnSeat != seat_;
    c.doraInd = view_.doraIndicators;
    for (int o = 0; o < 4; ++o)
        c.score[static_cast<std::size_t>(o)] = view_.seats[static_cast<std::size_t>(o)].score;
    return c;
}

bool SeatState::wins(const WinContext& c, bool robbedKan) const {
    // Valued as the server values a win, by the common rules (mjai tells no rule options).
    TableFacts facts;
    // A meld by any seat, concealed kans included, counts as a call before.
    facts.anyCallBefore = std::any_of(view_.seats.begin(), view_.seats.end(),
                                      [](const bots::SeatView& v) { return !v.melds.empty(); });
    facts.robbedKan = robbedKan;
    return valueWin(c, RuleOptions{}, facts).valid();
}

bots::TurnOffer SeatState::turnOffer() const {
    bots::TurnOffer offer;
    const bots::SeatView& own = view_.self();
    if (view_.drawn) {
        const WinContext c = contextFor(view_.drawn, seat_, false);
        offer.mayTsumo = wins(c, false);
        // Kan choices are offered only while fewer than four kans have been made and the wall is
        // not empty.
        if (kans_ < 4 && view_.tilesLeft > 0) {
            offer.kans = bots::kanChoices(findCallOptions(static_cast<const CallContext&>(c)));
        }
    }
    // Only concealed kans keep a hand closed for riichi.
    const bool open = std::any_of(own.melds.begin(), own.melds.end(), [](const bots::Meld& m) {
        return m.kind != bots::MeldKind::ConcealedKan;
    });
    // Example: a closed seat with 1000 points and 4 tiles left may riichi; with 999 points or 3
    // tiles left it may not.
    offer.mayRiichi = !open && !own.riichi && own.score >= 1000 && view_.tilesLeft >= 4;
    return offer;
}

bots::CallOffer SeatState::callOffer() const {
    bots::CallOffer offer;
    offer.tile = callTile_;
    offer.from = callFrom_;
    offer.addedKan = addedKan_;
    // The tile and its source are filled even when no call is pending, but nothing is offered
    // then.
    if (decision_ != Decision::Call) return offer;
    const WinContext c = contextFor(callTile_, callFrom_, addedKan_);
    CallOptions o = findCallOptions(static_cast<const CallContext&>(c));
    auto& f = o.callOptions;
    // On an added kan only a ron, robbing the kan, can be offered.
    if (addedKan_) f[kOptionChi] = f[kOptionPon] = f[kOptionKan] = false;
    if (kans_ >= 4) f[kOptionKan] = false;
    offer.mayRon = f[kOptionWin] && wins(c, addedKan_);
    offer.mayPon = f[kOptionPon];
    // A kan is offered only when the first kan option is the called tile plus kOpenKanOffset.
    offer.mayKan = f[kOptionKan] && o.kanOptions[0] == callTile_ + kOpenKanOffset;
    if (f[kOptionChi])
        for (int low : o.chiOptions)
            if (low != 0) offer.chiLows.push_back(low);
    return offer;
}

}  // namespace quillor::engine::mjai
