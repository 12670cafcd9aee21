#include "server/store/play_record.h"

#include <charconv>
#include <vector>

namespace quillor::server {

namespace {

std::vector<int64_t*> counters(PlayRecord& r) {
    return {&r.played,       &r.places[0],  &r.places[1],   &r.places[2],      &r.places[3],
            &r.hands,        &r.ronWins,    &r.tsumoWins,   &r.drawnHands,     &r.chombo,
            &r.otherPenalty, &r.dealIns,    &r.riichi,      &r.bestStreak,     &r.abandoned,
            &r.position,     &r.totalScore, &r.yakumanWins, &r.handsWithCalls, &r.currentStreak};
}

int64_t number(std::string_view text) {
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

const char* const kRecordColumns =
    "played, first, second, third, fourth, hands, ron_wins, tsumo_wins, drawn_hands, chombo, "
    "other_penalty, deal_ins, riichi, best_streak, abandoned, position, total_score, "
    "yakuman_wins, hands_with_calls, current_streak, yakuman_by_number, tsumo_after_riichi, "
    "ron_after_riichi";

std::vector<std::string> recordValues(const PlayRecord& record) {
    PlayRecord copy = record;
    std::vector<std::string> values;
    for (int64_t* counter : counters(copy))
        values.push_back(std::to_string(*counter));
    std::string byNumber;
    for (std::size_t i = 0; i < record.yakumanByNumber.size(); ++i)
        byNumber += (i ? "," : "") + std::to_string(record.yakumanByNumber[i]);
    values.push_back(byNumber);
    values.push_back(std::to_string(record.tsumoAfterRiichi));
    values.push_back(std::to_string(record.ronAfterRiichi));
    return values;
}

PlayRecord recordFromValues(const std::vector<std::string>& values) {
    PlayRecord record;
    if (values.size() < static_cast<std::size_t>(kRecordColumnCount)) return record;
    auto fields = counters(record);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = number(values[i]);
    std::string_view byNumber = values[20];
    for (auto& count : record.yakumanByNumber) {
        auto comma = byNumber.find(',');
        count = number(byNumber.substr(0, comma));
        byNumber =
            comma == std::string_view::npos ? std::string_view() : byNumber.substr(comma + 1);
    }
    record.tsumoAfterRiichi = number(values[21]);
    record.ronAfterRiichi = number(values[22]);
    return record;
}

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
