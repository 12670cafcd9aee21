/*
 * Small helpers on tile lists and dora. Every list helper except sortPais returns a new list and
 * leaves its input untouched.
 */
#include "hand/tiles.h"

#include <algorithm>

namespace quillor {

PaiList& sortPais(PaiList& list) {
    // A stable sort: equal codes are indistinguishable anyway, so any ascending order is the same.
    std::sort(list.begin(), list.end());
    return list;
}

// Example: with two 5s in the list this gives true for minCount 0, 1 and 2, and false for 3.
bool countPai(const PaiList& list, int code, int minCount) {
    const auto n = std::count(list.begin(), list.end(), code);
    return minCount == 0 ? n > 0 : n >= minCount;
}

bool hasPai(const PaiList& list, int code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

PaiList removePai(const PaiList& list, int code) {
    PaiList out = list;
    auto it = std::find(out.begin(), out.end(), code);
    if (it != out.end()) out.erase(it);
    return out;
}

PaiList insertPai(const PaiList& list, int code) {
    PaiList out;
    out.reserve(list.size() + 1);
    // Inserting before the first element not smaller keeps an ascending list ascending, and an
    // equal code lands before its duplicates.
    auto it = std::find_if(list.begin(), list.end(), [code](int t) { return t >= code; });
    out.insert(out.end(), list.begin(), it);
    out.push_back(code);
    out.insert(out.end(), it, list.end());
    return out;
}

int doraOf(int indicator) {
    if (!isPai(indicator)) return 0;
    // Suits wrap from 9 to 1: indicator 19 names 11, and 5 names 6.
    if (indicator < 30) return indicator % 10 == 9 ? indicator - 8 : indicator + 1;
    // Winds step 31, 33, 35, 37 and back to 31, and dragons 41, 43, 45 and back to 41, hence the
    // +2 for all the other honours.
    if (indicator == 37) return 31;
    if (indicator == 45) return 41;
    return indicator + 2;
}

PaiList doraList(const PaiList& indicators) {
    PaiList out;
    out.reserve(indicators.size());
    for (int t : indicators)
        out.push_back(doraOf(t));
    return out;
}

}  // namespace quillor
