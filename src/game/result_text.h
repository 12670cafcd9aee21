#pragma once

#include <string>

#include "game/records.h"

namespace quillor {

// "一" .. "九" for 1..9, empty otherwise.
std::string rankKanji(int n);
// 1 + the number of seats with a strictly higher score.
int rankOf(const GameRecords& game, int seat);
// The largest absolute score change that is not the "zero" marker, as text; "-1" when none.
std::string handValue(const GameRecords& game);
// The yaku lines of a win (always seven lines) and the fu/han or limit line under them.
std::string yakuLines(const GameRecords& game);
std::string hanFuLine(const GameRecords& game);
// The first n characters of UTF-8 text.
std::string firstChars(const std::string& text, int n);

}  // namespace quillor
