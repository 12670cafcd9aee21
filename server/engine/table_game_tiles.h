#pragma once
// Small helpers over a seat's tiles that several parts of TableGame share.

#include <algorithm>
#include <cstddef>

#include "hand/tiles.h"

namespace quillor::engine {

// A river tile without the mark of a claim (a claimed tile has 100 added).
inline int unmarked(int riverTile) {
    return riverTile > 100 ? riverTile - 100 : riverTile;
}

inline void insertSorted(PaiList& hand, int tile) {
    hand.insert(std::upper_bound(hand.begin(), hand.end(), tile), tile);
}

// Calls add(tile, copies) for what a seat shows: its river (tiles claimed by a call are counted
// in the caller's meld instead) and its melds.
template <class SeatT, class Add>
void forEachShownTile(const SeatT& st, Add add) {
    for (int t : st.river)
        if (t < 100) add(t, 1);
    for (int i = 0; i < st.chiCount; ++i)
        for (int k = 0; k < 3; ++k)
            add(st.chiLow[static_cast<std::size_t>(i)] + k, 1);
    for (int i = 0; i < st.ponCount; ++i)
        add(st.ponTile[static_cast<std::size_t>(i)], 3);
    for (int i = 0; i < st.kanCount; ++i)
        add(st.kanTile[static_cast<std::size_t>(i)], 4);
}

}  // namespace quillor::engine
