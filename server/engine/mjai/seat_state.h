#pragma once
// The table as one seat knows it from the mjai events it is told: the view our bots decide
// from, rebuilt event by event, and the choices the rules leave the seat, worked out as the
// table works them out. From the same events it equals what the table shows its own bot.

#include <array>
#include <nlohmann/json.hpp>

#include "hand/yaku.h"
#include "server/engine/bots/seat_brain.h"

namespace quillor::engine::mjai {

class SeatState {
  public:
    enum class Decision { None, Turn, Call };

    explicit SeatState(int seat = 0);

    // One event. Throws std::invalid_argument for an event it cannot read or that does not fit
    // the table (a discard of a tile the seat does not hold); passes over types it does not know.
    void apply(const nlohmann::json& event);

    int seat() const { return seat_; }
    // What the last events ask of the seat: its turn (after its draw or call), or a call or win
    // on another seat's discard or added kan.
    Decision decision() const { return decision_; }
    // The seat has declared riichi and not yet discarded its tile.
    bool riichiDeclared() const { return reachDeclared_[static_cast<std::size_t>(seat_)]; }
    bool gameOver() const { return gameOver_; }

    const bots::BotView& view() const { return view_; }
    bots::TurnOffer turnOffer() const;
    bots::CallOffer callOffer() const;

  private:
    void startHand(const nlohmann::json& e);
    void draw(int actor, int tile);
    void discard(int actor, int tile, bool tsumogiri);
    void open(int actor, bots::MeldKind kind, int tile, int target, const PaiList& consumed);
    void kanMade(int actor);
    void takeFromHand(int tile, int copies);
    WinContext contextFor(int tile, int turnSeat, bool chankan) const;
    bool wins(const WinContext& c, bool robbedKan) const;

    int seat_;
    bots::BotView view_;
    Decision decision_ = Decision::None;
    bool gameOver_ = false;
    int kans_ = 0;
    int replacementFor_ = -1;  // the seat whose next draw is a kan's replacement tile
    std::array<bool, 4> reachDeclared_{};
    // Own facts the view leaves out and the rules read.
    PaiList myActions_;   // 7 discard, 5 riichi discard, 1 chi, 2 pon, 3 kan
    PaiList afterReach_;  // others' discards since the own riichi
    bool ippatsu_ = false;
    // The tile the seat may call or win on.
    int callTile_ = 0;
    int callFrom_ = 0;
    bool addedKan_ = false;
};

}  // namespace quillor::engine::mjai
