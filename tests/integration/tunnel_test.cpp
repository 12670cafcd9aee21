// The game protocol tunnelled through a real HTTP proxy, one POST per message.
#include <gtest/gtest.h>

#include "integration/engines.h"
#include "integration/process.h"
#include "integration/proxies.h"
#include "integration/raw_client.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

// A client whose settings select the HTTP proxy: buildMessage wraps every request.
class TunnelClient {
  public:
    TunnelClient(uint16_t proxyPort, uint16_t gamePort) : proxyPort_(proxyPort) {
        ServerEntry entry;
        entry.host = "127.0.0.1";
        entry.port = std::to_string(gamePort);
        client.session.serverList.resize(1);
        client.session.serverList[1] = entry;
        client.session.currentUser.serverIndex = 1;
        client.session.proxySettings = {"1", "0", "127.0.0.1", std::to_string(proxyPort),
                                        "0", "",  ""};
    }

    // One message on its own proxy connection; the answer's body goes to the dispatcher.
    std::string exchange(int mode) {
        Socket socket(proxyPort_);
        socket.write(buildMessage(mode, client.session, client.game));
        std::string answer = socket.readAll();
        std::string body = httpBody(answer);
        if (answer.find(" 200 OK") != std::string::npos && body.size() >= 5)
            dispatcher_.dispatchMessage(std::vector<uint8_t>(body.begin(), body.end()));
        return answer;
    }

    Client client;
    RecordingHandlers handlers{&client};

  private:
    uint16_t proxyPort_;
    MessageDecoder decoder_{client, handlers, handlers};
    Dispatcher dispatcher_{client.session, decoder_};
};

using Tunnel = EngineTest;

TEST_P(Tunnel, LoginPollChatAndLogoutThroughTinyproxy) {
    ServerProcess server(GetParam());
    Tinyproxy proxy;
    TunnelClient tunnelled(proxy.port, server.gamePort);
    tunnelled.client.session.currentUser.loginId = "remote";
    tunnelled.client.session.currentUser.password = "pass1";
    tunnelled.client.session.ownHead = "2";

    std::string answer = tunnelled.exchange(kLoginRequest);
    ASSERT_NE(answer.find(" 200 OK"), std::string::npos) << answer;
    ASSERT_EQ(tunnelled.handlers.calls,
              (std::vector<std::string>{"onLoginReply", "onRoomStateReply"}));
    EXPECT_EQ(tunnelled.handlers.result, 1);
    ASSERT_FALSE(tunnelled.client.session.currentUser.userId.empty());

    // An empty queue: the poll gets its room state and nothing else.
    tunnelled.handlers.calls.clear();
    tunnelled.exchange(kRoomStateRequest);
    EXPECT_EQ(tunnelled.handlers.calls, std::vector<std::string>{"onRoomStateReply"});

    // What others do waits for the next poll.
    RawClient direct(server.gamePort);
    ASSERT_TRUE(direct.login("local", "pass1"));
    direct.session().currentUser.chatText = "hi remote";
    direct.send(kRoomChatRequest);
    ASSERT_TRUE(direct.waitFor("onChatDelivery"));
    tunnelled.handlers.calls.clear();
    tunnelled.exchange(kRoomStateRequest);
    EXPECT_EQ(tunnelled.handlers.calls,
              (std::vector<std::string>{"onChatDelivery", "onRoomStateReply"}));
    EXPECT_EQ(tunnelled.client.session.chatLines[1].text, "local: hi remote");

    // The other user finds the tunnelled one online, and gets its chat.
    direct.session().currentUser.chatTarget = "remote";
    direct.send(kUserQueryRequest);
    ASSERT_TRUE(direct.waitFor("onUserInfoReply"));
    EXPECT_EQ(direct.session().queriedUser.userId, tunnelled.client.session.currentUser.userId);
    tunnelled.client.session.currentUser.chatText = "hello local";
    tunnelled.exchange(kRoomChatRequest);
    ASSERT_TRUE(direct.waitFor("onChatDelivery"));
    EXPECT_EQ(direct.session().chatLines[1].text, "remote: hello local");

    // The session belongs to the address it logged in from: the same request straight from
    // another address is refused and delivers nothing.
    {
        auto request =
            buildMessage(kRoomStateRequest, tunnelled.client.session, tunnelled.client.game);
        Socket elsewhere(server.gamePort, "127.0.0.2");
        elsewhere.write(request);
        EXPECT_EQ(elsewhere.readAll().substr(0, 22), "HTTP/1.0 403 Forbidden");
    }

    // After the logout the session is gone: a further poll is told to quit.
    tunnelled.exchange(kLogoutRequest);
    tunnelled.handlers.calls.clear();
    tunnelled.exchange(kRoomStateRequest);
    EXPECT_EQ(tunnelled.handlers.calls, std::vector<std::string>{"onServerQuit"});
    EXPECT_EQ(server.stop(), 0);
}

TEST_P(Tunnel, WrongPasswordThroughTheTunnelGetsResultZero) {
    ServerProcess server(GetParam());
    Tinyproxy proxy;
    {
        RawClient direct(server.gamePort);
        ASSERT_TRUE(direct.login("owner", "rightpw"));
    }
    TunnelClient tunnelled(proxy.port, server.gamePort);
    tunnelled.client.session.currentUser.loginId = "owner";
    tunnelled.client.session.currentUser.password = "wrongpw";
    tunnelled.exchange(kLoginRequest);
    EXPECT_EQ(tunnelled.handlers.calls, std::vector<std::string>{"onLoginReply"});
    EXPECT_EQ(tunnelled.handlers.result, 0);
}

QUILLOR_ON_BOTH_ENGINES(Tunnel);

}  // namespace
}  // namespace quillor::testing
