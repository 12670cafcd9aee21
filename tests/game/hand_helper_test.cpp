// The hand helper: what it shows for a hand, worked out from the table records, and how the
// table keeps it up to date on the game's events.
#include "game/hand_helper.h"

#include <gtest/gtest.h>

#include <functional>

#include "shell/ini.h"
#include "shell/settings.h"
#include "shell/temp_dir.h"
#include "table_bench.h"

namespace quillor {
namespace {

using testing::kOthers;
using testing::TableBench;
using testing::Tiles;
using W = HelperWait;
constexpr WaitNote kNone = WaitNote::None;
constexpr WaitNote kTsumoOnly = WaitNote::TsumoOnly;
constexpr WaitNote kNoYaku = WaitNote::NoYaku;

// The own seat 0 is East; the hand waits between turns.
GameRecords seatedWith(const Tiles& hand) {
    GameRecords g;
    g.tableState = 1;
    g.seatWind = {1, 2, 3, 4};
    g.doraInd = {0};
    std::copy(hand.begin(), hand.end(), g.hand[0].begin());
    return g;
}

void addRiver(GameRecords& g, int seat, std::initializer_list<int> tiles) {
    for (int t : tiles)
        g.river[seat][g.riverCount[seat]++] = static_cast<int16_t>(t);
}

void addPon(GameRecords& g, int seat, int tile, int from) {
    g.meldKind[seat][g.meldCount[seat]++] = kMeldPon;
    g.meldFrom[seat][kFromPon][g.ponCount[seat]] = static_cast<int16_t>(from);
    g.ponTile[seat][g.ponCount[seat]++] = static_cast<int16_t>(tile);
}

void addChi(GameRecords& g, int seat, int low, int from) {
    g.meldKind[seat][g.meldCount[seat]++] = kMeldChi;
    g.meldFrom[seat][kFromChi][g.chiCount[seat]] = static_cast<int16_t>(from);
    g.chiTaken[seat][g.chiCount[seat]] = static_cast<int16_t>(low);
    g.chiLow[seat][g.chiCount[seat]++] = static_cast<int16_t>(low);
}

struct HelperCase {
    const char* name;
    Tiles hand;
    std::function<void(GameRecords&)> table;
    std::vector<HelperWait> waits;
    int total;
    bool furiten;
};

void PrintTo(const HelperCase& c, std::ostream* os) {
    *os << c.name;
}

// 234m 67m 99m 234p 234s waits on 5m and 8m; each has a yaku (pinfu, the mixed triple run).
const Tiles kTwoSided = {2, 3, 4, 6, 7, 9, 9, 12, 13, 14, 22, 23, 24};

const HelperCase kCases[] = {
    {"TwoSidedCountsRiversMeldsAndIndicators",
     kTwoSided,
     [](GameRecords& g) {
         addRiver(g, 1, {5, 8 + kClaimedMark});  // the claimed 8m counts once, in its pon
         addPon(g, 2, 8, 1);
         g.doraInd = {5};
     },
     {{5, 2, kNone}, {8, 1, kNone}},
     3,
     false},
    {"EveryCopySeenStillListsTheWait",
     kTwoSided,
     [](GameRecords& g) {
         addPon(g, 2, 8, 1);
         addRiver(g, 3, {8});
     },
     {{5, 4, kNone}, {8, 0, kNone}},
     4,
     false},
    {"AKanIndicatorNotYetTurnedOverIsNotSeen",
     kTwoSided,
     [](GameRecords& g) {
         g.doraCount = 2;
         g.doraInd = {5, 8};
         g.kanDoraPending = true;
     },
     {{5, 3, kNone}, {8, 4, kNone}},
     7,
     false},
    {"FuritenByTheOwnRiver",
     kTwoSided,
     [](GameRecords& g) {
         addRiver(g, 0, {31, 8});
     },
     {{5, 4, kNone}, {8, 3, kNone}},
     7,
     true},
    // 123m 57m 456p 789s 99p: the closed wait on 6m has no yaku but the closed tsumo.
    {"ClosedHandWithoutYakuWinsOnlyByTsumo",
     {1, 2, 3, 5, 7, 14, 15, 16, 19, 19, 27, 28, 29},
     [](GameRecords&) {},
     {{6, 4, kTsumoOnly}},
     4,
     false},
    // A chi of 123m and 456p 789s 67m 99p: an open hand without a yaku either way.
    {"OpenHandWithoutYaku",
     {6, 7, 14, 15, 16, 19, 19, 27, 28, 29},
     [](GameRecords& g) { addChi(g, 0, 1, 3); },
     {{5, 4, kNoYaku}, {8, 4, kNoYaku}},
     8,
     false},
    // A chi of 234p, 456s 789m and the pairs of 5m and White: only the White has a yaku.
    {"OnlyTheYakuhaiWaitHasAYaku",
     {5, 5, 7, 8, 9, 24, 25, 26, 41, 41},
     [](GameRecords& g) { addChi(g, 0, 12, 3); },
     {{5, 2, kNoYaku}, {41, 2, kNone}},
     4,
     false},
    {"SevenPairs",
     {1, 1, 3, 3, 5, 5, 12, 12, 14, 14, 31, 31, 41},
     [](GameRecords& g) { g.doraInd = {41}; },
     {{41, 2, kNone}},
     2,
     false},
    {"ThirteenOrphans",
     {1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45},
     [](GameRecords& g) {
         addRiver(g, 2, {45, 45});
     },
     {{1, 3, kNone},
      {9, 3, kNone},
      {11, 3, kNone},
      {19, 3, kNone},
      {21, 3, kNone},
      {29, 3, kNone},
      {31, 3, kNone},
      {33, 3, kNone},
      {35, 3, kNone},
      {37, 3, kNone},
      {41, 3, kNone},
      {43, 3, kNone},
      {45, 1, kNone}},
     37,
     false},
};

class HelperContent : public ::testing::TestWithParam<HelperCase> {};

TEST_P(HelperContent, BetweenTurns) {
    const HelperCase& c = GetParam();
    GameRecords g = seatedWith(c.hand);
    c.table(g);
    HandHelper helper;
    helper.refresh(g);
    const HelperPicture p = helper.picture(13);
    EXPECT_EQ(p.box.waits, c.waits);
    EXPECT_EQ(p.box.total, c.total);
    EXPECT_EQ(p.box.furiten, c.furiten);
    EXPECT_EQ(p.marks, (std::array<bool, 14>{}));
}

INSTANTIATE_TEST_SUITE_P(Hands, HelperContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelperContent, NothingForAHandNotWaitingOrKeptFaceDown) {
    HandHelper helper;
    helper.refresh(seatedWith({1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37}));
    EXPECT_EQ(helper.picture(0), HelperPicture{});

    GameRecords hidden = seatedWith(kTwoSided);
    hidden.handHidden[0] = 1;
    helper.refresh(hidden);
    EXPECT_EQ(helper.picture(0), HelperPicture{});
}

// --- At the table: the events keep the helper up to date. -------------------------------------

// 234m 67m 99m 234p 23s and East: a drawn 24 (4s) leaves only the East as a discard that waits.
const Tiles kAlmost = {2, 3, 4, 6, 7, 9, 9, 12, 13, 14, 22, 23, 31};

TEST(HelperAtTheTable, MarksTheDiscardsThatWaitAndShowsTheWaitsOfTheTileUnderTheCursor) {
    TableBench t;
    t.gameStart({kAlmost, kOthers, kOthers, kOthers}, 0, 24);
    // The cursor stands under the drawn 4s, whose discard leaves nothing to wait on.
    std::array<bool, 14> marks{};
    marks[12] = true;  // the East
    EXPECT_EQ(t.view.helper.marks, marks);
    EXPECT_TRUE(t.view.helper.box.waits.empty());
    // Some discard waits, so the riichi button says a riichi is possible.
    EXPECT_TRUE(t.view.called("showActionButton:5,5,5600,4760"));

    t.table.formKeyUp(TableKey::Left);  // to slot 12, the East
    EXPECT_EQ(t.view.helper.box.waits, (std::vector<HelperWait>{{5, 4, kNone}, {8, 4, kNone}}));
    EXPECT_EQ(t.view.helper.box.total, 8);
    t.table.imgDownMouseMove(0);  // the first move only records the slot
    t.table.imgDownMouseMove(3);  // the 6m: nothing to wait on
    EXPECT_TRUE(t.view.helper.box.waits.empty());
    EXPECT_EQ(t.view.helper.marks, marks);

    t.table.imgActionClick(5);
    EXPECT_TRUE(t.view.called("setActionButtonPicture:5,12"));
}

TEST(HelperAtTheTable, TheRiichiButtonShowsWhenNoDiscardWaits) {
    TableBench t;
    const Tiles scattered = {1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37};
    t.gameStart({scattered, kOthers, kOthers, kOthers}, 0, 41);
    EXPECT_EQ(t.view.helper, HelperPicture{});
    EXPECT_TRUE(t.view.called("showActionButton:5,13,5600,4760"));
    t.table.imgActionClick(5);
    t.table.imgActionClick(5);
    EXPECT_EQ(
        t.view.named("setActionButtonPicture"),
        (std::vector<std::string>{"setActionButtonPicture:5,12", "setActionButtonPicture:5,13"}));
}

TEST(HelperAtTheTable, AWinningTilePassedMakesTheHandFuritenUntilTheOwnNextDraw) {
    TableBench t;
    t.gameStart({kAlmost, kOthers, kOthers, kOthers}, 0, 24);
    t.discard(0, 31);
    EXPECT_EQ(t.view.helper.box.waits, (std::vector<HelperWait>{{5, 4, kNone}, {8, 4, kNone}}));
    EXPECT_FALSE(t.view.helper.box.furiten);

    t.draw(1, 17);
    t.discard(1, 5);
    // The 5m is still in play: the player may win on it.
    EXPECT_FALSE(t.view.helper.box.furiten);
    EXPECT_EQ(t.view.helper.box.waits[0], (HelperWait{5, 3, kNone}));
    t.draw(2, 17);  // passed
    EXPECT_TRUE(t.view.helper.box.furiten);
    t.discard(2, 17);
    t.draw(3, 17);
    t.discard(3, 17);
    EXPECT_TRUE(t.view.helper.box.furiten);

    t.draw(0, 33);
    t.discard(0, 33);
    EXPECT_FALSE(t.view.helper.box.furiten);
    EXPECT_EQ(t.view.helper.box.total, 7);
}

TEST(HelperAtTheTable, APassedTileAfterTheOwnRiichiKeepsTheHandFuriten) {
    TableBench t;
    t.gameStart({kAlmost, kOthers, kOthers, kOthers}, 0, 24);
    t.discard(0, 31, 1);  // riichi
    t.draw(1, 17);
    t.discard(1, 8);
    EXPECT_FALSE(t.view.helper.box.furiten);
    t.draw(2, 17);
    EXPECT_TRUE(t.view.helper.box.furiten);
    t.discard(2, 17);
    t.draw(3, 17);
    t.discard(3, 17);
    // The own draw in riichi: only the drawn tile can leave, and the hand stays furiten.
    t.draw(0, 33);
    std::array<bool, 14> marks{};
    marks[13] = true;
    EXPECT_EQ(t.view.helper.marks, marks);
    t.table.formKeyUp(TableKey::Right);  // the cursor on slot 0 still shows the drawn tile's waits
    EXPECT_TRUE(t.view.helper.box.furiten);
    t.discard(0, 33);
    EXPECT_TRUE(t.view.helper.box.furiten);
}

TEST(HelperAtTheTable, CallsCountTheirTilesAndTheResultClearsTheHelper) {
    TableBench t;
    t.gameStart({kAlmost, kOthers, kOthers, kOthers}, 0, 24);
    t.discard(0, 31);
    t.draw(1, 17);
    t.discard(1, 9);
    t.call(kPonNotice, 3, 9);
    t.discard(3, 8);
    EXPECT_EQ(t.view.helper.box.waits, (std::vector<HelperWait>{{5, 4, kNone}, {8, 3, kNone}}));
    // A chi of 678m with the own 6m and 7m: of the discards after it, the 4s waits on 1s and 4s,
    // and only the 4s brings a yaku to the open hand (the mixed triple run).
    t.call(kChiNotice, 0, 6);
    EXPECT_TRUE(t.view.helper.marks[10]);
    EXPECT_EQ(t.view.helper.box.waits, (std::vector<HelperWait>{{21, 4, kNoYaku}, {24, 3, kNone}}));

    t.roundResult({.winnerSeat = 1, .kind = 3});
    EXPECT_EQ(t.view.helper, HelperPicture{});
}

TEST(HelperAtTheTable, TheSwitchHidesAndShowsTheHelperAndIsKeptInTheSettings) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "conf");
    TableBench t;
    t.client.programDir = dir.path();
    t.gameStart({kAlmost, kOthers, kOthers, kOthers}, 0, 24);
    t.table.formKeyUp(TableKey::Left);
    ASSERT_FALSE(t.view.helper.box.waits.empty());

    t.table.formKeyUp(TableKey::F10);
    EXPECT_EQ(t.view.helper, HelperPicture{});
    EXPECT_TRUE(
        t.view.called("setOptionPictures:4,image/newImg/game/help_off_on.gif,"
                      "image/newImg/game/help_on_off.gif"));
    EXPECT_TRUE(t.view.called("setActionButtonPicture:5,5"));
    Session read;
    readSettingsFiles(read, dir.path());
    EXPECT_FALSE(read.tableHelper);
    // Off, nothing is drawn while the hand goes on.
    const int drawn = t.view.count("drawHandHelper");
    t.discard(0, 31);
    t.table.formKeyUp(TableKey::Left);
    EXPECT_EQ(t.view.count("drawHandHelper"), drawn);
    t.table.imgHelpStatusClick(1);  // already off
    EXPECT_EQ(t.view.named("setOptionPictures").size(), 1u);

    t.table.imgHelpStatusClick(0);
    EXPECT_EQ(t.view.helper.box.waits, (std::vector<HelperWait>{{5, 4, kNone}, {8, 4, kNone}}));
    readSettingsFiles(read, dir.path());
    EXPECT_TRUE(read.tableHelper);
}

}  // namespace
}  // namespace quillor
