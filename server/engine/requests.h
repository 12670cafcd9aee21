#pragma once
// Game requests as the engine reads them. The sender's user id has been checked by the lobby.

#include <array>
#include <cstdint>

#include "protocol/codec.h"

#include "protocol/message_types.h"

namespace quillor::engine {

struct GameRequest {
    uint8_t type = 0;
    int32_t userId = 0;
    int16_t table = 0;
    int tile = 0;
    int serial = -1;     // -1: the request carries none
    int riichiPos = 0;   // discard
    int setting = 0;     // nakiOff / watchOff
    int resultKind = 0;  // win: what the client valued
};

bool isEngineRequest(uint8_t type);
// Reads the payload after the user id. Throws DecodeFault when it ends early.
GameRequest readGameRequest(uint8_t type, int32_t userId, quillor::MessageReader& in);

}  // namespace quillor::engine
