#pragma once
// The win of a log's result: yaku written as "リーチ(1飜)", and the value line "30符1飜1000点".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::replay {

// The yaku items of a win of `han` han from its yaku list (name indexes, 100 + n for n dora, the
// limit label last, which is left out). A yakuman entry in a win of fewer han can only be 人和
// paid as a mangan (the server lists it under 地和): it is written "人和(5飜)".
std::vector<std::string> yakuItems(const std::vector<int16_t>& yakuList, int han);

// "30符1飜1000点" (ron), "30符2飜500-1000点" (non-dealer tsumo), "30符2飜1000点∀" (dealer tsumo);
// a limit hand writes its name for fu and han: "満貫8000点". `yakumanCount` yakuman are paid
// where the rules add them up.
std::string valueText(int han, int fu, bool dealerWins, bool tsumo, int yakumanCount = 1);

struct ReadWin {
    std::vector<int16_t> yakuList;  // as yakuItems reads them back, the label added last
    int han = 0;
    int fu = 0;
};
// Reads the yaku items and the value line back. Yaku this program does not know are left out
// (their han still count); dora of every kind become one dora entry.
ReadWin readWin(const std::vector<std::string>& items, std::string_view value);

}  // namespace quillor::replay
