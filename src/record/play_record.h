#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillor {

// The play record the server keeps for the user, as the last RecordReply told it. Values stay the
// texts received or read; only the record window derives numbers from them.
struct PlayRecord {
    std::string rate, playedCount, first, second, third, fourth, totalcount, lon, zumo, liuju, fake,
        otherfake, pao, reach, continuemahjong, lost, position, averagescore, yiman, exposed,
        curcontinuemahjong;
    std::array<std::string, 12> yakumanCounts;  // keys 0yi .. 11yi
    std::string zimoAfterReach, ronAfterReach;
};

// Fills the record from a RecordReply text (lines ending in CR LF) and writes it to the user's
// settings. A reply too short to hold every line stores nothing and answers false.
bool storeRecordReply(PlayRecord& record, std::string_view text,
                      const std::filesystem::path& programDir);

// The [game] section of the user's settings; a missing key leaves its field unchanged. An
// implausible rate (above 10000) reads as 1000.
void readPlayRecord(PlayRecord& record, const std::filesystem::path& programDir);
void writePlayRecord(const PlayRecord& record, const std::filesystem::path& programDir);

// The record window's text, lines joined by CR LF.
std::string buildRecordText(const PlayRecord& record);

}  // namespace quillor
