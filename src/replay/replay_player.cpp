/*
 * Plays a parsed log back on the game table: each event is written into the client's game records
 * and passed to the same table handlers that live game messages reach. A Position names a hand and
 * a step within it, and a hand equal to the hand count means the final standings. A move of one
 * step forward applies that single event. Any other move replays the target hand from its first
 * step, with quiet called around the rebuild.
 */
#include "replay/replay_player.h"

#include <algorithm>

#include "game/model.h"
#include "game/table.h"
#include "shell/client.h"

namespace quillor::replay {
namespace {

// Lets std::visit take one lambda for each event type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// An empty list becomes a single 0 entry, so the records never hold an empty indicator list.
std::vector<int16_t> atLeastOne(const std::vector<int16_t>& list) {
    return list.empty() ? std::vector<int16_t>(1) : list;
}

}  // namespace

ReplayPlayer::ReplayPlayer(Client& client, GameTable& table, ReplayLog log)
    : client_(client), table_(table), log_(std::move(log)) {}

bool ReplayPlayer::atStandings() const {
    return started_ && at_.hand == static_cast<int>(log_.hands.size());
}

int ReplayPlayer::steps(int hand) const {
    if (hand < 0 || hand >= static_cast<int>(log_.hands.size())) return 0;
    return static_cast<int>(log_.hands[static_cast<std::size_t>(hand)].events.size());
}

// Null before the first move, at the standings, or when the hand's red-five list does not match
// its events one for one.
const RedFives* ReplayPlayer::redFives() const {
    if (!started_ || atStandings()) return nullptr;
    const ReplayHand& hand = log_.hands[static_cast<std::size_t>(at_.hand)];
    if (hand.red.size() != hand.events.size()) return nullptr;
    return &hand.red[static_cast<std::size_t>(at_.step)];
}

// The standings when the log has an end; otherwise the last step of the last hand.
ReplayPlayer::Position ReplayPlayer::lastPosition() const {
    const int hands = static_cast<int>(log_.hands.size());
    if (log_.end) return {hands, 0};
    return {hands - 1, std::max(steps(hands - 1) - 1, 0)};
}

void ReplayPlayer::apply(const Event& event) {
    GameRecords& g = client_.game;
    // A seat outside the table gives id 0; ids are turned back into numbers from the strings the
    // deal stored.
    const auto idOf = [&g](int seat) {
        return seat >= 0 && seat < kSeats ? idNumber(g.userIdOf[seat]) : 0;
    };
    std::visit(Overloaded{
                   [&](const Deal& d) {
                       // Records and table are reset before the deal's values go in, and
                       // onGameStart runs only after all of them are set.
                       resetTableRecords(g);
                       table_.onResetTable();
                       g.tableNo = d.table;
                       g.honba = static_cast<int16_t>(d.honba);
                       g.reachSticks = static_cast<int16_t>(d.sticks);
                       g.doraCount = 1;
                       g.doraInd.assign(1, static_cast<int16_t>(d.doraIndicator));
                       g.uraInd.assign(1, static_cast<int16_t>(d.uraIndicator));
                       g.dealerSeat = static_cast<int16_t>(d.dealer);
                       g.firstDrawTile = static_cast<int16_t>(d.firstDraw);
                       const Session& s = client_.session;
                       for (int seat = 0; seat < kSeats; ++seat) {
                           const LogPlayer& p = d.players[seat];
                           g.userIdOf[seat] = std::to_string(p.userId);
                           g.userNameOf[seat] = p.name;
                           g.ratePt[seat] = p.rating;
                           g.headNo[seat] = normaliseHead(p.head, s.characterCount, s.rejectHead);
                           g.score[seat] = d.scores[seat];
                           g.hand[seat] = d.hands[seat];
                       }
                       g.roundWind = static_cast<int16_t>(d.roundWind);
                       g.tableState = 4;
                       g.watchHandHidden.fill(0);
                       table_.onGameStart();
                   },
                   [&](const Draw& d) {
                       g.gameEvent.userId = idOf(d.seat);
                       g.gameEvent.tile = static_cast<int16_t>(d.tile);
                       g.wallDrawn = static_cast<int16_t>(d.wallDrawn);
                       table_.onDraw();
                   },
                   [&](const Discard& d) {
                       g.gameEvent.userId = idOf(d.seat);
                       g.gameEvent.tile = static_cast<int16_t>(d.tile);
                       // reachFlag carries the river position on a riichi discard and is 0
                       // otherwise.
                       g.gameEvent.reachFlag = static_cast<int16_t>(d.riichi ? d.riverPos : 0);
                       table_.onDiscard();
                   },
                   [&](const Call& c) {
                       g.gameEvent.userId = idOf(c.seat);
                       g.gameEvent.tile = static_cast<int16_t>(c.tile);
                       // Every call kind except kMeldChi goes to onPon.
                       if (c.kind == kMeldChi)
                           table_.onChi();
                       else
                           table_.onPon();
                   },
                   [&](const Kan& k) {
                       GameEvent& e = g.gameEvent;
                       e.userId = idOf(k.seat);
                       e.tile = static_cast<int16_t>(k.tile);
                       e.kanDraw = static_cast<int16_t>(k.replacement);
                       e.newDora = static_cast<int16_t>(k.newDora);
                       e.newUraDora = static_cast<int16_t>(k.newUra);
                       e.eventKind = static_cast<int16_t>(k.kind);
                       table_.onKan();
                   },
                   [&](const Result& r) {
                       g.gameEvent.userId = idOf(r.seat);
                       g.roundWind = static_cast<int16_t>(r.roundWind);
                       g.myWind = static_cast<int16_t>(r.winnerWind);
                       g.resultKind = static_cast<int16_t>(r.kind);
                       g.doraInd = atLeastOne(r.dora);
                       g.uraInd = atLeastOne(r.ura);
                       g.turn.tile = static_cast<int16_t>(r.winTile);
                       g.gameOverFlag = r.gameOver ? 1 : 0;
                       g.yakuList = r.yakuList;
                       g.yakuCount = static_cast<int16_t>(r.yakuList.size());
                       g.resultHan = static_cast<int16_t>(r.han);
                       g.resultFu = static_cast<int16_t>(r.fu);
                       g.rateChange = r.rateChange;
                       g.ratePt = r.ratePt;
                       g.scoreChange = r.scoreChange;
                       g.score = r.score;
                       table_.onRoundResult();
                       table_.showResultNow();
                   },
                   [&](const GameEnd& e) {
                       g.rateChange = e.rateChange;
                       g.ratePt = e.ratePt;
                       g.leaverSeat = static_cast<int16_t>(e.leaverSeat);
                       table_.onPointsNotice();
                       table_.showFinalStandings();
                   },
               },
               event);
}

// The step past the last hand applies the end, if the log has one; step 0 of a hand also sets
// handNo.
void ReplayPlayer::applyStep(Position at) {
    if (at.hand == static_cast<int>(log_.hands.size())) {
        if (log_.end) apply(*log_.end);
        return;
    }
    if (at.step == 0) client_.game.handNo = static_cast<int16_t>(at.hand);
    apply(log_.hands[static_cast<std::size_t>(at.hand)].events[static_cast<std::size_t>(at.step)]);
}

void ReplayPlayer::goTo(Position to) {
    const int hands = static_cast<int>(log_.hands.size());
    if (hands == 0) return;
    // Targets are clamped: a negative hand goes to the start, a hand past the last goes to
    // lastPosition, and the step is brought into the hand's range.
    if (to.hand < 0) to = {};
    if (to.hand >= hands)
        to = lastPosition();
    else
        to.step = std::clamp(to.step, 0, steps(to.hand) - 1);

    // Only the next step of the same hand, or step 0 of the next hand from the last step of the
    // current one, counts as one step forward. The second case includes the move from the last
    // step to the standings.
    const bool oneForward =
        started_ && ((to.hand == at_.hand && to.step == at_.step + 1) ||
                     (to.hand == at_.hand + 1 && to.step == 0 && at_.step + 1 == steps(at_.hand)));
    if (oneForward) {
        at_ = to;
        applyStep(to);
        return;
    }
    if (quiet) quiet(true);
    // Otherwise the target hand is replayed from step 0 up to the target step, and earlier hands
    // are not replayed. For the standings, the whole last hand is replayed and then the end is
    // applied.
    const bool standings = to.hand == hands;
    const int hand = standings ? hands - 1 : to.hand;
    const int last = standings ? steps(hand) - 1 : to.step;
    for (int step = 0; step <= last; ++step)
        applyStep({hand, step});
    if (standings) applyStep(to);
    at_ = to;
    started_ = true;
    if (quiet) quiet(false);
}

// The first call starts at hand 0, step 0; the call returns false once the player is at
// lastPosition.
bool ReplayPlayer::next() {
    if (log_.hands.empty()) return false;
    if (!started_) {
        goTo({});
        return true;
    }
    if (at_ == lastPosition()) return false;
    if (at_.step + 1 < steps(at_.hand))
        goTo({at_.hand, at_.step + 1});
    else
        goTo({at_.hand + 1, 0});
    return true;
}

bool ReplayPlayer::previous() {
    // From step 0 the player goes to the previous hand's last step, so from the standings {n, 0}
    // it goes to the last step of hand n - 1.
    if (!started_ || at_ == Position{}) return false;
    if (at_.step > 0)
        goTo({at_.hand, at_.step - 1});
    else
        goTo({at_.hand - 1, steps(at_.hand - 1) - 1});
    return true;
}

bool ReplayPlayer::nextHand() {
    // The standings count as a next hand only when the log has an end.
    if (!started_ || at_.hand + 1 > lastPosition().hand) return false;
    goTo({at_.hand + 1, 0});
    return true;
}

bool ReplayPlayer::previousHand() {
    if (!started_) return false;
    // Mid-hand it goes back to the start of the current hand. At step 0 or at the standings it
    // goes to the start of the previous hand, for example from standings {5, 0} to {4, 0}.
    const int hand = at_.step > 0 && !atStandings() ? at_.hand : at_.hand - 1;
    if (hand < 0) return false;
    goTo({hand, 0});
    return true;
}

void ReplayPlayer::first() {
    goTo({});
}

void ReplayPlayer::last() {
    goTo(lastPosition());
}

// The seat is clamped into range. Clearing started_ makes goTo rebuild the current position in
// full with the new seat.
void ReplayPlayer::setViewSeat(int seat) {
    client_.game.watchSeat = static_cast<int16_t>(std::clamp(seat, 0, kSeats - 1));
    if (!started_) return;
    const Position at = at_;
    started_ = false;
    goTo(at);
}

int ReplayPlayer::viewSeat() const {
    return client_.game.watchSeat;
}

}  // namespace quillor::replay
