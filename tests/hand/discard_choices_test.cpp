#include "hand/discard_choices.h"

#include <gtest/gtest.h>

namespace quillor {
namespace {

TileCounts seenOf(std::initializer_list<std::pair<int, int>> counts) {
    TileCounts seen{};
    for (auto [tile, n] : counts)
        seen[tile] = n;
    return seen;
}

TEST(DiscardChoices, OnlyTheDiscardsThatLeaveTheHandWaiting) {
    // 234m 67m 99m 234p 234s and a lone East: only the East leaves the hand waiting, on 5m and 8m.
    const PaiList hand = {31, 2, 3, 4, 12, 13, 14, 22, 23, 24, 6, 7, 9, 9};
    const auto choices = discardChoices(hand, seenOf({{5, 2}, {8, 4}}));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].discard, 31);
    EXPECT_EQ(choices[0].waits, (std::vector<WaitLeft>{{5, 2}, {8, 0}}));
    EXPECT_EQ(choices[0].total, 2);

    // More copies reported than exist still count as none left.
    EXPECT_EQ(discardChoices(hand, seenOf({{8, 6}}))[0].waits[1], (WaitLeft{8, 0}));
    // Nothing leaves a scattered hand waiting.
    EXPECT_TRUE(discardChoices({1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37, 41}, {}).empty());
}

TEST(DiscardChoices, EachDistinctTileOnceInTileOrderAndTheDiscardCountsAsSeen) {
    // 1112345678999m + 5m: every discard of the 5m waits on all nine; the discarded 5 is in the
    // river, so one 5m stays unseen besides the one in hand.
    const PaiList hand = {9, 9, 9, 5, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8};
    const auto choices = discardChoices(hand, {});
    for (std::size_t i = 1; i < choices.size(); ++i)
        EXPECT_LT(choices[i - 1].discard, choices[i].discard);
    const auto five = std::find_if(choices.begin(), choices.end(),
                                   [](const DiscardChoice& c) { return c.discard == 5; });
    ASSERT_NE(five, choices.end());
    EXPECT_EQ(five->waits,
              (std::vector<WaitLeft>{
                  {1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 2}, {6, 3}, {7, 3}, {8, 3}, {9, 1}}));
    EXPECT_EQ(five->total, 22);
}

TEST(DiscardChoices, SevenPairsAndThirteenOrphans) {
    const PaiList pairs = {1, 1, 3, 3, 5, 5, 12, 12, 14, 14, 31, 31, 41, 43};
    const auto p = discardChoices(pairs, seenOf({{43, 1}}));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].discard, 41);
    EXPECT_EQ(p[0].waits, (std::vector<WaitLeft>{{43, 2}}));
    EXPECT_EQ(p[1].discard, 43);
    EXPECT_EQ(p[1].waits, (std::vector<WaitLeft>{{41, 3}}));

    const PaiList orphans = {1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45};
    const auto waits = countWaits(orphans, seenOf({{45, 2}}));
    ASSERT_EQ(waits.size(), 13u);
    EXPECT_EQ(waits.front(), (WaitLeft{1, 3}));
    EXPECT_EQ(waits.back(), (WaitLeft{45, 1}));
}

}  // namespace
}  // namespace quillor
