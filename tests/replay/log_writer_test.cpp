// The layout the writer produces, written out in full for a scripted game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "replay/log_writer.h"
#include "replay/log_yaku.h"

namespace quillor::replay::testing {
namespace {

using Json = nlohmann::json;

Deal deal(int dealer, int honba, std::array<int32_t, 4> scores, int firstDraw) {
    Deal d;
    d.table = 3;
    d.dealer = dealer;
    d.honba = honba;
    d.doraIndicator = 5;
    d.uraIndicator = 6;
    d.firstDraw = firstDraw;
    d.scores = scores;
    for (int s = 0; s < 4; ++s) {
        d.players[s] = {11 + s, std::string(1, static_cast<char>('a' + s)),
                        static_cast<int16_t>(1500 + s), 0};
        for (int i = 0; i < 13; ++i)
            d.hands[s][i] = static_cast<int16_t>(i < 9 ? i + 1 : i + 2);
    }
    return d;
}

Result result(int kind, int seat, std::array<int32_t, 4> score) {
    Result r;
    r.kind = kind;
    r.seat = seat;
    r.dora = {5};
    r.ura = {6};
    r.score = score;
    return r;
}

// Two hands of a game: calls from every side, each kind of kan, riichi on the drawn tile, a
// robbed added kan (its replacement tile is dropped) and a tsumo.
std::vector<Event> scriptedGame() {
    std::vector<Event> e;
    e.push_back(deal(1, 2, {25000, 25000, 25000, 25000}, 0));
    e.push_back(Draw{1, 31, 1});
    e.push_back(Discard{1, 31, true, 1});
    e.push_back(Call{3, 2, 31});
    e.push_back(Discard{3, 2, false, 1});
    e.push_back(Call{0, 1, 1});
    e.push_back(Discard{0, 9, false, 1});
    e.push_back(Kan{2, 4, 9, 21, 8, 7});
    e.push_back(Discard{2, 21, false, 1});
    e.push_back(Draw{3, 41, 3});
    e.push_back(Kan{3, 5, 31, 0, 0, 0});
    e.push_back(Draw{3, 43, 4});
    Result ron = result(0, 1, {25000, 29500, 25000, 20500});
    ron.dora = {5, 8};
    ron.ura = {6, 7};
    ron.yakuList = {25, 35, 255};
    ron.han = 2;
    ron.fu = 40;
    e.push_back(ron);

    e.push_back(deal(1, 3, {25000, 29500, 25000, 20500}, 11));
    e.push_back(Kan{1, 3, 31, 33, 0, 0});
    e.push_back(Discard{1, 35, false, 1});
    e.push_back(Draw{2, 5, 2});
    e.push_back(Discard{2, 5, false, 1});
    e.push_back(Draw{3, 6, 3});
    Result tsumo = result(1, 3, {23700, 27200, 23700, 25400});
    tsumo.yakuList = {38, 102, 255};
    tsumo.han = 3;
    tsumo.fu = 30;
    tsumo.gameOver = true;
    e.push_back(tsumo);
    e.push_back(GameEnd{{10, 5, -5, -10}, {1510, 1506, 1497, 1493}, -1});
    return e;
}

TEST(LogWriter, WritesTheLayoutOfEveryTakeDiscardAndResult) {
    LogWriter writer({3, "beginner", "2025/01/02 03:04"});
    for (const Event& e : scriptedGame())
        writer.add(e);
    const Json dealt = {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24};
    const Json expected = Json::parse(R"j({
      "title": ["Quillor 3 beginner", "2025/01/02 03:04"],
      "name": ["a", "b", "c", "d"],
      "rule": {"disp": "東喰", "aka": 0},
      "log": [
        [[1, 2, 0], [25000, 25000, 25000, 25000], [15, 18], [16, 17],
         "D", ["c121113"], [19],
         "D", [41], ["r60"],
         "D", ["19m191919", 31], [0, 60],
         "D", ["41p4141", 45], [12, "41k414141"],
         ["和了", [0, 5500, 0, -4500], [1, 3, 1, "40符2飜3900点", "搶槓(1飜)", "リーチ(1飜)"]]],
        [[1, 3, 0], [25000, 29500, 25000, 20500], [15], [],
         "D", [], [],
         "D", [21, 42], ["414141a41", 43],
         "D", [15], [60],
         "D", [16], [],
         ["和了", [-1300, -2300, -1300, 4900],
          [3, 3, 3, "30符3飜1000-2000点", "門前自摸(1飜)", "ドラ(2飜)"]]]
      ],
      "quillor": {"table": 3, "userIds": [11, 12, 13, 14], "ratings": [1500, 1501, 1502, 1503],
                  "heads": [0, 0, 0, 0],
                  "standings": {"scores": [23700, 27200, 23700, 25400], "ranks": [3, 1, 4, 2],
                                "rateChange": [10, 5, -5, -10],
                                "ratings": [1510, 1506, 1497, 1493], "leaver": -1}}
    })j");
    Json written = Json::parse(writer.text());
    // The dealt hands are all the same here; the expectation writes them as "D".
    for (Json& hand : written["log"])
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(hand[4 + 3 * s], dealt);
            hand[4 + 3 * s] = "D";
        }
    EXPECT_EQ(written, expected) << written.dump(1);
    EXPECT_TRUE(writer.gameOver());
    EXPECT_EQ(writer.finishedHands(), 2);
}

TEST(LogWriter, SticksOfADrawnHandStayForTheNextAndAnUnfinishedHandIsLeftOut) {
    LogWriter writer({1, "", ""});
    writer.add(deal(0, 0, {25000, 25000, 25000, 25000}, 21));
    writer.add(Discard{0, 21, true, 1});
    writer.add(result(3, 0, {24000, 25000, 25000, 25000}));
    EXPECT_TRUE(writer.handOver());
    writer.add(deal(0, 1, {24000, 25000, 25000, 25000}, 22));
    writer.add(result(3, 0, {24000, 25000, 25000, 25000}));
    writer.add(deal(0, 2, {24000, 25000, 25000, 25000}, 23));
    writer.add(Discard{0, 23, false, 1});
    EXPECT_FALSE(writer.handOver());
    const Json log = Json::parse(writer.text())["log"];
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0][16], Json::parse(R"(["流局", [0, 0, 0, 0]])"));
    EXPECT_EQ(log[1][0], Json::parse("[0, 1, 1]"));
    EXPECT_FALSE(Json::parse(writer.text())["quillor"].contains("standings"));
}

TEST(LogWriter, ChomboAndAbortedHandsCarryTheirNames) {
    LogWriter writer({1, "", ""});
    const std::array<int32_t, 4> even{25000, 25000, 25000, 25000};
    const std::pair<int, const char*> kinds[] = {
        {2, "流局"}, {4, "四槓散了"}, {7, "四家立直"}, {8, "四風連打"}, {9, "四槓散了"}};
    for (const auto& [kind, name] : kinds) {
        writer.add(deal(0, 0, even, 21));
        writer.add(result(kind, 0, even));
        const Json last = Json::parse(writer.text())["log"].back()[16];
        EXPECT_EQ(last[0], name) << kind;
        EXPECT_EQ(last.size(), kind == 2 ? 3u : 2u) << kind;
        if (kind == 2) {
            EXPECT_EQ(last[2], "チョンボ");
        }
    }
}

struct Value {
    int han, fu;
    bool dealer, tsumo;
    const char* text;
};

TEST(LogYaku, ValueTextsOfEveryKindOfWin) {
    const Value cases[] = {
        {1, 30, false, false, "30符1飜1000点"},      {2, 30, false, true, "30符2飜500-1000点"},
        {2, 30, true, true, "30符2飜1000点∀"},       {4, 30, true, false, "30符4飜11600点"},
        {5, 30, false, false, "満貫8000点"},         {6, 40, false, true, "跳満3000-6000点"},
        {8, 30, true, false, "倍満24000点"},         {11, 30, true, true, "三倍満12000点∀"},
        {100, 150, false, true, "役満8000-16000点"}, {3, 70, false, false, "満貫8000点"},
    };
    for (const Value& v : cases)
        EXPECT_EQ(valueText(v.han, v.fu, v.dealer, v.tsumo), v.text) << v.han << " " << v.fu;
    // Two yakuman where the server's rules add them up.
    EXPECT_EQ(valueText(100, 150, false, false, 2), "役満64000点");
    EXPECT_EQ(valueText(100, 150, true, true, 2), "役満32000点∀");
}

TEST(LogYaku, ItemsReadBackAndOtherLogsNamesAreKnown) {
    const std::vector<int16_t> list = {27, 35, 103, 255};
    const auto items = yakuItems(list, 6);
    EXPECT_EQ(items, (std::vector<std::string>{"混全帯幺(2飜)", "リーチ(1飜)", "ドラ(3飜)"}));
    const ReadWin back = readWin(items, "30符6飜12000点");
    EXPECT_EQ(back.yakuList, list);
    EXPECT_EQ(back.han, 6);

    const ReadWin other =
        readWin({"門前清自摸和(1飜)", "混全帯幺九(1飜)", "赤ドラ(1飜)", "裏ドラ(2飜)", "何か(1飜)"},
                "跳満3000-6000点");
    EXPECT_EQ(other.yakuList, (std::vector<int16_t>{38, 28, 103, 52}));
    EXPECT_EQ(other.han, 6);
    const ReadWin yakuman = readWin({"国士無双(役満)"}, "役満32000点");
    EXPECT_EQ(yakuman.yakuList, (std::vector<int16_t>{4, 49}));
    EXPECT_EQ(yakuman.han, 100);

    // 人和 as a mangan travels under 地和's number; its item says what it was worth.
    const std::vector<int16_t> renhou = {1, 51};
    EXPECT_EQ(yakuItems(renhou, 5), (std::vector<std::string>{"人和(5飜)"}));
    EXPECT_EQ(yakuItems({1, 49}, 100), (std::vector<std::string>{"地和(役満)"}));
    const ReadWin renhouBack = readWin(yakuItems(renhou, 5), "満貫8000点");
    EXPECT_EQ(renhouBack.yakuList, renhou);
    EXPECT_EQ(renhouBack.han, 5);
}

}  // namespace
}  // namespace quillor::replay::testing
