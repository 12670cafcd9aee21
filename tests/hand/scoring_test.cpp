/*
 * Checks the client's win valuation, evaluateWin, against totals counted by hand: han, fu, limit
 * label, per-seat score change and final scores. Each case is built with the shared hand and with
 * builders, first passed through checkWinSpec, then turned into a WinContext. The payNormal
 * formula is also checked cell by cell, including fu above 100. The last test checks that an
 * evaluation in between leaves no state that changes a later result.
 */
#include "hand/scoring.h"

#include <gtest/gtest.h>

#include "hand/win_spec.h"
#include "win_spec_builders.h"

namespace quillor {
namespace {

using namespace test;

// Four runs and a pair on a two-sided wait, so a tsumo is pinfu at 20 fu.
const PaiList kPinfu = {1, 2, 3, 15, 16, 17, 23, 24, 25, 26, 27, 19, 19};  // waits 25 / 28
// The same shape with no terminals, so tanyao counts as well.
const PaiList kTanyaoPinfu = {2, 3, 4, 15, 16, 17, 23, 24, 25, 26, 27, 18, 18};
// Two identical runs for iipeikou. With 5s the hand is also pinfu and tanyao, so riichi and tsumo
// bring it to 5 han 20 fu.
const PaiList kIipeikou = {2, 3, 4, 2, 3, 4, 15, 16, 17, 23, 24, 18, 18};  // waits 22 / 25

// label is both the expected limit and the entry the loop expects last in ownYakuList.
struct PointsCase {
    const char* name;
    WinSpec spec;
    int han;
    int fu;
    int label;
    std::array<int, 4> scoreChange;
};

// Worked example for the first case: 20 fu x 2^(2+2) = 320 base. The non-dealers pay 320 rounded
// up to 400, and the dealer pays 640 rounded up to 700, for 1500 in all.
TEST(EvaluateWin, FuAndPoints) {
    const std::vector<PointsCase> cases = {
        {"pinfu tsumo non-dealer",
         hand(kPinfu, 28, true),
         2,
         20,
         kLabelNone,
         {1500, -400, -400, -700}},
        {"pinfu tsumo dealer",
         hand(kPinfu, 28, true, 0),
         2,
         20,
         kLabelNone,
         {2100, -700, -700, -700}},
        {"open all runs ron raised to 30",
         hand({15, 16, 17, 23, 24, 25, 26, 27, 18, 18}, 28, false, 1, {chi({2, 3, 4})}),
         1,
         30,
         kLabelNone,
         {1000, 0, 0, -1000}},
        {"open all runs tsumo: 20 stays below the rounding and becomes 30",
         hand({15, 16, 17, 23, 24, 25, 26, 27, 18, 18}, 28, true, 1, {chi({2, 3, 4})}),
         1,
         30,
         kLabelNone,
         {1100, -300, -300, -500}},
        {"concealed ron, closed wait, concealed nines",
         with(hand({9, 9, 9, 12, 14, 22, 23, 24, 26, 27, 28, 35, 35}, 13, false),
              [](WinSpec& s) { s.riichi = true; }),
         1,
         40,
         kLabelNone,
         {1300, 0, 0, -1300}},
        {"seven pairs non-dealer ron",
         hand({1, 1, 5, 5, 12, 12, 16, 16, 23, 23, 27, 27, 31}, 31, false),
         2,
         25,
         kLabelNone,
         {1600, 0, 0, -1600}},
        {"seven pairs dealer ron from the right",
         with(hand({1, 1, 5, 5, 12, 12, 16, 16, 23, 23, 27, 27, 31}, 31, false, 0),
              [](WinSpec& s) { s.ronFrom = 1; }),
         2,
         25,
         kLabelNone,
         {2400, -2400, 0, 0}},
        {"seven pairs tsumo",
         hand({1, 1, 5, 5, 12, 12, 16, 16, 23, 23, 27, 27, 31}, 31, true),
         3,
         25,
         kLabelNone,
         {3200, -800, -800, -1600}},
        {"open pon hand: 20 + simple pon 2 = 22, to 30",
         hand({2, 3, 4, 15, 16, 17, 26, 27, 18, 18}, 28, false, 1, {pon(25, 3)}),
         1,
         30,
         kLabelNone,
         {1000, 0, 0, -1000}},
        {"4 han 30 fu ron 7700",
         with(hand({2, 3, 4, 15, 16, 17, 26, 27, 18, 18}, 28, false, 1, {pon(25, 3)}),
              [](WinSpec& s) {
                  s.dora = {24, 24};
              }),
         4,
         30,
         kLabelNone,
         {7700, 0, 0, -7700}},
        {"dealer 4 han 30 fu ron 11600",
         with(hand(kTanyaoPinfu, 28, false, 0),
              [](WinSpec& s) {
                  // Base 30 x 2^(4+2) = 1920. A dealer ron is 6 x 1920 = 11520, rounded up to
                  // 11600.
                  s.riichi = true;
                  s.dora = {1};
              }),
         4,
         30,
         kLabelNone,
         {11600, 0, 0, -11600}},
        {"dealer 4 han 30 fu tsumo 3900 each",
         with(hand({2, 3, 4, 15, 16, 17, 23, 24, 25, 26, 28, 18, 18}, 27, true, 0),
              [](WinSpec& s) {
                  // The closed wait and tsumo give 20 + 2 + 2 = 24 fu, rounded to 30. Each seat
                  // pays 2 x 1920 = 3840, rounded up to 3900.
                  s.dora = {1, 3};
              }),
         4,
         30,
         kLabelNone,
         {11700, -3900, -3900, -3900}},
        {"3 han 60 fu ron 7700: three concealed triplets, closed wait, riichi",
         with(hand({9, 9, 9, 33, 33, 33, 37, 37, 37, 16, 18, 5, 5}, 17, false, 2),
              [](WinSpec& s) { s.riichi = true; }),
         3,
         60,
         kLabelNone,
         {7700, 0, 0, -7700}},
        {"4 han 40 fu is mangan",
         hand({5, 5, 5, 23, 23, 23, 9}, 9, false, 1, {pon(3, 3), pon(13)}),
         4,
         40,
         kLabelMangan,
         {8000, 0, 0, -8000}},
        {"5 han 20 fu tsumo is mangan",
         with(hand(kIipeikou, 25, true), [](WinSpec& s) { s.riichi = true; }),
         5,
         20,
         kLabelMangan,
         {8000, -2000, -2000, -4000}},
        {"haneman dealer tsumo",
         with(hand(kIipeikou, 25, true, 0),
              [](WinSpec& s) {
                  // The iipeikou hand's 5 han plus two dora make 7 han, a haneman. As dealer the
                  // winner takes 6000 from each seat.
                  s.riichi = true;
                  s.dora = {17};  // two 8 circles
              }),
         7,
         20,
         kLabelHaneman,
         {18000, -6000, -6000, -6000}},
        {"baiman ron",
         hand({21, 21, 22, 22, 24, 24, 25, 25, 27, 27, 28, 28, 29}, 29, false),
         8,
         25,
         kLabelBaiman,
         {16000, 0, 0, -16000}},
        {"13 han is sanbaiman",
         with(hand(kIipeikou, 25, true),
              [](WinSpec& s) {
                  // Each of the four indicators counts both copies of the tile it names. That is 8
                  // dora, and 5 + 8 = 13 han.
                  s.riichi = true;
                  s.dora = {1, 1, 1, 1};
              }),
         13,
         20,
         kLabelSanbaiman,
         {24000, -6000, -6000, -12000}},
        {"yakuman non-dealer tsumo",
         hand({1, 1, 1, 13, 13, 13, 25, 25, 25, 33, 33, 41, 41}, 41, true),
         kYakuman,
         150,
         kLabelYakuman,
         {32000, -8000, -8000, -16000}},
        {"yakuman dealer ron",
         hand({1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45}, 45, false, 0),
         kYakuman,
         150,
         kLabelYakuman,
         {48000, 0, 0, -48000}},
        {"kans: 16 + 8 + 16 + single wait 2 = 62, rounded to 70",
         hand({2, 3, 4, 9}, 9, false, 1, {ankan(5), minkan(16), ankan(27)}),
         2,
         70,
         kLabelNone,
         {4500, 0, 0, -4500}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(checkWinSpec(c.spec), "") << c.name;
        const WinResult r = evaluateWin(toWinContext(c.spec));
        EXPECT_TRUE(r.valid()) << c.name;
        EXPECT_EQ(r.resultHan, c.han) << c.name;
        EXPECT_EQ(r.resultFu, c.fu) << c.name;
        EXPECT_EQ(r.label, c.label) << c.name;
        // back() is read next, so an empty list must stop the case here.
        ASSERT_FALSE(r.ownYakuList.empty()) << c.name;
        EXPECT_EQ(r.ownYakuList.back(), c.label) << c.name;
        EXPECT_EQ(r.yakuCount, static_cast<int>(r.ownYakuList.size())) << c.name;
        EXPECT_EQ(r.scoreChange, c.scoreChange) << c.name;
        // No case in this table has honba or sticks, so the winner's gain must equal what the
        // others pay.
        int sum = 0;
        for (int v : r.scoreChange)
            sum += v;
        EXPECT_EQ(sum, 0) << c.name;
    }
}

TEST(EvaluateWin, HonbaAndRiichiSticks) {
    // Two honba on a non-dealer mangan tsumo with the dealer opposite.
    WinSpec s = with(hand(kIipeikou, 25, true, 2), [](WinSpec& w) {
        w.riichi = true;
        w.honba = 2;
    });
    // scoreChange leaves honba out, so it matches a plain mangan tsumo.
    WinResult r = evaluateWin(toWinContext(s));
    EXPECT_EQ(r.label, kLabelMangan);
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{8000, -2000, -4000, -2000}));
    // score adds the honba on a 25000 start. The winner gets 8000 + 2 x 300 = 33600, and the
    // dealer pays 4000 + 200, leaving 20800.
    EXPECT_EQ(r.score, (std::array<int, 4>{33600, 22800, 20800, 22800}));

    // Ron with honba: the discarder pays 300 each, the others nothing.
    s = with(hand(kPinfu, 28, false), [](WinSpec& w) {
        w.riichi = true;
        w.honba = 1;
        w.ronFrom = 2;
    });
    r = evaluateWin(toWinContext(s));
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{2000, 0, -2000, 0}));
    // 2 han 30 fu is 2000, and the one honba is 300 from the discarder alone: 27300 against 22700.
    EXPECT_EQ(r.score, (std::array<int, 4>{27300, 25000, 22700, 25000}));

    // Sticks on the table go to the winner...
    s = with(hand(kPinfu, 28, false), [](WinSpec& w) {
        w.riichi = true;
        w.sticks = 2;
    });
    r = evaluateWin(toWinContext(s));
    // The two sticks add 2000 to the winner only, so this scoreChange no longer sums to zero.
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{4000, 0, 0, -2000}));
    EXPECT_EQ(r.score, (std::array<int, 4>{29000, 25000, 25000, 23000}));
    // ...except the discarder's own, when the ron is on its riichi declaration tile.
    s.discarderRiichiTile = true;
    r = evaluateWin(toWinContext(s));
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{3000, 0, 0, -2000}));
    // One of the two sticks goes back to the discarder. The winner gets 2000 + 1000, and the
    // discarder ends at 25000 - 2000 + 1000 = 24000.
    EXPECT_EQ(r.score, (std::array<int, 4>{28000, 25000, 25000, 24000}));
    // With no stick counted yet the winner never pays for the returned one.
    s.sticks = 0;
    r = evaluateWin(toWinContext(s));
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{2000, 0, 0, -2000}));
    // The discarder still gets 1000 back in score (24000), while the winner keeps 2000 and is not
    // charged for it.
    EXPECT_EQ(r.score, (std::array<int, 4>{27000, 25000, 25000, 24000}));

    // A refused win ignores honba and sticks.
    s = with(hand({1, 2, 3, 14, 15, 16, 22, 23, 24, 9}, 9, false, 1, {pon(37)}), [](WinSpec& w) {
        w.honba = 3;
        w.sticks = 2;
    });
    r = evaluateWin(toWinContext(s));
    // The refused win costs 8000 whatever the honba and sticks. It is split as in a non-dealer
    // mangan tsumo, 2000 / 2000 / 4000.
    EXPECT_EQ(r.scoreChange, (std::array<int, 4>{-8000, 2000, 2000, 4000}));
}

// payNormal covers only 1 to 4 han. The 0 and 5 han cells expect an empty-braced Payment.
TEST(PayNormal, FormulaCellsAndHighFu) {
    struct Cell {
        int han, fu;
        bool dealer;
        Payment pay;
    };
    // High fu example: 1 han 110 fu is 110 x 8 = 880 base. That gives ron 3520 rounded to 3600,
    // with 900 from non-dealers and 1800 from the dealer. 2 han 90 fu is 1440 base, and 4 x 1440 =
    // 5760 rounds to 5800.
    const std::vector<Cell> cells = {
        {1, 30, false, {1000, 300, 500}},
        {2, 20, false, {1300, 400, 700}},
        {3, 60, false, {7700, 2000, 3900}},
        {4, 30, true, {11600, 3900, 3900}},
        {2, 25, true, {2400, 800, 800}},
        {1, 110, false, {3600, 900, 1800}},
        {2, 90, false, {5800, 1500, 2900}},
        {0, 30, false, {}},
        {5, 30, false, {}},
    };
    for (const auto& c : cells) {
        const Payment p = payNormal(c.han, c.fu, c.dealer);
        EXPECT_EQ(p.ron, c.pay.ron) << c.han << "/" << c.fu;
        EXPECT_EQ(p.nonDealer, c.pay.nonDealer) << c.han << "/" << c.fu;
        EXPECT_EQ(p.dealer, c.pay.dealer) << c.han << "/" << c.fu;
    }
}

TEST(EvaluateWin, IndependentCallsShareNothing) {
    const WinContext a = toWinContext(hand(kPinfu, 28, true));
    const WinContext b =
        toWinContext(hand({1, 2, 3, 14, 15, 16, 22, 23, 24, 9}, 9, false, 1, {pon(37)}));
    const WinResult first = evaluateWin(a);
    // The refused hand is evaluated between the two calls on a. Any state carried over from it
    // would show up as a difference in the repeated result.
    evaluateWin(b);
    const WinResult again = evaluateWin(a);
    EXPECT_EQ(first.ownYakuList, again.ownYakuList);
    EXPECT_EQ(first.scoreChange, again.scoreChange);
    EXPECT_EQ(first.resultKind, again.resultKind);
    // The action list of a valid win ends with kActionWin.
    EXPECT_EQ(first.myActions.back(), kActionWin);
}

}  // namespace
}  // namespace quillor
