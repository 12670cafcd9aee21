#include "server/lobby/replies.h"

#include <arpa/inet.h>

#include "protocol/codec.h"
#include "shell/codepage.h"

namespace quillor::server {

namespace {

using quillor::FieldKind;
using quillor::MessageWriter;

void writeMembers(MessageWriter& w, const std::vector<MemberEntry>& list) {
    w.writeField(static_cast<int64_t>(list.size()), FieldKind::Byte);
    for (const auto& m : list) {
        w.writeField(m.nickname, FieldKind::Text, 16);
        w.writeField(int64_t{m.points}, FieldKind::Int16);
        w.writeField(int64_t{m.head}, FieldKind::Int32);
    }
}

void writeLists(MessageWriter& w, const MemberLists& lists) {
    writeMembers(w, lists.players);
    writeMembers(w, lists.second);
    writeMembers(w, lists.waiting);
}

int32_t addressValue(const std::string& dotted) {
    in_addr address{};
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) return 0;
    return static_cast<int32_t>(ntohl(address.s_addr));
}

void writeChatText(MessageWriter& w, const std::string& text, bool withNul) {
    std::string body = withNul ? text + '\0' : text;
    auto width = quillor::toCodePage(body).size();
    w.writeField(static_cast<int64_t>(width), FieldKind::Int16);
    w.writeField(body, FieldKind::Text, static_cast<int>(width));
}

}  // namespace

Frame welcomeFrame(const ServerConfig& config, const std::string& selfHost, uint16_t selfPort) {
    MessageWriter w;
    w.beginFrame(kWelcome);
    w.writeField(int64_t{config.mainVersion}, FieldKind::Byte);
    w.writeField(int64_t{config.subVersion}, FieldKind::Byte);
    w.writeField(static_cast<int64_t>(config.servers.size()), FieldKind::Byte);
    for (const auto& entry : config.servers) {
        w.writeField(int64_t{addressValue(entry.host.empty() ? selfHost : entry.host)},
                     FieldKind::Int32);
        // The port travels in a signed 16-bit field; ports above 32767 wrap as the client reads
        // them back from their two's complement.
        int port = entry.port == 0 ? selfPort : entry.port;
        w.writeField(int64_t{static_cast<int16_t>(port)}, FieldKind::Int16);
        w.writeField(entry.name, FieldKind::Text, 16);
        w.writeField(static_cast<int64_t>(entry.levels.size()), FieldKind::Byte);
        for (const auto& level : entry.levels) {
            w.writeField(level.name, FieldKind::Text, 16);
            w.writeField(int64_t{level.rate}, FieldKind::Int16);
            w.writeField(int64_t{level.start}, FieldKind::Int16);
            w.writeField(int64_t{level.end}, FieldKind::Int16);
        }
    }
    return w.finishFrame();
}

Frame loginReplyFrame(const LoginAnswer* accepted) {
    MessageWriter w;
    w.beginFrame(kLoginReply);
    w.writeField(int64_t{accepted ? 1 : 0}, FieldKind::Byte);
    if (accepted) {
        w.writeField(int64_t{accepted->userId}, FieldKind::Int32);
        w.writeField(accepted->nickname, FieldKind::Text, 16);
        w.writeField(int64_t{accepted->points}, FieldKind::Int16);
        w.writeField(accepted->email, FieldKind::Text, 64);
    }
    return w.finishFrame();
}

Frame serverQuitFrame() {
    MessageWriter w;
    w.beginFrame(kServerQuit);
    w.writeField(int64_t{0}, FieldKind::Byte);
    return w.finishFrame();
}

Frame bookReplyFrame(uint8_t result, int16_t table, int32_t userId, const MemberLists& lists) {
    MessageWriter w;
    w.beginFrame(kBookReply);
    w.writeField(int64_t{result}, FieldKind::Byte);
    w.writeField(int64_t{table}, FieldKind::Int16);
    w.writeField(int64_t{userId}, FieldKind::Int32);
    writeLists(w, lists);
    return w.finishFrame();
}

Frame tableInfoReplyFrame(int16_t table, const MemberLists& lists) {
    MessageWriter w;
    w.beginFrame(kTableInfoReply);
    w.writeField(int64_t{table}, FieldKind::Int16);
    writeLists(w, lists);
    return w.finishFrame();
}

Frame userInfoReplyFrame(const UserInfoAnswer& answer) {
    MessageWriter w;
    w.beginFrame(kUserInfoReply);
    w.writeField(int64_t{answer.userId}, FieldKind::Int32);
    if (answer.userId != -1) {
        w.writeField(answer.nickname, FieldKind::Text, 16);
        w.writeField(int64_t{answer.head}, FieldKind::Int32);
        w.writeField(int64_t{answer.points}, FieldKind::Int16);
        w.writeField(int64_t{answer.table}, FieldKind::Int16);
        w.writeField(int64_t{0}, FieldKind::Byte);
    }
    return w.finishFrame();
}

Frame roomStateReplyFrame(std::span<const uint8_t> tableStates,
                          std::span<const ServerChatLine> lines) {
    MessageWriter w;
    w.beginFrame(kRoomStateReply);
    w.writeField(static_cast<int64_t>(tableStates.size()), FieldKind::Int16);
    for (uint8_t state : tableStates)
        w.writeField(int64_t{state}, FieldKind::Byte);
    w.writeField(static_cast<int64_t>(lines.size()), FieldKind::Byte);
    for (const auto& line : lines) {
        w.writeField(int64_t{line.kind}, FieldKind::Byte);
        writeChatText(w, line.text, false);
    }
    return w.finishFrame();
}

Frame chatDeliveryFrame(std::span<const ServerChatLine> lines) {
    MessageWriter w;
    w.beginFrame(kChatDelivery);
    w.writeField(static_cast<int64_t>(lines.size()), FieldKind::Byte);
    for (const auto& line : lines) {
        w.writeField(int64_t{line.kind}, FieldKind::Byte);
        writeChatText(w, line.text, true);
    }
    return w.finishFrame();
}

Frame recordReplyFrame(int32_t userId, const std::string& text) {
    MessageWriter w;
    w.beginFrame(kRecordReply);
    w.writeField(int64_t{userId}, FieldKind::Int32);
    w.writeField(text, FieldKind::Text, static_cast<int>(quillor::toCodePage(text).size()));
    return w.finishFrame();
}

}  // namespace quillor::server
