// What the table says: server messages go in through the dispatcher, the texts come out of the
// screen reader's seam (the view) and the speech engine's (the platform), in both wordings.
#include <gtest/gtest.h>

#include <functional>

#include "game/table_bench.h"
#include "game/table_narrator.h"
#include "shell/ini.h"
#include "shell/settings.h"
#include "shell/temp_dir.h"

namespace quillor {
namespace {

using testing::kOthers;
using testing::TableBench;
using testing::Tiles;

// Own seat 0 deals; the hand waits on 31 and 41.
const Tiles kDealerHand = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41};

// Empty names come back for 0, 10 and 32, each outside the tile ranges shown here.
TEST(TileSpeech, TilesAreNamedAsPlayersSayThem) {
    EXPECT_EQ(tileSpeech(3), "サンマン");
    EXPECT_EQ(tileSpeech(15), "ウーピン");
    EXPECT_EQ(tileSpeech(29), "キューソー");
    EXPECT_EQ(tileSpeech(31), "トン");
    EXPECT_EQ(tileSpeech(37), "ペー");
    EXPECT_EQ(tileSpeech(41), "ハク");
    EXPECT_EQ(tileSpeech(45), "チュン");
    EXPECT_EQ(tileSpeech(15, true), "アカウーピン");
    // Adding 100 marks a claimed river tile, which is read as the tile itself: 115 reads as 15.
    EXPECT_EQ(tileSpeech(115), "ウーピン");  // a claimed river tile
    EXPECT_EQ(tileSpeech(0), "");
    EXPECT_EQ(tileSpeech(10), "");
    EXPECT_EQ(tileSpeech(32), "");
    // Several tiles are read one after another, separated by single spaces.
    EXPECT_EQ(tilesSpeech({1, 2, 43}), "イーマン リャンマン ハツ");
}

// One scripted play, with the exact announcements each wording must produce.
struct Step {
    const char* name;
    std::function<void(TableBench&)> play;
    // The announcements the play brings, in order.
    std::vector<std::string> shortTexts;
    std::vector<std::string> fullTexts;
};

// The dealer's start: the own seat deals, dora indicator 41 (dora 43), first tile 45.
void dealerStart(TableBench& t) {
    // Own seat 0 deals kDealerHand and draws 45 first. That draw is why the start ends with a
    // riichi offer and its key.
    t.gameStart({kDealerHand, kOthers, kOthers, kOthers}, 0, 45);
}

// Built on the first call, which happens during test registration when the suite sizes its range.
// Every later call returns the same list.
const std::vector<Step>& steps() {
    static const std::vector<Step> all = {
        {"DealerStart",
         dealerStart,
         {"トン1キョク 0ホンバ、トンチャ", "ツモ チュン", "リーチ"},
         {"トンバ 1キョク 0ホンバ。ジブンハ トンチャ 25000テン。ドラ ハツ。",
          "ツモ チュン、ノコリ 70マイ", "デキル ソウサ: リーチ F8"}},
        {"OthersStartNoDrawNoButtons",
         [](TableBench& t) {
             // Seat 1 deals with honba 2, so the own seat 0 is the last after the dealer and reads
             // as ペーチャ. It holds no tile, so no draw or buttons are read.
             t.gameStart({kOthers, kDealerHand, kOthers, kOthers}, 1, 45, 2);
         },
         {"トン2キョク 2ホンバ、ペーチャ"},
         {"トンバ 2キョク 2ホンバ。ジブンハ ペーチャ 25000テン。ドラ ハツ。"}},
        {"OwnDiscard",
         [](TableBench& t) {
             dealerStart(t);
             t.view.announced.clear();
             t.discard(0, 45);
         },
         {"ジブン チュン"},
         {"ジブンノ ステハイ チュン"}},
        {"RiichiOfTheLeftPlayer",
         [](TableBench& t) {
             dealerStart(t);
             t.discard(0, 45);
             t.draw(3, 5, 11);
             t.view.announced.clear();
             // Seat 3 is the own seat's left neighbour. Its riichi names the declaring tile 5.
             t.discard(3, 5, 1);
         },
         {"カミチャ リーチ ウーマン"},
         {"カミチャ リーチ、センゲンハイ ウーマン"}},
        {"DiscardThatOffersPonAndRon",
         [](TableBench& t) {
             dealerStart(t);
             t.discard(0, 45);
             t.draw(1, 31, 11);
             t.view.announced.clear();
             // Seat 1 discards 31. The own hand holds a pair of 31 and waits on it, so pon and ron
             // are offered along with a pass.
             t.discard(1, 31);
         },
         {"シモチャ トン", "ポン、ロン、パス"},
         {"シモチャノ ステハイ トン", "デキル ソウサ: ポン F5、ロン F7、パス F9"}},
        {"PonOfTheOppositePlayer",
         [](TableBench& t) {
             dealerStart(t);
             t.discard(0, 45);
             t.draw(1, 9, 11);
             t.discard(1, 9);
             t.view.announced.clear();
             // Seat 2, opposite, claims seat 1's 9; the full wording names the seat it came from.
             t.call(kPonNotice, 2, 9);
         },
         {"トイメン ポン キューマン"},
         {"トイメン ポン キューマン、シモチャカラ キューマン"}},
        {"ChiOfTheRightPlayer",
         [](TableBench& t) {
             dealerStart(t);
             t.view.announced.clear();
             t.discard(0, 1);
             // Seat 1 chis the own 1, and the meld is read as 1, 2, 3.
             t.call(kChiNotice, 1, 1);
         },
         {"ジブン イーマン", "シモチャ チー イーマン リャンマン サンマン"},
         {"ジブンノ ステハイ イーマン",
          "シモチャ チー イーマン リャンマン サンマン、ジブンカラ イーマン"}},
        {"ConcealedKanWithANewDora",
         [](TableBench& t) {
             dealerStart(t);
             t.discard(0, 45);
             t.draw(1, 9, 11);
             t.view.announced.clear();
             // New indicator 11, so the new dora is 12; the short wording names only the dora.
             t.kan(kKanNoticeConcealed, 1, 9, 0, 11, 13);
         },
         {"シモチャ アンカン キューマン、シンドラ リャンピン"},
         {"シモチャ アンカン キューマン。シンドラヒョウジハイ イーピン、ドラ リャンピン"}},
        {"OwnOpenKanAndItsReplacementTile",
         [](TableBench& t) {
             // Three 9s in the own hand let it claim seat 1's discarded 9 as an open kan.
             t.gameStart(
                 {Tiles{1, 2, 3, 11, 12, 13, 21, 22, 23, 9, 9, 9, 41}, kOthers, kOthers, kOthers},
                 0, 45);
             t.discard(0, 45);
             t.draw(1, 9, 11);
             t.discard(1, 9);
             t.view.announced.clear();
             // The replacement draw 27 is read after the kan, in the same announcement.
             t.kan(kKanNoticeOpen, 0, 9, 27);
         },
         {"ジブン カン キューマン。ツモ チーソー"},
         {"ジブン カン キューマン。ツモ チーソー、ノコリ 59マイ"}},
        {"TsumoWithYakuHanFuAndPoints",
         [](TableBench& t) { t.dealerTsumo(); },
         {"ジブン ツモ、4ハン 30フ、11700テン"},
         {"ジブン ツモ トン。メンゼンツモ 1ハン、ドラ 3ハン。4ハン 30フ、11700テン。テンスウ "
          "ジブン +11700、シモチャ -3900、トイメン -3900、カミチャ -3900。"}},
        {"RonWithALimit",
         [](TableBench& t) {
             t.gameStart({kOthers, kOthers, kOthers, kOthers}, 0, 31);
             t.discard(0, 31);
             t.view.announced.clear();
             // Seat 1 wins on the own discard of 31 for 7 han, and the own seat pays the whole
             // 12000.
             t.roundResult({.winnerSeat = 1,
                            .kind = 0,
                            .winTile = 31,
                            .yaku = {35, 44, 51},
                            .han = 7,
                            .fu = 40,
                            .change = {-12000, 12000, 0, 0}});
         },
         {"シモチャ ロン、マンガン、12000テン"},
         {"シモチャ ロン トン、ジブンカラ。リーチ 1ハン、チンイツ 6ハン。マンガン、12000テン。"
          "テンスウ ジブン -12000、シモチャ +12000、トイメン 0、カミチャ 0。"}},
        {"ExhaustiveDraw",
         [](TableBench& t) {
             dealerStart(t);
             t.view.announced.clear();
             t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
         },
         {"リュウキョク"},
         {"リュウキョク。テンスウ ジブン +3000、シモチャ -1000、トイメン -1000、カミチャ -1000。"}},
        {"FinalStandingsSayWhenTheTableGivesWayToTheLobby",
         [](TableBench& t) {
             dealerStart(t);
             // A draw that ends the game, with seat 1 ahead on 26500.
             t.roundResult({.winnerSeat = 1,
                            .kind = 3,
                            .gameOver = 1,
                            .change = {-1500, 1500, 0, 0},
                            .score = {23500, 26500, 25000, 25000}});
             // The points notice gives seat s the rate s * 5, which the full wording reads: seat 1
             // gets +5.
             t.pointsNotice();
             t.view.announced.clear();
             // The ticks close the result window; the standings are announced as the table hands
             // back to the lobby.
             t.expireTicks(12);
             t.selectTicks(169);  // nothing more until ten seconds are left
             t.selectTicks(1);
         },
         {"シュウリョウ。1イ シモチャ 26500、2イ トイメン 25000、2イ カミチャ 25000、4イ ジブン "
          "23500。ロビーマデ 3プン",
          "ロビーマデ 10ビョウ"},
         {"ゲームシュウリョウ。1イ シモチャ p102 26500テン、レート +5。2イ トイメン p103 "
          "25000テン、"
          "レート +10。2イ カミチャ p104 25000テン、レート +15。4イ ジブン p101 23500テン、レート "
          "0。ロビーニ モドルマデ 3プン。F3 デ スグ モドリマス。",
          "ロビーニ モドルマデ 10ビョウ。F3 デ スグ モドリマス"}},
        {"NextHandCountdownWhenTheResultWindowOpensAndTenSecondsBeforeItEnds",
         [](TableBench& t) {
             dealerStart(t);
             t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
             t.view.announced.clear();
             // The first announcement comes as the window opens, the second ten seconds before the
             // countdown ends.
             t.expireTicks(24);
         },
         {"ツギノキョクマデ 30ビョウ", "ツギノキョクマデ 10ビョウ"},
         {"ツギノキョクマデ 30ビョウ。F4 デ スグ ツギヘ",
          "ツギノキョクマデ 10ビョウ。F4 デ スグ ツギヘ"}},
        {"NoReminderOnceTheNextHandIsAsked",
         [](TableBench& t) {
             dealerStart(t);
             t.roundResult({.winnerSeat = 0, .kind = 3, .change = {3000, -1000, -1000, -1000}});
             t.expireTicks(5);
             t.view.announced.clear();
             // F4 asks for the next hand, after which the countdown gives no reminder.
             t.table.formKeyUp(TableKey::F4);
             t.expireTicks(20);
         },
         {},
         {}},
        {"TimeRunningOut",
         [](TableBench& t) {
             dealerStart(t);
             t.view.announced.clear();
             // Seven ticks after the dealer's start leave 3 seconds on the own turn.
             t.expireTicks(7);
         },
         {"3ビョウ"},
         {"ノコリ 3ビョウ"}},
    };
    return all;
}

// One test instance per entry in steps(), named after the step.
class Moves : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Moves, SayExactlyThisInBothWordings) {
    const Step& step = steps()[GetParam()];
    // A fresh bench for each wording, so nothing from the short run reaches the full one.
    for (const bool full : {false, true}) {
        TableBench t;
        // With a screen reader on, the texts go to the view's announcements rather than to the
        // speech engine.
        t.view.screenReader = true;
        t.client.session.speechFull = full;
        step.play(t);
        EXPECT_EQ(t.view.announced, full ? step.fullTexts : step.shortTexts)
            << step.name << (full ? " (full)" : " (short)");
        EXPECT_TRUE(t.platform.spoken.empty()) << "speaking aloud is off";
    }
}

// Ranges over the indices of steps() and names each instance after its step.
INSTANTIATE_TEST_SUITE_P(Narrator, Moves, ::testing::Range<std::size_t>(0, steps().size()),
                         [](const auto& info) { return std::string(steps()[info.param].name); });

struct Reading {
    TableReading what;
    const char* shortText;
    const char* fullText;
};

// The table after the dealer's start, a discard of 45, the right player's pon of 45 and its
// discard of 9: read key by key.
TEST(ReadingKeys, ReadTheTableOnDemand) {
    // Waits on 31: four copies less the own pair leave 2. Waits on 41: less the own pair and the
    // dora indicator leaves 1, for 3 in all.
    const std::vector<Reading> readings = {
        {TableReading::Hand,
         "イーマン リャンマン サンマン イーピン リャンピン サンピン イーソー リャンソー サンソー "
         "トン トン ハク ハク",
         "テハイ 13マイ イーマン リャンマン サンマン イーピン リャンピン サンピン イーソー "
         "リャンソー サンソー トン トン ハク ハク。ナキ ナシ。"},
        {TableReading::Seat0, "ジブン、チュン",
         "ジブン トンチャ。ステハイ 1マイ チュン ナキ。ナキ ナシ。"},
        {TableReading::Seat1, "シモチャ、キューマン、ナキ ポン チュン",
         "シモチャ ナンチャ。ステハイ 1マイ キューマン。ナキ ポン チュン ジブンカラ。"},
        {TableReading::Seat2, "トイメン、ステハイ ナシ",
         "トイメン シャーチャ。ステハイ ナシ。ナキ ナシ。"},
        {TableReading::Scores, "ジブン 25000、シモチャ 25000、トイメン 25000、カミチャ 25000",
         "ジブン トンチャ p101 25000テン、シモチャ ナンチャ p102 25000テン、トイメン シャーチャ "
         "p103 "
         "25000テン、カミチャ ペーチャ p104 25000テン。リーチボウ 0、0ホンバ。"},
        {TableReading::Dora, "ドラ ハツ", "ドラヒョウジハイ ハク、ドラ ハツ"},
        {TableReading::Wall, "ノコリ 70", "ヤマノ ノコリ 70マイ"},
        {TableReading::Turn, "シモチャノ バン", "シモチャ ナンチャ p102ノ バン"},
        {TableReading::Actions, "ソウサ ナシ", "イマ デキル ソウサハ アリマセン"},
        {TableReading::Waits, "マチ トン 2、ハク 1",
         "マチ トン ノコリ 2マイ、ハク ノコリ 1マイ。ゴウケイ 3マイ。"},
    };
    // The same table is built for each wording, and every key is read on it in turn.
    for (const bool full : {false, true}) {
        TableBench t;
        t.view.screenReader = true;
        t.client.session.speechFull = full;
        dealerStart(t);
        t.discard(0, 45);
        t.call(kPonNotice, 1, 45);
        t.discard(1, 9);
        for (const Reading& r : readings) {
            t.view.announced.clear();
            t.table.readAloud(r.what);
            // Each key gives exactly one announcement.
            ASSERT_EQ(t.view.announced.size(), 1u);
            EXPECT_EQ(t.view.announced[0], full ? r.fullText : r.shortText)
                << static_cast<int>(r.what) << (full ? " (full)" : " (short)");
        }
        // The helper off: the waits key says so.
        t.client.session.tableHelper = false;
        t.view.announced.clear();
        t.table.readAloud(TableReading::Waits);
        EXPECT_EQ(t.view.announced.at(0),
                  full ? "テハイ ヘルパーガ オフデス。F10 デ オンニ ナリマス" : "ヘルパー オフ");
    }
}

// The player panels as a screen reader reads them, through the game: seated, in riichi, after a
// result, at the end, and to a watcher.
TEST(Panels, ReadWhoWindNameScoreRiichiAndWhatTheResultsLeft) {
    TableBench t;
    dealerStart(t);
    t.discard(0, 45);
    t.draw(1, 5, 11);
    // Seat 1's riichi takes 1000 from its 25000, and its panel adds the riichi mark.
    t.discard(1, 5, 1);
    const TableNarrator& n = t.table.narrator();
    EXPECT_EQ(n.panel(0), "ジブン トンチャ、p101、25000テン");
    EXPECT_EQ(n.panel(1), "シモチャ ナンチャ、p102、24000テン、リーチ");
    EXPECT_EQ(n.panel(3), "カミチャ ペーチャ、p104、25000テン");
    // An index outside the four seats gives an empty panel.
    EXPECT_EQ(n.panel(4), "");

    t.roundResult({.winnerSeat = 0,
                   .kind = 3,
                   .gameOver = 1,
                   .change = {3000, -1000, 0, -1000},
                   .score = {28000, 23000, 25000, 24000}});
    // Five ticks open the result window, where each panel adds that seat's change.
    t.expireTicks(5);  // the result window: an unchanged score reads 0
    EXPECT_EQ(n.panel(0), "ジブン トンチャ、p101、28000テン、+3000");
    EXPECT_EQ(n.panel(2), "トイメン シャーチャ、p103、25000テン、0");
    // After the points notice, the panels show place and rate in place of the change.
    t.pointsNotice();
    EXPECT_EQ(n.panel(0), "ジブン トンチャ、p101、28000テン、1イ、レート 0");
    EXPECT_EQ(n.panel(1), "シモチャ ナンチャ、p102、23000テン、4イ、レート +5");

    // User 105 is not among the four seats, so the panels carry no word for position relative to
    // the own seat.
    TableBench watcher(105);
    dealerStart(watcher);
    // Sets the watching mode directly, without a snapshot.
    watcher.game().tableMode = 2;
    EXPECT_EQ(watcher.table.narrator().panel(2), "シャーチャ、p103、25000テン");
}

TEST(ReadingKeys, TheOwnDrawnTileIsReadWithTheHand) {
    TableBench t;
    t.view.screenReader = true;
    dealerStart(t);
    // With a held tile, the hand is read with the drawn tile after it.
    t.table.readAloud(TableReading::Hand);
    EXPECT_EQ(
        t.view.announced.back(),
        "イーマン リャンマン サンマン イーピン リャンピン サンピン イーソー リャンソー サンソー "
        "トン トン ハク ハク、ツモ チュン");
    // Repeating the last text announces it again, so the last two entries match.
    t.table.repeatLast();
    EXPECT_EQ(t.view.announced.back(), t.view.announced[t.view.announced.size() - 2]);
}

TEST(Speech, SpeaksOnlyWhileSwitchedOnAndKeepsTheSwitch) {
    testing::TempDir home;
    // Creates the conf folder under the temporary home, which serves as the program folder for the
    // settings file.
    std::filesystem::create_directories(home.path() / "conf");
    TableBench t;
    t.client.programDir = home.path();
    dealerStart(t);
    // Neither a screen reader nor the switch: nothing is said.
    EXPECT_TRUE(t.platform.spoken.empty());
    EXPECT_TRUE(t.view.announced.empty());

    // Turning speech on saves "1" under Table/speech and speaks the switch's own notice first.
    t.table.toggleSpeech();
    EXPECT_TRUE(t.client.session.speechOn);
    EXPECT_EQ(readIniValue(userSettingsPath(home.path()), "Table", "speech"), "1");
    t.discard(0, 45);
    EXPECT_EQ(t.platform.spoken, (std::vector<std::string>{"ヨミアゲ オン", "ジブン チュン"}));
    // Switching to the full wording saves "full", and the wall key is then spoken in that wording.
    t.table.toggleSpeechWording();
    EXPECT_EQ(readIniValue(userSettingsPath(home.path()), "Table", "wording"), "full");
    t.table.readAloud(TableReading::Wall);
    EXPECT_EQ(t.platform.spoken.back(), "ヤマノ ノコリ 70マイ");

    // Speech off saves "0", and later notices add nothing to what was spoken.
    t.table.toggleSpeech();
    const std::size_t said = t.platform.spoken.size();
    t.draw(1, 9, 1);
    t.discard(1, 9);
    EXPECT_EQ(t.platform.spoken.size(), said) << "off again: silent";
    EXPECT_EQ(readIniValue(userSettingsPath(home.path()), "Table", "speech"), "0");
}

}  // namespace
}  // namespace quillor
