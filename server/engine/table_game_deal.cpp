// The start of a game and of each hand, and the draw that follows a discard nobody claimed.

#include "server/engine/table_game.h"

#include <algorithm>

namespace quillor::engine {
namespace {

// The four codes treated as winds by the four-same-wind check in afterDiscardPassed.
bool isWind(int tile) {
    return tile == 31 || tile == 33 || tile == 35 || tile == 37;
}

}  // namespace

// Each seat is wiped fully here, while startHand keeps two flags across hands; the dealer starts
// at seat 0 and every score at 25000.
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
    giveSeatsBack();
    for (Seat& st : seats_) {
        // nakiOff and watchOff carry over from hand to hand; all other seat state starts fresh.
        const bool nakiOff = st.nakiOff, watchOff = st.watchOff;
        st = Seat{};
        st.nakiOff = nakiOff;
        st.watchOff = watchOff;
    }
    // A wall already set in scriptedWall_ takes precedence; otherwise options_.walls is indexed by
    // handNo_ before it is raised, so the first hand uses walls[0]. reset() makes each scripted
    // wall serve one hand only.
    if (!scriptedWall_ && handNo_ < static_cast<int>(options_.walls.size()))
        scriptedWall_ = options_.walls[static_cast<std::size_t>(handNo_)];
    if (scriptedWall_) {
        wall_.setTiles(*scriptedWall_);
        scriptedWall_.reset();
    } else {
        wall_.shuffle(random_);
    }
    // Thirteen tiles to each seat from the dealer on, 52 in all, matching the layout that
    // Wall::setTiles expects; the dealer then holds the next tile as its draw.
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
    discards_ = 0;
    // Raised after the wall is chosen, so the hand number reported below starts at 1.
    ++handNo_;
    for (SeatStats& s : stats_)
        ++s.hands;

    DealtHand dealt;
    dealt.table = table_;
    dealt.hand = handNo_;
    dealt.dealer = dealer_;
    dealt.roundWind = roundWind_;
    dealt.honba = honba_;
    dealt.sticks = sticks_;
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
    // Every seat's 13 tiles go out in the frame, and the dealer's fourteenth goes as
    // firstDrawTile.
    broadcast(gameStartFrame(f));

    phase_ = Phase::Discard;
    actor_ = dealer_;
    arm(now);
}

// Starts a hand only from Phase::HandOver and only once all four seats are ready; finishHand
// clears ready.
void TableGame::startNextHandIfReady(Millis now) {
    if (phase_ != Phase::HandOver) return;
    if (std::all_of(seats_.begin(), seats_.end(), [](const Seat& st) { return st.ready; }))
        startHand(now);
}

// Abortive draws are checked in a fixed order (four riichi, four same winds, a pending four-kan
// abort, then an empty live wall); if none applies, the seat after the discarder draws.
void TableGame::afterDiscardPassed(Millis now) {
    int riichiCount = 0;
    for (const Seat& st : seats_)
        riichiCount += st.inReach;
    if (riichiCount == 4) return drawnHand(7, now);
    // Checked once, when the fourth first-round discard arrives; a call or kan clears firstRound_
    // earlier. Discards 31, 31, 31, 31 end the hand, while 31, 31, 33, 31 play on.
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

// Draws without checking for an empty wall: afterDiscardPassed has already tested liveLeft.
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

}  // namespace quillor::engine
