#pragma once
// The hand library's answers for the own seat, read from and stored into the table records.

#include "game/records.h"
#include "hand/yaku.h"

namespace quillor {

WinContext winContextOf(const GameRecords& game);

// Refreshes callOptions, chiOptions, chiPair, kanOptions and kanOptionCount for turn.tile. A
// watcher's options stay as they are.
void findCallOptions(GameRecords& game);
// Values the own win and leaves in the records what WinRequest carries.
void evaluateOwnWin(GameRecords& game);

// Number of own concealed tiles.
int myHandCount(const GameRecords& game);

}  // namespace quillor
