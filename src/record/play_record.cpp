/*
 * Keeps the user's play record in three forms. storeRecordReply cuts a RecordReply into CR LF
 * lines and copies chosen lines into the PlayRecord through the kFields table, the twelve yakuman
 * lines and the two riichi lines. It then persists them with writePlayRecord into the [game]
 * section of the user's settings file. readPlayRecord loads the same keys back. buildRecordText
 * turns the stored texts into the record window, deriving rates with number and percent. The same
 * kFields table drives reading, writing and storing, so adding a key there changes all three.
 */
#include "record/play_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "shell/ini.h"
#include "shell/settings.h"

namespace quillor {

namespace {

constexpr std::string_view kSection = "game";
constexpr std::string_view kCrLf = "\r\n";

// One stored field: its settings key, the 0-based reply line it is copied from, and a pointer to
// the PlayRecord member that holds it.
struct Field {
    std::string_view key;
    int line;
    std::string PlayRecord::*member;
};

// The keys in the order they are written, with the reply line each comes from.
constexpr Field kFields[] = {
    {"rate", 0, &PlayRecord::rate},
    {"playedCount", 1, &PlayRecord::playedCount},
    {"first", 2, &PlayRecord::first},
    {"second", 3, &PlayRecord::second},
    {"third", 4, &PlayRecord::third},
    {"fourth", 5, &PlayRecord::fourth},
    {"totalcount", 6, &PlayRecord::totalcount},
    {"lon", 7, &PlayRecord::lon},
    {"zumo", 8, &PlayRecord::zumo},
    {"liuju", 9, &PlayRecord::liuju},
    {"fake", 10, &PlayRecord::fake},
    {"otherfake", 11, &PlayRecord::otherfake},
    {"pao", 12, &PlayRecord::pao},
    {"reach", 13, &PlayRecord::reach},
    {"continuemahjong", 14, &PlayRecord::continuemahjong},
    {"lost", 15, &PlayRecord::lost},
    {"position", 16, &PlayRecord::position},
    {"averagescore", 17, &PlayRecord::averagescore},
    {"yiman", 18, &PlayRecord::yiman},
    {"exposed", 19, &PlayRecord::exposed},
    {"curcontinuemahjong", 33, &PlayRecord::curcontinuemahjong},
};
constexpr int kFirstYakumanLine = 39;
constexpr int kZimoAfterReachLine = 51;
// The highest line read, so a reply needs at least 53 lines.
constexpr int kRonAfterReachLine = 52;

constexpr std::string_view kYakumanNames[12] = {"天和　　", "地和　　", "四槓子　", "四暗刻　",
                                                "国士無双", "緑一色　", "九連宝灯", "清老頭　",
                                                "字一色　", "大四喜　", "小四喜　", "大三元　"};

// Index 0 gives "0yi" and index 11 gives "11yi".
std::string yakumanKey(int i) {
    return std::to_string(i) + "yi";
}

// Stops at the end of the text, or when the rest is exactly one CR LF. So "a\r\nb\r\nc" gives
// ["a", "b"] and "a\r\n\r\n" gives ["a"]. An empty line in the middle is kept as an empty string.
std::vector<std::string> cutLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty() && text != kCrLf) {
        std::size_t end = text.find(kCrLf);
        if (end == std::string_view::npos) break;  // an unterminated rest is no line
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + kCrLf.size());
    }
    return lines;
}

// Empty or malformed counts count as 0.
double number(const std::string& text) {
    // Leading spaces and one '+' are skipped. Anything after the digits is ignored, so "12abc"
    // reads as 12 and "abc" as 0.
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    double value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc()) return 0;
    (void)end;
    return value;
}

// A whole of 0 gives "0%" rather than dividing by it. For part 3 and whole 8 with one decimal the
// result is "37.5%".
std::string percent(double part, double whole, int decimals = 1) {
    if (whole == 0) return "0%";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f%%", decimals, part / whole * 100.0);
    return buffer;
}

}  // namespace

bool storeRecordReply(PlayRecord& record, std::string_view text,
                      const std::filesystem::path& programDir) {
    std::vector<std::string> lines = cutLines(text);
    // Nothing is stored unless every line up to kRonAfterReachLine exists, so a short reply leaves
    // the record untouched.
    if (lines.size() <= static_cast<std::size_t>(kRonAfterReachLine)) return false;
    for (const Field& field : kFields)
        record.*field.member = lines[field.line];
    for (int i = 0; i < 12; ++i)
        record.yakumanCounts[i] = lines[kFirstYakumanLine + i];
    record.zimoAfterReach = lines[kZimoAfterReachLine];
    record.ronAfterReach = lines[kRonAfterReachLine];
    // The record is saved as soon as it is filled, so the settings file always holds the last
    // complete reply.
    writePlayRecord(record, programDir);
    return true;
}

void readPlayRecord(PlayRecord& record, const std::filesystem::path& programDir) {
    IniFile file;
    // No settings file, or one that fails to load, leaves every field as it was.
    if (!IniFile::load(findPathIgnoringCase(userSettingsPath(programDir)), file)) return;
    auto read = [&](std::string_view key, std::string& field) {
        if (auto value = file.presentValue(kSection, key)) field = *value;
    };
    for (const Field& field : kFields)
        read(field.key, record.*field.member);
    for (int i = 0; i < 12; ++i)
        read(yakumanKey(i), record.yakumanCounts[i]);
    read("zimoAfterReach", record.zimoAfterReach);
    read("ronAfterReach", record.ronAfterReach);
    // rate was already read raw by the loop above. Here it is replaced by its reverseText form,
    // because writePlayRecord stores it through reverseText. A value whose number exceeds 10000 is
    // replaced by "1000".
    if (auto value = file.presentValue(kSection, "rate")) {
        record.rate = reverseText(*value);
        if (number(record.rate) > 10000) record.rate = "1000";
    }
}

void writePlayRecord(const PlayRecord& record, const std::filesystem::path& programDir) {
    std::filesystem::path path = findPathIgnoringCase(userSettingsPath(programDir));
    IniFile file;
    // The existing file is loaded first so that keys outside [game] survive. If it cannot be
    // loaded, nothing is written.
    if (!IniFile::load(path, file)) return;
    for (const Field& field : kFields) {
        const std::string& value = record.*field.member;
        file.setValue(kSection, field.key,
                      field.member == &PlayRecord::rate ? reverseText(value) : value);
    }
    for (int i = 0; i < 12; ++i)
        file.setValue(kSection, yakumanKey(i), record.yakumanCounts[i]);
    file.setValue(kSection, "zimoAfterReach", record.zimoAfterReach);
    file.setValue(kSection, "ronAfterReach", record.ronAfterReach);
    std::error_code ignored;
    // A failure to create the folder is ignored here; the write that follows is what succeeds or
    // not.
    std::filesystem::create_directories(path.parent_path(), ignored);
    // The same file holds the stored password.
    writeFileAtomically(path, file.bytes(), IniWriteOptions{.ownerOnly = true});
}

std::string buildRecordText(const PlayRecord& r) {
    // wins is ron plus tsumo. With lon 30, zumo 20 and totalcount 200, the win rate is 25.0%, the
    // ron rate 60.0% and the tsumo rate 40.0%.
    const double lon = number(r.lon), zumo = number(r.zumo), wins = lon + zumo;
    const double hands = number(r.totalcount), riichi = number(r.reach);
    char average[32];
    // The average score is rounded to a whole number before it is printed.
    std::snprintf(average, sizeof average, "%.0f", std::round(number(r.averagescore)));

    std::vector<std::string> lines = {
        " ポイント:    " + r.rate,
        "  平均得点:   " + std::string(average),
        "",
        "  東風戦数:   " + r.playedCount,
        "  局数:       " + r.totalcount,
        "    一位:     " + r.first,
        "    二位:     " + r.second,
        "    三位:     " + r.third,
        "    四位:     " + r.fourth,
        "",
        "  上がり率:   " + percent(wins, hands),
        "  ロン率:     " + percent(lon, wins),
        "  ツモ率:     " + percent(zumo, wins),
        "  チョンポ率: " + percent(number(r.fake), hands),
        "  鳴き率:     " + percent(number(r.exposed), hands),
        "  振込み率:   " + percent(number(r.pao), hands),
        "  リーチ率:   " + percent(riichi, hands),
        "  リーチ後上がり率:" + percent(number(r.zimoAfterReach) + number(r.ronAfterReach), riichi),
        "  役満率:     " + percent(number(r.yiman), wins, 3),
    };
    // Four rows of three yakuman each, taken from kYakumanNames and yakumanCounts in index order.
    for (int row = 0; row < 4; ++row) {
        std::string line;
        for (int i = row * 3; i < row * 3 + 3; ++i)
            line += "    " + std::string(kYakumanNames[i]) + ": " + r.yakumanCounts[i];
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("  最高連勝数:   " + r.continuemahjong);
    lines.push_back("  現在連勝数:   " + r.curcontinuemahjong);
    // The abandonment rate is over games played, not over hands.
    lines.push_back("  途中放棄率:   " + percent(number(r.lost), number(r.playedCount)));

    std::string text;
    for (const std::string& line : lines)
        text += line + std::string(kCrLf);
    return text;
}

}  // namespace quillor
