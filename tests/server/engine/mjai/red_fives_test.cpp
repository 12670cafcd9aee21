// Our bot at a table with red fives (the mjai.app arena plays them): it reads them as plain
// fives and names the very tiles it holds in its answers. The first hand is seat 1's of the
// arena shanten bot's documented test lines.

#include <gtest/gtest.h>

#include "our_bot.h"
#include "server/engine/mjai/bot_player.h"
#include "server/engine/mjai/red_fives.h"
#include "server/engine/mjai/seat_state.h"

namespace quillor::engine::mjai {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const char* kHidden = R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"])";

std::string startKyoku(int seat, const std::string& hand) {
    std::string tehais = "[";
    for (int s = 0; s < 4; ++s)
        tehais += std::string(s ? "," : "") + (s == seat ? hand : kHidden);
    return R"({"type":"start_kyoku","bakaze":"E","dora_marker":"5mr","kyoku":1,"honba":0,)"
           R"("kyotaku":0,"oya":0,"scores":[25000,25000,25000,25000],"tehais":)" +
           tehais + "]}";
}

class RedFivesTest : public ::testing::Test {
  protected:
    void feed(const std::string& line) {
        for (json e : json::parse(line)) {
            reds.read(e, state.seat());
            state.apply(e);
        }
    }
    std::string dressed(const std::string& answer) {
        auto a = ordered_json::parse(answer);
        reds.dress(a, state.view());
        return a.dump();
    }

    SeatState state{1};
    RedFives reds;
};

TEST_F(RedFivesTest, DiscardsAndCallsNameTheTilesTheSeatHolds) {
    feed(
        "[" +
        startKyoku(1, R"(["3m","4m","3p","5pr","7p","9p","4s","4s","5sr","7s","7s","W","N"])") +
        R"(,{"type":"tsumo","actor":0,"pai":"?"},{"type":"dahai","actor":0,"pai":"6s","tsumogiri":false}])");
    ASSERT_EQ(state.decision(), SeatState::Decision::Call);
    EXPECT_EQ(state.view().doraIndicators, (PaiList{5}));
    // Its only 5s is the red one.
    EXPECT_EQ(dressed(R"({"type":"chi","actor":1,"target":0,"pai":"6s","consumed":["4s","5s"]})"),
              R"({"type":"chi","actor":1,"target":0,"pai":"6s","consumed":["4s","5sr"]})");
    feed(R"([{"type":"tsumo","actor":1,"pai":"5p"}])");
    ASSERT_EQ(state.decision(), SeatState::Decision::Turn);
    const struct {
        const char* answer;
        const char* expected;
    } turns[] = {
        // A plain five goes before the red one; the drawn tile is itself.
        {R"({"type":"dahai","actor":1,"pai":"5p","tsumogiri":false})",
         R"({"type":"dahai","actor":1,"pai":"5p","tsumogiri":false})"},
        {R"({"type":"dahai","actor":1,"pai":"5p","tsumogiri":true})",
         R"({"type":"dahai","actor":1,"pai":"5p","tsumogiri":true})"},
        {R"({"type":"dahai","actor":1,"pai":"W","tsumogiri":false})",
         R"({"type":"dahai","actor":1,"pai":"W","tsumogiri":false})"},
    };
    for (const auto& t : turns)
        EXPECT_EQ(dressed(t.answer), t.expected);
    // Once the plain one is gone, the red one is thrown.
    feed(
        R"([{"type":"dahai","actor":1,"pai":"5p","tsumogiri":true},{"type":"tsumo","actor":2,"pai":"?"},)"
        R"({"type":"dahai","actor":2,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":3,"pai":"?"},)"
        R"({"type":"dahai","actor":3,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":0,"pai":"?"},)"
        R"({"type":"dahai","actor":0,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":1,"pai":"2s"}])");
    EXPECT_EQ(dressed(R"({"type":"dahai","actor":1,"pai":"5p","tsumogiri":false})"),
              R"({"type":"dahai","actor":1,"pai":"5pr","tsumogiri":false})");
}

TEST_F(RedFivesTest, AWinAndAnAddedKanNameTheTilesAsTold) {
    feed(
        "[" +
        startKyoku(1, R"(["5m","5mr","1p","2p","3p","4p","5p","6p","7s","8s","9s","N","N"])") +
        R"(,{"type":"tsumo","actor":0,"pai":"?"},{"type":"dahai","actor":0,"pai":"5m","tsumogiri":true}])");
    ASSERT_EQ(state.decision(), SeatState::Decision::Call);
    EXPECT_EQ(dressed(R"({"type":"pon","actor":1,"target":0,"pai":"5m","consumed":["5m","5m"]})"),
              R"({"type":"pon","actor":1,"target":0,"pai":"5m","consumed":["5m","5mr"]})");
    feed(
        R"([{"type":"pon","actor":1,"target":0,"pai":"5m","consumed":["5m","5mr"]},)"
        R"({"type":"dahai","actor":1,"pai":"4p","tsumogiri":false},{"type":"tsumo","actor":2,"pai":"?"},)"
        R"({"type":"dahai","actor":2,"pai":"N","tsumogiri":true},{"type":"tsumo","actor":3,"pai":"?"},)"
        R"({"type":"dahai","actor":3,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":0,"pai":"?"},)"
        R"({"type":"dahai","actor":0,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":1,"pai":"5m"}])");
    ASSERT_EQ(state.decision(), SeatState::Decision::Turn);
    EXPECT_EQ(dressed(R"({"type":"kakan","actor":1,"pai":"5m","consumed":["5m","5m","5m"]})"),
              R"({"type":"kakan","actor":1,"pai":"5m","consumed":["5m","5mr","5m"]})");
    feed(
        R"([{"type":"dahai","actor":1,"pai":"5m","tsumogiri":true},{"type":"tsumo","actor":2,"pai":"?"},)"
        R"({"type":"dahai","actor":2,"pai":"5pr","tsumogiri":true}])");
    // (Whether it may win there is not the point: the tile is named as it was told.)
    EXPECT_EQ(dressed(R"({"type":"hora","actor":1,"target":2,"pai":"5p"})"),
              R"({"type":"hora","actor":1,"target":2,"pai":"5pr"})");
}

// The whole bot at the arena: red fives in its hand and others' play, answers it can stand by.
TEST(MjaiRedFives, OurBotPlaysTheArenasDocumentedLinesWithRedFives) {
    testing::OurBot bot(1);
    BotPlayer& player = bot.player;
    EXPECT_EQ(player.answer(R"([{"type":"start_game","names":["0","1","2","3"],"id":1}])"),
              R"({"type":"none"})");
    const std::string answer = player.answer(
        "[" +
        startKyoku(1, R"(["3m","4m","3p","5pr","7p","9p","4s","4s","5sr","7s","7s","W","N"])") +
        R"(,{"type":"tsumo","actor":0,"pai":"?"},{"type":"dahai","actor":0,"pai":"6s","tsumogiri":false},)"
        R"({"type":"tsumo","actor":1,"pai":"1m"}])");
    const json a = json::parse(answer);
    ASSERT_EQ(a["type"], "dahai") << answer;
    const std::string pai = a["pai"];
    const std::vector<std::string> held = {"3m", "4m",  "3p", "5pr", "7p", "9p", "4s",
                                           "4s", "5sr", "7s", "7s",  "W",  "N",  "1m"};
    EXPECT_NE(std::find(held.begin(), held.end(), pai), held.end()) << answer;
    EXPECT_EQ(a["tsumogiri"], pai == "1m");
}

}  // namespace
}  // namespace quillor::engine::mjai
