#pragma once

#include <cstdint>

namespace quillor {

// The message type numbers of the game protocol, in one place for the client and the server.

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

// Message types the server sends.
enum IncomingType : uint8_t {
    kWelcome = 0,
    kLoginReply = 2,
    kServerQuit = 5,
    kBookReply = 6,
    kUserInfoReply = 7,
    kTableInfoReply = 9,
    kRoomStateReply = 13,
    kChatDelivery = 14,
    kDiscardNotice = 16,
    kChiNotice = 18,
    kPonNotice = 19,
    kKanNoticeConcealed = 20,
    kKanNoticeOpen = 21,
    kKanNoticeAdded = 22,
    kRoundResultNotice = 23,
    kNextGameNotice = 24,
    kChatSettingNotice = 25,
    kWatchSettingNotice = 26,
    kHandRevealNotice = 27,
    kEventMarkNotice = 28,
    kDrawNotice = 29,
    kGameStart = 30,
    kPointsNotice = 31,
    kTableSnapshot = 32,
    kRecordReply = 65,
    kNakiSettingNotice = 64,
};

}  // namespace quillor
