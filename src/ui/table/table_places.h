#pragma once
// Where the tiles of hands and rivers go in the playing area, in twips. Pure functions of the
// layout, so that the drawing code and anything that reads the screen back agree.

#include "ui/table/table_layout.h"

namespace quillor::layout {

// Where river tile i of a position goes, and whether it lies sideways.
struct RiverPlace {
    int x, y;
    bool sideways;
};

// `reachIndex` is the river index of the riichi declaration tile, or -1.
RiverPlace riverPlace(int p, int i, int reachIndex);

// Slot k of a position's hand row; slot 13 is the drawn tile, one gap beyond the `handCount`
// tiles of the hand. A hidden Right hand sits 150 twips further out.
Point handPlace(int p, int k, int handCount, bool hidden);

}  // namespace quillor::layout
