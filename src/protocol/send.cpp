/*
 * Takes a request from its mode number to the wire. sendMessage records the mode and, for a
 * booking, applies the reservation rules; minimumPoints supplies the points a table needs. It then
 * builds the bytes from the session and game records and tests a direct connection. Last, it
 * either queues the bytes for the HTTP tunnel and asks the transport to connect, or writes them
 * straight to the transport.
 */
#include "protocol/send.h"

#include <optional>
#include <string>
#include <vector>

#include "protocol/build.h"
#include "protocol/codec.h"

namespace quillor {
namespace {

const char* const kBookFailTitle = "予約失敗";
const char* const kConnectionErrorTitle = "接続エラー";
const char* const kConnectionLostText = "タイムアウトによりサーバとの接続が切断されました。";

}  // namespace

// Servers and levels are looked up by 1-based index. The level is the lobby's 0-based selection
// plus one, so selection 2 reads levels[3]. A missing server or level gives 0, which sendMessage
// treats as no minimum.
int MessageSender::minimumPoints() const {
    const auto& servers = session_.serverList;
    const int index = session_.currentUser.serverIndex;
    if (index < 1 || !servers.contains(static_cast<std::size_t>(index))) return 0;
    const ServerEntry& server = servers[static_cast<std::size_t>(index)];
    const int level = lobby_.intSelectlevel() + 1;
    if (level < 1 || !server.levels.contains(static_cast<std::size_t>(level))) return 0;
    return server.levels[static_cast<std::size_t>(level)].rate;
}

void MessageSender::sendMessage(int mode) {
    // lastMode is stored even for modes that are not framed, which return here unsent.
    session_.lastMode = static_cast<int16_t>(mode);
    if (!isFramedMode(mode)) return;

    if (mode == kBookRequest && !session_.blnBooked) {
        const int minimum = minimumPoints();
        // A minimum of 0 or the first level (selection 0) skips the points check entirely.
        if (minimum != 0 && lobby_.intSelectlevel() != 0 && session_.currentUser.points < minimum) {
            platform_.messageBox(
                MsgIcon::Error, kBookFailTitle,
                "この卓はポイント " + std::to_string(minimum) + " 以上のユーザーのみ予約可能です。",
                MsgButtons::Ok);
            lobby_.enableTableList();
            return;
        }
        const int table = session_.selectedTable;
        // Only a selected table whose status entry is 4 is refused. That path also sets the
        // lobby's book-fail flag, which the points refusal above does not.
        if (table > 0 && session_.tableStatus.contains(static_cast<std::size_t>(table)) &&
            session_.tableStatus[static_cast<std::size_t>(table)] == 4) {
            platform_.messageBox(MsgIcon::Error, kBookFailTitle, "ゲーム中の卓は予約できません。",
                                 MsgButtons::Ok);
            lobby_.enableTableList();
            lobby_.setBookFail(true);
            return;
        }
    }

    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = buildMessage(mode, session_, game_);
    } catch (const EncodeFault&) {
        // Nothing is sent; the connection test below still runs.
    }

    // Only a direct connection is tested. Proxied modes go on to send whatever state the transport
    // is in.
    const ConnectionMode connection = connectionMode(session_.proxySettings);
    if (connection == ConnectionMode::Direct) {
        if (transport_.state() != Transport::State::Connected) {
            // Leaving anyway: no need to tell the user the server is gone.
            if (mode != kLogoutRequest && mode != kLeaveGameRequest && mode != kRecordRequest) {
                platform_.messageBox(MsgIcon::Error, kConnectionErrorTitle, kConnectionLostText,
                                     MsgButtons::Ok);
            }
            platform_.endProgram();
            return;
        }
    }
    // A message that failed to build ends here, but only after the connection test has had its
    // chance to end the program.
    if (!bytes) return;

    if (connection == ConnectionMode::HttpTunnel) {
        // Polls and the login do not count as activity for the idle limit.
        if (mode != kLoginRequest && mode != kRoomStateRequest) {
            session_.lastSendTime = platform_.monotonicSeconds();
        }
        session_.tunnelQueue.push_back(std::move(*bytes));
        transport_.connectServer();
        return;
    }
    transport_.write(*bytes);
    // blnReplyDone is cleared after every direct write except a logout or leaving a game.
    if (mode != kLogoutRequest && mode != kLeaveGameRequest) session_.blnReplyDone = false;
}

}  // namespace quillor
