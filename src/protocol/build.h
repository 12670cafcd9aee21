#pragma once

#include <cstdint>
#include <vector>

#include "game/records.h"
#include "shell/session.h"

namespace quillor {

// Every request the client makes, by its mode. A framed message's mode is its type byte.
enum OutgoingMode : int16_t {
    kVersionQuery = 0,  // account server body, no frame
    kLoginRequest = 2,
    kLogoutRequest = 5,
    kBookRequest = 6,
    kUserQueryRequest = 7,
    kTableInfoRequest = 9,
    kRoomChatRequest = 10,
    kTableChatRequest = 11,
    kPrivateChatRequest = 12,
    kRoomStateRequest = 13,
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
    kWatchRequest = 32,
    kStopWatchRequest = 33,
    kNakiSettingRequest = 64,
    kRecordRequest = 65,
    kLeaveTableRequest = 66,
    kLeaveTableTimeoutRequest = 67,
    // SOCKS requests, no frame: 1xx on the game connection, 2xx on the account connection.
    kSocks4Connect = 104,
    kSocks5Greeting = 105,
    kSocks5Auth = 106,
    kSocks5Connect = 107,
    kSocks4ConnectAccount = 204,
    kSocks5GreetingAccount = 205,
    kSocks5AuthAccount = 206,
    kSocks5ConnectAccount = 207,
};

bool isFramedMode(int mode);

// Lays the message of `mode` out from the records as they are now. Framed messages come back
// wrapped in their HTTP request when the settings select the HTTP tunnel. Mode 0 gives the
// account body's text bytes and sets accountBodyLength.
// Throws EncodeFault when a record value does not fit its field or the mode is unknown; nothing
// of the message is kept then.
std::vector<uint8_t> buildMessage(int mode, Session& session, const GameRecords& game);

}  // namespace quillor
