/*
 * Translates the engine's table events into one seat's mjai stream and batches them into lines.
 * Events wait in events_ until takeLine() dumps them as one JSON array. push() first releases what
 * is held back, so a reach_accepted (with its stick taken off scores_) and an added kan's
 * replacement draw land before the next event. scores_ is the base that the deltas of hora and
 * ryukyoku are measured from, and lastDraw_ decides each discard's tsumogiri flag.
 */
#include "server/engine/mjai/seat_events.h"

#include <algorithm>

#include "server/engine/mjai/tiles.h"

namespace quillor::engine::mjai {
namespace {

using Event = nlohmann::ordered_json;

const char* windName(int wind) {
    static constexpr std::array<const char*, 4> kWinds = {"E", "S", "W", "N"};
    // Masked with & 3, so any wind value picks one of the four names.
    return kWinds[static_cast<std::size_t>(wind & 3)];
}

// Hidden tiles reach here as 0, as dealt() and drew() pass them.
Event names(const PaiList& tiles) {
    Event list = Event::array();
    for (int t : tiles)
        list.push_back(tileName(t));
    return list;
}

// The meld's tiles without one copy of the claimed tile.
PaiList consumed(const CallMade& call) {
    PaiList rest = call.tiles;
    std::sort(rest.begin(), rest.end());
    // Sorting first keeps consumed in order; only one copy of the claimed tile goes, so an added
    // kan's four tiles leave three.
    if (auto it = std::find(rest.begin(), rest.end(), call.tile); it != rest.end()) rest.erase(it);
    return rest;
}

// Gimite's names for how a hand ends without a win.
const char* drawReason(int resultKind) {
    // Any result kind not listed here is told as fanpai.
    switch (resultKind) {
        case 2:
            return "chombo";
        case 4:
            return "sukaikan";
        case 7:
            return "suchareach";
        case 8:
            return "sufonrenta";
        default:
            return "fanpai";
    }
}

}  // namespace

SeatEvents::SeatEvents(int seat, const std::array<std::string, 4>& playerNames) : seat_(seat) {
    Event start = {{"type", "start_game"}, {"id", seat}};
    start["names"] = Event::array();
    for (const std::string& n : playerNames)
        start["names"].push_back(n);
    start["kyoku_first"] = 4;
    start["aka_flag"] = false;
    push(std::move(start));
}

void SeatEvents::push(Event event) {
    flushPending();
    // A line carrying start_game or start_kyoku is flagged in takeLine() as one that starts.
    if (event["type"] == "start_game" || event["type"] == "start_kyoku") starts_ = true;
    events_.push_back(std::move(event));
}

void SeatEvents::flushPending() {
    if (acceptPending_ >= 0) {
        // The stick is paid when the riichi stands, as a program counts it.
        scores_[static_cast<std::size_t>(acceptPending_)] -= 1000;
        events_.push_back({{"type", "reach_accepted"}, {"actor", acceptPending_}});
        acceptPending_ = -1;
    }
    if (deferredDraw_) {
        events_.push_back(std::move(*deferredDraw_));
        deferredDraw_.reset();
    }
}

void SeatEvents::dealt(const DealtHand& d) {
    Event tehais = Event::array();
    for (int s = 0; s < 4; ++s)
        tehais.push_back(s == seat_ ? names(d.hands[static_cast<std::size_t>(s)])
                                    : names(PaiList(13, 0)));
    push({{"type", "start_kyoku"},
          {"bakaze", windName(d.roundWind)},
          {"dora_marker", tileName(d.doraIndicator)},
          {"kyoku", d.dealer + 1},
          {"honba", d.honba},
          {"kyotaku", d.sticks},
          {"oya", d.dealer},
          {"scores", d.scores},
          {"tehais", std::move(tehais)}});
    // The deal's scores are the base for this hand's deltas.
    scores_ = d.scores;
    lastDraw_ = {};
    handRunning_ = true;
    ownReachTold_ = false;
    afterAddedKan_ = false;
}

void SeatEvents::drew(int seat, int tile) {
    // The real tile is kept even for other seats, since only its name is hidden; the tsumogiri
    // flag needs it.
    lastDraw_[static_cast<std::size_t>(seat)] = tile;
    Event draw = {{"type", "tsumo"}, {"actor", seat}, {"pai", tileName(seat == seat_ ? tile : 0)}};
    // After an added kan, the replacement draw is held back: a pending acceptance goes out first,
    // and the draw waits for takeLine() or the next event.
    if (std::exchange(afterAddedKan_, false)) {
        flushPending();
        deferredDraw_ = std::move(draw);
        return;
    }
    push(std::move(draw));
}

void SeatEvents::discarded(int seat, int tile, bool riichi) {
    auto& drawn = lastDraw_[static_cast<std::size_t>(seat)];
    // A seat whose reach was already sent by ownReach() gets no second reach event.
    if (riichi && !(seat == seat_ && ownReachTold_)) push({{"type", "reach"}, {"actor", seat}});
    push({{"type", "dahai"},
          {"actor", seat},
          {"pai", tileName(tile)},
          {"tsumogiri", drawn != 0 && drawn == tile}});
    drawn = 0;
    if (seat == seat_) ownReachTold_ = false;
    // The acceptance waits for the next event, so a win on this tile can cancel it in handOver().
    if (riichi) acceptPending_ = seat;
}

void SeatEvents::ownReach() {
    push({{"type", "reach"}, {"actor", seat_}});
    ownReachTold_ = true;
}

void SeatEvents::called(const CallMade& c) {
    // A call clears the seat's drawn tile, so the caller's next discard is not tsumogiri.
    lastDraw_[static_cast<std::size_t>(c.seat)] = 0;
    switch (c.kind) {
        case CallKind::Chi:
        case CallKind::Pon:
        case CallKind::Kan:
            push({{"type", c.kind == CallKind::Chi   ? "chi"
                           : c.kind == CallKind::Pon ? "pon"
                                                     : "daiminkan"},
                  {"actor", c.seat},
                  {"target", c.from},
                  {"pai", tileName(c.tile)},
                  {"consumed", names(consumed(c))}});
            break;
        case CallKind::ConcealedKan:
            push({{"type", "ankan"}, {"actor", c.seat}, {"consumed", names(c.tiles)}});
            break;
        case CallKind::AddedKan:
            push({{"type", "kakan"},
                  {"actor", c.seat},
                  {"pai", tileName(c.tile)},
                  {"consumed", names(consumed(c))}});
            // The replacement draw waits until nobody has won on the added tile.
            afterAddedKan_ = true;
            break;
    }
    // Each kan, whether open, concealed or added, reveals a new dora indicator straight after its
    // event.
    if (c.kind != CallKind::Chi && c.kind != CallKind::Pon)
        push({{"type", "dora"}, {"dora_marker", tileName(c.newDora)}});
}

void SeatEvents::handOver(const HandOutcome& out) {
    if (out.resultKind == 0) {
        // A win on the tile: a riichi declared with it does not stand, an added kan is not
        // completed by its replacement draw.
        acceptPending_ = -1;
        deferredDraw_.reset();
    } else {
        flushPending();  // a riichi stands, and its stick is off the scores the deltas start from
    }
    afterAddedKan_ = false;
    Event deltas = Event::array();
    for (std::size_t s = 0; s < 4; ++s)
        deltas.push_back(out.score[s] - scores_[s]);
    if (out.resultKind == 0 || out.resultKind == 1) {
        Event hora = {{"type", "hora"},
                      {"actor", out.seat},
                      {"target", out.fromSeat < 0 ? out.seat : out.fromSeat},
                      {"pai", tileName(out.winTile)},
                      {"deltas", std::move(deltas)}};
        // Ura markers go out only when the winner's context is in reach.
        if (out.context.inReach) hora["ura_markers"] = names(out.uraInd);
        hora["scores"] = out.score;
        push(std::move(hora));
    } else {
        push({{"type", "ryukyoku"},
              {"reason", drawReason(out.resultKind)},
              {"deltas", std::move(deltas)},
              {"scores", out.score}});
    }
    push({{"type", "end_kyoku"}});
    scores_ = out.score;
    handRunning_ = false;
}

void SeatEvents::gameOver(const GameOutcome& /*outcome*/) {
    // A game left in the middle of a hand ends that hand too.
    if (std::exchange(handRunning_, false)) push({{"type", "end_kyoku"}});
    push({{"type", "end_game"}});
}

Line SeatEvents::takeLine(bool addedKanCall) {
    // The held draw joins this line unless the line asks whether to rob the added kan.
    if (!addedKanCall && deferredDraw_) {
        events_.push_back(std::move(*deferredDraw_));
        deferredDraw_.reset();
    }
    Line line;
    line.starts = std::exchange(starts_, false);
    Event array = Event::array();
    for (Event& e : events_)
        array.push_back(std::move(e));
    events_.clear();
    // The replace handler keeps names with invalid UTF-8 from throwing during the dump.
    line.text = array.dump(-1, ' ', false, Event::error_handler_t::replace);
    return line;
}

}  // namespace quillor::engine::mjai
