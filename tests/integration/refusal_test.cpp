// Bad input on the game port is refused without disturbing a second, well-behaved client.
#include <gtest/gtest.h>

#include "integration/raw_client.h"
#include "integration/shared_server.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

class Refusal : public SharedServerTest {
  protected:
    void SetUp() override {
        SharedServerTest::SetUp();
        bystander_ = std::make_unique<RawClient>(server_->gamePort);
        ASSERT_TRUE(bystander_->login("bystander" + std::to_string(++count_), "pass1"));
    }
    // The bystander is still served.
    void expectBystanderServed() {
        bystander_->session().selectedTable = 1;
        bystander_->send(kTableInfoRequest);
        EXPECT_TRUE(bystander_->waitFor("onTableInfoReply"));
    }
    static int count_;
    std::unique_ptr<RawClient> bystander_;
};
int Refusal::count_ = 0;

TEST_P(Refusal, BadFrameLengthsCloseThatConnection) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"zero length", {13, 0, 0, 0, 0}},
        {"negative length", {13, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"over 64 KiB", {13, 0, 1, 0, 1}},
    };
    for (const auto& k : cases) {
        for (bool loggedIn : {false, true}) {
            RawClient bad(server_->gamePort);
            if (loggedIn) {
                ASSERT_TRUE(bad.login("badframes", "pass1"));
            }
            bad.sendBytes(k.bytes);
            EXPECT_TRUE(bad.waitClosed()) << k.name;
        }
    }
    expectBystanderServed();
}

TEST_P(Refusal, UnknownTypesAndShortPayloadsAreIgnored) {
    RawClient c(server_->gamePort);
    c.sendBytes({99, 0, 0, 0, 2, 1, 2});          // unknown type before the login
    c.sendBytes({2, 0, 0, 0, 3, 'a', 'b', 'c'});  // a login cut short
    ASSERT_TRUE(c.login("shorty", "pass1"));
    std::vector<uint8_t> id = {0, 0, 0, 0};
    int32_t uid = std::stoi(c.session().currentUser.userId);
    for (int i = 0; i < 4; ++i)
        id[static_cast<std::size_t>(i)] = static_cast<uint8_t>(uid >> (24 - 8 * i));
    c.sendBytes({99, 0, 0, 0, 4, id[0], id[1], id[2], id[3]});
    c.sendBytes({6, 0, 0, 0, 5, id[0], id[1], id[2], id[3], 0});  // BookRequest without its flag
    c.send(kRoomStateRequest);
    EXPECT_TRUE(c.waitFor("onRoomStateReply"));
    EXPECT_FALSE(c.seenWithin("onBookReply", 200ms));
}

TEST_P(Refusal, RequestsNamingAnotherUserAreIgnored) {
    RawClient c(server_->gamePort);
    ASSERT_TRUE(c.login("impostor", "pass1"));
    std::string mine = c.session().currentUser.userId;
    c.session().currentUser.userId = bystander_->session().currentUser.userId;
    c.session().selectedTable = 11;
    c.send(kBookRequest);
    EXPECT_FALSE(c.seenWithin("onBookReply", 300ms));
    c.session().currentUser.userId = mine;
    c.send(kTableInfoRequest);
    ASSERT_TRUE(c.waitFor("onTableInfoReply"));
    EXPECT_EQ(c.session().waitingCount, 0);
}

TEST_P(Refusal, GarbageHttpOnTheGamePortGetsBadRequest) {
    std::string answer = httpExchange(server_->gamePort, "POST nonsense\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 24), "HTTP/1.0 400 Bad Request");
    answer = httpExchange(server_->gamePort,
                          "POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc");  // no frame inside
    EXPECT_EQ(answer.substr(0, 24), "HTTP/1.0 400 Bad Request");
    expectBystanderServed();
}

TEST_P(Refusal, ChatFloodIsThrottledThenDisconnected) {
    RawClient flooder(server_->gamePort);
    ASSERT_TRUE(flooder.login("flooder", "pass1"));
    flooder.session().currentUser.chatText = "spam";
    for (int i = 0; i < 8; ++i)
        flooder.send(kRoomChatRequest);
    EXPECT_TRUE(flooder.waitClosed());
    // Only the first line reached the room, followed by nothing else from the flooder.
    ASSERT_TRUE(bystander_->waitFor("onChatDelivery"));
    EXPECT_EQ(bystander_->session().chatLines[1].text, "flooder: spam");
    EXPECT_FALSE(bystander_->seenWithin("onChatDelivery", 300ms));
    expectBystanderServed();
}

TEST_P(Refusal, FrameFloodIsDisconnected) {
    RawClient flooder(server_->gamePort);
    ASSERT_TRUE(flooder.login("framer", "pass1"));
    auto one = buildMessage(kRoomStateRequest, flooder.session(), flooder.client.game);
    std::vector<uint8_t> burst;
    for (int i = 0; i < 150; ++i)
        burst.insert(burst.end(), one.begin(), one.end());
    flooder.sendBytes(burst);
    EXPECT_TRUE(flooder.waitClosed());
    int answered = 0;
    for (const auto& call : flooder.handlers.calls)
        answered += call == "onRoomStateReply";
    EXPECT_LE(answered, 51);  // the login's own room state plus at most 50
    expectBystanderServed();
}

QUILLOR_ON_BOTH_ENGINES(Refusal);

}  // namespace
}  // namespace quillor::testing
