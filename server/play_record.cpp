#include "play_record.h"

#include <vector>

namespace quillor::server {

std::string recordReplyText(int points, const PlayRecord& r) {
    int64_t average = r.played > 0 ? (r.totalScore + r.played / 2) / r.played : 0;
    // Lines 1-19, in the order of the record window's keys.
    std::vector<int64_t> group = {r.played,     r.places[0],   r.places[1],     r.places[2],
                                  r.places[3],  r.hands,       r.ronWins,       r.tsumoWins,
                                  r.drawnHands, r.chombo,      r.otherPenalty,  r.dealIns,
                                  r.riichi,     r.bestStreak,  r.abandoned,     r.position,
                                  average,      r.yakumanWins, r.handsWithCalls};
    std::vector<int64_t> lines;
    lines.push_back(points);
    lines.insert(lines.end(), group.begin(), group.end());
    // Lines 20-38 repeat the group's layout; only the streak slot (line 33) carries a value,
    // the current winning streak.
    std::vector<int64_t> second(group.size(), 0);
    second[13] = r.currentStreak;
    lines.insert(lines.end(), second.begin(), second.end());
    lines.insert(lines.end(), r.yakumanByNumber.begin(), r.yakumanByNumber.end());
    lines.push_back(r.tsumoAfterRiichi);
    lines.push_back(r.ronAfterRiichi);
    std::string text;
    for (int64_t value : lines)
        text += std::to_string(value) + "\r\n";
    return text;
}

}  // namespace quillor::server
