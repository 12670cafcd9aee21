/*
 * Checks the tile helpers over the integer tile codes, where 1–9, 11–19 and 21–29 are the three
 * suits, odd 31–37 the winds and 41, 43, 45 the dragons: dora successors, sorted insertion,
 * removal, counting, in-place sorting and the code and name tables.
 */
#include "hand/tiles.h"

#include <gtest/gtest.h>

namespace quillor {
namespace {

TEST(Tiles, DoraSuccessorWrapsWithinSuitWindsAndDragons) {
    // Each pair is indicator then expected dora: 9 wraps to 1 and 29 to 21, winds step by two from
    // 37 back to 31, dragons from 45 back to 41, and every non-code (gaps, 0, -1, 1000) gives 0.
    const std::vector<std::pair<int, int>> cases = {
        {1, 2},   {8, 9},   {9, 1},   {18, 19}, {19, 11}, {29, 21}, {31, 33}, {33, 35},
        {35, 37}, {37, 31}, {41, 43}, {43, 45}, {45, 41}, {0, 0},   {10, 0},  {20, 0},
        {30, 0},  {32, 0},  {39, 0},  {40, 0},  {44, 0},  {46, 0},  {-1, 0},  {1000, 0}};
    for (auto [ind, dora] : cases)
        EXPECT_EQ(doraOf(ind), dora) << "indicator " << ind;
    EXPECT_EQ(doraList({9, 37, 5}), (PaiList{1, 31, 6}));
}

TEST(Tiles, InsertKeepsAscendingOrder) {
    EXPECT_EQ(insertPai({1, 2, 3}, 45), (PaiList{1, 2, 3, 45}));
    EXPECT_EQ(insertPai({2, 3}, 1), (PaiList{1, 2, 3}));
    EXPECT_EQ(insertPai({5, 5}, 5), (PaiList{5, 5, 5}));
    EXPECT_EQ(insertPai({}, 7), (PaiList{7}));
    EXPECT_EQ(insertPai({1, 19, 21}, 11), (PaiList{1, 11, 19, 21}));
}

TEST(Tiles, RemoveTakesOnlyFirstOccurrence) {
    EXPECT_EQ(removePai({5, 5, 6}, 5), (PaiList{5, 6}));
    EXPECT_EQ(removePai({6, 5, 7, 5}, 5), (PaiList{6, 7, 5}));
    EXPECT_EQ(removePai({1, 2}, 3), (PaiList{1, 2}));  // absent: unchanged rather than undefined
}

TEST(Tiles, CountAndHas) {
    // countPai is expected true only when the tile is present and appears at least n times: two 3s
    // pass n=2 and n=0, while an absent 5 fails even n=0.
    EXPECT_TRUE(countPai({3, 3, 4}, 3, 2));
    EXPECT_FALSE(countPai({3, 3, 4}, 3, 3));
    EXPECT_TRUE(countPai({3, 3, 4}, 3, 0));
    EXPECT_TRUE(countPai({3, 3, 4}, 4, 1));
    EXPECT_FALSE(countPai({3, 3, 4}, 5, 0));
    EXPECT_FALSE(countPai({}, 3, 0));
    EXPECT_TRUE(hasPai({1, 45}, 45));
    EXPECT_FALSE(hasPai({1, 45}, 43));
    EXPECT_FALSE(hasPai({}, 1));
}

TEST(Tiles, SortIsAscendingInPlace) {
    PaiList hand{45, 31, 19, 1, 11};
    PaiList& same = sortPais(hand);
    EXPECT_EQ(&same, &hand);
    EXPECT_EQ(hand, (PaiList{1, 11, 19, 31, 45}));
}

TEST(Tiles, CodeGapsNeverFormCrossSuitRuns) {
    // A run is x, x+1, x+2 all being tiles of one suit; the gaps make the plain test sufficient.
    for (int x : allKinds) {
        // x=9 shows the gap: 10 is no code, so 9,10,11 fails both tests; honours never run, as
        // 31,32,33 hits gap 32 and x + 2 < 30 rejects them outright.
        const bool run = isPai(x + 1) && isPai(x + 2) && x + 2 < 30;
        const bool plain = paiCode[x] && x + 2 <= kPaiIndexMax && paiCode[x + 1] && paiCode[x + 2];
        EXPECT_EQ(run, plain) << x;
    }
    EXPECT_FALSE(paiCode[10] || paiCode[20] || paiCode[32] || paiCode[34]);
}

TEST(Tiles, TablesCoverExactlyThirtyFourKinds) {
    int kinds = 0;
    for (int i = 0; i <= kPaiIndexMax; ++i) {
        // A name exists exactly where a code does, and each code equals its own index.
        EXPECT_EQ(paiCode[i] != 0, !paiName[i].empty()) << i;
        if (paiCode[i]) {
            EXPECT_EQ(paiCode[i], i);
            ++kinds;
        }
    }
    EXPECT_EQ(kinds, kKindCount);
    EXPECT_EQ(paiName[12], "pin");
    EXPECT_EQ(paiName[5], "ww");
    EXPECT_EQ(paiName[29], "ss");
    EXPECT_EQ(paiName[31], "dong");
    EXPECT_EQ(paiName[37], "bei");
    EXPECT_EQ(paiName[45], "zhong");
    for (size_t i = 1; i < allKinds.size(); ++i)
        EXPECT_LT(allKinds[i - 1], allKinds[i]);
    for (int t : yaochuList)
        EXPECT_TRUE(isYaochu(t)) << t;
    for (int t : terminalList)
        EXPECT_TRUE(isTerminal(t)) << t;
    EXPECT_TRUE(isSimple(2) && isSimple(28) && !isSimple(31) && !isSimple(19));
}

}  // namespace
}  // namespace quillor
