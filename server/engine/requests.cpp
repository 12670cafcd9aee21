/*
 * Decides which message types the engine takes and reads each one's payload into a GameRequest,
 * keeping only the fields the engine acts on. Every type starts with the table number. Fields the
 * server ignores are still read, so the reader keeps in step with the wire layout and a short
 * payload is caught.
 */
#include "server/engine/requests.h"

namespace quillor::engine {

bool isEngineRequest(uint8_t type) {
    // Accepts a contiguous range of types with one gap, plus three setting and leave types outside
    // the range.
    return (type >= kDiscardRequest && type <= kHandReport && type != 25) ||
           type == kNakiSettingRequest || type == kLeaveTableRequest ||
           type == kLeaveTableTimeoutRequest;
}

GameRequest readGameRequest(uint8_t type, int32_t userId, quillor::MessageReader& in) {
    GameRequest r;
    r.type = type;
    r.userId = userId;
    r.table = in.readInt16();
    switch (type) {
        case kDiscardRequest:
            r.tile = in.readByte();
            in.readByte();
            r.riichiPos = in.readByte();
            r.setting = in.readByte();
            r.serial = in.readByte();
            in.readField(14);  // tenpai flag and waits: the server works them out itself
            break;
        case kPassRequest:
        case kChiRequest:
        case kPonRequest:
        case kKanRequestConcealed:
        case kKanRequestOpen:
        case kKanRequestAdded:
            r.tile = in.readByte();
            r.serial = in.readByte();
            break;
        // A win carries its serial before the tile, unlike the call requests, which send the tile
        // first.
        case kWinRequest: {
            r.serial = in.readByte();
            in.readByte();  // round wind
            in.readByte();  // own wind
            r.resultKind = in.readByte();
            r.tile = in.readByte();
            // The client's own valuation is not needed: the server values the hand itself.
            break;
        }
        case kWatchSettingRequest:
        case kNakiSettingRequest:
            r.setting = in.readByte();
            break;
        case kHandReport:
            in.readField(14);
            break;
        // Other types read only the table, so serial stays -1. That never equals the table's
        // serial counter, which runs from 0 to 255.
        default:
            break;
    }
    return r;
}

}  // namespace quillor::engine
