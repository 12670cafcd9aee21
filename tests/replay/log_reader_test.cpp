// Hand-written logs for the awkward cases of the layout, and broken files.
#include <gtest/gtest.h>

#include "replay/log_fixture.h"
#include "replay/log_reader.h"

namespace quillor::replay::testing {
namespace {

const char* const kDrawn = R"(["流局",[0,0,0,0]])";

// A kind of each event, for comparing the order of a hand's play.
std::string shape(const ReplayHand& hand) {
    std::string text;
    for (const Event& e : hand.events) {
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Deal>) text += "deal ";
                if constexpr (std::is_same_v<T, Draw>)
                    text += "draw" + std::to_string(x.seat) + " ";
                if constexpr (std::is_same_v<T, Discard>)
                    text += "out" + std::to_string(x.seat) + ":" + std::to_string(x.tile) + " ";
                if constexpr (std::is_same_v<T, Call>)
                    text += (x.kind == 1 ? "chi" : "pon") + std::to_string(x.seat) + " ";
                if constexpr (std::is_same_v<T, Kan>) text += "kan" + std::to_string(x.seat) + " ";
                if constexpr (std::is_same_v<T, Result>) text += "result" + std::to_string(x.kind);
                if constexpr (std::is_same_v<T, GameEnd>) text += "end";
            },
            e);
    }
    return text;
}

TEST(LogReader, APonBeatsTheNextSeatsDrawAndItsChiWaitsForTheSameTileAgain) {
    // Seat 0 gives up 1m twice: seat 2 pons the first (seat 1 would have had a chi), and seat 1,
    // whose next take is that chi all along, takes the second.
    const std::string hand =
        handJson("[0,0,0]", kEvenScores, "[21]", "[]",
                 {{"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[47,11]", "[11,60]"},
                  {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", R"(["c111213"])", "[41]"},
                  {"[11,11,14,16,18,37,39,44,44,45,45,46,46]", R"(["11p1111",47])", "[37,60]"},
                  {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[41,43]", "[60,60]"}},
                 kDrawn);
    const ReplayLog log = readLog(logJson({hand}));
    ASSERT_EQ(log.error, "");
    ASSERT_EQ(log.hands.size(), 1u);
    EXPECT_EQ(log.hands[0].label, "東1局 0本場");
    EXPECT_EQ(shape(log.hands[0]),
              "deal out0:1 pon2 out2:27 draw3 out3:31 draw0 out0:1 chi1 out1:31 draw2 out2:45 "
              "draw3 out3:35 result3");
    const Deal deal = eventsOf<Deal>(log.hands[0])[0];
    EXPECT_EQ(deal.firstDraw, 45);
    EXPECT_EQ(deal.dealer, 0);
    EXPECT_EQ(deal.hands[2][0], 1);
    const auto calls = eventsOf<Call>(log.hands[0]);
    EXPECT_EQ(calls[0].tile, 1);
    EXPECT_EQ(calls[1].tile, 1) << "a chi names the lowest tile of its run";
    ASSERT_TRUE(log.end);
    EXPECT_TRUE(eventsOf<Result>(log.hands[0])[0].gameOver);
}

TEST(LogReader, AnOpenKanSkipsItsZeroTakesTheReplacementAndTurnsTheNextDora) {
    const std::string hand =
        handJson("[0,0,0]", kEvenScores, "[21,22]", "[]",
                 {{"[11,12,13,14,15,16,17,18,19,21,22,23,31]", "[45]", "[31]"},
                  {"[31,31,31,24,25,26,27,28,29,41,42,43,44]", R"(["m31313131",46])", "[0,41]"},
                  {"[11,12,13,14,15,16,17,18,19,32,33,34,35]", "[45]", "[60]"},
                  {"[11,12,13,14,15,16,17,18,19,36,37,38,39]", "[47]", "[60]"}},
                 kDrawn);
    const ReplayLog log = readLog(logJson({hand}));
    ASSERT_EQ(log.error, "");
    EXPECT_EQ(shape(log.hands[0]), "deal out0:21 kan1 out1:31 draw2 out2:41 draw3 out3:45 result3");
    const Kan kan = eventsOf<Kan>(log.hands[0])[0];
    EXPECT_EQ(kan.kind, 4);
    EXPECT_EQ(kan.tile, 21);
    EXPECT_EQ(kan.replacement, 43);
    EXPECT_EQ(kan.newDora, 12);
    EXPECT_NE(kan.newUra, 0) << "the table turns a kan indicator only with an ura flag";
    // The live wall: the dealer's tile and one more, and the kan's tile from its end.
    EXPECT_EQ(eventsOf<Draw>(log.hands[0])[0].wallDrawn, 3);
}

TEST(LogReader, AnAddedKanRobbedEndsTheHandWithoutAReplacement) {
    const std::string hand = handJson(
        "[0,0,0]", kEvenScores, "[21]", "[]",
        {{"[25,11,12,13,14,15,16,17,18,19,21,22,23]", "[44,45]", "[25,60]"},
         {"[25,25,31,32,33,34,35,36,37,38,39,41,42]", R"(["p252525",25])", R"([41,"k25252525"])"},
         {"[11,12,13,14,15,16,17,18,19,26,27,28,29]", "[44]", "[60]"},
         {"[11,12,13,14,15,16,17,18,19,23,24,43,43]", "[44]", "[60]"}},
        R"j(["和了",[0,-1000,0,1000],[3,1,3,"30符1飜1000点","搶槓(1飜)"]])j");
    const ReplayLog log = readLog(logJson({hand}));
    ASSERT_EQ(log.error, "");
    EXPECT_EQ(shape(log.hands[0]),
              "deal out0:15 pon1 out1:31 draw2 out2:37 draw3 out3:37 draw0 out0:41 draw1 kan1 "
              "result0");
    const Kan kan = eventsOf<Kan>(log.hands[0])[0];
    EXPECT_EQ(kan.kind, 5);
    EXPECT_EQ(kan.replacement, 0);
    const Result r = eventsOf<Result>(log.hands[0])[0];
    EXPECT_EQ(r.seat, 3);
    EXPECT_EQ(r.winTile, 15);
    EXPECT_EQ(r.han, 1);
    EXPECT_EQ(r.fu, 30);
    EXPECT_EQ(r.yakuList, (std::vector<int16_t>{25, 255}));
    EXPECT_EQ(r.score, (std::array<int32_t, 4>{25000, 24000, 25000, 26000}));
}

// Riichi on the drawn tile; the next hand starts from the scores less the stick.
std::string riichiHand(const std::string& scoresOfNext) {
    const std::string first =
        handJson("[0,0,0]", kEvenScores, "[21]", "[]",
                 {{"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[47]", R"(["r60"])"},
                  {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[46]", "[60]"},
                  {"[11,11,14,16,18,37,39,44,44,45,45,46,46]", "[47]", "[60]"},
                  {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[41]", "[60]"}},
                 R"(["流局",[3000,-1000,-1000,-1000]])");
    const std::string second =
        handJson("[0,1,1]", scoresOfNext, "[21]", "[]",
                 {{"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[47]", "[60]"},
                  {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[]", "[]"},
                  {"[11,11,14,16,18,37,39,44,44,45,45,46,46]", "[]", "[]"},
                  {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[]", "[]"}},
                 kDrawn);
    return logJson({first, second});
}

TEST(LogReader, RiichiOnTheDrawnTileIsPaidAtTheDeclaration) {
    const ReplayLog log = readLog(riichiHand("[27000,24000,24000,24000]"));
    ASSERT_EQ(log.error, "");
    ASSERT_EQ(log.hands.size(), 2u);
    const Discard d = eventsOf<Discard>(log.hands[0])[0];
    EXPECT_EQ(d.tile, 45);
    EXPECT_TRUE(d.riichi);
    EXPECT_EQ(d.riverPos, 1);
    EXPECT_EQ(eventsOf<Result>(log.hands[0])[0].score,
              (std::array<int32_t, 4>{27000, 24000, 24000, 24000}));
    EXPECT_EQ(eventsOf<Deal>(log.hands[1])[0].sticks, 1);
}

TEST(LogReader, AHandThatDoesNotStartFromTheLastScoresStopsTheReplayThere) {
    const ReplayLog log = readLog(riichiHand("[28000,24000,24000,24000]"));
    ASSERT_EQ(log.hands.size(), 1u);
    EXPECT_TRUE(log.hands[0].whole());
    EXPECT_FALSE(log.end);
    EXPECT_NE(log.error.find("東1局 1本場（2局目）"), std::string::npos) << log.error;
    EXPECT_NE(log.error.find("点数"), std::string::npos) << log.error;
}

TEST(LogReader, DoubleRonGivesTwoResultsAndARiichiWonOnIsNotPaid) {
    const std::string hand =
        handJson("[0,0,0]", kEvenScores, "[21]", "[]",
                 {{"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[47]", R"(["r11"])"},
                  {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[]", "[]"},
                  {"[11,11,14,16,18,37,39,44,44,45,45,46,46]", "[]", "[]"},
                  {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[]", "[]"}},
                 R"j(["和了",[-1000,1000,0,0],[1,0,1,"30符1飜1000点","平和(1飜)"],)j"
                 R"j([-2000,0,2000,0],[2,0,2,"30符2飜2000点","立直(1飜)","ドラ(1飜)"]])j");
    const ReplayLog log = readLog(logJson({hand}));
    ASSERT_EQ(log.error, "");
    const auto results = eventsOf<Result>(log.hands[0]);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].seat, 1);
    EXPECT_EQ(results[1].seat, 2);
    EXPECT_EQ(results[0].winTile, 1);
    EXPECT_EQ(results[0].score, (std::array<int32_t, 4>{24000, 26000, 25000, 25000}));
    EXPECT_EQ(results[1].score, (std::array<int32_t, 4>{22000, 26000, 27000, 25000}));
    EXPECT_EQ(results[1].yakuList, (std::vector<int16_t>{35, 101, 255})) << "立直 is リーチ";
    EXPECT_FALSE(results[0].gameOver);
    EXPECT_TRUE(results[1].gameOver);
}

TEST(LogReader, FourKansEndTheHandAndEachTurnsItsIndicator) {
    const std::string hand = handJson("[0,0,0]", kEvenScores, "[45,46,47,18,28]", "[]",
                                      {{"[11,11,11,11,12,12,12,12,13,14,15,16,17]", "[19,13,14]",
                                        R"(["111111a11","121212a12",60])"},
                                       {"[21,21,21,21,22,22,22,22,23,24,25,26,27]", "[29,23,24]",
                                        R"(["212121a21","222222a22",60])"},
                                       {"[31,32,33,34,35,36,37,38,39,41,42,43,44]", "[]", "[]"},
                                       {"[31,32,33,34,35,36,37,38,39,41,42,43,44]", "[]", "[]"}},
                                      R"(["四槓散了",[0,0,0,0]])");
    const ReplayLog log = readLog(logJson({hand}));
    ASSERT_EQ(log.error, "");
    const auto kans = eventsOf<Kan>(log.hands[0]);
    ASSERT_EQ(kans.size(), 4u);
    EXPECT_EQ(kans[0].tile, 1);
    EXPECT_EQ(kans[0].replacement, 3);
    std::vector<int> dora;
    for (const Kan& k : kans)
        dora.push_back(k.newDora);
    EXPECT_EQ(dora, (std::vector<int>{43, 45, 8, 18}));
    EXPECT_EQ(eventsOf<Result>(log.hands[0])[0].kind, 4);
}

TEST(LogReader, FourRiichiAndChomboAreDrawnHandsOfTheirOwnKind) {
    const std::vector<SeatLists> riichi = {
        {"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[45]", R"(["r60"])"},
        {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[45]", R"(["r60"])"},
        {"[11,11,14,16,18,37,39,44,44,45,46,46,47]", "[46]", R"(["r60"])"},
        {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[47]", R"(["r60"])"}};
    const ReplayLog four = readLog(logJson(
        {handJson("[0,0,0]", kEvenScores, "[21]", "[]", riichi, R"(["四家立直",[0,0,0,0]])")}));
    ASSERT_EQ(four.error, "");
    const Result r = eventsOf<Result>(four.hands[0])[0];
    EXPECT_EQ(r.kind, 7);
    EXPECT_EQ(r.score, (std::array<int32_t, 4>{24000, 24000, 24000, 24000}));

    const std::vector<SeatLists> quiet = {
        {"[11,13,15,17,19,21,23,25,27,29,31,33,35]", "[45]", "[60]"},
        {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[]", "[]"},
        {"[11,11,14,16,18,37,39,44,44,45,46,46,47]", "[]", "[]"},
        {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[]", "[]"}};
    const ReplayLog chombo =
        readLog(logJson({handJson("[0,0,0]", kEvenScores, "[21]", "[]", quiet,
                                  R"(["流局",[4000,-8000,2000,2000],"チョンボ"])")}));
    ASSERT_EQ(chombo.error, "");
    const Result c = eventsOf<Result>(chombo.hands[0])[0];
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.seat, 1);
    EXPECT_EQ(c.score, (std::array<int32_t, 4>{29000, 17000, 27000, 27000}));
}

TEST(LogReader, RedFivesArePlainFivesWithAMarkWhereverTheyGo) {
    const std::string hand =
        handJson("[0,0,0]", kEvenScores, "[53]", "[]",
                 {{"[51,11,12,13,14,16,17,18,19,21,22,23,24]", "[52]", "[51]"},
                  {"[15,15,31,32,33,34,35,36,37,38,39,41,42]", R"(["p511515"])", "[41]"},
                  {"[11,12,13,14,16,17,18,19,26,27,28,29,43]", "[44]", "[60]"},
                  {"[11,12,13,14,16,17,18,19,23,24,43,43,44]", "[]", "[]"}},
                 kDrawn);
    const ReplayLog log = readLog(logJson({hand}));
    ASSERT_EQ(log.error, "");
    const ReplayHand& h = log.hands[0];
    ASSERT_EQ(h.red.size(), h.events.size());
    EXPECT_EQ(eventsOf<Deal>(h)[0].hands[0][4], 5) << "a red five is dealt as a five";
    EXPECT_EQ(eventsOf<Deal>(h)[0].firstDraw, 15);
    EXPECT_EQ(h.red[0].hand[0][0], 1);
    EXPECT_TRUE(h.red[0].drawn[0]);
    EXPECT_TRUE(h.red[0].dora[0]);
    // The red 5m goes to the river, the drawn red 5p into the hand; seat 1 pons the red 5m.
    EXPECT_TRUE(h.red[1].river[0][0]);
    EXPECT_EQ(h.red[1].hand[0][1], 1);
    EXPECT_FALSE(h.red[1].drawn[0]);
    EXPECT_EQ(h.red[2].meld[1][0], 1);
}

TEST(LogReader, ALogWithoutRedFivesCarriesNoMarks) {
    const ReplayLog log = readLog(riichiHand("[27000,24000,24000,24000]"));
    ASSERT_FALSE(log.hands.empty());
    EXPECT_TRUE(log.hands[0].red.empty());
}

struct Broken {
    const char* name;
    std::string text;
    std::string error;   // a part of the message
    std::size_t hands;   // replayed before the fault
    std::size_t events;  // of the last of them
};

std::string oneHand(const std::string& dealer, const std::string& takes, const std::string& out,
                    const std::string& result = kDrawn) {
    return logJson({handJson("[0,0,0]", kEvenScores, "[21]", "[]",
                             {{dealer, takes, out},
                              {"[12,13,22,24,26,28,32,34,36,38,41,42,43]", "[46]", "[60]"},
                              {"[11,11,14,16,18,37,39,44,44,45,45,46,46]", "[]", "[]"},
                              {"[12,14,16,18,21,22,23,24,25,26,27,28,29]", "[]", "[]"}},
                             result)});
}

const char* const kDealer = "[11,13,15,17,19,21,23,25,27,29,31,33,35]";

class LogReaderBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(LogReaderBroken, SaysWhereAndReplaysUpToThere) {
    const Broken& b = GetParam();
    const ReplayLog log = readLog(b.text);
    EXPECT_NE(log.error.find(b.error), std::string::npos) << log.error;
    EXPECT_FALSE(log.end);
    ASSERT_EQ(log.hands.size(), b.hands) << log.error;
    if (b.hands > 0) {
        EXPECT_EQ(log.hands.back().events.size(), b.events);
    }
}

std::string deep() {
    return R"({"log":)" + std::string(200, '[') + std::string(200, ']') + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LogReaderBroken,
    ::testing::Values(
        Broken{"NotJson", "{\"log\": [", "JSON として読めません", 0, 0},
        Broken{"NoLog", R"({"name":["a","b","c","d"]})", "\"log\" がありません", 0, 0},
        Broken{"Nested", deep(), "入れ子が深すぎます", 0, 0},
        Broken{"Huge", std::string(kMaxLogBytes + 1, ' '), "大きすぎます", 0, 0},
        Broken{"ShortHand", R"({"log":[[[0,0,0],[25000,25000,25000,25000]]]})",
               "（1局目） 局: 要素の数が違います", 0, 0},
        Broken{"BadRound",
               logJson({handJson("[9,0,0]", kEvenScores, "[21]", "[]",
                                 std::vector<SeatLists>(4, {"[]", "[]", "[]"}), kDrawn)}),
               "局の情報: 範囲外の数です", 0, 0},
        Broken{"FiveOfAKind", oneHand(kDealer, "[11,11,11]", "[60,60,60]"),
               "同じ牌が5枚以上あります", 0, 0},
        Broken{"NoSuchTile", oneHand(kDealer, "[10]", "[60]"), "牌の番号ではありません", 0, 0},
        Broken{"NotHeld", oneHand(kDealer, "[45]", "[12]"),
               "席1（A）の捨て牌 1番目: 手にない牌です", 1, 1},
        Broken{"Garbage", oneHand(kDealer, "[45]", R"(["x1234"])"), "読めない捨て牌です", 1, 1},
        Broken{"CallOfNothing",
               oneHand(kDealer, "[45]", "[60]")
                   .replace(oneHand(kDealer, "[45]", "[60]").find("[46]"), 4, R"(["c111213"])"),
               "席2（B）の取り 1番目", 1, 2},
        Broken{"LeftOver", oneHand(kDealer, "[45]", "[60,60]"), "局が終わっています", 1, 4},
        Broken{"UnknownResult", oneHand(kDealer, "[45]", "[60]", R"(["謎",[0,0,0,0]])"),
               "知らない結果です", 1, 4},
        Broken{"RonFromNobody",
               oneHand(kDealer, "[45]", "[60]", R"(["和了",[0,0,0,0],[2,3,2,"満貫8000点"]])"),
               "放銃者", 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillor::replay::testing
