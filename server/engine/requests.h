#pragma once
// Game requests as the engine reads them. The sender's user id has been checked by the lobby.

#include <array>
#include <cstdint>

#include "protocol/codec.h"

namespace quillor::engine {

enum RequestType : uint8_t {
    kDiscardRequest = 16,
    kPassRequest = 17,
    kChiRequest = 18,
    kPonRequest = 19,
    kKanRequestConcealed = 20,
    kKanRequestOpen = 21,
    kKanRequestAdded = 22,
    kWinRequest = 23,
    kNextGameRequest = 24,
    kWatchSettingRequest = 26,
    kLeaveGameRequest = 27,
    kHandReport = 28,
    kNakiSettingRequest = 64,
    kLeaveTableRequest = 66,
    kLeaveTableTimeoutRequest = 67,
};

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
