#pragma once
// The groups of one completed reading and the tests on them that both valuations of a win share.

#include <algorithm>
#include <array>

#include "hand/decompose.h"

namespace quillor::reading {

// The non-empty rows of a column.
struct Shape {
    std::array<int, 4> runs{};
    int runCount = 0;
    std::array<int, 4> sets{};
    int setCount = 0;
    int pair = 0;
};

inline Shape shapeOf(const DecompColumn& col) {
    Shape s;
    for (int r = kRowRun; r < kRowRun + 4; ++r)
        if (col[r]) s.runs[s.runCount++] = col[r];
    for (int r = kRowTriplet; r < kRowTriplet + 4; ++r)
        if (col[r]) s.sets[s.setCount++] = col[r];
    s.pair = col[kRowPair];
    return s;
}

inline bool hasRun(const Shape& s, int start) {
    return std::find(s.runs.begin(), s.runs.begin() + s.runCount, start) !=
           s.runs.begin() + s.runCount;
}
inline bool hasSet(const Shape& s, int tile) {
    return std::find(s.sets.begin(), s.sets.begin() + s.setCount, tile) !=
           s.sets.begin() + s.setCount;
}
inline int countSets(const Shape& s, bool (*pred)(int)) {
    return static_cast<int>(std::count_if(s.sets.begin(), s.sets.begin() + s.setCount, pred));
}

inline bool isWind(int t) {
    return t == 31 || t == 33 || t == 35 || t == 37;
}
inline bool isDragon(int t) {
    return t == 41 || t == 43 || t == 45;
}
// A run that holds a terminal: it starts at 1 or 7 of a suit.
inline bool isOutsideRun(int start) {
    return start < 30 && (start % 10 == 1 || start % 10 == 7);
}

// Three runs x, x + 10, x + 20.
inline bool hasMixedRuns(const Shape& s) {
    if (s.runCount < 3) return false;
    for (int i = 0; i < s.runCount; ++i)
        if (hasRun(s, s.runs[i] + 10) && hasRun(s, s.runs[i] + 20)) return true;
    return false;
}

// 1-4-7 runs of one suit.
inline bool hasStraight(const Shape& s) {
    if (s.runCount < 3) return false;
    for (int b : {1, 11, 21})
        if (hasRun(s, b) && hasRun(s, b + 3) && hasRun(s, b + 6)) return true;
    return false;
}

// Three triplets of one number in the three suits.
inline bool hasMixedTriplets(const Shape& s) {
    for (int i = 0; i < s.setCount; ++i) {
        const int x = s.sets[i];
        if (x < 10 && hasSet(s, x + 10) && hasSet(s, x + 20)) return true;
    }
    return false;
}

inline bool setsAndPair(const Shape& s, bool (*pred)(int)) {
    for (int i = 0; i < s.setCount; ++i)
        if (!pred(s.sets[i])) return false;
    return pred(s.pair);
}

inline bool allSimplesShape(const Shape& s) {
    for (int i = 0; i < s.runCount; ++i)
        if (isOutsideRun(s.runs[i])) return false;
    for (int i = 0; i < s.setCount; ++i)
        if (isYaochu(s.sets[i])) return false;
    return !isYaochu(s.pair);
}

inline bool outsideShape(const Shape& s) {
    for (int i = 0; i < s.runCount; ++i)
        if (!isOutsideRun(s.runs[i])) return false;
    return setsAndPair(s, isYaochu);
}

}  // namespace quillor::reading
