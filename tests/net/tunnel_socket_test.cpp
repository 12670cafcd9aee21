// The game connection in HTTP tunnel mode against a scripted proxy on loopback: answers that come
// in pieces, answers without a length, and a proxy that never answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>

#include "net/game_socket.h"
#include "net/net_fixture.h"
#include "protocol/decode.h"
#include "protocol/wire_bytes.h"
#include "shell/client.h"
#include "support/recording_handlers.h"
#include "support/recording_platform.h"

namespace quillor {
namespace {

using testing::hexBytes;
using testing::waitFor;

QByteArray frames() {
    const std::vector<uint8_t> bytes = hexBytes("05 00000001 00  05 00000001 00");
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// The scripted proxy: a request is whole at its blank line (it has no body here).
class ScriptedProxy : public testing::ScriptedPeer {
  public:
    bool requestDone() const { return received.contains("\r\n\r\n"); }
};

// Through the HTTP proxy, with one message queued.
struct TunnelClient : testing::ProxiedClient {
    explicit TunnelClient(uint16_t proxyPort) : ProxiedClient(proxyPort, "0") {
        client.session.remoteHost = "127.0.0.1";
        client.session.remotePort = proxyPort;
        client.session.tunnelQueue.push_back({'P', 'O', 'S', 'T', '\r', '\n', '\r', '\n'});
    }
};

TEST(TunnelSocket, AnswerInPiecesIsReadToItsLengthAndOnlyThenIsNothingPending) {
    ScriptedProxy proxy;
    TunnelClient c(proxy.port());
    EXPECT_TRUE(c.socket.sendPending()) << "a message waits in the queue";
    c.socket.connectServer();
    ASSERT_TRUE(waitFor([&] { return proxy.requestDone(); }));
    EXPECT_TRUE(c.client.session.tunnelQueue.empty());
    EXPECT_TRUE(c.socket.sendPending()) << "its answer has not been read";

    const QByteArray body = frames();
    proxy.send("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body.left(3));
    testing::settle();
    EXPECT_TRUE(c.handlers.calls.empty());
    EXPECT_TRUE(c.socket.sendPending());
    proxy.send(body.mid(3));
    ASSERT_TRUE(waitFor([&] { return c.handlers.calls.size() == 2; }));
    EXPECT_FALSE(c.socket.sendPending());
    EXPECT_EQ(c.socket.state(), Transport::State::Closed) << "one request per connection";
    EXPECT_TRUE(c.client.session.blnReplyDone);

    // Without a length the answer runs to the close; the next connection carries a poll.
    c.client.session.currentUser.userId = "42";
    proxy.received.clear();
    c.socket.connectServer();
    ASSERT_TRUE(waitFor([&] { return proxy.requestDone() && proxy.connections == 2; }));
    EXPECT_TRUE(proxy.received.contains("\r\n\r\n\x0D")) << "a RoomStateRequest frame";
    proxy.send("HTTP/1.0 200 OK\r\n\r\n" + frames());
    testing::settle();
    EXPECT_EQ(c.handlers.calls.size(), 2u);
    proxy.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return c.handlers.calls.size() == 4; }));
    EXPECT_FALSE(c.socket.sendPending());
    EXPECT_TRUE(c.platform.boxes.empty());
}

TEST(TunnelSocket, TheProxysRefusalEndsALoginAndIsDroppedOnceLoggedIn) {
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        ScriptedProxy proxy;
        TunnelClient c(proxy.port());
        c.client.session.blnTunnelPoll = loggedIn;
        c.socket.connectServer();
        ASSERT_TRUE(waitFor([&] { return proxy.requestDone(); }));
        proxy.send("HTTP/1.0 500 Unable to connect\r\nContent-Length: 5\r\n\r\nerror");
        ASSERT_TRUE(waitFor([&] { return !c.socket.sendPending(); }));
        testing::settle();
        EXPECT_TRUE(c.handlers.calls.empty());
        EXPECT_EQ(c.platform.endCount, 0);
        if (loggedIn) {
            // A poll or a move the proxy could not pass on: the next poll tries again.
            EXPECT_TRUE(c.platform.boxes.empty());
            EXPECT_EQ(c.failed.count(), 0);
        } else {
            ASSERT_EQ(c.platform.boxes.size(), 1u);
            EXPECT_EQ(c.platform.boxes[0].text,
                      "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。");
            EXPECT_EQ(c.failed.count(), 1) << "Start is given back";
        }
    }
}

TEST(TunnelSocket, AFailedConnectToTheProxyIsABusyServerBeforeAndAfterTheLogin) {
    for (const bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn);
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        TunnelClient c(gone.serverPort());
        gone.close();
        c.client.session.blnTunnelPoll = loggedIn;
        // The poll's timer goes on while the box is up; its connect fails too, and shows nothing.
        int retries = 0;
        c.platform.onBox = [&] {
            if (retries++ > 0) return;
            c.socket.connectServer();
            testing::waitFor([&] { return c.socket.state() == Transport::State::Closed; });
            testing::settle();
        };
        c.socket.connectServer();
        ASSERT_TRUE(waitFor([&] { return !c.platform.boxes.empty(); }));
        testing::settle();
        ASSERT_EQ(c.platform.boxes.size(), 1u);
        EXPECT_EQ(c.platform.boxes[0].title, "接続エラー");
        EXPECT_EQ(c.platform.boxes[0].text,
                  "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。");
        EXPECT_EQ(c.platform.endCount, 0);
        EXPECT_EQ(c.failed.count(), loggedIn ? 0 : 1) << "Start is given back to a login only";
        EXPECT_EQ(c.client.session.tunnelQueue.size(), 1u) << "the message waits for the next poll";
        EXPECT_FALSE(c.socket.blnConnected());

        // The proxy is back: the next poll carries the message.
        ScriptedProxy proxy;
        c.client.session.remotePort = proxy.port();
        c.socket.connectServer();
        ASSERT_TRUE(waitFor([&] { return proxy.requestDone(); }));
        EXPECT_TRUE(proxy.received.startsWith("POST\r\n"));
        EXPECT_TRUE(c.client.session.tunnelQueue.empty());
        EXPECT_EQ(c.platform.boxes.size(), 1u);
    }
}

TEST(TunnelSocket, UnansweredRequestCountsAsALostConnection) {
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        ScriptedProxy proxy;
        TunnelClient c(proxy.port());
        c.client.session.blnTunnelPoll = loggedIn;
        c.platform.monotonic = 1000;
        c.socket.connectServer();
        ASSERT_TRUE(waitFor([&] { return proxy.requestDone(); }));
        c.platform.monotonic = 1000 + kTunnelAnswerSeconds - 1;
        c.socket.tunnelWatch();
        EXPECT_TRUE(c.platform.boxes.empty());
        c.platform.monotonic = 1000 + kTunnelAnswerSeconds;
        c.socket.tunnelWatch();
        ASSERT_EQ(c.platform.boxes.size(), 1u);
        EXPECT_EQ(c.platform.boxes[0].title, "接続エラー");
        EXPECT_FALSE(c.socket.sendPending());
        EXPECT_EQ(c.socket.state(), Transport::State::Closed);
        if (loggedIn) {
            // The session was up: it is lost, and so is the program.
            EXPECT_EQ(c.platform.boxes[0].text,
                      "タイムアウトによりサーバとの接続が切断されました。");
            EXPECT_EQ(c.platform.endCount, 1);
        } else {
            // The login never got through: Start may be pressed again.
            EXPECT_EQ(c.platform.boxes[0].text,
                      "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。");
            EXPECT_EQ(c.failed.count(), 1);
            EXPECT_EQ(c.platform.endCount, 0);
        }
    }
}

}  // namespace
}  // namespace quillor
