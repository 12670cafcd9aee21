#include <gtest/gtest.h>

#include "server/base/config.h"
#include "server/store/play_record.h"

namespace quillor::server {
namespace {

TEST(ServerConfig, DefaultRoundTripsThroughItsFile) {
    ServerConfig parsed = parseConfig(configToJson(defaultConfig()));
    ASSERT_EQ(parsed.servers.size(), 1u);
    EXPECT_TRUE(parsed.servers[0].isSelf());
    ASSERT_EQ(parsed.lobbyLevels().size(), 4u);
    EXPECT_EQ(parsed.lobbyLevels()[2].rate, 1600);
    EXPECT_EQ(parsed.lobbyLevels()[3].end, 200);
    EXPECT_EQ(parsed.mainVersion, 1);
    EXPECT_EQ(parsed.subVersion, 2);  // above the shipped client's 1: it fetches the image data
    EXPECT_EQ(parsed.chatIntervalMs, 2000);
    EXPECT_TRUE(parsed.watchersMayChat);
    EXPECT_FALSE(parseConfig(R"({"watchersMayChat":false,"servers":[{"name":"s","levels":[]}]})")
                     .watchersMayChat);
    // Gentle bots for beginners, the strongest at the rated levels; nobody wins on an added kan.
    std::vector<int> strengths;
    for (const LevelConfig& level : parsed.lobbyLevels())
        strengths.push_back(level.botStrength);
    EXPECT_EQ(strengths, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_FALSE(parsed.chankan);
}

TEST(ServerConfig, BotStrengthPerLevelAndTheChankanRule) {
    const ServerConfig c = parseConfig(R"({"chankan":true,"servers":[{"name":"s","levels":[
        {"name":"a","start":1,"end":10,"botStrength":1},
        {"name":"b","start":11,"end":20},
        {"name":"c","rate":1700,"start":21,"end":30}]}]})");
    EXPECT_TRUE(c.chankan);
    ASSERT_EQ(c.lobbyLevels().size(), 3u);
    EXPECT_EQ(c.lobbyLevels()[0].botStrength, 1);
    EXPECT_EQ(c.lobbyLevels()[1].botStrength, 2);  // none named: by the rate
    EXPECT_EQ(c.lobbyLevels()[2].botStrength, 3);
    EXPECT_TRUE(parseConfig(configToJson(c)).chankan);
    EXPECT_EQ(parseConfig(configToJson(c)).lobbyLevels()[0].botStrength, 1);
}

TEST(ServerConfig, RuleOptionsWithTheirDefaultsInANewFile) {
    const std::string text = configToJson(defaultConfig());
    EXPECT_NE(text.find(R"("rules": {
    "doubleWindPairFu": 2,
    "multipleYakuman": "once",
    "renhou": "yakuman"
  })"),
              std::string::npos)
        << text;
    const char* servers = R"("servers":[{"name":"s","levels":[]}])";
    EXPECT_EQ(parseConfig(std::string("{") + servers + "}").rules, RuleOptions{});
    const RuleOptions chosen =
        parseConfig(std::string(R"({"rules":{"multipleYakuman":"added","doubleWindPairFu":4,)"
                                R"("renhou":"mangan"},)") +
                    servers + "}")
            .rules;
    EXPECT_EQ(chosen, (RuleOptions{YakumanStacking::Added, 4, RenhouValue::Mangan}));
    EXPECT_EQ(parseConfig(configToJson([&] {
                  ServerConfig c = defaultConfig();
                  c.rules = chosen;
                  return c;
              }()))
                  .rules,
              chosen);
    for (const char* rules :
         {R"("rules":{"multipleYakuman":"twice"})", R"("rules":{"doubleWindPairFu":3})",
          R"("rules":{"renhou":"baiman"})", R"("rules":{"renho":"none"})", R"("rules":[])",
          R"("rules":{"renhou":1})"}) {
        try {
            parseConfig(std::string("{") + rules + "," + servers + "}");
            ADD_FAILURE() << rules;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("rules"), std::string::npos) << e.what();
        }
    }
}

TEST(ServerConfig, RefusesWhatTheWireCannotCarry) {
    const char* level = R"("levels":[{"name":"a","start":1,"end":10}])";
    std::vector<std::string> bad = {
        "not json",
        R"({"servers":[]})",
        R"({"mainVersion":256,"servers":[{"name":"s",)" + std::string(level) + "}]}",
        R"({"servers":[{"name":"seventeen bytes!!",)" + std::string(level) + "}]}",
        R"({"servers":[{"name":"s","host":"example.org",)" + std::string(level) + "}]}",
        R"({"servers":[{"name":"s","levels":[{"name":"a","start":1,"end":501}]}]})",
        R"({"servers":[{"name":"s","levels":[{"name":"a","start":20,"end":10}]}]})",
        R"({"servers":[{"name":"s","levels":[{"name":"a","rate":40000,"start":1,"end":10}]}]})",
        R"({"servers":[{"name":"s","levels":[{"name":"a","start":1,"end":10,"botStrength":4}]}]})",
        R"({"servers":[{"name":"s","levels":[{"name":"a","start":1,"end":10,"botStrength":0}]}]})",
    };
    for (const auto& text : bad)
        EXPECT_THROW(parseConfig(text), std::runtime_error) << text;
}

// A level's own mjai program stays in this server's file: the shared server list never shows it.
TEST(ServerConfig, ALevelsMjaiProgramIsKeptInTheFileOnly) {
    const ServerConfig config =
        parseConfig(R"({"servers":[{"name":"s","levels":[{"name":"a","start":1,"end":10},)"
                    R"({"name":"b","start":11,"end":20,"mjaiBot":"./bot --fast"}]}]})");
    EXPECT_EQ(config.lobbyLevels()[0].mjaiBot, "");
    EXPECT_EQ(config.lobbyLevels()[1].mjaiBot, "./bot --fast");
    EXPECT_EQ(parseConfig(configToJson(config)).lobbyLevels()[1].mjaiBot, "./bot --fast");
    EXPECT_EQ(configToJson(defaultConfig()).find("mjaiBot"), std::string::npos);
    EXPECT_EQ(serverEntryToJson(config.servers[0]).find("bot --fast"), std::string::npos);
    EXPECT_THROW(parseConfig(R"({"servers":[{"name":"s","levels":[{"name":"a","start":1,)"
                             R"("end":10,"mjaiBot":7}]}]})"),
                 std::runtime_error);
}

TEST(PlayRecordText, FiftyThreeLinesInTheirPlaces) {
    PlayRecord r;
    r.played = 4;
    r.places = {1, 1, 1, 1};
    r.totalScore = 4 * 25000 + 3;  // average rounds to 25001
    r.currentStreak = 2;
    r.bestStreak = 3;
    r.yakumanByNumber[0] = 7;
    r.yakumanByNumber[11] = 8;
    r.tsumoAfterRiichi = 5;
    r.ronAfterRiichi = 6;
    std::string text = recordReplyText(1520, r);
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = text.find("\r\n", at)) != std::string::npos; at = nl + 2)
        lines.push_back(text.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(lines[0], "1520");
    EXPECT_EQ(lines[1], "4");
    EXPECT_EQ(lines[14], "3");
    EXPECT_EQ(lines[17], "25001");
    EXPECT_EQ(lines[33], "2");
    EXPECT_EQ(lines[39], "7");
    EXPECT_EQ(lines[50], "8");
    EXPECT_EQ(lines[51], "5");
    EXPECT_EQ(lines[52], "6");
}

}  // namespace
}  // namespace quillor::server
