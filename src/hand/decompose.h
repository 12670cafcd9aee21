#pragma once
// Complete-hand tests and the readings of a complete hand as runs, triplets and a pair.

#include <array>
#include <vector>

#include "hand/tiles.h"

namespace quillor {

// Hand shapes found by judgeHand.
inline constexpr int kShapeNone = -1;
inline constexpr int kShapeSets = 1;
inline constexpr int kShapeSevenPairs = 2;
inline constexpr int kShapeThirteenOrphans = 3;

// One reading of the concealed tiles: run starts ascending, triplet tiles ascending, the pair.
// At most four sets: a list holds at most 14 tiles.
struct Reading {
    std::array<int, 4> runs{};
    int runCount = 0;
    std::array<int, 4> triplets{};
    int tripletCount = 0;
    int pair = 0;
    bool operator==(const Reading&) const = default;
};

// The result of judgeHand: the shape and, for the sets-and-pair shape, every reading, ordered by
// pair kind ascending and then by the order in which triplet subsets are tried.
struct HandJudgement {
    int handShape = kShapeNone;
    std::vector<Reading> decompList;
    bool complete() const { return handShape != kShapeNone; }
};

// One column of the scoring table: rows 0-3 run starts, 4-7 triplet tiles, 8 the pair; 0 = empty.
using DecompColumn = std::array<int, 9>;
inline constexpr int kRowRun = 0;
inline constexpr int kRowTriplet = 4;
inline constexpr int kRowPair = 8;

// Open melds and kans of the own player, as the game records hold them.
struct MeldFacts {
    int chiCount = 0;
    std::array<int, 4> chiLow{};
    int ponCount = 0;
    std::array<int, 4> ponTile{};
    int kanCount = 0;
    std::array<int, 4> kanTile{};
};

// Whether an ascending list (at most 14 tiles) is complete; clear = false adds the readings to
// those already in `into` (the shape is always replaced).
bool judgeHand(const PaiList& tiles, HandJudgement& into, bool clear = true);
HandJudgement judgeHand(const PaiList& tiles);
// Whether the list is complete in any shape, without collecting readings.
bool isCompleteHand(const PaiList& tiles);
// Every kind that completes an ascending list one tile short, in enumeration order. A kind
// already held four times is not excluded.
PaiList findWaits(const PaiList& tiles);
// The readings laid out as scoring columns, in list order.
std::vector<DecompColumn> splitDecompositions(const std::vector<Reading>& decompList);
// Adds the open melds and kans to a column and sorts its runs and its triplets.
void completeDecomposition(DecompColumn& column, const MeldFacts& melds);

}  // namespace quillor
