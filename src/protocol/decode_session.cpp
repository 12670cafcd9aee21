/*
 * Decodes the lobby and account replies into the client's Session (and, for a few replies, the
 * game event's user id), then calls the matching session handler. Member lists and chat lines are
 * one-based lists: each is resized only when its count is above zero and then filled from index 1.
 * A count of zero therefore stores the count but keeps the old entries. A fault partway through
 * leaves the entries read so far in place.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/model.h"
#include "protocol/decode.h"
#include "protocol/decode_fields.h"
#include "shell/client.h"

namespace quillor {

using decode::trimSpaces;

namespace {

// Each member entry is a 16-byte nickname, 16-bit points and a 32-bit head. A null list or count
// still reads every entry, so the reader moves past the whole list.
void readMemberList(MessageReader& in, const Session& session, OneBased<UserInfo>* list,
                    int16_t* count) {
    const uint8_t n = in.readByte();
    if (count) *count = n;
    // The list is indexed 1..n, so after resize(n) the code relies on OneBased to accept index n.
    if (list && n > 0) list->resize(n);
    for (int i = 1; i <= n; ++i) {
        std::string nickname = in.readText(16);
        if (list) (*list)[i].nickname = std::move(nickname);
        const int16_t points = in.readInt16();
        if (list) (*list)[i].points = points;
        const int32_t head = in.readInt32();
        if (list) (*list)[i].head = normaliseHead(head, session.characterCount, session.rejectHead);
    }
}

void readMemberLists(MessageReader& in, Session& session) {
    readMemberList(in, session, &session.playerList, &session.playerCount);
    // The middle of the three lists is read only to skip past it; nothing from it is stored.
    readMemberList(in, session, nullptr, nullptr);
    readMemberList(in, session, &session.waitingList, &session.waitingCount);
}

// kind B, length I16, text of that many bytes. With cutAtNul the text ends before its first NUL
// byte, and a text without one is a broken message.
void readChatLines(MessageReader& in, Session& session, bool cutAtNul) {
    // chatLineCount follows the new count, but with a count of zero the earlier lines stay in
    // chatLines.
    const uint8_t count = in.readByte();
    session.chatLineCount = count;
    if (count > 0) session.chatLines.resize(count);
    for (int i = 1; i <= count; ++i) {
        ChatLine& line = session.chatLines[i];
        line.kind = in.readByte();
        const int16_t length = in.readInt16();
        // A negative length faults here, before it would be cast to a huge size_t and passed to
        // readField.
        if (length < 0) throw DecodeFault("negative chat length");
        std::vector<uint8_t> bytes = in.readField(static_cast<std::size_t>(length));
        // Cutting at the NUL happens after the full length is read, so the reader still moves past
        // the bytes after the NUL.
        if (cutAtNul) {
            auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
            if (nul == bytes.end()) throw DecodeFault("chat text without NUL");
            bytes.erase(nul, bytes.end());
        }
        line.text = bytesToText(bytes);
    }
}

}  // namespace

// The two version bytes go only to the handler. The server list is rebuilt only when the count is
// above zero; with zero, the stored list and count stay as they were.
void decodeWelcome(Client& client, SessionHandlers& handlers, MessageReader& in) {
    Session& session = client.session;
    const uint8_t programVersion = in.readByte();
    const uint8_t imageVersion = in.readByte();
    const uint8_t serverCount = in.readByte();
    if (serverCount > 0) {
        session.serverCount = serverCount;
        session.serverCountText = std::to_string(serverCount);
        session.serverList.resize(serverCount);
        for (ServerEntry& server : session.serverList)
            server = ServerEntry{};
    }
    // Each server entry has a host (4 bytes), a port (2 bytes), a 16-byte name, then a counted
    // list of levels, each with a 16-byte name and three 16-bit values.
    for (int s = 1; s <= serverCount; ++s) {
        ServerEntry& server = session.serverList[s];
        server.host = ipFromInt32(in.readInt32());
        // A port is unsigned: read as a signed field, ports above 32767 would come out negative.
        const std::vector<uint8_t> port = in.readField(2);
        // The high byte comes first; for example, bytes 0x1F 0x90 give 31 * 256 + 144 = 8080.
        server.port = std::to_string(port[0] * 256 + port[1]);
        server.name = in.readText(16);
        const uint8_t levelCount = in.readByte();
        server.levelCount = levelCount;
        server.levels.resize(levelCount);
        for (LevelEntry& level : server.levels) {
            level.name = in.readText(16);
            level.rate = in.readInt16();
            level.start = in.readInt16();
            level.end = in.readInt16();
        }
    }
    handlers.onWelcome(programVersion, imageVersion);
}

void decodeLoginReply(Client& client, SessionHandlers& handlers, MessageReader& in) {
    UserInfo& user = client.session.currentUser;
    const uint8_t result = in.readByte();
    // A result of zero carries no user fields, so the current user keeps its earlier values.
    if (result != 0) {
        user.userId = std::to_string(in.readInt32());
        user.nickname = in.readText(16);
        user.points = in.readInt16();
        user.email = trimSpaces(in.readText(64));
    }
    handlers.onLoginReply(result);
}

void decodeBookReply(Client& client, SessionHandlers& handlers, MessageReader& in) {
    const uint8_t result = in.readByte();
    in.readInt16();  // table number: the lobby keeps its own selection
    client.game.gameEvent.userId = in.readInt32();
    readMemberLists(in, client.session);
    handlers.onBookReply(result);
}

void decodeUserInfoReply(Client& client, SessionHandlers& handlers, MessageReader& in) {
    UserInfo& user = client.session.queriedUser;
    // An id of -1 ends the payload and only the id, as "-1", is stored.
    const int32_t userId = in.readInt32();
    user.userId = std::to_string(userId);
    if (userId != -1) {
        user.nickname = in.readText(16);
        // The 32-bit field after the nickname and the byte after the table are read and not
        // stored.
        in.readInt32();
        user.points = in.readInt16();
        user.seatedTable = in.readInt16();
        in.readByte();
    }
    handlers.onUserInfoReply();
}

void decodeTableInfoReply(Client& client, SessionHandlers& handlers, MessageReader& in) {
    in.readInt16();  // table number
    readMemberLists(in, client.session);
    handlers.onTableInfoReply();
}

void decodeRoomStateReply(Client& client, SessionHandlers& handlers, MessageReader& in) {
    Session& session = client.session;
    // The previous status is saved before any update, so a fault partway through still leaves the
    // earlier state in prevTableStatus.
    session.prevTableStatus = session.tableStatus;
    const int16_t tableCount = in.readInt16();
    for (int table = 1; table <= tableCount; ++table) {
        const uint8_t state = in.readByte();
        // Table numbers run from 1 to tableCount, and each must already exist in tableStatus; a
        // negative or zero count reads no tables.
        if (!session.tableStatus.contains(table)) throw DecodeFault("table number out of range");
        session.tableStatus[table] = state;
    }
    // Room chat lines are kept whole, while delivered chat is cut at its first NUL.
    readChatLines(in, session, false);
    handlers.onRoomStateReply();
}

void decodeChatDelivery(Client& client, SessionHandlers& handlers, MessageReader& in) {
    readChatLines(in, client.session, true);
    handlers.onChatDelivery();
}

void decodeRecordReply(Client& client, SessionHandlers& handlers, MessageReader& in) {
    client.game.gameEvent.userId = in.readInt32();
    // Everything after the user id is the record text, whatever its length.
    const std::string text = in.readText(in.remaining());
    handlers.onRecordReply(text);
}

}  // namespace quillor
