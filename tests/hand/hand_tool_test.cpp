// Runs the built quillor-hand on request lines and reads its answers.

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string run(const std::string& args, const std::string& input) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto in = dir / ("quillor-hand-in-" + std::to_string(::getpid()));
    std::ofstream(in, std::ios::binary) << input;
    const std::string cmd =
        std::string("'") + QUILLOR_HAND_TOOL + "' " + args + " < '" + in.string() + "'";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0) << cmd;
    } else {
        ADD_FAILURE() << "cannot run " << cmd;
    }
    std::filesystem::remove(in);
    return out;
}

std::vector<json> answers(const std::string& input) {
    std::vector<json> out;
    std::istringstream lines(run("", input));
    std::string line;
    while (std::getline(lines, line))
        out.push_back(json::parse(line));
    return out;
}

TEST(HandTool, ScoresAWinAndGoesOnAfterGarbage) {
    const std::string score =
        R"({"mode":"score","concealed":[2,3,4,15,16,17,26,27,18,18],"winTile":28,)"
        R"("melds":[{"kind":"chi","tiles":[23,24,25],"from":"left"}],"tsumo":false,)"
        R"("ronFrom":"right","seatWind":1,"dora":[17],"honba":1,"sticks":1})";
    const auto a =
        answers(score + "\n" + "}{ not json \xff\n" + "\n" + R"({"mode":"judge","tiles":[45,45]})" +
                "\n" + R"({"mode":"score","concealed":[1,2],"winTile":3})" + "\n" +
                R"({"mode":"waits","concealed":[1,2,14,15,16,27,27,27,31,31,41,41,41]})");
    ASSERT_EQ(a.size(), 6u);
    const json& s = a[0];
    EXPECT_EQ(s["valid"], true);
    EXPECT_EQ(s["shape"], 1);
    EXPECT_EQ(s["resultKind"], 0);
    EXPECT_EQ(s["han"], 3);
    EXPECT_EQ(s["fu"], 30);
    EXPECT_EQ(s["dora"], 2);
    EXPECT_EQ(s["label"], 255);
    EXPECT_EQ(s["yaku"], json::parse(R"([{"index":26,"name":"断ヤオ九","han":1}])"));
    EXPECT_EQ(s["ownYakuList"], json::parse("[26,102,255]"));
    // The right-hand player pays 3900 plus one honba; the winner also takes the stick.
    EXPECT_EQ(s["scoreChange"], json::parse("[4900,-3900,0,0]"));
    EXPECT_EQ(s["score"], json::parse("[30200,20800,25000,25000]"));

    EXPECT_TRUE(a[1].contains("error"));
    EXPECT_NE(a[1]["error"].get<std::string>().find("JSON"), std::string::npos);
    EXPECT_TRUE(a[2].contains("error"));  // an empty line is answered too
    EXPECT_EQ(a[3], json::parse(R"({"shape":1,"readings":[{"runs":[],"triplets":[],"pair":45}]})"));
    EXPECT_TRUE(a[4].contains("error"));
    EXPECT_EQ(a[5], json::parse(R"({"waits":[3]})"));
}

TEST(HandTool, RefusedWinAndInvalidHands) {
    const auto a = answers(
        R"({"mode":"score","concealed":[1,2,3,14,15,16,22,23,24,9],"winTile":9,"ronFrom":"left",)"
        R"("seatWind":1,"melds":[{"kind":"pon","tiles":[37,37,37],"from":"opposite"}]})"
        "\n"
        R"({"mode":"score","concealed":[1,1,1,1,2,3,4,5,6,7,8,9,9],"winTile":1,"tsumo":true})"
        "\n"
        R"({"mode":"score","concealed":[1,2,3],"winTile":4,"tsumo":true,)"
        R"("melds":[{"kind":"chi","tiles":[5,6,8]},{"kind":"pon","tiles":[9,9,9]},)"
        R"({"kind":"pon","tiles":[19,19,19]},{"kind":"pon","tiles":[29,29,29]}]})"
        "\n"
        R"({"mode":"guess"})"
        "\n"
        R"({"mode":"judge","tiles":"1 2 3"})");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0]["valid"], false);
    EXPECT_EQ(a[0]["resultKind"], 2);
    EXPECT_EQ(a[0]["yaku"], json::array());
    EXPECT_EQ(a[0]["ownYakuList"], json::array());
    EXPECT_EQ(a[0]["scoreChange"], json::parse("[-8000,2000,2000,4000]"));
    for (size_t i = 1; i < a.size(); ++i)
        EXPECT_TRUE(a[i].contains("error")) << a[i].dump();
}

TEST(HandTool, DiscardsCountTheUnseenCopiesOfEachWait) {
    const auto a = answers(
        // 234m 67m 99m 234p 234s East; two 5m and an 8m in rivers.
        R"({"mode":"discards","concealed":[2,3,4,6,7,9,9,12,13,14,22,23,24,31],)"
        R"("visible":[5,5,8]})"
        "\n"
        // A pon of 5m and the fourth 5m in a river: the 34m wait still lists 5m, with none left.
        R"({"mode":"discards","concealed":[3,4,12,13,14,22,23,24,37,37,45],)"
        R"("melds":[{"kind":"pon","tiles":[5,5,5],"from":"left"}],"visible":[5,2,2,45]})"
        "\n"
        R"({"mode":"discards","concealed":[1,4,7,11,14,17,21,24,27,31,33,35,37,41]})"
        "\n"
        R"({"mode":"discards","concealed":[2,3,4,6,7,9,9,12,13,14,22,23,24]})"
        "\n"
        R"({"mode":"discards","concealed":[2,3,4,6,7,9,9,12,13,14,22,23,24,31],)"
        R"("visible":[9,9,9]})"
        "\n"
        R"({"mode":"discards","concealed":[2,3,4,6,7,9,9,12,13,14,22,23,24,31],)"
        R"("visible":[50]})");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0], json::parse(R"({"choices":[{"discard":31,"waits":[{"tile":5,"left":2},)"
                                R"({"tile":8,"left":3}],"total":5}]})"));
    // Only the lone Red leaves the hand waiting; two 2m are in rivers.
    EXPECT_EQ(a[1], json::parse(R"({"choices":[{"discard":45,"waits":[{"tile":2,"left":2},)"
                                R"({"tile":5,"left":0}],"total":2}]})"));
    EXPECT_EQ(a[2], json::parse(R"({"choices":[]})"));
    for (size_t i = 3; i < a.size(); ++i)
        EXPECT_TRUE(a[i].contains("error")) << a[i].dump();
}

// 456m 234p 5566778s + 5s tsumo after riichi, one dora: the client takes the single wait on the
// pair (4 han 30 fu); the server the two-sided 567s with 平和 (5 han 20 fu, a mangan).
TEST(HandTool, ServerRulesPayTheReadingWorthMost) {
    const std::string hand =
        R"({"mode":"score","concealed":[4,5,6,12,13,14,25,25,26,26,27,27,28],"winTile":25,)"
        R"("tsumo":true,"seatWind":1,"riichi":true,"dora":[3])";
    const auto a = answers(hand + "}\n" + hand + R"(,"rules":"server"})" + "\n" + hand +
                           R"(,"rules":"client"})" + "\n" + hand + R"(,"rules":"house"})");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0]["han"], 4);
    EXPECT_EQ(a[0]["fu"], 30);
    EXPECT_EQ(a[0]["scoreChange"], json::parse("[7900,-2000,-2000,-3900]"));
    EXPECT_EQ(a[1]["han"], 5);
    EXPECT_EQ(a[1]["fu"], 20);
    EXPECT_EQ(a[1]["label"], 51);
    EXPECT_EQ(a[1]["ownYakuList"], json::parse("[26,35,38,39,101,51]"));
    EXPECT_EQ(a[1]["yaku"][3], json::parse(R"({"index":39,"name":"平和","han":1})"));
    EXPECT_EQ(a[1]["scoreChange"], json::parse("[8000,-2000,-2000,-4000]"));
    EXPECT_EQ(a[2], a[0]);
    EXPECT_EQ(a[3], json::parse(R"({"error":"rules must be client or server"})"));

    // What only the table knows: a ron on an added kan (搶槓), and a call before the dealer's
    // first tsumo (no 天和).
    const std::string pinfu =
        R"({"mode":"score","concealed":[1,2,3,15,16,17,23,24,25,26,27,19,19],"winTile":28,)"
        R"("rules":"server",)";
    const std::string first =
        R"({"mode":"score","concealed":[1,2,3,14,15,16,22,23,24,9,9,9,18],"winTile":18,)"
        R"("tsumo":true,"firstTurn":true,"rules":"server")";
    const auto b = answers(pinfu + R"("ronFrom":"left","robbedKan":true})" + "\n" + pinfu +
                           R"("tsumo":true,"robbedKan":true})" + "\n" + first + "}\n" + first +
                           R"(,"anyCallBefore":true})");
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0]["ownYakuList"], json::parse("[25,39,255]"));
    EXPECT_EQ(b[0]["yaku"][0], json::parse(R"({"index":25,"name":"搶槓","han":1})"));
    EXPECT_EQ(b[1], json::parse(R"({"error":"robbedKan needs a ron"})"));
    EXPECT_EQ(b[2]["ownYakuList"], json::parse("[0,49]"));
    EXPECT_EQ(b[3]["ownYakuList"], json::parse("[38,255]"));
}

// Lines are read as any JSON reader reads them: a repeated key counts with its last value, a
// byte order mark and a CR before the newline are skipped, a line may be longer than any buffer,
// the last line needs no newline, and an integer too large for 64 bits is no tile.
TEST(HandTool, ReadsEveryLineAsJsonSays) {
    const std::string longLine =
        R"({"mode":"judge","tiles":[45,45])" + std::string(200000, ' ') + "}";
    const std::string out =
        run("", R"({"mode":"judge","tiles":[1],"tiles":[45,45]})"
                "\n"
                "\xEF\xBB\xBF"
                R"({"mode":"waits","concealed":[1,1,1,2,3,4,5,6,7,8,9,9,9]})"
                "\r\n" +
                    longLine + "\n" +
                    R"({"mode":"score","concealed":[1,2],"winTile":18446744073709551615})"
                    "\n"
                    R"({"mode":"judge","tiles":[45,45]})");
    const std::string pair45 = R"({"readings":[{"pair":45,"runs":[],"triplets":[]}],"shape":1})";
    EXPECT_EQ(out, pair45 + "\n" + R"({"waits":[1,2,3,4,5,6,7,8,9]})" + "\n" + pair45 + "\n" +
                       R"({"error":"winTile must be a tile code"})" + "\n" + pair45 + "\n");
}

// Through a pipe each answer comes while the input is still open, so a program can talk to the
// tool line by line.
TEST(HandTool, AnswersEachLineBeforeTheNextComes) {
    int toTool[2], fromTool[2];
    ASSERT_EQ(::pipe(toTool), 0);
    ASSERT_EQ(::pipe(fromTool), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    for (int fd : {toTool[0], toTool[1], fromTool[0], fromTool[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    char* argv[] = {const_cast<char*>(QUILLOR_HAND_TOOL), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QUILLOR_HAND_TOOL, &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toTool[0]);
    ::close(fromTool[1]);

    auto readLine = [&]() {
        std::string line;
        char c = 0;
        pollfd p{fromTool[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) == 1 && ::read(fromTool[0], &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    };
    for (const std::string tiles : {"[45,45]", "[1,2]"}) {
        const std::string line = R"({"mode":"judge","tiles":)" + tiles + "}\n";
        ASSERT_EQ(::write(toTool[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        const json answer = json::parse(readLine(), nullptr, false);
        ASSERT_TRUE(answer.is_object()) << "no answer while the input stays open";
        EXPECT_EQ(answer["shape"], tiles == "[45,45]" ? 1 : -1);
    }
    ::close(toTool[1]);
    EXPECT_EQ(readLine(), "");
    ::close(fromTool[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(HandTool, HelpDocumentsEveryMode) {
    const std::string help = run("--help", "");
    for (const char* word : {"judge", "waits", "score", "ronFrom", "scoreChange", "error",
                             "discards", "visible", "rules", "server"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
