#include "hand/decompose.h"

#include <algorithm>
#include <cstdint>

namespace quillor {
namespace {

// Counts per tile code, with room for x + 2 beyond the last code so run tests need no bounds check.
using Counts = std::array<std::uint8_t, kPaiIndexMax + 3>;

constexpr int kMaxTiles = 14;

// Builds the counts; false for a list that is too long or holds a value that is no tile.
bool toCounts(const PaiList& tiles, Counts& c, int& total) {
    c.fill(0);
    total = static_cast<int>(tiles.size());
    if (total > kMaxTiles) return false;
    for (int t : tiles) {
        if (!isPai(t)) return false;
        ++c[t];
    }
    return true;
}

// Greedy run split: the lowest tile must start a run when only runs remain. Adds the run starts
// to the reading, when one is given.
bool allRuns(Counts c, Reading* reading) {
    for (int x = 31; x <= kPaiIndexMax; x += 2)
        if (c[x]) return false;
    for (int x = 1; x <= 29; ++x) {
        const int n = c[x];
        if (n == 0) continue;
        if (c[x + 1] < n || c[x + 2] < n) return false;
        c[x + 1] -= n;
        c[x + 2] -= n;
        if (reading)
            for (int i = 0; i < n && reading->runCount < 4; ++i)
                reading->runs[reading->runCount++] = x;
    }
    return true;
}

// The kinds that can be the pair, as far as tile counts go: once the pair is out, every suit
// must hold a multiple of three tiles and every honour kind none or three. So exactly one suit
// or honour kind is short by two, and only its kinds are candidates. False when none can be.
bool pairRange(const Counts& c, int& lo, int& hi) {
    int groups = 0;
    for (int base = 1; base <= 21; base += 10) {
        int n = 0;
        for (int x = base; x < base + 9; ++x)
            n += c[x];
        if (n % 3 == 1) return false;
        if (n % 3 == 2) {
            lo = base, hi = base + 8;
            ++groups;
        }
    }
    for (int x = 31; x <= kPaiIndexMax; x += 2) {
        if (c[x] % 3 == 1) return false;
        if (c[x] % 3 == 2) {
            lo = hi = x;
            ++groups;
        }
    }
    return groups == 1;
}

// Whether the counts split into sets. At the lowest tile of a suit a triplet can always be
// taken first (three equal runs are three triplets), and what remains there must start runs.
bool allSets(const Counts& c) {
    for (int base = 1; base <= 21; base += 10) {
        std::array<int, 11> a{};
        for (int i = 0; i < 9; ++i)
            a[i] = c[base + i];
        for (int i = 0; i < 9; ++i) {
            int n = a[i];
            if (n >= 3) n -= 3;
            if (n == 0) continue;
            if (a[i + 1] < n || a[i + 2] < n) return false;
            a[i + 1] -= n;
            a[i + 2] -= n;
        }
    }
    for (int x = 31; x <= kPaiIndexMax; x += 2)
        if (c[x] != 0 && c[x] != 3) return false;
    return true;
}

bool anySetsReading(Counts& c, int total) {
    int lo = 0, hi = 0;
    if (total % 3 != 2 || !pairRange(c, lo, hi)) return false;
    for (int p = lo; p <= hi; ++p) {
        if (c[p] < 2) continue;
        c[p] -= 2;
        const bool ok = allSets(c);
        c[p] += 2;
        if (ok) return true;
    }
    return false;
}

// Subsets of the triplet kinds T0..Tn-1 as bit masks, in the order they are tried.
struct SubsetOrder {
    int size;
    std::array<std::uint8_t, 8> masks;
};
constexpr std::array<SubsetOrder, 5> kSubsetOrder = {{
    {1, {0}},
    {2, {0, 0b1}},
    {4, {0, 0b11, 0b01, 0b10}},
    {8, {0, 0b111, 0b001, 0b010, 0b100, 0b110, 0b101, 0b011}},
    {6, {0, 0b1111, 0b0001, 0b0010, 0b0100, 0b1000}},
}};

// Records every sets-and-pair reading (or only tests for one when `out` is null).
bool decomposeSets(Counts& c, int total, std::vector<Reading>* out) {
    bool found = false;
    if (total == 2) {
        for (int x = 1; x <= kPaiIndexMax; ++x)
            if (c[x] == 2) {
                if (out) {
                    Reading r;
                    r.pair = x;
                    out->push_back(r);
                }
                return true;
            }
        return false;
    }
    int lo = 0, hi = 0;
    if (!pairRange(c, lo, hi)) return false;
    for (int p = lo; p <= hi; ++p) {
        if (c[p] < 2) continue;
        c[p] -= 2;
        std::array<int, 4> kinds{};
        int n = 0;
        for (int x = 1; x <= kPaiIndexMax && n < 4; ++x)
            if (c[x] >= 3) kinds[n++] = x;
        const SubsetOrder& order = kSubsetOrder[n];
        for (int s = 0; s < order.size; ++s) {
            const int mask = order.masks[s];
            Counts rest = c;
            Reading r;
            r.pair = p;
            for (int i = 0; i < n; ++i)
                if (mask & (1 << i)) {
                    rest[kinds[i]] -= 3;
                    r.triplets[r.tripletCount++] = kinds[i];
                }
            // With nothing left the reading simply has no runs.
            if (allRuns(rest, out ? &r : nullptr)) {
                found = true;
                if (!out) {
                    c[p] += 2;
                    return true;
                }
                out->push_back(r);
            }
        }
        c[p] += 2;
    }
    return found;
}

// Seven distinct pairs; four of a kind is not two pairs.
bool isSevenPairs(const Counts& c, int total) {
    if (total != 14) return false;
    for (int x = 1; x <= kPaiIndexMax; ++x)
        if (c[x] != 0 && c[x] != 2) return false;
    return true;
}

// The thirteen terminal and honour kinds, one of them twice.
bool isThirteenOrphans(const Counts& c, int total) {
    if (total != 14) return false;
    int sum = 0;
    for (int t : yaochuList) {
        if (c[t] == 0 || c[t] > 2) return false;
        sum += c[t];
    }
    return sum == 14;
}

int judgeCounts(Counts& c, int total, std::vector<Reading>* out) {
    if (out ? decomposeSets(c, total, out) : anySetsReading(c, total)) return kShapeSets;
    if (isSevenPairs(c, total)) return kShapeSevenPairs;
    if (isThirteenOrphans(c, total)) return kShapeThirteenOrphans;
    return kShapeNone;
}

}  // namespace

bool judgeHand(const PaiList& tiles, HandJudgement& into, bool clear) {
    if (clear) into.decompList.clear();
    into.handShape = kShapeNone;
    Counts c;
    int total = 0;
    if (!toCounts(tiles, c, total)) return false;
    into.handShape = judgeCounts(c, total, &into.decompList);
    return into.complete();
}

HandJudgement judgeHand(const PaiList& tiles) {
    HandJudgement j;
    judgeHand(tiles, j, true);
    return j;
}

bool isCompleteHand(const PaiList& tiles) {
    Counts c;
    int total = 0;
    if (!toCounts(tiles, c, total)) return false;
    return judgeCounts(c, total, nullptr) != kShapeNone;
}

PaiList findWaits(const PaiList& tiles) {
    PaiList waits;
    Counts c;
    int total = 0;
    if (!toCounts(tiles, c, total) || total + 1 > kMaxTiles) return waits;
    // Only a kind that is held, next to a held tile, or a terminal or honour (thirteen orphans)
    // can complete the hand; the rest are skipped without changing the answer.
    std::array<bool, kPaiIndexMax + 3> near{};
    for (int x = 1; x <= kPaiIndexMax; ++x) {
        if (!c[x]) continue;
        for (int d = -2; d <= 2; ++d)
            if (x + d >= 1) near[x + d] = true;
    }
    if (total == 13)
        for (int t : yaochuList)
            near[t] = true;
    for (int t : allKinds) {
        if (!near[t]) continue;
        ++c[t];
        if (judgeCounts(c, total + 1, nullptr) != kShapeNone) waits.push_back(t);
        --c[t];
    }
    return waits;
}

std::vector<DecompColumn> splitDecompositions(const std::vector<Reading>& decompList) {
    std::vector<DecompColumn> table;
    table.reserve(decompList.size());
    for (const Reading& r : decompList) {
        DecompColumn col{};
        for (int i = 0; i < r.runCount; ++i)
            col[kRowRun + i] = r.runs[i];
        for (int i = 0; i < r.tripletCount; ++i)
            col[kRowTriplet + i] = r.triplets[i];
        col[kRowPair] = r.pair;
        table.push_back(col);
    }
    return table;
}

namespace {
// Appends the extra tiles after the non-zero rows of a four-row block, then sorts the block's
// non-zero entries ascending from its first row.
void mergeRows(DecompColumn& col, int first, const int* extra, int extraCount) {
    std::array<int, 8> v{};
    int n = 0;
    for (int r = first; r < first + 4; ++r)
        if (col[r]) v[n++] = col[r];
    for (int i = 0; i < extraCount && n < 8; ++i)
        if (extra[i]) v[n++] = extra[i];
    for (int i = 1; i < n; ++i)  // insertion sort: at most eight entries
        for (int k = i; k > 0 && v[k - 1] > v[k]; --k)
            std::swap(v[k - 1], v[k]);
    for (int r = 0; r < 4; ++r)
        col[first + r] = r < n ? v[r] : 0;
}
}  // namespace

void completeDecomposition(DecompColumn& column, const MeldFacts& melds) {
    mergeRows(column, kRowRun, melds.chiLow.data(), std::clamp(melds.chiCount, 0, 4));
    std::array<int, 8> sets{};
    int n = 0;
    for (int i = 0; i < std::clamp(melds.ponCount, 0, 4); ++i)
        sets[n++] = melds.ponTile[i];
    for (int i = 0; i < std::clamp(melds.kanCount, 0, 4); ++i)
        sets[n++] = melds.kanTile[i];
    mergeRows(column, kRowTriplet, sets.data(), n);
}

}  // namespace quillor
