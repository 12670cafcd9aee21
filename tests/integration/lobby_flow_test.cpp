// Real server process, clients made of the client's own builders and decoders.
#include <gtest/gtest.h>

#include "integration/raw_client.h"
#include "integration/shared_server.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

// Drops trailing spaces only, so a nickname that comes back padded with spaces compares with the
// plain name; leading spaces stay, and an empty string comes back empty.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Each case logs in under ids no other case uses, because one server per engine serves the whole
// suite and accounts made by one case are still there for the next.
class LobbyFlow : public SharedServerTest {
  protected:
    // Opens a fresh connection to the suite's server and logs in. An unknown id is taken as a new
    // account with this password, and a known one must match it. A refused login is a non-fatal
    // failure naming the id, and the client is still returned so the case goes on.
    std::unique_ptr<RawClient> loggedIn(const std::string& id,
                                        const std::string& password = "pass1") {
        auto c = std::make_unique<RawClient>(server_->gamePort);
        EXPECT_TRUE(c->login(id, password)) << id;
        return c;
    }
};

TEST_P(LobbyFlow, LoginStoresTheAccountAndTheRoomState) {
    auto alice = loggedIn("alice");
    const UserInfo& me = alice->session().currentUser;
    // The id arrives as a decimal string; a positive number shows the account was stored.
    EXPECT_GT(std::stoi(me.userId), 0);
    EXPECT_EQ(trimmed(me.nickname), "alice");
    EXPECT_EQ(me.points, 1500);
    ASSERT_GE(alice->session().chatLineCount, 1);
    // The greeting is a system line.
    const ChatLine& last = alice->session().chatLines[alice->session().chatLineCount];
    EXPECT_EQ(last.kind, 1);
    EXPECT_NE(last.text.find("alice"), std::string::npos);
}

TEST_P(LobbyFlow, ReserveAndCancelReachTheBookerAndThenTheOthersAsRoomState) {
    auto booker = loggedIn("booker");
    auto other = loggedIn("onlooker");

    // The request builders read the table from the session, so it is set before each send.
    booker->session().selectedTable = 3;
    booker->send(kBookRequest);
    ASSERT_TRUE(booker->waitFor("onBookReply"));
    EXPECT_EQ(booker->handlers.result, 1);
    // The reply's event carries the booker's own id, compared as text with the session's id.
    EXPECT_EQ(std::to_string(booker->client.game.gameEvent.userId),
              booker->session().currentUser.userId);
    ASSERT_EQ(booker->session().waitingCount, 1);
    EXPECT_EQ(trimmed(booker->session().waitingList[1].nickname), "booker");

    // The other user learns it from a pushed room state, never from a BookReply.
    bool seen = false;
    // Pushed room states from earlier activity can arrive first, so up to four are read, 1.5 s
    // each, until one shows table 3 as taken (status 1).
    for (int i = 0; i < 4 && !seen; ++i)
        seen = other->waitFor("onRoomStateReply", 1500ms) && other->session().tableStatus[3] == 1;
    EXPECT_TRUE(seen);
    other->session().selectedTable = 3;
    other->send(kTableInfoRequest);
    ASSERT_TRUE(other->waitFor("onTableInfoReply"));
    EXPECT_EQ(other->session().waitingCount, 1);
    // A reservation puts the user on the waiting list, not among the players.
    EXPECT_EQ(other->session().playerCount, 0);

    // A second reservation while one is held is refused.
    booker->session().selectedTable = 4;
    booker->send(kBookRequest);
    ASSERT_TRUE(booker->waitFor("onBookReply"));
    EXPECT_EQ(booker->handlers.result, 0);

    // Cancel: the client sends the table it booked with flag 0.
    booker->session().blnBooked = true;
    booker->client.game.tableNo = 3;
    booker->send(kBookRequest);
    ASSERT_TRUE(booker->waitFor("onBookReply"));
    EXPECT_EQ(booker->handlers.result, 1);
    seen = false;
    for (int i = 0; i < 4 && !seen; ++i)
        seen = other->waitFor("onRoomStateReply", 1500ms) && other->session().tableStatus[3] == 0;
    EXPECT_TRUE(seen);
    // Only the booker is answered with a BookReply; the onlooker may only see room states.
    for (const auto& call : other->handlers.calls)
        EXPECT_NE(call, "onBookReply");
}

TEST_P(LobbyFlow, MinimumPointsAreCheckedAgainOnTheServer) {
    auto c = loggedIn("lowpoints");
    struct Case {
        int16_t table;
        int result;
    };
    // Level 3 (tables 101-150) asks for 1600 points; a new account has 1500.
    for (Case k : {Case{120, 0}, Case{60, 1}}) {
        // Reset each round so the request is a booking, not a cancel.
        c->session().blnBooked = false;
        c->session().selectedTable = k.table;
        c->send(kBookRequest);
        ASSERT_TRUE(c->waitFor("onBookReply"));
        EXPECT_EQ(c->handlers.result, k.result) << "table " << k.table;
    }
}

TEST_P(LobbyFlow, RoomAndPrivateChatUserQueryAndRecord) {
    auto carol = loggedIn("carol");
    auto dave = loggedIn("dave");

    // Mixed Japanese and ASCII text checks that multibyte text survives the round trip.
    carol->session().currentUser.chatText = "こんにちは abc";
    carol->send(kRoomChatRequest);
    ASSERT_TRUE(dave->waitFor("onChatDelivery"));
    // A room line is delivered as "nickname: text", with kind 0 for a user line.
    EXPECT_EQ(dave->session().chatLines[1].text, "carol: こんにちは abc");
    EXPECT_EQ(dave->session().chatLines[1].kind, 0);
    // The sender also gets its own line back.
    ASSERT_TRUE(carol->waitFor("onChatDelivery"));

    // The private line goes to the named user and back to the sender only.
    dave->session().currentUser.chatTarget = "carol";
    dave->session().currentUser.chatText = "psst";
    dave->send(kPrivateChatRequest);
    ASSERT_TRUE(carol->waitFor("onChatDelivery"));
    EXPECT_NE(carol->session().chatLines[1].text.find("psst"), std::string::npos);
    ASSERT_TRUE(dave->waitFor("onChatDelivery"));
    EXPECT_NE(dave->session().chatLines[1].text.find("psst"), std::string::npos);

    carol->session().currentUser.chatTarget = "dave";
    carol->send(kUserQueryRequest);
    ASSERT_TRUE(carol->waitFor("onUserInfoReply"));
    EXPECT_EQ(carol->session().queriedUser.userId, dave->session().currentUser.userId);
    EXPECT_EQ(trimmed(carol->session().queriedUser.nickname), "dave");
    EXPECT_EQ(carol->session().queriedUser.points, 1500);
    EXPECT_EQ(carol->session().queriedUser.seatedTable, 0);

    carol->session().currentUser.chatTarget = "nobody";
    carol->send(kUserQueryRequest);
    ASSERT_TRUE(carol->waitFor("onUserInfoReply"));
    // An unknown name gets a reply, not silence: its id is "-1".
    EXPECT_EQ(carol->session().queriedUser.userId, "-1");

    carol->send(kRecordRequest);
    ASSERT_TRUE(carol->waitFor("onRecordReply"));
    const std::string& text = carol->handlers.recordText;
    // Counts CRLF-ended lines; the record has 53, and its first line is the 1500 points.
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 53u);
    EXPECT_EQ(text.substr(0, 6), "1500\r\n");
    EXPECT_EQ(std::to_string(carol->client.game.gameEvent.userId),
              carol->session().currentUser.userId);
}

TEST_P(LobbyFlow, TableChatReachesOnlyThatTable) {
    auto a = loggedIn("tablea");
    auto b = loggedIn("tableb");
    auto outsider = loggedIn("tablec");
    // Both players book table 7, so both sit at the table the chat is sent to.
    for (auto* c : {a.get(), b.get()}) {
        c->session().selectedTable = 7;
        c->send(kBookRequest);
        ASSERT_TRUE(c->waitFor("onBookReply"));
        ASSERT_EQ(c->handlers.result, 1);
    }
    // The table chat goes to the table in tableNo, not to selectedTable.
    a->client.game.tableNo = 7;
    a->session().currentUser.chatText = "at the table";
    a->send(kTableChatRequest);
    ASSERT_TRUE(b->waitFor("onChatDelivery"));
    EXPECT_EQ(b->session().chatLines[1].text, "tablea: at the table");
    // Waits 500 ms to show that the third user, who is not at the table, gets nothing.
    EXPECT_FALSE(outsider->seenWithin("onChatDelivery", 500ms));
}

TEST_P(LobbyFlow, WatchingAnIdleTableIsRefusedWithANotice) {
    auto c = loggedIn("watcher");
    c->session().selectedTable = 9;
    c->send(kWatchRequest);
    // An idle table answers with a system notice (kind 1) in the chat, not with a watch reply.
    ASSERT_TRUE(c->waitFor("onChatDelivery"));
    EXPECT_EQ(c->session().chatLines[1].kind, 1);
}

TEST_P(LobbyFlow, ASecondLoginEndsTheFirstWithServerQuit) {
    auto first = loggedIn("twice");
    // The same id logging in again closes the earlier connection after an onServerQuit.
    auto second = loggedIn("twice");
    EXPECT_TRUE(first->waitFor("onServerQuit"));
    EXPECT_TRUE(first->waitClosed());
    second->send(kRoomStateRequest);
    EXPECT_TRUE(second->waitFor("onRoomStateReply"));
}

TEST_P(LobbyFlow, WrongPasswordGetsResultZeroAndTheRightOneStillWorks) {
    loggedIn("keeper", "rightpw");
    RawClient wrong(server_->gamePort);
    EXPECT_FALSE(wrong.login("keeper", "wrongpw"));
    EXPECT_EQ(wrong.handlers.result, 0);
    // A refused login leaves the session without an id.
    EXPECT_EQ(wrong.session().currentUser.userId, "");
    auto right = loggedIn("keeper", "rightpw");
}

TEST_P(LobbyFlow, LogoutEndsTheConnection) {
    auto c = loggedIn("leaver");
    c->send(kLogoutRequest);
    // The server closes the connection; after that, a query for the name reports it as unknown.
    EXPECT_TRUE(c->waitClosed());
    auto probe = loggedIn("prober");
    probe->session().currentUser.chatTarget = "leaver";
    probe->send(kUserQueryRequest);
    ASSERT_TRUE(probe->waitFor("onUserInfoReply"));
    EXPECT_EQ(probe->session().queriedUser.userId, "-1");
}

QUILLOR_ON_BOTH_ENGINES(LobbyFlow);

}  // namespace
}  // namespace quillor::testing
