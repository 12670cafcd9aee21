// The server binary with --game-log: a demonstration table's play can be followed in the file
// while the server runs, and a file that cannot be opened stops the start.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "integration/engines.h"
#include "integration/process.h"

namespace quillor::testing {
namespace {

using Json = nlohmann::json;

// The whole lines written so far.
std::vector<Json> linesOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<Json> lines;
    std::string line;
    while (std::getline(in, line) && !in.eof())
        lines.push_back(Json::parse(line));
    return lines;
}

using GameLogOption = EngineTest;

TEST_P(GameLogOption, ADemoTableCanBeFollowedWhileItPlays) {
    TempDir dir;
    const auto log = dir.path() / "game.jsonl";
    ServerProcess server(GetParam(),
                         {"--demo-tables", "1", "--seed", "5", "--game-log", log.string()});
    std::vector<Json> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto discards = [&lines] {
        return std::count_if(lines.begin(), lines.end(),
                             [](const Json& l) { return l["event"] == "discard"; });
    };
    while (discards() < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lines = linesOf(log);
    }
    ASSERT_GE(discards(), 2);
    const Json& deal = lines[0];
    EXPECT_EQ(deal["event"], "deal");
    EXPECT_EQ(deal["hand"], 1);
    EXPECT_EQ(deal["dealer"], 0);
    ASSERT_EQ(deal["seats"].size(), 4u);
    for (const Json& seat : deal["seats"]) {
        EXPECT_TRUE(seat["bot"].get<bool>());
        EXPECT_EQ(seat["tiles"].size(), 13u);
        EXPECT_FALSE(seat["name"].get<std::string>().empty());
    }
    EXPECT_EQ(
        lines[1],
        (Json{
            {"event", "draw"}, {"table", deal["table"]}, {"seat", 0}, {"tile", lines[1]["tile"]}}));
    EXPECT_EQ(lines[2]["event"], "discard");
    EXPECT_EQ(lines[2]["seat"], 0);
    EXPECT_EQ(lines[2]["index"], 0);
    EXPECT_EQ(server.stop(), 0);
}

TEST(GameLogFile, AFileThatCannotBeOpenedStopsTheStartWithThePathAndReason) {
    TempDir dir;
    const auto log = dir.path() / "missing" / "game.jsonl";
    const std::string command = std::string(QUILLOR_SERVER_BINARY) + " --data '" +
                                dir.path().string() + "' --game-port 0 --http-port 0 --game-log '" +
                                log.string() + "' 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, out))
        text += chunk;
    const int status = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_NE(text.find(log.string()), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_EQ(text.find("listening"), std::string::npos) << text;
}

QUILLOR_ON_BOTH_ENGINES(GameLogOption);

}  // namespace
}  // namespace quillor::testing
