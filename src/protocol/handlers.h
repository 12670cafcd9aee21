#pragma once

#include <cstdint>
#include <string>

namespace quillor {

// What happens after a session or lobby message has been stored in the session records. Values
// the records do not keep are passed along.
class SessionHandlers {
  public:
    virtual ~SessionHandlers() = default;

    virtual void onWelcome(uint8_t programVersion, uint8_t imageVersion) = 0;  // type 0
    virtual void onLoginReply(uint8_t result) = 0;                             // 2
    virtual void onServerQuit() = 0;                                           // 5
    virtual void onBookReply(uint8_t result) = 0;                              // 6
    virtual void onUserInfoReply() = 0;                                        // 7
    virtual void onTableInfoReply() = 0;                                       // 9
    virtual void onRoomStateReply() = 0;                                       // 13
    virtual void onChatDelivery() = 0;                                         // 14
    virtual void onRecordReply(const std::string& text) = 0;                   // 65
};

// What happens after a game message has been stored in the game records.
class GameHandlers {
  public:
    virtual ~GameHandlers() = default;

    // The window part of resetting the table; runs before a GameStart or TableSnapshot is
    // decoded, after the records have been cleared.
    virtual void onResetTable() = 0;

    virtual void onDiscard() = 0;             // 16
    virtual void onChi() = 0;                 // 18
    virtual void onPon() = 0;                 // 19
    virtual void onKan() = 0;                 // 20, 21, 22
    virtual void onRoundResult() = 0;         // 23
    virtual void onNextGameNotice() = 0;      // 24
    virtual void onWatchSettingNotice() = 0;  // 26
    virtual void onDraw() = 0;                // 29
    virtual void onGameStart() = 0;           // 30
    virtual void onPointsNotice() = 0;        // 31
    virtual void onTableSnapshot() = 0;       // 32
};

}  // namespace quillor
