/*
 * Tests MessageSender::sendMessage. It builds the message for a mode, checks whether it may go,
 * then either writes it through the transport or, in tunnel mode, queues it wrapped in an HTTP
 * request. The fixture wires a Session, GameRecords, a recording transport and platform, and
 * FakeLobby into one sender. Every expected payload starts with user id 1234. Each test reads back
 * the writes, the queued tunnel requests, the message boxes, the end-of-program calls and the
 * session flags lastMode, blnReplyDone and lastSendTime. Reservation requests first pass a points
 * check and a table-status check, and a refusal notifies the lobby instead of sending.
 */
#include "protocol/send.h"

#include <gtest/gtest.h>

#include "protocol/build.h"
#include "protocol/wire_bytes.h"
#include "support/recording_platform.h"
#include "support/recording_transport.h"

namespace quillor {
namespace {

using testing::hexBytes;
using testing::RecordingPlatform;
using testing::RecordingTransport;

// Returns the chosen level and records calls from the sender: how often the table list is
// re-enabled and the last book-fail flag.
struct FakeLobby : ReservationLobby {
    int16_t level = 0;
    int enableCount = 0;
    bool bookFail = false;

    int16_t intSelectlevel() const override { return level; }
    void enableTableList() override { ++enableCount; }
    void setBookFail(bool value) override { bookFail = value; }
};

struct SendFixture : ::testing::Test {
    Session session;
    GameRecords game;
    RecordingTransport transport;
    RecordingPlatform platform;
    FakeLobby lobby;
    MessageSender sender{session, game, transport, platform, lobby};

    // serverIndex 1 picks the server entry indexed 1, and its levels are filled from index 1; the
    // refusal text below shows lobby level 2 reading the 1600 rate.
    SendFixture() {
        session.currentUser.userId = "1234";
        session.currentUser.serverIndex = 1;
        session.currentUser.points = 1500;
        session.proxySettings.serverType = "0";
        session.serverList.resize(1);
        ServerEntry& server = session.serverList[1];
        server.host = "127.0.0.1";
        server.port = "7610";
        server.levels.resize(4);
        const int16_t rates[] = {500, 0, 1600, 1800};
        for (std::size_t i = 1; i <= 4; ++i)
            server.levels[i].rate = rates[i - 1];
        session.selectedTable = 120;
        game.tableNo = 7;
        game.turnSeq = 3;
        // Connected lets direct sends go out; tests switch to Closed or Connecting to reach the
        // lost-connection path.
        transport.currentState = RecordingTransport::State::Connected;
    }

    // True only when neither path received anything: no direct write and no queued tunnel request.
    bool nothingSent() const { return transport.writes.empty() && session.tunnelQueue.empty(); }
};

TEST_F(SendFixture, DirectSendWritesTheMessageAndWaitsForTheReply) {
    sender.sendMessage(kRoomStateRequest);
    ASSERT_EQ(transport.writes.size(), 1u);
    // Type 0x0D with a 4-byte payload holding the user id 1234 (0x04D2); sending clears
    // blnReplyDone so the session waits for the answer.
    EXPECT_EQ(transport.writes[0], hexBytes("0D 00000004 000004D2"));
    EXPECT_EQ(session.lastMode, kRoomStateRequest);
    EXPECT_FALSE(session.blnReplyDone);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SendFixture, LeavingMessagesDoNotWaitForAReply) {
    // Logout and leave-game are still written but leave blnReplyDone set, so nothing waits for a
    // reply.
    for (const int mode : {kLogoutRequest, kLeaveGameRequest}) {
        session.blnReplyDone = true;
        sender.sendMessage(mode);
        EXPECT_TRUE(session.blnReplyDone) << mode;
    }
    EXPECT_EQ(transport.writes.size(), 2u);
}

TEST_F(SendFixture, ReservationIsRefusedBelowTheLevelsMinimum) {
    lobby.level = 2;  // rate 1600
    // 1500 points against the level's 1600 is refused before anything is sent: an error box
    // appears, the table list is re-enabled, bookFail stays false, and lastMode and blnReplyDone
    // are still updated.
    sender.sendMessage(kBookRequest);
    EXPECT_TRUE(nothingSent());
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(platform.boxes[0].title, "予約失敗");
    EXPECT_EQ(platform.boxes[0].text, "この卓はポイント 1600 以上のユーザーのみ予約可能です。");
    EXPECT_EQ(lobby.enableCount, 1);
    EXPECT_FALSE(lobby.bookFail);
    EXPECT_EQ(session.lastMode, kBookRequest);
    EXPECT_TRUE(session.blnReplyDone);

    session.currentUser.points = 1600;  // exactly the minimum is enough
    sender.sendMessage(kBookRequest);
    // The comparison is inclusive, so the same request now goes out.
    EXPECT_EQ(transport.writes.size(), 1u);
}

TEST_F(SendFixture, TheFirstLevelNeverAsksForPoints) {
    lobby.level = 0;  // its rate (500) is not 0, but it is the first level
    session.currentUser.points = 0;
    sender.sendMessage(kBookRequest);
    ASSERT_EQ(transport.writes.size(), 1u);
    // The 7-byte payload is the user id 0x04D2, the selected table 0x0078 (120) and a trailing 01.
    EXPECT_EQ(transport.writes[0], hexBytes("06 00000007 000004D2 0078 01"));
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SendFixture, ATableWithAGameUnderWayCannotBeReserved) {
    // Status 4 on the selected table blocks the reservation; unlike the points refusal, this one
    // sets bookFail.
    session.tableStatus[120] = 4;
    sender.sendMessage(kBookRequest);
    EXPECT_TRUE(nothingSent());
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].title, "予約失敗");
    EXPECT_EQ(platform.boxes[0].text, "ゲーム中の卓は予約できません。");
    EXPECT_EQ(lobby.enableCount, 1);
    EXPECT_TRUE(lobby.bookFail);
}

TEST_F(SendFixture, CancellingAHeldReservationSkipsBothChecks) {
    session.blnBooked = true;
    lobby.level = 3;  // rate 1800, above the user's points
    session.tableStatus[120] = 4;
    sender.sendMessage(kBookRequest);
    ASSERT_EQ(transport.writes.size(), 1u);
    // With a reservation held, the frame carries 0x0007 (game.tableNo) instead of the selected
    // table 120, and 00 instead of 01.
    EXPECT_EQ(transport.writes[0], hexBytes("06 00000007 000004D2 0007 00"));
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_FALSE(lobby.bookFail);
}

TEST_F(SendFixture, ALostDirectConnectionEndsTheProgram) {
    // With the direct connection closed, leaving modes and kRecordRequest end the program
    // silently, one end call each.
    transport.currentState = RecordingTransport::State::Closed;
    for (const int mode : {kLogoutRequest, kLeaveGameRequest, kRecordRequest}) {
        sender.sendMessage(mode);
    }
    EXPECT_TRUE(platform.boxes.empty());  // leaving anyway: no message
    EXPECT_EQ(platform.endCount, 3);

    // Connecting counts as lost too; here the mode shows a connection-error box before ending, and
    // no direct write happened in any of these cases.
    transport.currentState = RecordingTransport::State::Connecting;
    sender.sendMessage(kPassRequest);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].title, "接続エラー");
    EXPECT_EQ(platform.boxes[0].text, "タイムアウトによりサーバとの接続が切断されました。");
    EXPECT_EQ(platform.endCount, 4);
    EXPECT_TRUE(transport.writes.empty());
}

TEST_F(SendFixture, AMessageThatCannotBeBuiltIsNotSent) {
    // A negative turn sequence makes building kPassRequest fail silently: nothing is written or
    // queued, the reply flag stays set and the program keeps running.
    game.turnSeq = -1;
    sender.sendMessage(kPassRequest);
    EXPECT_TRUE(nothingSent());
    EXPECT_TRUE(session.blnReplyDone);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(platform.endCount, 0);
}

TEST_F(SendFixture, TunnelQueuesTheWrappedMessageAndOpensAConnection) {
    // serverType "1" with proxyType "0" selects the HTTP tunnel, which does not look at the
    // transport state.
    session.proxySettings.serverType = "1";
    session.proxySettings.proxyType = "0";
    transport.currentState = RecordingTransport::State::Closed;  // no connection test here
    platform.monotonic = 3600.5;

    sender.sendMessage(kNextGameRequest);
    EXPECT_TRUE(transport.writes.empty());
    ASSERT_EQ(session.tunnelQueue.size(), 1u);
    // Content-Length 11 is the framed message: 1 type byte, 4 length bytes and a 6-byte payload of
    // user id and table 7.
    const std::string head =
        "POST http://127.0.0.1:7610/ HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        "Accept: */*\r\nContent-Length: 11\r\n\r\n";
    std::vector<uint8_t> expected(head.begin(), head.end());
    for (const uint8_t b : hexBytes("18 00000006 000004D2 0007"))
        expected.push_back(b);
    EXPECT_EQ(session.tunnelQueue.back(), expected);
    // The request is queued rather than written, connectServer is called once to deliver it, and
    // lastSendTime takes the platform's monotonic clock.
    EXPECT_EQ(transport.connectServerCount, 1);
    EXPECT_DOUBLE_EQ(session.lastSendTime, 3600.5);
    EXPECT_TRUE(session.blnReplyDone);  // the tunnel's connect clears it when it writes
    EXPECT_EQ(platform.endCount, 0);

    // The login and the poll are no activity for the idle limit.
    platform.monotonic = 4000;
    sender.sendMessage(kLoginRequest);
    sender.sendMessage(kRoomStateRequest);
    EXPECT_EQ(session.tunnelQueue.size(), 3u);
    // Both requests were queued, yet lastSendTime still holds 3600.5.
    EXPECT_DOUBLE_EQ(session.lastSendTime, 3600.5);
}

TEST_F(SendFixture, SocksAndOtherProxyModesWriteWithoutAConnectionTest) {
    session.proxySettings.serverType = "1";
    transport.currentState = RecordingTransport::State::Closed;
    // Any proxyType other than "0" writes straight to the transport even though it reports Closed,
    // and clears blnReplyDone like a direct send.
    for (const char* proxyType : {"1", "2", "7"}) {
        session.proxySettings.proxyType = proxyType;
        session.blnReplyDone = true;
        sender.sendMessage(kRecordRequest);
        EXPECT_FALSE(session.blnReplyDone) << proxyType;
    }
    ASSERT_EQ(transport.writes.size(), 3u);
    // kRecordRequest is type 0x41, carrying only the user id.
    EXPECT_EQ(transport.writes[2], hexBytes("41 00000004 000004D2"));
    EXPECT_EQ(platform.endCount, 0);
    EXPECT_TRUE(session.tunnelQueue.empty());
}

TEST_F(SendFixture, AnEmptyServerTypeMeansDirect) {
    // An empty serverType falls back to direct sending whatever proxyType says.
    session.proxySettings.serverType = "";
    session.proxySettings.proxyType = "0";
    sender.sendMessage(kRecordRequest);
    EXPECT_EQ(transport.writes.size(), 1u);
    EXPECT_TRUE(session.tunnelQueue.empty());
}

TEST_F(SendFixture, OnlyFramedModesAreSent) {
    // Modes without a frame, including the unknown 99, send nothing, yet lastMode still takes each
    // one in turn and ends at 99.
    for (const int mode : {int{kVersionQuery}, int{kSocks5Greeting}, 99})
        sender.sendMessage(mode);
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(session.lastMode, 99);
}

}  // namespace
}  // namespace quillor
