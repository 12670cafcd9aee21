// The end of a hand (a win, a chombo or a drawn hand), what it pays, and the end of the game.

#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/rating.h"

namespace quillor::engine {
namespace {

constexpr int kEndScore = 30000;

}  // namespace

// An invalid win is settled as a chombo by the claiming seat. A valid one takes its new scores
// from valueOf; the dealer keeps the seat with honba raised by one, otherwise honba returns to 0.
void TableGame::win(int s, bool tsumo, Millis now) {
    const int tile = tsumo ? seat(s).drawTile : callTile_;
    const int turnSeat = tsumo ? s : callFrom_;
    const WinContext ctx = contextFor(s, tile, turnSeat);
    const OfficialWin r = valueOf(s, tile, turnSeat);
    if (!r.valid()) {
        chombo(s, ctx, now);
        return;
    }
    HandOutcome out;
    out.resultKind = r.resultKind;
    out.seat = s;
    out.fromSeat = tsumo ? -1 : callFrom_;
    out.win = r;
    out.context = ctx;
    out.facts = factsFor(s, turnSeat);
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

// payChombo starts from the current scores held in out.win and leaves the settled scores and
// changes there, which then become score_.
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

// Only an exhaustive draw (kind 3) pays: 3000 is split among tenpai seats and taken evenly from
// the rest. One tenpai gets +3000 and the others -1000 each; two gets +1500 and -1500; three gets
// +1000 and -3000; none or all four pay nothing. The dealer keeps the seat only if tenpai there,
// and always on the other kinds.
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
        // Only result kinds 0 and 1 count as a win; a chombo or a drawn hand breaks every run.
        const bool won = s == out.seat && (out.resultKind == 0 || out.resultKind == 1);
        st.trailingWins = won ? st.trailingWins + 1 : 0;
        st.bestRun = std::max(st.bestRun, st.trailingWins);
        if (!won) st.wonEveryHand = false;
        // While wonEveryHand stays set, leadingWins follows the current run.
        if (st.wonEveryHand) st.leadingWins = st.trailingWins;
    }
    const int top = *std::max_element(score_.begin(), score_.end());
    const int low = *std::min_element(score_.begin(), score_.end());
    // A negative score ends the game at once. When the dealership returns to seat 0, the East
    // round goes on to South only if nobody has 30000, and the end of South always ends it; within
    // South the game ends as soon as anyone reaches 30000. East ending with a top of 28000 moves
    // to South, with 31000 it ends.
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
    // One ura indicator for each dora indicator: index 0 plus one per kan.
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
    // Rating changes go into the frame only at game end; endGame then works them out again for the
    // outcome and the players.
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
    asked_ = {};  // what was asked is moot now
    if (over) {
        endGame(-1, now);
        return;
    }
    // Dealer, honba and round move on only while the game goes on.
    dealer_ = nextDealer;
    honba_ = nextHonba;
    roundWind_ = nextRound;
    // Players who are back play from this result on: the next hand waits for them as for anyone.
    giveSeatsBack();
    phase_ = Phase::HandOver;
    // Cleared so startNextHandIfReady waits for all four seats to confirm.
    for (int s = 0; s < 4; ++s)
        seat(s).ready = false;
    arm(now);
}

// leaverSeat is -1 for a game that ended normally. The new ratings are written back to players_,
// the timers are dropped, and the sink hears the outcome last, after the phase is GameOver.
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
    asked_ = {};
    sink_.gameOver(g);
}

}  // namespace quillor::engine
