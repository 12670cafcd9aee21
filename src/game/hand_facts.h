#pragma once

#include "game/records.h"
#include "hand/call_options.h"

namespace quillor {

// The facts the hand analysis reads, taken from the table records for the own seat.
CallContext callContextOf(const GameRecords& game);

// The analysis results written back into the records.
void storeCallOptions(GameRecords& game, const CallOptions& options);
void storeTenpai(GameRecords& game, const TenpaiResult& tenpai);

}  // namespace quillor
