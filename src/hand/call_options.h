#pragma once
// Which calls the own player may make on the tile now in play, the own waits, and furiten.

#include <array>

#include "hand/tiles.h"

namespace quillor {

// The acting player and the tile in play.
struct TurnFacts {
    int tile = 0;
    int seat = 0;  // absolute seat 0-3
};

// Facts from the table records that the call checks read.
struct CallContext {
    TurnFacts turn;
    int mySeatNo = 1;    // 1-4
    int tableMode = 1;   // 1 seated, 2 watcher
    int tableState = 1;  // 4 = watching
    bool tableCallsAllowed = true;
    int wallDrawn = 0;
    PaiList hand;          // own concealed tiles without the tile in play; trailing 0 slots allowed
    bool inReach = false;  // own riichi
    std::array<int, 4> reachPos{};  // by seat: 1-based river place of the riichi tile, 0 = none
    int ponCount = 0;               // own pons
    std::array<int, 4> ponTile{};
    PaiList river;            // own discards; a claimed discard is stored plus 100
    PaiList afterReachTiles;  // discards passed after the own riichi, ending with the tile in play
    bool tenpaiFlag = false;  // own waits after the last own discard
    std::array<int, 13> tenpaiWaits{};

    int mySeat() const { return mySeatNo - 1; }
    bool ownTurn() const { return turn.seat == mySeat(); }
};

inline constexpr int kOptionChi = 0;
inline constexpr int kOptionPon = 1;
inline constexpr int kOptionKan = 2;
inline constexpr int kOptionWin = 3;
inline constexpr int kOpenKanOffset = 100;
inline constexpr int kAddedKanOffset = 200;

// The options offered for the last tile in play. Each list is valid when its flag is set.
struct CallOptions {
    std::array<bool, 7> callOptions{};  // 0 chi, 1 pon, 2 kan, 3 win
    std::array<int, 3> chiOptions{};    // per variant, the lowest tile of the run; 0 = impossible
    std::array<std::array<int, 3>, 2> chiPair{};  // [own tile 0-1][variant]
    std::array<int, 4> kanOptions{};  // t concealed kan, t + 100 open kan, t + 200 added kan
    int kanOptionCount = 0;
    PaiList myHand;  // own concealed tiles without the tile in play
    int myHandCount = 0;
    PaiList myHandPlus;  // myHand with the tile in play, on the own turn
};

struct TenpaiResult {
    std::array<int, 13> tenpaiWaits{};
    bool tenpaiFlag = false;
};

// Recomputes the options in place; a watcher's options are left untouched.
void findCallOptions(const CallContext& ctx, CallOptions& out);
CallOptions findCallOptions(const CallContext& ctx);
// The waits of the own 13 tiles after a discard (ascending, zero-padded).
TenpaiResult updateTenpai(const PaiList& afterDiscardHand);
// Whether a ron on the tile in play is barred; never on the own turn.
bool isFuriten(const CallContext& ctx);

}  // namespace quillor
