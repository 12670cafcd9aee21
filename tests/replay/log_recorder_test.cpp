// The client's recorder: one file per game, written after each hand, from the decoded records.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "replay/log_recorder.h"
#include "shell/client.h"
#include "shell/temp_dir.h"

namespace quillor::replay::testing {
namespace {

using Json = nlohmann::json;
using quillor::testing::TempDir;

std::tm startTime() {
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    return t;
}

class Recorder : public ::testing::Test {
  protected:
    Recorder()
        : recorder(client, dir.path() / "logs", startTime,
                   [this](const std::string& t) { notices.push_back(t); }) {
        GameRecords& g = client.game;
        for (int s = 0; s < 4; ++s) {
            g.userIdOf[s] = std::to_string(101 + s);
            g.userNameOf[s] = "p" + std::to_string(s);
        }
        client.session.serverList.resize(1);
        client.session.serverList[1].levels.resize(1);
        client.session.serverList[1].levels[1] = {"beginner   ", 0, 1, 10};
        client.session.currentUser.serverIndex = 1;
    }
    // What GameStart stores before the table acts on it.
    void gameStart(int16_t table, std::array<int32_t, 4> scores, int16_t honba = 0) {
        GameRecords& g = client.game;
        g.tableNo = table;
        g.honba = honba;
        g.dealerSeat = 0;
        g.firstDrawTile = 9;
        g.doraInd.assign(1, 1);
        g.uraInd.assign(1, 2);
        g.score = scores;
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 13; ++k)
                g.hand[s][k] = static_cast<int16_t>(k < 9 ? k + 1 : k + 2);
        recorder.onGameStart();
    }
    void discard(int seat, int16_t tile, int16_t reachFlag = 0) {
        client.game.gameEvent.userId = 101 + seat;
        client.game.gameEvent.tile = tile;
        client.game.gameEvent.reachFlag = reachFlag;
        recorder.onDiscard();
    }
    void drawnHand(std::array<int32_t, 4> scores) {
        GameRecords& g = client.game;
        g.gameEvent.userId = 101;
        g.resultKind = 3;
        g.doraInd.assign(1, 1);
        g.score = scores;
        recorder.onRoundResult();
    }
    Json file(const std::string& name) {
        std::ifstream in(dir.path() / "logs" / name);
        return Json::parse(in, nullptr, false);
    }

    TempDir dir;
    Client client;
    std::vector<std::string> notices;
    LogRecorder recorder;
};

const std::array<int32_t, 4> kEven{25000, 25000, 25000, 25000};

TEST_F(Recorder, AGameIsOneFileWrittenAfterEveryHandAndTheNextGameGetsItsOwn) {
    gameStart(7, kEven);
    discard(0, 9);
    EXPECT_TRUE(recorder.currentFile().empty()) << "nothing before the first hand ends";
    drawnHand(kEven);
    EXPECT_EQ(recorder.currentFile(), dir.path() / "logs" / "20250102-0304-t007.json");
    EXPECT_EQ(file("20250102-0304-t007.json")["log"].size(), 1u);

    gameStart(7, kEven, 1);
    discard(0, 9);
    drawnHand(kEven);
    Json log = file("20250102-0304-t007.json");
    EXPECT_EQ(log["log"].size(), 2u);
    EXPECT_EQ(log["title"], Json::parse(R"(["Quillor 7 beginner", "2025/01/02 03:04"])"));
    EXPECT_EQ(log["name"], Json::parse(R"(["p0", "p1", "p2", "p3"])"));
    EXPECT_EQ(log["quillor"]["userIds"], Json::parse("[101, 102, 103, 104]"));

    client.game.rateChange = {3, 1, -1, -3};
    client.game.leaverSeat = -1;
    recorder.onPointsNotice();
    EXPECT_EQ(file("20250102-0304-t007.json")["quillor"]["standings"]["rateChange"],
              Json::parse("[3, 1, -1, -3]"));

    // The next game at the same table in the same minute keeps the first file.
    gameStart(7, kEven);
    drawnHand(kEven);
    EXPECT_EQ(recorder.currentFile(), dir.path() / "logs" / "20250102-0304-t007-2.json");
    EXPECT_EQ(file("20250102-0304-t007.json")["log"].size(), 2u);
    EXPECT_TRUE(notices.empty());
}

TEST_F(Recorder, ADealThatDoesNotFollowTheLastResultBeginsAnotherGame) {
    gameStart(7, kEven);
    drawnHand({26000, 24000, 25000, 25000});
    gameStart(7, kEven);  // left and sat down again: a new game at the same table
    drawnHand(kEven);
    EXPECT_EQ(recorder.currentFile().filename(), "20250102-0304-t007-2.json");
    gameStart(8, kEven);  // another table
    drawnHand(kEven);
    EXPECT_EQ(recorder.currentFile().filename(), "20250102-0304-t008.json");
}

TEST_F(Recorder, AWatcherKeepsTheSticksOfTheHandItJoinedIn) {
    client.session.selectedTable = 4;
    client.game.reachSticks = 1;
    recorder.onTableSnapshot();
    discard(2, 5, 3);  // a riichi in the hand seen in part
    drawnHand({25000, 25000, 24000, 25000});
    gameStart(4, {25000, 25000, 24000, 25000}, 1);
    drawnHand({25000, 25000, 24000, 25000});
    const Json log = file("20250102-0304-t004.json");
    ASSERT_EQ(log["log"].size(), 1u);
    EXPECT_EQ(log["log"][0][0], Json::parse("[0, 1, 2]"));
}

TEST_F(Recorder, AFileThatCannotBeWrittenIsToldOnce) {
    std::ofstream(dir.path() / "logs") << "not a folder";
    gameStart(7, kEven);
    drawnHand(kEven);
    gameStart(7, kEven);
    drawnHand(kEven);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("牌譜を保存できませんでした", 0), 0u) << notices[0];
}

}  // namespace
}  // namespace quillor::replay::testing
