/*
 * Tests how a record reply is stored into the user settings file, how it is read back into a
 * PlayRecord, and what report text buildRecordText makes from a record. Each test gets its own
 * TempDir as home, so settings files never carry over between tests. A reply is a fixed sequence
 * of CR LF terminated lines, and storeRecordReply writes them under [game] with the rate reversed.
 * readPlayRecord undoes the reversal, replaces implausible rates and skips empty values.
 */
#include "record/play_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ini.h"
#include "shell/settings.h"
#include "shell/temp_dir.h"

namespace quillor {
namespace {

using testing::TempDir;

// A reply text of `count` lines, line i holding `values[i]` when given, else "0".
std::string replyText(std::vector<std::pair<int, std::string>> values, int count = 53) {
    // Every line defaults to "0"; each index in values must be below count.
    std::vector<std::string> lines(count, "0");
    for (auto& [line, value] : values)
        lines[line] = value;
    std::string text;
    for (auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    // Splits on CR LF; anything after the last CR LF is not returned, and the check below fails
    // the test if such text exists.
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text must end in CR LF";
    return lines;
}

TEST(PlayRecord, StoresEveryLineAndReadsItBack) {
    TempDir home;
    PlayRecord record;
    ASSERT_TRUE(storeRecordReply(record,
                                 replyText({{0, "1520"},
                                            {1, "12"},
                                            {6, "80"},
                                            {19, "7"},
                                            {20, "999"},
                                            {33, "3"},
                                            {39, "1"},
                                            {50, "2"},
                                            {51, "4"},
                                            {52, "5"}}),
                                 home.path()));
    EXPECT_EQ(record.curcontinuemahjong, "3");  // line 33, not the ignored group from line 20

    auto user = userSettingsPath(home.path());
    // 1520 is written as "0251", so the file never holds the plain rate.
    EXPECT_EQ(readIniValue(user, "game", "rate"), "0251");  // stored reversed
    EXPECT_EQ(readIniValue(user, "game", "11yi"), "2");
    EXPECT_EQ(readIniValue(user, "game", "ronAfterReach"), "5");
    // The settings file is created readable and writable by its owner only.
    EXPECT_EQ(testing::modeOf(user), 0600u);

    PlayRecord read;
    readPlayRecord(read, home.path());
    EXPECT_EQ(read.rate, "1520");
    EXPECT_EQ(read.playedCount, "12");
    EXPECT_EQ(read.exposed, "7");
    EXPECT_EQ(read.yakumanCounts[0], "1");
    EXPECT_EQ(read.zimoAfterReach, "4");
}

TEST(PlayRecord, ShortOrUnterminatedRepliesStoreNothing) {
    TempDir home;
    PlayRecord record;
    // 52 lines is one short of the 53 the reply needs.
    EXPECT_FALSE(storeRecordReply(record, replyText({}, 52), home.path()));
    // The 53rd line lacks its CR LF, so it is not a line.
    std::string text = replyText({}, 53);
    text.resize(text.size() - 2);
    EXPECT_FALSE(storeRecordReply(record, text, home.path()));
    EXPECT_FALSE(storeRecordReply(record, "", home.path()));
    // None of the refused replies created the settings file.
    EXPECT_FALSE(std::filesystem::exists(userSettingsPath(home.path())));
}

TEST(PlayRecord, ImplausibleRateReadsAsOneThousand) {
    TempDir home;
    std::filesystem::create_directories(home / "conf");
    // The value is reversed the way storeRecordReply writes it, so reading it yields 12000, which
    // is replaced by 1000 and shown on the first report line.
    writeIniValue(userSettingsPath(home.path()), "game", "rate", reverseText("12000"));
    PlayRecord record;
    readPlayRecord(record, home.path());
    EXPECT_EQ(record.rate, "1000");
    EXPECT_EQ(linesOf(buildRecordText(record))[0], " ポイント:    1000");
}

TEST(PlayRecord, AnEmptyStoredValueKeepsTheEarlierOne) {
    TempDir home;
    std::filesystem::create_directories(home / "conf");
    const auto user = userSettingsPath(home.path());
    // Empty values for rate, lon and the fourth yakuman count leave the earlier fields alone,
    // while zumo, being non-empty, overwrites.
    writeIniValue(user, "game", "rate", "");
    writeIniValue(user, "game", "lon", "");
    writeIniValue(user, "game", "3yi", "");
    writeIniValue(user, "game", "zumo", "4");
    PlayRecord record;
    record.rate = "1500";
    record.lon = "7";
    record.yakumanCounts[3] = "1";
    readPlayRecord(record, home.path());
    EXPECT_EQ(record.rate, "1500");
    EXPECT_EQ(record.lon, "7");
    EXPECT_EQ(record.yakumanCounts[3], "1");
    EXPECT_EQ(record.zumo, "4");
}

TEST(PlayRecord, RecordTextShowsRatesAndYakumanCounts) {
    PlayRecord r;
    r.rate = "1500";
    r.averagescore = "23.6";
    r.playedCount = "10";
    r.totalcount = "40";
    r.lon = "3";
    r.zumo = "1";
    r.yiman = "1";
    r.fake = "1";
    r.exposed = "10";
    r.pao = "6";
    r.reach = "8";
    r.zimoAfterReach = "1";
    r.ronAfterReach = "1";
    r.lost = "1";
    r.yakumanCounts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    auto lines = linesOf(buildRecordText(r));
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[1], "  平均得点:   24");
    EXPECT_EQ(lines[10], "  上がり率:   10.0%");
    EXPECT_EQ(lines[11], "  ロン率:     75.0%");
    EXPECT_EQ(lines[12], "  ツモ率:     25.0%");
    EXPECT_EQ(lines[13], "  チョンポ率: 2.5%");
    EXPECT_EQ(lines[14], "  鳴き率:     25.0%");
    EXPECT_EQ(lines[15], "  振込み率:   15.0%");
    EXPECT_EQ(lines[16], "  リーチ率:   20.0%");
    EXPECT_EQ(lines[17], "  リーチ後上がり率:25.0%");
    EXPECT_EQ(lines[18], "  役満率:     25.000%");
    EXPECT_EQ(lines[19], "    天和　　: 1    地和　　: 2    四槓子　: 3");
    EXPECT_EQ(lines[22], "    大四喜　: 10    小四喜　: 11    大三元　: 12");
    EXPECT_EQ(lines[26], "  途中放棄率:   10.0%");
}

TEST(PlayRecord, ZeroHandsAndEmptyRecordShowZeroPercent) {
    PlayRecord r;
    r.lon = "3";
    r.zumo = "1";
    r.yiman = "1";
    r.totalcount = "0";
    auto lines = linesOf(buildRecordText(r));
    // With totalcount 0, the rates divided by it show 0% rather than dividing by zero, while the
    // ron rate, taken from lon and zumo alone, is still 75.0%.
    for (int i : {10, 13, 14, 15, 16})
        EXPECT_TRUE(lines[i].ends_with(" 0%")) << lines[i];
    EXPECT_EQ(lines[11], "  ロン率:     75.0%");

    // Before any record was stored: empty counts, every rate "0%".
    auto empty = linesOf(buildRecordText(PlayRecord{}));
    EXPECT_EQ(empty[3], "  東風戦数:   ");
    for (int i : {10, 11, 12, 13, 14, 15, 16, 17, 18, 26})
        EXPECT_TRUE(empty[i].ends_with("0%")) << empty[i];
}

}  // namespace
}  // namespace quillor
