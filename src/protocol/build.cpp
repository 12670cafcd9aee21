/*
 * Lays out every outgoing message as bytes. buildMessage makes a fresh Builder for each call.
 * Framed modes get a type byte and a 32-bit length around a payload chosen by mode, and go through
 * the HTTP tunnel wrapper when the settings select it. The version query and the SOCKS requests
 * are raw bytes with no frame. Every field passes through MessageWriter, whose range checks throw
 * EncodeFault; the throw leaves the builder and its partial buffer behind, so the caller never
 * gets half a message. Values are read from the Session and GameRecords as they stand at the call,
 * and the version query also writes accountBodyLength into the session.
 */
#include "protocol/build.h"

#include <string>

#include "protocol/codec.h"
#include "protocol/transport.h"
#include "protocol/tunnel.h"
#include "shell/codepage.h"

namespace quillor {
namespace {

constexpr int kNameWidth = 16;
constexpr int kWaitSlots = 13;

const ServerEntry& chosenServer(const Session& session) {
    // serverIndex must be 1 or more and held in the server list; 0 or a negative index counts as
    // no choice, and every caller gets a throw.
    const int index = session.currentUser.serverIndex;
    if (index < 1 || !session.serverList.contains(static_cast<std::size_t>(index))) {
        throw EncodeFault("no server chosen");
    }
    return session.serverList[static_cast<std::size_t>(index)];
}

// Ports are unsigned 16-bit on the wire of a SOCKS request.
void writePort(MessageWriter& w, const std::string& portText) {
    // The port text is trimmed and rounded by textToInt32, then written big-endian. For example,
    // "1080" (0x438) gives 04 38.
    const int32_t port = textToInt32(portText);
    if (port < 0 || port > 0xFFFF) throw EncodeFault("no TCP port: " + portText);
    w.writeField(int64_t{port >> 8}, FieldKind::Byte);
    w.writeField(int64_t{port & 0xFF}, FieldKind::Byte);
}

void writeAddress(MessageWriter& w, const std::string& host) {
    // Only a dotted IPv4 address is accepted; a host name throws here, and SocksLink::write
    // reports it.
    for (const uint8_t b : ipToBytes(host))
        w.writeField(int64_t{b}, FieldKind::Byte);
}

class Builder {
  public:
    Builder(Session& session, const GameRecords& game) : s_(session), g_(game) {}

    std::vector<uint8_t> build(int mode) {
        if (isFramedMode(mode)) {
            // beginFrame empties the writer, so nothing from an earlier build can leak in.
            w_.beginFrame(static_cast<uint8_t>(mode));
            payload(mode);
            std::vector<uint8_t> message = w_.finishFrame();
            // The tunnel setting is read again on every build, so a change applies from the next
            // message. chosenServer can still throw here, after the frame is complete.
            if (connectionMode(s_.proxySettings) == ConnectionMode::HttpTunnel)
                return wrapForTunnel(message, chosenServer(s_));
            return message;
        }
        // Raw modes start from an empty writer and have no frame header.
        w_.reset();
        switch (mode) {
            case kVersionQuery: {
                // The version query bypasses the writer: its text goes through the code page only,
                // so no field limits apply.
                const std::string body = toCodePage("00000" + s_.mainVersion + s_.subVersion);
                s_.accountBodyLength = 7;  // fixed, whatever the versions hold
                return {body.begin(), body.end()};
            }
            case kSocks4Connect: {
                const ServerEntry& server = chosenServer(s_);
                socks4(server.host, server.port);
                break;
            }
            case kSocks4ConnectAccount:
                socks4(s_.accountSocksHost, s_.accountSocksPort);
                break;
            case kSocks5Greeting:
            case kSocks5GreetingAccount:
                // SOCKS5 greeting: version 5, two methods offered, 0 (none) and 2 (name and
                // password).
                for (const int b : {0x05, 0x02, 0x00, 0x02})
                    byte(b);
                break;
            case kSocks5Auth:
            case kSocks5AuthAccount:
                socks5Auth();
                break;
            case kSocks5Connect: {
                const ServerEntry& server = chosenServer(s_);
                socks5Connect(server.host, server.port);
                break;
            }
            case kSocks5ConnectAccount:
                socks5Connect(s_.accountSocksHost, s_.accountSocksPort);
                break;
            default:
                throw EncodeFault("no message of mode " + std::to_string(mode));
        }
        // result() returns only the outCount bytes written.
        return w_.result();
    }

  private:
    Session& s_;
    const GameRecords& g_;
    MessageWriter w_;

    void byte(int64_t value) { w_.writeField(value, FieldKind::Byte); }
    void int16(int64_t value) { w_.writeField(value, FieldKind::Int16); }
    void int32(int64_t value) { w_.writeField(value, FieldKind::Int32); }
    void text(const std::string& value, int width) { w_.writeField(value, FieldKind::Text, width); }
    void userId() { w_.writeField(s_.currentUser.userId, FieldKind::Int32); }
    void table() { int16(g_.tableNo); }

    // Chat texts carry their field width in front: two bytes per character and one more.
    void chatText() {
        // Example: chat text "abc" has 3 characters, so the int16 is 7, followed by "abc" and four
        // spaces. The writer pads a text field with spaces up to its width.
        const int64_t length = 2 * static_cast<int64_t>(textLength(s_.currentUser.chatText)) + 1;
        int16(length);
        text(s_.currentUser.chatText, static_cast<int>(length));
    }

    void waits() {
        // A flag byte and 13 wait bytes, 14 bytes in all. Each value must lie in 0..255, or the
        // whole build throws.
        byte(g_.tenpaiFlag);
        for (int i = 0; i < kWaitSlots; ++i)
            byte(g_.tenpaiWaits[static_cast<std::size_t>(i)]);
    }

    std::size_t ownSeat() const {
        // mySeatNo counts seats from 1 up to kSeats; the result counts from 0 and indexes the
        // per-seat arrays.
        if (g_.mySeatNo < 1 || g_.mySeatNo > kSeats) throw EncodeFault("no own seat");
        return static_cast<std::size_t>(g_.mySeatNo - 1);
    }

    int riichiPosition() const {
        const std::size_t seat = ownSeat();
        // The position is 0 when the seat is already in reach or reachOn is off. Otherwise it is
        // the seat's riverCount plus one; for example, a count of 5 gives 6.
        if (g_.inReach[seat]) return 0;
        return g_.reachOn ? g_.riverCount[seat] + 1 : 0;
    }

    void payload(int mode) {
        const UserInfo& user = s_.currentUser;
        switch (mode) {
            case kLoginRequest:
                text(user.loginId, kNameWidth);
                text(user.password, kNameWidth);
                byte(0);
                w_.writeField(s_.ownHead, FieldKind::Int32);
                return;
            case kLogoutRequest:
            case kRoomStateRequest:
            case kRecordRequest:
                userId();
                return;
            case kBookRequest:
                userId();
                // A booked user cancels the table in the game records; otherwise the selected
                // table is reserved.
                if (s_.blnBooked) {
                    int16(g_.tableNo);
                    byte(0);  // cancel
                } else {
                    int16(s_.selectedTable);
                    byte(1);  // reserve
                }
                return;
            case kUserQueryRequest:
                userId();
                text(user.chatTarget, kNameWidth);
                return;
            case kTableInfoRequest:
            case kWatchRequest:
            case kStopWatchRequest:
            case kLeaveTableRequest:
            case kLeaveTableTimeoutRequest:
                userId();
                int16(s_.selectedTable);
                return;
            case kRoomChatRequest:
                userId();
                text(user.nickname, kNameWidth);
                chatText();
                return;
            case kTableChatRequest:
                userId();
                table();
                text(user.nickname, kNameWidth);
                chatText();
                return;
            case kPrivateChatRequest:
                userId();
                text(user.nickname, kNameWidth);
                text(user.chatTarget, kNameWidth);
                chatText();
                return;
            case kDiscardRequest:
                userId();
                table();
                byte(g_.turn.sendTile);
                byte(0);
                byte(riichiPosition());
                byte(g_.nakiOff);
                byte(g_.turnSeq);
                waits();
                return;
            case kPassRequest:
            case kPonRequest:
                userId();
                table();
                byte(g_.turn.tile);
                byte(g_.turnSeq);
                return;
            case kChiRequest:
            case kKanRequestConcealed:
            case kKanRequestOpen:
            case kKanRequestAdded:
                userId();
                table();
                byte(g_.turn.sendTile);
                byte(g_.turnSeq);
                return;
            case kWinRequest:
                win();
                return;
            case kNextGameRequest:
            case kLeaveGameRequest:
                userId();
                table();
                return;
            case kWatchSettingRequest:
                userId();
                table();
                byte(g_.watchOff);
                return;
            case kHandReport:
                userId();
                table();
                waits();
                return;
            case kNakiSettingRequest:
                userId();
                table();
                byte(g_.nakiOff);
                return;
        }
        // Only a framed mode without a case above reaches this throw; buildMessage reaches payload
        // only through isFramedMode.
        throw EncodeFault("no message of mode " + std::to_string(mode));
    }

    void win() {
        userId();
        table();
        byte(g_.turnSeq);
        byte(g_.roundWind);
        byte(g_.myWind);
        byte(g_.resultKind);
        byte(g_.turn.tile);
        // The server reads a count of 1 as "no list"; a single entry goes as 0 with no byte.
        const int count = g_.yakuCount == 1 ? 0 : g_.yakuCount;
        byte(count);
        // The count is checked against the list before any entry is read, so a larger yakuCount
        // throws instead of reading past the list.
        if (count > static_cast<int>(g_.ownYakuList.size())) {
            throw EncodeFault("yaku count beyond the yaku list");
        }
        for (int i = 0; i < count; ++i)
            byte(g_.ownYakuList[static_cast<std::size_t>(i)]);
        byte(g_.resultHan);
        byte(g_.resultFu);
        // Each seat takes eight bytes: its score change, then its score, both as 32-bit values.
        for (std::size_t seat = 0; seat < kSeats; ++seat) {
            int32(g_.scoreChange[seat]);
            int32(g_.score[seat]);
        }
    }

    void socks4(const std::string& host, const std::string& port) {
        // SOCKS4 CONNECT: version 4, command 1, the port before the address, a fixed six-character
        // user id and a terminating zero byte.
        byte(0x04);
        byte(0x01);
        writePort(w_, port);
        writeAddress(w_, host);
        text("korent", 6);
        byte(0x00);
    }

    void socks5Auth() {
        const std::string& name = s_.proxySettings.authName;
        const std::string& password = s_.proxySettings.authPassword;
        // Version byte of the SOCKS5 name-and-password request; each length byte is followed by
        // its text.
        byte(0x01);
        // Widths count characters: a name with double-byte characters is cut to that many bytes.
        byte(static_cast<int64_t>(textLength(name)));
        text(name, static_cast<int>(textLength(name)));
        byte(static_cast<int64_t>(textLength(password)));
        text(password, static_cast<int>(textLength(password)));
    }

    void socks5Connect(const std::string& host, const std::string& port) {
        // SOCKS5 CONNECT: version 5, command 1, a reserved zero and address type 1. Unlike SOCKS4,
        // the address comes before the port.
        for (const int b : {0x05, 0x01, 0x00, 0x01})
            byte(b);
        writeAddress(w_, host);
        writePort(w_, port);
    }
};

}  // namespace

bool isFramedMode(int mode) {
    switch (mode) {
        case kLoginRequest:
        case kLogoutRequest:
        case kBookRequest:
        case kUserQueryRequest:
        case kTableInfoRequest:
        case kRoomChatRequest:
        case kTableChatRequest:
        case kPrivateChatRequest:
        case kRoomStateRequest:
        case kDiscardRequest:
        case kPassRequest:
        case kChiRequest:
        case kPonRequest:
        case kKanRequestConcealed:
        case kKanRequestOpen:
        case kKanRequestAdded:
        case kWinRequest:
        case kNextGameRequest:
        case kWatchSettingRequest:
        case kLeaveGameRequest:
        case kHandReport:
        case kWatchRequest:
        case kStopWatchRequest:
        case kNakiSettingRequest:
        case kRecordRequest:
        case kLeaveTableRequest:
        case kLeaveTableTimeoutRequest:
            return true;
        default:
            return false;
    }
}

// Building on a fresh Builder keeps no writer state between messages.
std::vector<uint8_t> buildMessage(int mode, Session& session, const GameRecords& game) {
    return Builder(session, game).build(mode);
}

}  // namespace quillor
