#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/message_types.h"
#include "server/base/config.h"

namespace quillor::server {

using Frame = std::vector<uint8_t>;

struct MemberEntry {
    std::string nickname;
    int16_t points = 0;
    int32_t head = 0;
};

// The three member lists of a table: players of a running game, an unused list, and the
// players waiting on their reservation.
struct MemberLists {
    std::vector<MemberEntry> players;
    std::vector<MemberEntry> second;
    std::vector<MemberEntry> waiting;
};

struct ServerChatLine {
    uint8_t kind = 0;  // 1 = system line
    std::string text;  // plain UTF-8, no markup
};

// `selfHost`/`selfPort` stand in for the config entry that names this server.
Frame welcomeFrame(const ServerConfig& config, const std::string& selfHost, uint16_t selfPort);

struct LoginAnswer {
    int32_t userId = 0;
    std::string nickname;
    int16_t points = 0;
    std::string email;
};
Frame loginReplyFrame(const LoginAnswer* accepted);  // nullptr: refused (result 0)
Frame serverQuitFrame();
Frame bookReplyFrame(uint8_t result, int16_t table, int32_t userId, const MemberLists& lists);
Frame tableInfoReplyFrame(int16_t table, const MemberLists& lists);

struct UserInfoAnswer {
    int32_t userId = -1;  // -1: not logged in, nothing else is sent
    std::string nickname;
    int32_t head = 0;
    int16_t points = 0;
    int16_t table = 0;
};
Frame userInfoReplyFrame(const UserInfoAnswer& answer);
Frame roomStateReplyFrame(std::span<const uint8_t> tableStates,
                          std::span<const ServerChatLine> lines);
// Each text is sent with a NUL after it: the client cuts there.
Frame chatDeliveryFrame(std::span<const ServerChatLine> lines);
Frame recordReplyFrame(int32_t userId, const std::string& text);

}  // namespace quillor::server
