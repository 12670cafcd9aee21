/*
 * Checks the hand decomposer in four ways. Fixed cases pin the shape and the exact order of
 * readings that judgeHand gives, and the append behaviour of its clear flag. findWaits is checked
 * on known waits. Seeded random hands are compared with a brute-force splitter (splitSets,
 * allReadings, referenceComplete), which also derives the expected waits by adding each kind in
 * turn. Last, splitDecompositions lays readings out as nine-slot columns, and
 * completeDecomposition merges open melds into one.
 */
#include "hand/decompose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace quillor {
namespace {

// Appends the given runs and triplets in the order passed, so each expected reading matches
// judgeHand's slot order and its counts.
Reading reading(std::vector<int> runs, std::vector<int> triplets, int pair) {
    Reading r;
    for (int x : runs)
        r.runs[r.runCount++] = x;
    for (int x : triplets)
        r.triplets[r.tripletCount++] = x;
    r.pair = pair;
    return r;
}

// One table row: the tiles, the expected handShape, and the readings expected in decompList, in
// the order judgeHand emits them.
struct JudgeCase {
    const char* name;
    PaiList tiles;
    int shape;
    std::vector<Reading> readings;
};

TEST(JudgeHand, ShapesAndReadingsInOrder) {
    // The readings lists are compared index by index, so they fix the search order as well as the
    // set. For 111 222 333 789 55, the all-runs reading comes before the three-triplets reading.
    const std::vector<JudgeCase> cases = {
        {"triple runs or triplets",
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 17, 18, 19, 25, 25},
         kShapeSets,
         {reading({1, 1, 1, 17}, {}, 25), reading({17}, {1, 2, 3}, 25)}},
        {"double double runs is never seven pairs",
         {2, 2, 3, 3, 4, 4, 15, 15, 16, 16, 17, 17, 29, 29},
         kShapeSets,
         {reading({2, 2, 15, 15}, {}, 29)}},
        {"one to seven doubled",
         {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7},
         kShapeSets,
         {reading({2, 2, 5, 5}, {}, 1), reading({1, 1, 5, 5}, {}, 4),
          reading({1, 1, 4, 4}, {}, 7)}},
        {"seven pairs", {1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13}, kShapeSevenPairs, {}},
        {"four of a kind is no two pairs",
         {1, 1, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11},
         kShapeNone,
         {}},
        {"thirteen orphans",
         {1, 9, 11, 19, 21, 29, 31, 31, 33, 35, 37, 41, 43, 45},
         kShapeThirteenOrphans,
         {}},
        {"thirteen orphans doubled last kind",
         {1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45, 45},
         kShapeThirteenOrphans,
         {}},
        {"orphans with a two instead of a one",
         {2, 9, 11, 19, 21, 29, 31, 31, 33, 35, 37, 41, 43, 45},
         kShapeNone,
         {}},
        {"orphans with two pairs",
         {1, 1, 9, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43},
         kShapeNone,
         {}},
        {"bare pair", {45, 45}, kShapeSets, {reading({}, {}, 45)}},
        {"bare non-pair", {43, 45}, kShapeNone, {}},
        {"all triplets", {31, 31, 31, 33, 33, 33, 41, 41}, kShapeSets, {reading({}, {31, 33}, 41)}},
        {"pair taken from a triplet kind", {1, 1, 1, 2, 3}, kShapeSets, {reading({1}, {}, 1)}},
        {"honours never join runs", {31, 33, 35, 41, 41}, kShapeNone, {}},
        {"runs never cross suits", {8, 9, 11, 5, 5}, kShapeNone, {}},
        {"four triplet kinds: all runs, all triplets, then single triplets",
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5},
         kShapeSets,
         {reading({2, 3, 3}, {1}, 2), reading({}, {1, 2, 3, 4}, 5), reading({2, 2, 2}, {1}, 5),
          reading({1, 1, 1}, {4}, 5)}},
    };
    for (const auto& c : cases) {
        HandJudgement j = judgeHand(c.tiles);
        EXPECT_EQ(j.handShape, c.shape) << c.name;
        // complete() and isCompleteHand must both be true for every shape other than kShapeNone,
        // seven pairs and thirteen orphans included.
        EXPECT_EQ(j.complete(), c.shape != kShapeNone) << c.name;
        EXPECT_EQ(isCompleteHand(c.tiles), c.shape != kShapeNone) << c.name;
        ASSERT_EQ(j.decompList.size(), c.readings.size()) << c.name;
        for (size_t i = 0; i < c.readings.size(); ++i)
            EXPECT_EQ(j.decompList[i], c.readings[i]) << c.name << " reading " << i;
    }
}

TEST(JudgeHand, InvalidListsAreNotComplete) {
    // Codes 0, 10 and 46 fall outside the tile ranges, so even a pair of them is rejected.
    EXPECT_FALSE(judgeHand({0, 0}).complete());
    EXPECT_FALSE(judgeHand({10, 10}).complete());
    EXPECT_FALSE(judgeHand({46, 46}).complete());
    EXPECT_FALSE(judgeHand({}).complete());
    // Seventeen copies of one kind is rejected for its length and its count alike.
    EXPECT_FALSE(judgeHand(PaiList(17, 1)).complete());
    // A 0 in the list yields no waits rather than waits for the other tiles.
    EXPECT_TRUE(findWaits({0, 1, 2}).empty());
}

TEST(JudgeHand, WithoutClearingReadingsAccumulate) {
    HandJudgement j;
    EXPECT_TRUE(judgeHand({45, 45}, j, true));
    // A false third argument keeps earlier readings: the failed judgement sets the shape to none
    // but leaves the one reading from 45 45.
    EXPECT_FALSE(judgeHand({43, 45}, j, false));
    EXPECT_EQ(j.handShape, kShapeNone);
    EXPECT_EQ(j.decompList.size(), 1u);
    EXPECT_TRUE(judgeHand({41, 41}, j, false));
    ASSERT_EQ(j.decompList.size(), 2u);
    EXPECT_EQ(j.decompList[1].pair, 41);
    // Passing true clears the list first, so only the fresh reading remains.
    EXPECT_TRUE(judgeHand({41, 41}, j, true));
    EXPECT_EQ(j.decompList.size(), 1u);
}

TEST(FindWaits, EnumerationOrderAndFifthCopy) {
    EXPECT_EQ(findWaits({1, 2, 14, 15, 16, 27, 27, 27, 31, 31, 41, 41, 41}), (PaiList{3}));
    EXPECT_EQ(findWaits({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}),
              (PaiList{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Thirteen-sided orphans wait, in enumeration order.
    EXPECT_EQ(findWaits({1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45}),
              (PaiList{1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45}));
    // Thirteen orphans missing an isolated kind.
    EXPECT_EQ(findWaits({9, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45}), (PaiList{1}));
    // Seven pairs single wait.
    EXPECT_EQ(findWaits({1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13}), (PaiList{13}));
    // A fifth copy of a held kind still counts: 11111 234 reads as pair, triplet and run.
    EXPECT_EQ(findWaits({1, 1, 1, 1, 2, 3, 4}), (PaiList{1, 4}));
    // No kind added to this scattered hand makes sets, seven pairs or orphans, so the result is
    // empty.
    EXPECT_TRUE(findWaits({1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37}).empty());
    // A lone tile waits only on its own pair.
    EXPECT_EQ(findWaits({45}), (PaiList{45}));
}

// Brute force: every way to split the tiles into a pair and sets, by taking the lowest tile
// as a triplet or as the start of a run, recursively.
using Key = std::tuple<std::vector<int>, std::vector<int>, int>;

// Always consumes the lowest remaining kind, either as a triplet or as the start of a run, so each
// split is found by exactly one path. When nothing is left, the runs and triplets gathered so far
// are recorded with the pair.
void splitSets(std::array<int, 48>& c, std::vector<int>& runs, std::vector<int>& sets, int pair,
               std::set<Key>& out) {
    int x = 1;
    while (x <= 45 && c[x] == 0)
        ++x;
    if (x > 45) {
        out.insert({runs, sets, pair});  // both ascending by construction
        return;
    }
    // The triplet branch restores the counts before the run branch is tried, so both branches see
    // the same counts.
    if (c[x] >= 3) {
        c[x] -= 3;
        sets.push_back(x);
        splitSets(c, runs, sets, pair, out);
        sets.pop_back();
        c[x] += 3;
    }
    // x < 30 keeps honours out of runs. Codes 10, 20 and 30 never hold tiles, so a run such as 9
    // 10 11 cannot form across suits.
    if (x < 30 && c[x + 1] && c[x + 2]) {
        --c[x], --c[x + 1], --c[x + 2];
        runs.push_back(x);
        splitSets(c, runs, sets, pair, out);
        runs.pop_back();
        ++c[x], ++c[x + 1], ++c[x + 2];
    }
}

// Tries every kind with at least two copies as the pair, then splits the rest. For 1 1 1 2 3, only
// pair 1 leaves 1 2 3, giving the single reading run 1, pair 1.
std::set<Key> allReadings(const PaiList& tiles) {
    std::array<int, 48> c{};
    for (int t : tiles)
        ++c[t];
    std::set<Key> out;
    for (int p = 1; p <= 45; ++p) {
        if (c[p] < 2) continue;
        c[p] -= 2;
        std::vector<int> runs, sets;
        splitSets(c, runs, sets, p, out);
        c[p] += 2;
    }
    return out;
}

// Set readings are checked first, so a hand that also reads as seven pairs still counts through
// its sets.
bool referenceComplete(const PaiList& tiles) {
    if (!allReadings(tiles).empty()) return true;
    if (tiles.size() != 14) return false;
    std::array<int, 48> c{};
    for (int t : tiles)
        ++c[t];
    int pairs = 0;
    for (int x = 1; x <= 45; ++x)
        pairs += c[x] == 2;
    // Seven kinds with exactly two copies use all fourteen tiles. A kind with four copies counts
    // as no pair.
    if (pairs == 7) return true;
    // Thirteen orphans needs every terminal and honour kind present and no other tile. With
    // fourteen tiles this leaves one duplicate.
    for (int t : yaochuList)
        if (c[t] == 0) return false;
    return std::all_of(tiles.begin(), tiles.end(), isYaochu);
}

// At most four copies of any kind are used. When shaped, sets are laid while a set and a pair
// still fit. For size 14 that means four sets (t.size reaches 0, 3, 6, 9, then 12). Singles and
// pairs then fill the rest.
PaiList randomHand(std::mt19937& rng, int size, bool shaped) {
    std::array<int, 48> left{};
    for (int t : allKinds)
        left[t] = 4;
    PaiList t;
    // Refuses kinds beyond 45 and kinds without enough copies left; the caller loops until the
    // size is reached.
    auto take = [&](int k, int n) {
        if (k > 45 || left[k] < n) return false;
        left[k] -= n;
        t.insert(t.end(), n, k);
        return true;
    };
    while (shaped && static_cast<int>(t.size()) + 3 <= size - 2) {
        const int k = allKinds[rng() % 34];
        if (rng() % 3 == 0) {
            take(k, 3);
        } else if (k < 28 && left[k] && left[k + 1] && left[k + 2] && k % 10 <= 7) {
            take(k, 1), take(k + 1, 1), take(k + 2, 1);
        }
    }
    // A pair may overshoot the size by one tile when one was needed.
    while (static_cast<int>(t.size()) < size)
        take(allKinds[rng() % 34], 1 + (rng() % 4 == 0));
    // Drops that extra tile, then sorts.
    t.resize(size);
    return sortPais(t);
}

TEST(JudgeHand, AgreesWithBruteForceOnRandomHands) {
    // The fixed seed makes every run draw the same hands.
    std::mt19937 rng(7);
    int complete = 0;
    for (int i = 0; i < 20000; ++i) {
        // Mostly the lengths a hand can have, some of every length the tool accepts.
        const int size = i % 8 == 7 ? 1 + static_cast<int>(rng() % 14)
                                    : std::array<int, 5>{2, 5, 8, 11, 14}[rng() % 5];
        // A quarter of the hands skip the set-building step and are mostly incomplete.
        const PaiList tiles = randomHand(rng, size, i % 4 != 0);
        const HandJudgement j = judgeHand(tiles);
        ASSERT_EQ(j.complete(), referenceComplete(tiles)) << ::testing::PrintToString(tiles);
        ASSERT_EQ(isCompleteHand(tiles), j.complete()) << ::testing::PrintToString(tiles);
        complete += j.complete();
        std::set<Key> got;
        for (const Reading& r : j.decompList)
            got.insert({std::vector<int>(r.runs.begin(), r.runs.begin() + r.runCount),
                        std::vector<int>(r.triplets.begin(), r.triplets.begin() + r.tripletCount),
                        r.pair});
        // A smaller set than list means judgeHand gave one reading twice.
        EXPECT_EQ(got.size(), j.decompList.size()) << "duplicate reading";
        // Readings are compared only for the sets shape. Seven pairs and orphans have none.
        if (j.handShape == kShapeSets) {
            ASSERT_EQ(got, allReadings(tiles));
        }
        // Waits of the hand without its last tile, against trying every kind by brute force.
        if (tiles.size() < 2) continue;
        // The input is sorted, so this removes its highest tile.
        const PaiList shorter(tiles.begin(), tiles.end() - 1);
        PaiList expected;
        // Expected waits are listed in allKinds order. They include a fifth copy of a held kind,
        // since insertPai adds the tile whatever the count.
        for (int t : allKinds)
            if (referenceComplete(insertPai(shorter, t))) expected.push_back(t);
        ASSERT_EQ(findWaits(shorter), expected) << ::testing::PrintToString(shorter);
    }
    // With too few complete hands, the reading comparison would test little.
    EXPECT_GT(complete, 2000);  // the generator must give the comparison real work
}

TEST(Decomposition, ColumnsAndOpenMelds) {
    HandJudgement j = judgeHand({1, 1, 1, 2, 2, 2, 3, 3, 3, 17, 18, 19, 25, 25});
    auto table = splitDecompositions(j.decompList);
    // The two readings of 111 222 333 789 55 become two columns: four run slots, four triplet
    // slots, then the pair.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (DecompColumn{1, 1, 1, 17, 0, 0, 0, 0, 25}));
    EXPECT_EQ(table[1], (DecompColumn{17, 0, 0, 0, 1, 2, 3, 0, 25}));

    // Concealed 234 + 66 with a chi of 12 13 14 below, a pon of White and a concealed kan of 9.
    DecompColumn col{2, 0, 0, 0, 0, 0, 0, 0, 6};
    MeldFacts melds;
    melds.chiCount = 1;
    melds.chiLow = {12};
    melds.ponCount = 1;
    melds.ponTile = {41};
    melds.kanCount = 1;
    melds.kanTile = {9};
    // The chi low tile goes into a run slot, and the pon and kan tiles go into triplet slots, each
    // group sorted ascending.
    completeDecomposition(col, melds);
    EXPECT_EQ(col, (DecompColumn{2, 12, 0, 0, 9, 41, 0, 0, 6}));

    // A bare pair with four melds: runs and sets sorted ascending.
    DecompColumn bare{0, 0, 0, 0, 0, 0, 0, 0, 33};
    MeldFacts four;
    four.chiCount = 2;
    four.chiLow = {21, 3};
    four.ponCount = 1;
    four.ponTile = {45};
    four.kanCount = 1;
    four.kanTile = {31};
    // Unsorted chi lows 21 and 3 come out as 3, 21, and the kan 31 precedes the pon 45.
    completeDecomposition(bare, four);
    EXPECT_EQ(bare, (DecompColumn{3, 21, 0, 0, 31, 45, 0, 0, 33}));
}

}  // namespace
}  // namespace quillor
