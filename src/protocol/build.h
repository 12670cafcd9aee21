#pragma once

#include <cstdint>
#include <vector>

#include "game/records.h"
#include "protocol/message_types.h"
#include "shell/session.h"

namespace quillor {

bool isFramedMode(int mode);

// Lays the message of `mode` out from the records as they are now. Framed messages come back
// wrapped in their HTTP request when the settings select the HTTP tunnel. Mode 0 gives the
// account body's text bytes and sets accountBodyLength.
// Throws EncodeFault when a record value does not fit its field or the mode is unknown; nothing
// of the message is kept then.
std::vector<uint8_t> buildMessage(int mode, Session& session, const GameRecords& game);

}  // namespace quillor
