/*
 * Turns the result held in GameRecords into display text: the yaku list as fixed-height lines, the
 * fu/han or limit line under it, the hand's value taken from the score changes, a seat's rank and
 * kanji numerals for counts. Yaku names come from the yakuNames table with padding spaces trimmed,
 * and an index outside that table gives an empty line. Every function only reads the records and
 * keeps no state of its own.
 */
#include "game/result_text.h"

#include <array>
#include <cstdlib>

#include "hand/yaku.h"

namespace quillor {
namespace {

// A scoreChange equal to this means no change; handValue skips it, and any change at least this
// large.
constexpr int32_t kZeroChange = 1000000;
// A last yaku entry of 255 asks for the fu and han line instead of a limit name.
constexpr int kFuHanMarker = 255;

// Only ASCII spaces are trimmed; full-width spaces and tabs stay.
std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

std::string yakuName(int entry) {
    if (entry < 0 || entry >= kYakuNameCount) return {};
    return trimmed(yakuNames[static_cast<std::size_t>(entry)]);
}

}  // namespace

std::string rankKanji(int n) {
    static const std::array<const char*, 9> kanji = {"一", "二", "三", "四", "五",
                                                     "六", "七", "八", "九"};
    // Example: 3 gives "三"; 0 and 10 both give "".
    return n >= 1 && n <= 9 ? kanji[static_cast<std::size_t>(n - 1)] : "";
}

// Equal scores share a rank: 30000, 30000, 20000, 20000 give ranks 1, 1, 3, 3.
int rankOf(const GameRecords& game, int seat) {
    int rank = 1;
    for (int s = 0; s < kSeats; ++s)
        if (game.score[s] > game.score[seat]) ++rank;
    return rank;
}

// Example: changes {1000000, -8000, 4000, 4000} give "8000".
std::string handValue(const GameRecords& game) {
    int32_t best = -1;
    for (int32_t change : game.scoreChange) {
        if (change == kZeroChange) continue;
        const int32_t size = std::abs(change);
        if (size < kZeroChange && size > best) best = size;
    }
    return std::to_string(best);
}

std::string yakuLines(const GameRecords& game) {
    const int count = std::min<int>(game.yakuCount, static_cast<int>(game.yakuList.size()));
    std::string text;
    for (int i = 0; i + 1 < count; ++i) {
        const int entry = game.yakuList[static_cast<std::size_t>(i)];
        if (i == count - 2 && entry > 100)
            text += "ドラ　　　　" + rankKanji(entry - 100) + "飜";
        else
            text += yakuName(entry);
        text += "\r\n";
    }
    for (int i = 0; i < 8 - count; ++i)
        text += "\r\n";
    return text;
}

// Example: resultFu 30 and resultHan 3 give "30 符 三 飜"; a han above 9 leaves its numeral empty.
std::string hanFuLine(const GameRecords& game) {
    if (game.yakuCount < 1 || game.yakuList.size() < static_cast<std::size_t>(game.yakuCount))
        return {};
    const int last = game.yakuList[static_cast<std::size_t>(game.yakuCount - 1)];
    if (last == kFuHanMarker)
        return std::to_string(game.resultFu) + " 符 " + rankKanji(game.resultHan) + " 飜";
    return yakuName(last);
}

std::string firstChars(const std::string& text, int n) {
    std::size_t i = 0;
    // A character is a lead byte plus its 10xxxxxx continuation bytes; an n past the end returns
    // the whole text and n <= 0 returns "".
    for (int taken = 0; i < text.size() && taken < n; ++taken) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

}  // namespace quillor
