/*
 * Maps a seat p (0 to 3) and a tile index to twip coordinates from that seat's riverOrigin or
 * handOrigin. Rows run right for seat 0, up for 1, left for 2 and down for 3. Later river rows
 * step one tileH outward.
 */
#include "ui/table/table_places.h"

namespace quillor::layout {

RiverPlace riverPlace(int p, int i, int reachIndex) {
    // The third row does not wrap: the 19th and later discards continue it.
    const int row = i < 18 ? i / 9 : 2;
    // k is the slot in the row and keeps counting past 9 in the third row, so i = 27 gives row 2
    // and k 9.
    const int k = i < 18 ? i % 9 : i - 18;
    const int reachRow = reachIndex < 0 ? -1 : (reachIndex < 18 ? reachIndex / 9 : 2);
    const bool sideways = i == reachIndex;
    const bool sidewaysEarlier = reachRow == row && reachIndex < i;
    const bool sidewaysHereOrEarlier = reachRow == row && reachIndex <= i;
    // One earlier sideways tile in the row swaps one tileW for a tileH. For example, reachIndex 3
    // and i 5 give a = 4*tileW + tileH.
    const int a = sidewaysEarlier ? (k - 1) * tileW + tileH : k * tileW;
    // b also counts the tile's own turn. Seats 1 and 2 use it because their rows run toward
    // smaller coordinates.
    const int b = sidewaysHereOrEarlier ? (k - 1) * tileW + tileH : k * tileW;
    const Point r = riverOrigin[p];
    switch (p) {
        case 0:
            // Only seats 0 and 1 shift a sideways tile 90 twips across the row.
            return {r.x + a, r.y + row * tileH + (sideways ? 90 : 0), sideways};
        case 1:
            return {r.x + row * tileH + (sideways ? 90 : 0), r.y - b, sideways};
        case 2:
            return {r.x - b, r.y - row * tileH, sideways};
        default:
            return {r.x - row * tileH, r.y + a, sideways};
    }
}

Point handPlace(int p, int k, int handCount, bool hidden) {
    // With handCount 10, the drawn tile lands at 10*tileW + 150.
    const int along = k == 13 ? handCount * tileW + 150 : k * tileW;
    const Point o = handOrigin[p];
    switch (p) {
        case 0:
            return {o.x + along, o.y};
        case 1:
            return {o.x + (hidden ? 150 : 0), o.y - along};
        case 2:
            return {o.x - along, o.y};
        default:
            return {o.x, o.y + along};
    }
}

}  // namespace quillor::layout
