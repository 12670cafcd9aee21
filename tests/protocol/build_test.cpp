/*
 * Pins the exact bytes buildMessage produces for each message mode, all built from one fixed set
 * of session and game records that each case changes only where it needs to. Expected bytes are
 * written as spaced hex, with shared pieces for the recurring user id, table, nickname and waits
 * fields, and both sides are compared as hex text. Further tests check that the version query
 * records its body length in the session, that tunnel mode wraps framed messages in an HTTP POST
 * while SOCKS requests and the account body stay bare, and that any record value that cannot be
 * encoded makes the whole build throw EncodeFault.
 */
#include "protocol/build.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/codec.h"
#include "protocol/wire_bytes.h"

namespace quillor {
namespace {

using testing::hexBytes;
using testing::hexText;

// Hex for n space bytes, the padding that fills fixed-width text fields.
std::string spaces(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "20";
    return out;
}

const std::string U = " 000004D2 ";                           // user id 1234
const std::string TB = " 000C ";                              // table 12
const std::string NICK = " 74616E616B61" + spaces(10) + " ";  // "tanaka" in 16 bytes

// The fixed starting records; each case changes fields only through its setup function.
struct Records {
    Session session;
    GameRecords game;

    Records() {
        session.currentUser.userId = "1234";
        session.currentUser.loginId = "user01";
        session.currentUser.password = "pass";
        session.currentUser.nickname = "tanaka";
        session.currentUser.serverIndex = 1;
        session.ownHead = "7";
        session.selectedTable = 51;
        session.mainVersion = "3";
        session.subVersion = "2";
        session.accountSocksHost = "10.0.0.5";
        session.accountSocksPort = "1080";
        session.proxySettings.serverType = "0";
        session.proxySettings.authName = "alice";
        session.proxySettings.authPassword = "secret";
        session.serverList.resize(1);
        session.serverList[1].host = "127.0.0.1";
        session.serverList[1].port = "7610";

        game.tableNo = 12;
        game.mySeatNo = 3;
        game.turnSeq = 5;
        game.turn.tile = 15;
        game.turn.sendTile = 23;
        game.nakiOff = 1;
        game.watchOff = 1;
        game.tenpaiFlag = 1;
        // Thirteen wait slots; 12 and 15 become the bytes 0C and 0F in kWaits.
        game.tenpaiWaits = {12, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
};

// One parameterised case: its name, the mode to build, the changes to the records, and the
// expected bytes as spaced hex.
struct Case {
    const char* name;
    int mode;
    std::function<void(Records&)> setup;
    std::string expected;
};

// Setup for cases that build from the starting records unchanged.
void noSetup(Records&) {}

// Makes gtest print a case by its name instead of by its raw contents.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BuildFixture : public ::testing::TestWithParam<Case> {};

TEST_P(BuildFixture, BuildsTheExactBytes) {
    const Case& c = GetParam();
    Records r;
    c.setup(r);
    // Both sides are turned into hex text, so a mismatch prints readable bytes.
    EXPECT_EQ(hexText(buildMessage(c.mode, r.session, r.game)), hexText(hexBytes(c.expected)));
}

// The waits block: tenpaiFlag 01, then 13 one-byte waits, which are 0C and 0F followed by eleven
// zero bytes.
const std::string kWaits = " 01 0C0F" + std::string(22, '0') + " ";

// The four bytes after the first byte count everything that follows them. LoginRequest's 0x25 = 37
// is 16 bytes of login id, 16 of password, one 00 and the four-byte own head 7. BookRequest's 7 is
// the user id, table 0x33 = 51 and one flag byte.
INSTANTIATE_TEST_SUITE_P(
    EveryMessage, BuildFixture,
    ::testing::Values(
        Case{"LoginRequest", kLoginRequest, noSetup,
             "02 00000025 757365723031" + spaces(10) + "70617373" + spaces(12) + "00 00000007"},
        Case{"LogoutRequest", kLogoutRequest, noSetup, "05 00000004" + U},
        Case{"BookRequestReserves", kBookRequest, noSetup, "06 00000007" + U + "0033 01"},
        Case{"BookRequestCancelsTheHeldTable", kBookRequest,
             [](Records& r) { r.session.blnBooked = true; }, "06 00000007" + U + "000C 00"},
        Case{"UserQueryRequest", kUserQueryRequest,
             [](Records& r) { r.session.currentUser.chatTarget = "bob"; },
             "07 00000014" + U + "626F62" + spaces(13)},
        Case{"TableInfoRequest", kTableInfoRequest, noSetup, "09 00000006" + U + "0033"},
        Case{"RoomChatAbc", kRoomChatRequest,
             [](Records& r) { r.session.currentUser.chatText = "abc"; },
             "0A 0000001D" + U + NICK + "0007 61626320202020"},
        Case{"TableChatAbc", kTableChatRequest,
             [](Records& r) { r.session.currentUser.chatText = "abc"; },
             "0B 0000001F" + U + TB + NICK + "0007 61626320202020"},
        Case{"PrivateChatTwoKanji", kPrivateChatRequest,
             [](Records& r) {
                 // The two double-byte characters go out as four bytes plus one space, so the text
                 // length is 5; the message length 0x2B = 43 is 4 + 16 + 16 + 2 + 5.
                 r.session.currentUser.chatTarget = "bob";
                 r.session.currentUser.chatText = "日本";
             },
             "0C 0000002B" + U + NICK + "626F62" + spaces(13) + "0005 93FA967B20"},
        Case{"EmptyChatStillHasOneByte", kRoomChatRequest, noSetup,
             "0A 00000017" + U + NICK + "0001 20"},
        Case{"RoomStateRequest", kRoomStateRequest, noSetup, "0D 00000004" + U},
        Case{"DiscardRequestPlain", kDiscardRequest, noSetup,
             "10 00000019" + U + TB + "17 00 00 01 05" + kWaits},
        Case{"DiscardRequestDeclaresRiichi", kDiscardRequest,
             [](Records& r) {
                 // reachOn without inReach fills the riichi byte from riverCount[2]: 6 here gives
                 // 07, while riverCount[0] of 9 leaves no trace. Either way the length is 0x19 =
                 // 25, which is 4 + 2 + 5 + 14.
                 r.game.reachOn = true;
                 r.game.riverCount[2] = 6;  // own seat index for seat number 3
                 r.game.riverCount[0] = 9;
             },
             "10 00000019" + U + TB + "17 00 07 01 05" + kWaits},
        Case{"DiscardRequestAlreadyInRiichi", kDiscardRequest,
             [](Records& r) {
                 // Once inReach is set for the own seat, the riichi byte stays 00 even though
                 // reachOn is set.
                 r.game.reachOn = true;
                 r.game.inReach[2] = true;
                 r.game.riverCount[2] = 6;
             },
             "10 00000019" + U + TB + "17 00 00 01 05" + kWaits},
        Case{"PassRequest", kPassRequest, noSetup, "11 00000008" + U + TB + "0F 05"},
        Case{"ChiRequest", kChiRequest, noSetup, "12 00000008" + U + TB + "17 05"},
        Case{"PonRequest", kPonRequest, noSetup, "13 00000008" + U + TB + "0F 05"},
        Case{"KanConcealed", kKanRequestConcealed, noSetup, "14 00000008" + U + TB + "17 05"},
        Case{"KanOpen", kKanRequestOpen, noSetup, "15 00000008" + U + TB + "17 05"},
        Case{"KanAdded", kKanRequestAdded, noSetup, "16 00000008" + U + TB + "17 05"},
        Case{"WinRequestTwoYaku", kWinRequest,
             [](Records& r) {
                 // Two yaku send the count 02 and the list 00 FF, and han 3 with fu 40 become 03
                 // 28. Each seat then gives its score change and its score as signed 32-bit
                 // values, for example -5200 as FFFFEBB0 and 19800 as 00004D58.
                 r.game.myWind = 2;
                 r.game.resultKind = 0;
                 r.game.yakuCount = 2;
                 r.game.ownYakuList = {0, 255};
                 r.game.resultHan = 3;
                 r.game.resultFu = 40;
                 r.game.scoreChange = {-5200, 5200, 1000000, 1000000};
                 r.game.score = {19800, 30200, 25000, 25000};
             },
             "17 00000030" + U + TB + "05 00 02 00 0F 02 00FF 03 28" +
                 "FFFFEBB0 00004D58 00001450 000075F8 000F4240 000061A8 000F4240 000061A8"},
        Case{"WinRequestOneYakuSendsNoList", kWinRequest,
             [](Records& r) {
                 // One yaku sends 00 where the count goes and no list at all, so this message is
                 // 0x2E = 46 bytes, against 0x30 = 48 with two yaku.
                 r.game.roundWind = 1;
                 r.game.resultKind = 1;
                 r.game.yakuCount = 1;
                 r.game.ownYakuList = {255};
                 r.game.resultHan = 1;
                 r.game.resultFu = 30;
                 r.game.scoreChange = {1000, -500, -300, -200};
                 r.game.score = {26000, 24500, 24700, 24800};
             },
             "17 0000002E" + U + TB + "05 01 00 01 0F 00 01 1E" +
                 "000003E8 00006590 FFFFFE0C 00005FB4 FFFFFED4 0000607C FFFFFF38 000060E0"},
        Case{"NextGameRequest", kNextGameRequest, noSetup, "18 00000006" + U + TB},
        Case{"WatchSettingRequest", kWatchSettingRequest, noSetup, "1A 00000007" + U + TB + "01"},
        Case{"LeaveGameRequest", kLeaveGameRequest, noSetup, "1B 00000006" + U + TB},
        Case{"HandReport", kHandReport, noSetup, "1C 00000014" + U + TB + kWaits},
        Case{"WatchRequest", kWatchRequest, noSetup, "20 00000006" + U + "0033"},
        Case{"StopWatchRequest", kStopWatchRequest, noSetup, "21 00000006" + U + "0033"},
        Case{"NakiSettingRequest", kNakiSettingRequest, noSetup, "40 00000007" + U + TB + "01"},
        Case{"RecordRequest", kRecordRequest, noSetup, "41 00000004" + U},
        Case{"LeaveTableRequest", kLeaveTableRequest, noSetup, "42 00000006" + U + "0033"},
        Case{"LeaveTableTimeoutRequest", kLeaveTableTimeoutRequest, noSetup,
             "43 00000006" + U + "0033"},
        Case{"VersionQuery", kVersionQuery, noSetup, "30303030303332"},
        Case{"Socks4Connect", kSocks4Connect, noSetup, "04 01 1DBA 7F000001 6B6F72656E74 00"},
        Case{"Socks4ConnectHighPort", kSocks4Connect,
             [](Records& r) { r.session.serverList[1].port = "50000"; },
             "04 01 C350 7F000001 6B6F72656E74 00"},
        Case{"Socks4ConnectAccount", kSocks4ConnectAccount, noSetup,
             "04 01 0438 0A000005 6B6F72656E74 00"},
        Case{"Socks5Greeting", kSocks5Greeting, noSetup, "05 02 00 02"},
        Case{"Socks5GreetingAccount", kSocks5GreetingAccount, noSetup, "05 02 00 02"},
        Case{"Socks5Auth", kSocks5Auth, noSetup, "01 05 616C696365 06 736563726574"},
        Case{"Socks5AuthDoubleByteNameIsCutToItsCharacterCount", kSocks5AuthAccount,
             [](Records& r) {
                 // A name of two double-byte characters is cut to two bytes with length 02, and
                 // the empty password is sent as the lone length byte 00.
                 r.session.proxySettings.authName = "日本";
                 r.session.proxySettings.authPassword = "";
             },
             "01 02 93FA 00"},
        Case{"Socks5Connect", kSocks5Connect, noSetup, "05 01 00 01 7F000001 1DBA"},
        Case{"Socks5ConnectAccount", kSocks5ConnectAccount, noSetup, "05 01 00 01 0A000005 0438"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Building the version query also records its 7-byte body length in the session.
TEST(Build, VersionQuerySetsTheAccountBodyLength) {
    Records r;
    buildMessage(kVersionQuery, r.session, r.game);
    EXPECT_EQ(r.session.accountBodyLength, 7);
}

// serverType 1 with proxyType 0 wraps each framed message in an HTTP/1.0 POST to the chosen
// server. Its Content-Length of 9 is the 5-byte frame head plus the 4-byte user id.
TEST(Build, FramedMessagesGoInsideAnHttpRequestThroughTheTunnel) {
    Records r;
    r.session.proxySettings.serverType = "1";
    r.session.proxySettings.proxyType = "0";
    const std::vector<uint8_t> bytes = buildMessage(kLogoutRequest, r.session, r.game);
    const std::string head =
        "POST http://127.0.0.1:7610/ HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        "Accept: */*\r\nContent-Length: 9\r\n\r\n";
    std::vector<uint8_t> expected(head.begin(), head.end());
    for (const uint8_t b : hexBytes("05 00000004" + U))
        expected.push_back(b);
    EXPECT_EQ(bytes, expected);

    // The SOCKS requests and the account body are never wrapped.
    EXPECT_EQ(buildMessage(kSocks5Greeting, r.session, r.game), hexBytes("05020002"));
    EXPECT_EQ(buildMessage(kVersionQuery, r.session, r.game).size(), 7u);
}

// Each case breaks one value so that it cannot be encoded; the build must then throw EncodeFault
// instead of returning bytes.
TEST(Build, ARecordValueThatDoesNotFitFailsTheWholeMessage) {
    struct Bad {
        const char* name;
        int mode;
        std::function<void(Records&)> setup;
    };
    const Bad cases[] = {
        {"turnSeq after a reset", kPassRequest, [](Records& r) { r.game.turnSeq = -1; }},
        {"no user id yet", kLogoutRequest, [](Records& r) { r.session.currentUser.userId = ""; }},
        {"user id not a number", kRecordRequest,
         [](Records& r) { r.session.currentUser.userId = "12x"; }},
        {"user id beyond 32 bits", kRecordRequest,
         [](Records& r) { r.session.currentUser.userId = "4294967296"; }},
        {"wait tile beyond a byte", kHandReport, [](Records& r) { r.game.tenpaiWaits[12] = 300; }},
        {"negative tile", kChiRequest, [](Records& r) { r.game.turn.sendTile = -3; }},
        {"yaku count beyond the list", kWinRequest,
         [](Records& r) {
             // A yaku count of 3 against a list of only two entries.
             r.game.yakuCount = 3;
             r.game.ownYakuList = {1, 2};
         }},
        {"chat text too long for the message", kRoomChatRequest,
         [](Records& r) { r.session.currentUser.chatText = std::string(16400, 'a'); }},
        {"own head not a number", kLoginRequest, [](Records& r) { r.session.ownHead = "abc"; }},
        {"own seat unknown", kDiscardRequest, [](Records& r) { r.game.mySeatNo = 0; }},
        {"host name instead of an address", kSocks4Connect,
         [](Records& r) { r.session.serverList[1].host = "example.org"; }},
        {"port beyond 16 bits", kSocks5Connect,
         [](Records& r) { r.session.serverList[1].port = "70000"; }},
        {"no server chosen", kSocks5Connect,
         [](Records& r) { r.session.currentUser.serverIndex = 0; }},
        {"SOCKS5 name longer than 255", kSocks5Auth,
         [](Records& r) { r.session.proxySettings.authName = std::string(256, 'n'); }},
        {"tunnel without a chosen server", kRoomStateRequest,
         [](Records& r) {
             // Server index 2 lies past the single entry set in the server list, so no tunnel
             // target can be built.
             r.session.proxySettings.serverType = "1";
             r.session.proxySettings.proxyType = "0";
             r.session.currentUser.serverIndex = 2;
         }},
        {"tunnel host breaking the header", kRoomStateRequest,
         [](Records& r) {
             r.session.proxySettings.serverType = "1";
             r.session.proxySettings.proxyType = "0";
             // A host containing CR LF would break the request head, so building must fail.
             r.session.serverList[1].host = "127.0.0.1\r\nX-Injected: 1";
         }},
        {"unknown mode", 99, noSetup},
    };
    // Fresh records for each case, so no earlier change carries over into the next.
    for (const Bad& c : cases) {
        Records r;
        c.setup(r);
        EXPECT_THROW(buildMessage(c.mode, r.session, r.game), EncodeFault) << c.name;
    }
}

}  // namespace
}  // namespace quillor
