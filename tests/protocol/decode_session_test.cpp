/*
 * Checks the lobby and session messages (server list, login, member lists, user lookup, room
 * state, chat, record text and quit), along with the decoder's and dispatcher's fault paths. Lists
 * in Session are used from index 1. Each list message stores its count and entries as it reads
 * them and calls the handler only once the payload is done. Text fields here keep their padding
 * unless a test shows otherwise: the e-mail is trimmed, and delivered chat lines end at their
 * first NUL. The last test runs framed bytes through Dispatcher to show that a broken frame stops
 * the frames after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/decode_fixture.h"
#include "protocol/dispatch.h"

namespace quillor {
namespace {

using testing::DecodeBench;
using testing::Wire;
using Calls = std::vector<std::string>;

// resize pads with spaces up to the width, or cuts the text down to it.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

Wire twoServers() {
    Wire w;
    // Program version 3, image version 5, then two server entries.
    w.hex("03 05 02");
    // Address C0A80001, port C350, a 16-byte name and a level count of one; each level is a
    // 16-byte name, then rate 0, start 1 and end 100 as two-byte values.
    w.hex("C0A8 0001  C350").text("East", 16).hex("01");
    w.text("Free", 16).hex("0000 0001 0064");
    w.hex("0A00 0002  1F90").text("West", 16).hex("00");
    return w;
}

TEST(Welcome, ReplacesTheServerList) {
    DecodeBench bench;
    ASSERT_TRUE(bench.feed(kWelcome, twoServers()));
    const Session& s = bench.client.session;
    EXPECT_EQ(bench.handlers.calls, Calls{"onWelcome"});
    EXPECT_EQ(bench.handlers.programVersion, 3);
    EXPECT_EQ(bench.handlers.imageVersion, 5);
    EXPECT_EQ(s.serverCount, 2);
    EXPECT_EQ(s.serverCountText, "2");
    ASSERT_EQ(s.serverList.size(), 2u);
    EXPECT_EQ(s.serverList[1].host, "192.168.0.1");
    EXPECT_EQ(s.serverList[1].port, "50000");  // above the signed 16-bit range
    EXPECT_EQ(s.serverList[1].name, padded("East", 16));
    EXPECT_EQ(s.serverList[1].levelCount, 1);
    EXPECT_EQ(s.serverList[1].levels[1].name, padded("Free", 16));
    EXPECT_EQ(s.serverList[1].levels[1].rate, 0);
    EXPECT_EQ(s.serverList[1].levels[1].start, 1);
    EXPECT_EQ(s.serverList[1].levels[1].end, 100);
    EXPECT_EQ(s.serverList[2].host, "10.0.0.2");
    EXPECT_EQ(s.serverList[2].port, "8080");
    // The second server has level count 0, so no level entries follow it.
    EXPECT_EQ(s.serverList[2].levelCount, 0);
}

TEST(Welcome, NoServersKeepsTheListFromTheSettings) {
    DecodeBench bench;
    Session& s = bench.client.session;
    s.serverList.resize(1);
    s.serverList[1].name = "Saved";
    s.serverCount = 1;
    s.serverCountText = "1";
    // A server count of zero leaves the list, the count and its text as they were.
    ASSERT_TRUE(bench.feed(kWelcome, Wire().hex("03 06 00")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onWelcome"});
    EXPECT_EQ(s.serverCount, 1);
    EXPECT_EQ(s.serverCountText, "1");
    EXPECT_EQ(s.serverList[1].name, "Saved");
}

TEST(Welcome, CutShortKeepsWhatWasReadAndCallsNothing) {
    DecodeBench bench;
    // Cutting the last byte, the second server's level count, faults after both server entries
    // were stored, and onWelcome never runs.
    EXPECT_FALSE(bench.feed(kWelcome, twoServers().cut(1)));
    const Session& s = bench.client.session;
    EXPECT_TRUE(bench.handlers.calls.empty());
    EXPECT_EQ(s.serverList[1].levels[1].end, 100);
    EXPECT_EQ(s.serverList[2].name, padded("West", 16));
}

TEST(LoginReply, StoresTheUserOnSuccess) {
    DecodeBench bench;
    Wire w;
    // Result 01, id 3039 (12345), a 16-byte nickname, points 04D2 (1234), then a 64-byte e-mail
    // that starts with spaces.
    w.hex("01 0000 3039").text("\x91\xbe\x98\x59", 16).hex("04D2").text("  a@b.jp", 64);
    ASSERT_TRUE(bench.feed(kLoginReply, w));
    const UserInfo& user = bench.client.session.currentUser;
    EXPECT_EQ(bench.handlers.result, 1);
    EXPECT_EQ(user.userId, "12345");
    EXPECT_EQ(user.nickname, padded("太郎", 18));  // 4 bytes of text, 12 of padding
    EXPECT_EQ(user.points, 1234);
    // The e-mail is trimmed, while the nickname keeps its padding.
    EXPECT_EQ(user.email, "a@b.jp");
}

TEST(LoginReply, RefusalCarriesNothingElse) {
    DecodeBench bench;
    bench.client.session.currentUser.nickname = "kept";
    // Result 00 ends the payload: the handler still runs and the stored user is unchanged.
    ASSERT_TRUE(bench.feed(kLoginReply, Wire().hex("00")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onLoginReply"});
    EXPECT_EQ(bench.handlers.result, 0);
    EXPECT_EQ(bench.client.session.currentUser.nickname, "kept");
}

Wire bookReply() {
    Wire w;
    // Result 01, table 7 and user 100, then a player count of 02 with two entries, each a name,
    // two-byte points and a four-byte character number.
    w.hex("01 0007 0000 0064");
    w.hex("02").text("A", 16).hex("0064 0000 0007").text("B", 16).hex("FFFE 0000 0003");
    w.hex("01").text("C", 16).hex("0000 0000 0001");
    w.hex("01").text("D", 16).hex("000A 0000 000C");
    return w;
}

TEST(BookReply, StoresTheMemberListsWithShowableCharacters) {
    DecodeBench bench;
    Session& s = bench.client.session;
    s.characterCount = 30;
    s.rejectHead = ";07;12";
    ASSERT_TRUE(bench.feed(kBookReply, bookReply()));
    EXPECT_EQ(bench.handlers.calls, Calls{"onBookReply"});
    EXPECT_EQ(bench.handlers.result, 1);
    EXPECT_EQ(bench.client.game.gameEvent.userId, 100);
    EXPECT_EQ(s.playerCount, 2);
    EXPECT_EQ(s.playerList[1].nickname, padded("A", 16));
    EXPECT_EQ(s.playerList[1].points, 100);
    // Character 7 appears in rejectHead ";07;12" and is shown as 25, as is 12 in the last list.
    EXPECT_EQ(s.playerList[1].head, 25);  // withheld, in the first list too
    EXPECT_EQ(s.playerList[2].points, -2);
    EXPECT_EQ(s.playerList[2].head, 3);
    EXPECT_EQ(s.waitingCount, 1);
    EXPECT_EQ(s.waitingList[1].nickname, padded("D", 16));
    EXPECT_EQ(s.waitingList[1].points, 10);
    EXPECT_EQ(s.waitingList[1].head, 25);
}

TEST(BookReply, WithoutCharacterPicturesEveryNumberIsZero) {
    DecodeBench bench;
    bench.client.session.characterCount = 2;
    ASSERT_TRUE(bench.feed(kBookReply, bookReply()));
    // With characterCount 2, both checked entries store 0 as their character.
    EXPECT_EQ(bench.client.session.playerList[2].head, 0);
    EXPECT_EQ(bench.client.session.waitingList[1].head, 0);
}

TEST(TableInfoReply, EmptyListsKeepTheirOldEntries) {
    DecodeBench bench;
    Session& s = bench.client.session;
    s.playerList.resize(1);
    s.playerList[1].nickname = "old";
    s.playerCount = 1;
    s.waitingCount = 3;
    // Table 9 and three zero counts: the counts drop to zero, but the old list entries remain.
    ASSERT_TRUE(bench.feed(kTableInfoReply, Wire().hex("0009 00 00 00")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onTableInfoReply"});
    EXPECT_EQ(s.playerCount, 0);
    EXPECT_EQ(s.waitingCount, 0);
    EXPECT_EQ(s.playerList[1].nickname, "old");
}

TEST(UserInfoReply, UnknownUserCarriesOnlyTheId) {
    DecodeBench bench;
    UserInfo& user = bench.client.session.queriedUser;
    user.nickname = "previous";
    // FFFF FFFF is stored as the text "-1", and nothing more is read.
    ASSERT_TRUE(bench.feed(kUserInfoReply, Wire().hex("FFFF FFFF")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onUserInfoReply"});
    EXPECT_EQ(user.userId, "-1");
    EXPECT_EQ(user.nickname, "previous");
}

TEST(UserInfoReply, KnownUser) {
    DecodeBench bench;
    Wire w;
    // Id 42, the name, four bytes 1234 5678, points 0064, seated table 0005, then one final byte.
    w.hex("0000 002A").text("Hanako", 16).hex("1234 5678 0064 0005 01");
    ASSERT_TRUE(bench.feed(kUserInfoReply, w));
    const UserInfo& user = bench.client.session.queriedUser;
    EXPECT_EQ(user.userId, "42");
    EXPECT_EQ(user.nickname, padded("Hanako", 16));
    EXPECT_EQ(user.points, 100);
    EXPECT_EQ(user.seatedTable, 5);
    // The trailing byte is part of the layout.
    DecodeBench cut;
    EXPECT_FALSE(cut.feed(kUserInfoReply, w.cut(1)));
    EXPECT_TRUE(cut.handlers.calls.empty());
}

TEST(RoomStateReply, StoresTablesAndWholeChatLines) {
    DecodeBench bench;
    Session& s = bench.client.session;
    s.tableStatus[1] = 4;
    s.tableStatus[5] = 3;
    Wire w;
    // Three tables with status 00, 04 and 02, then two chat lines, each a kind byte, a two-byte
    // length and the text.
    w.hex("0003 00 04 02");
    w.hex("02  01 0003").raw("abc");
    w.hex("00 0005").raw(std::string("x\0y  ", 5));
    ASSERT_TRUE(bench.feed(kRoomStateReply, w));
    EXPECT_EQ(bench.handlers.calls, Calls{"onRoomStateReply"});
    // The old statuses are copied out first, and entry 5, beyond the three sent, keeps its 3.
    EXPECT_EQ(s.prevTableStatus[1], 4);
    EXPECT_EQ(s.prevTableStatus[5], 3);
    EXPECT_EQ(s.tableStatus[1], 0);
    EXPECT_EQ(s.tableStatus[2], 4);
    EXPECT_EQ(s.tableStatus[3], 2);
    EXPECT_EQ(s.tableStatus[5], 3);
    EXPECT_EQ(s.chatLineCount, 2);
    EXPECT_EQ(s.chatLines[1].kind, 1);
    EXPECT_EQ(s.chatLines[1].text, "abc");
    // Room chat keeps the full length, including the NUL and trailing spaces.
    EXPECT_EQ(s.chatLines[2].text, std::string("x\0y  ", 5));
}

TEST(RoomStateReply, MoreTablesThanTheLobbyHoldsIsABrokenMessage) {
    DecodeBench bench;
    Wire w;
    w.hex("01F5");  // 501
    for (int i = 0; i < 501; ++i)
        w.hex("01");
    w.hex("00");
    EXPECT_FALSE(bench.feed(kRoomStateReply, w));
    // The first 500 entries were stored before the 501st faulted, and no handler ran.
    EXPECT_EQ(bench.client.session.tableStatus[500], 1);
    EXPECT_TRUE(bench.handlers.calls.empty());
}

TEST(ChatDelivery, TextEndsAtItsFirstNul) {
    DecodeBench bench;
    Wire w;
    // One line of kind 00 and length 7, whose text is cut at the NUL after abc.
    w.hex("01 00 0007").raw(std::string("abc\0   ", 7));
    ASSERT_TRUE(bench.feed(kChatDelivery, w));
    EXPECT_EQ(bench.handlers.calls, Calls{"onChatDelivery"});
    EXPECT_EQ(bench.client.session.chatLines[1].text, "abc");
}

TEST(ChatDelivery, TextWithoutNulIsABrokenMessage) {
    DecodeBench bench;
    Wire w;
    w.hex("02  01 0003").raw(std::string("hi\0", 3));
    w.hex("00 0005").raw("nonul");
    // The first line was stored and the count of 2 set before the second line, which has no NUL,
    // faulted.
    EXPECT_FALSE(bench.feed(kChatDelivery, w));
    EXPECT_TRUE(bench.handlers.calls.empty());
    EXPECT_EQ(bench.client.session.chatLineCount, 2);
    EXPECT_EQ(bench.client.session.chatLines[1].text, "hi");
}

TEST(ChatDelivery, TextsAreDataNotMarkup) {
    DecodeBench bench;
    Wire w;
    w.hex("01 00 000F").raw(std::string("<b>&amp;\x93\x8c</b>\0", 15));
    ASSERT_TRUE(bench.feed(kChatDelivery, w));
    // Tags and entities are kept literally; only the code-page bytes are converted.
    EXPECT_EQ(bench.client.session.chatLines[1].text, "<b>&amp;東</b>");
}

TEST(RecordReply, RestOfThePayloadIsOneText) {
    DecodeBench bench;
    Wire w;
    // After the user id, every remaining byte is the record text, line breaks included.
    w.hex("0000 0064").raw("W 3\r\nL 1");
    ASSERT_TRUE(bench.feed(kRecordReply, w));
    EXPECT_EQ(bench.client.game.gameEvent.userId, 100);
    EXPECT_EQ(bench.handlers.recordText, "W 3\r\nL 1");
}

TEST(ServerQuit, OneByte) {
    DecodeBench bench;
    ASSERT_TRUE(bench.feed(kServerQuit, Wire().hex("00")));
    EXPECT_EQ(bench.handlers.calls, Calls{"onServerQuit"});
}

TEST(Decoder, TypesWithoutAHandlerAreIgnored) {
    DecodeBench bench;
    // These types have no handler, so their payload is not checked and feed reports success.
    for (const uint8_t type : {1, 3, 4, 8, 10, 33, 99})
        EXPECT_TRUE(bench.feed(type, Wire().hex("01 02 03")));
    EXPECT_TRUE(bench.handlers.calls.empty());
}

TEST(Decoder, BrokenFrameTakesTheDispatchersFaultExit) {
    DecodeBench bench;
    Dispatcher dispatcher(bench.client.session, bench.decoder);
    // A complete ChatDelivery, then a DiscardNotice one byte short, then a ServerQuit.
    Wire w;
    // Type 0E with length 7, then a one-line chat delivery.
    w.hex("0E 0000 0007  01 00 0003").raw(std::string("ok\0", 3));
    // Type 10 declares length 0x18 (24), one byte fewer than the DiscardNotice layout reads, so
    // the tile is stored before the read faults.
    w.hex("10 0000 0018  0000 0064 0001  05 00 00 00 09 00  000000000000 000000000000");
    // This ServerQuit frame is never dispatched, because the frame before it faults.
    w.hex("05 0000 0001 00");
    dispatcher.dispatchMessage(w.bytes);
    EXPECT_EQ(bench.handlers.calls, Calls{"onChatDelivery"});
    EXPECT_EQ(bench.client.game.gameEvent.tile, 5);  // read before the payload ran out
    // The fault exit sets blnStartupDone.
    EXPECT_TRUE(bench.client.session.blnStartupDone);
}

}  // namespace
}  // namespace quillor
