#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillor::server {

// The counters of one user's play record, as the record window shows them.
struct PlayRecord {
    int64_t played = 0;               // games
    std::array<int64_t, 4> places{};  // first .. fourth
    int64_t hands = 0;
    int64_t ronWins = 0;
    int64_t tsumoWins = 0;
    int64_t drawnHands = 0;
    int64_t chombo = 0;
    int64_t otherPenalty = 0;
    int64_t dealIns = 0;
    int64_t riichi = 0;
    int64_t bestStreak = 0;
    int64_t abandoned = 0;
    int64_t position = 0;
    int64_t totalScore = 0;  // sum of final scores; the average is derived
    int64_t yakumanWins = 0;
    int64_t handsWithCalls = 0;
    int64_t currentStreak = 0;
    std::array<int64_t, 12> yakumanByNumber{};
    int64_t tsumoAfterRiichi = 0;
    int64_t ronAfterRiichi = 0;

    bool operator==(const PlayRecord&) const = default;
};

constexpr int kRecordLineCount = 53;

// The record as the stores keep it: one column per counter, the yakuman counts as one text
// ("1,0,0,..."). The values are in the order of kRecordColumns.
extern const char* const kRecordColumns;
constexpr int kRecordColumnCount = 23;
std::vector<std::string> recordValues(const PlayRecord& record);
// Missing or unreadable values count as 0.
PlayRecord recordFromValues(const std::vector<std::string>& values);

// The text of a record reply: 53 lines, each ended by CR LF. Line 0 is the user's points.
std::string recordReplyText(int points, const PlayRecord& record);

}  // namespace quillor::server
