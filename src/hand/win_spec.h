#pragma once
// A winning hand described the way a person states it (tiles, melds, flags), turned into the
// facts the scoring reads. The own player sits at seat 0; seats are then screen positions:
// 0 self, 1 right (next in turn), 2 opposite, 3 left.

#include <array>
#include <string>
#include <vector>

#include "hand/yaku.h"

namespace quillor {

enum class MeldKind { Chi, Pon, Ankan, Minkan, Kakan };

struct MeldSpec {
    MeldKind kind = MeldKind::Chi;
    PaiList tiles;
    int from = 3;  // position the claimed tile came from; 0 for a concealed kan
};

struct WinSpec {
    PaiList concealed;  // tiles before the winning tile
    std::vector<MeldSpec> melds;
    int winTile = 0;
    bool tsumo = false;
    int ronFrom = 3;
    int seatWind = 0;  // own seat wind, 0 East (dealer)
    int roundWind = 0;
    bool riichi = false;
    bool doubleRiichi = false;
    bool ippatsu = false;
    bool firstTurn = false;  // the win is the own first action
    bool lastTile = false;   // the live wall is used up
    bool rinshan = false;    // tsumo on the replacement tile of an own kan
    PaiList dora;            // indicators
    PaiList ura;
    int honba = 0;
    int sticks = 0;
    bool discarderRiichiTile = false;  // the ron is on the discarder's riichi declaration tile
    PaiList river;                     // own discards
    PaiList afterRiichi;               // tiles passed after the own riichi
    std::array<int, 4> scores{25000, 25000, 25000, 25000};
};

// Empty when the meld's tiles and source are possible; otherwise the reason they are not.
std::string checkMeldSpec(const MeldSpec& meld);
// Empty when the description is a possible win; otherwise the reason it is not.
std::string checkWinSpec(const WinSpec& spec);
// Only for a spec that checkWinSpec accepts.
WinContext toWinContext(const WinSpec& spec);

}  // namespace quillor
