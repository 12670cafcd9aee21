// The game and account connections through a SOCKS proxy, against a scripted proxy on loopback
// that checks every byte the client writes and answers what a test needs (refusals, split
// answers, silence). The real proxies are met in the window tests.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <string>

#include "net/account_query.h"
#include "net/game_socket.h"
#include "net/net_fixture.h"
#include "protocol/decode.h"
#include "protocol/wire_bytes.h"
#include "shell/client.h"
#include "support/recording_handlers.h"
#include "support/recording_platform.h"

namespace quillor {
namespace {

using testing::ensureApplication;
using testing::hexBytes;
using testing::waitFor;

// Turns spaced hex into the raw bytes, so the result can be compared with what the proxy received.
QByteArray raw(const std::string& hex) {
    const std::vector<uint8_t> bytes = hexBytes(hex);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Two frames of the server: ServerQuit twice, so that each shows as one handler call.
const std::string kTwoFrames = "05 00000001 00  05 00000001 00";

// The scripted proxy, answering in hex.
class ScriptedProxy : public testing::ScriptedPeer {
  public:
    // Writes to the latest connection through ScriptedPeer::send, so a client must already have
    // connected.
    void answer(const std::string& hex) { send(raw(hex)); }
    void settle() { testing::settle(); }
};

using SocksClient = testing::ProxiedClient;

// Username/password method: the greeting goes out at once, and after that each socks5Tick moves
// the handshake at most one step. The first tick after the method reply writes nothing.
TEST(Socks5, PasswordMethodGetsOneAuthenticationAndOneConnectPacedByTheTicks) {
    ScriptedProxy proxy;
    SocksClient c(proxy.port(), "2");
    c.socket.socksConnect(2);
    EXPECT_TRUE(c.client.session.blnSocksGame);
    // The SOCKS5 greeting: version 05, then two offered methods, 00 and 02.
    EXPECT_EQ(proxy.take(4), raw("05 02 00 02"));
    proxy.answer("05 02");
    // socksStep 1 means the method reply has been read; the check on the proxy socket ensures the
    // peer can still answer later.
    ASSERT_TRUE(waitFor([&] { return c.client.session.socksStep == 1 && proxy.socket; }));
    proxy.settle();

    c.socket.socks5Tick();  // the first acting tick only counts
    proxy.settle();
    EXPECT_TRUE(proxy.received.isEmpty());
    c.socket.socks5Tick();
    // Username/password subrequest: version 01, then the name and the password, each with its
    // length byte in front, 1 + 1 + 5 + 1 + 6 = 14 bytes.
    EXPECT_EQ(proxy.take(14), raw("01 05 616C696365 06 736563726574"));
    EXPECT_EQ(c.client.session.socksStep, 2);
    // Step 2 waits for the authentication reply; a tick before that reply arrives writes nothing.
    c.socket.socks5Tick();  // no answer yet: the CONNECT waits
    proxy.settle();
    EXPECT_TRUE(proxy.received.isEmpty());
    proxy.answer("01 00");
    proxy.settle();
    c.socket.socks5Tick();
    // CONNECT: version, command 01, reserved, address type 01 (IPv4), then the server's address
    // and its port 7610 as the two bytes 1D BA.
    EXPECT_EQ(proxy.take(10), raw("05 01 00 01 7F000001 1DBA"));
    EXPECT_EQ(c.client.session.socksStep, 3);
    c.socket.socks5Tick();  // sent once, not on every tick
    proxy.settle();
    EXPECT_TRUE(proxy.received.isEmpty());
    EXPECT_EQ(c.ready.count(), 0);

    // The grant and the server's first frames in one arrival: nothing of them is lost.
    proxy.answer("05 00 00 01 7F000001 1DBA " + kTwoFrames);
    // The 10-byte grant is consumed and the 12 bytes behind it reach the dispatcher as two frames.
    // socksReady fires once and blnSocksGame drops.
    ASSERT_TRUE(waitFor([&] { return c.handlers.calls.size() == 2; }));
    EXPECT_EQ(c.handlers.calls, (std::vector<std::string>{"onServerQuit", "onServerQuit"}));
    EXPECT_EQ(c.ready.count(), 1);
    EXPECT_FALSE(c.client.session.blnSocksGame);
    EXPECT_TRUE(c.platform.boxes.empty());
    EXPECT_EQ(c.failed.count(), 0);
}

// With method 00 the authentication step is skipped, but the CONNECT still waits for the third
// tick.
TEST(Socks5, NoAuthenticationMethodSendsTheConnectOnTheThirdTickAndReadsASplitAnswer) {
    ScriptedProxy proxy;
    SocksClient c(proxy.port(), "2");
    c.socket.socksConnect(2);
    EXPECT_EQ(proxy.take(4), raw("05 02 00 02"));
    proxy.answer("05 00");
    proxy.settle();
    for (int tick = 0; tick < 2; ++tick)
        c.socket.socks5Tick();
    proxy.settle();
    EXPECT_TRUE(proxy.received.isEmpty()) << "no authentication request";
    c.socket.socks5Tick();
    EXPECT_EQ(proxy.take(10), raw("05 01 00 01 7F000001 1DBA"));

    // An answer in pieces, with a domain-name address: judged once it is whole.
    proxy.answer("05 00 00 03 09");
    // Five bytes of a domain-name reply (type 03, name length 9) are not enough to judge it, so
    // the handshake stays open.
    proxy.settle();
    EXPECT_TRUE(c.client.session.blnSocksGame);
    // The nine name bytes and the port complete the 16-byte reply; the five bytes after it are
    // only part of a frame.
    proxy.answer("6C6F63616C686F7374 1DBA 05 00000001");
    proxy.settle();
    EXPECT_EQ(c.ready.count(), 1);
    EXPECT_TRUE(c.handlers.calls.empty()) << "half a frame waits";
    // The frame's last byte arrives, and only now is one whole frame dispatched.
    proxy.answer("00");
    ASSERT_TRUE(waitFor([&] { return c.handlers.calls.size() == 1; }));
}

// SOCKS4: connecting writes one 15-byte request (version, command, port, IPv4 address, user id and
// a zero terminator). socksReady fires without waiting for the reply.
TEST(Socks4, RequestIsFollowedByTheLoginAndAnAnswerSplitOverArrivalsIsReadWhole) {
    ScriptedProxy proxy;
    SocksClient c(proxy.port(), "1");
    c.socket.socksConnect(1);
    EXPECT_EQ(proxy.take(15), raw("04 01 1DBA 7F000001 6B6F72656E74 00"));
    // The login may follow the request at once, before the proxy has answered.
    EXPECT_EQ(c.ready.count(), 1);

    // The 8-byte SOCKS4 reply arrives as 1 byte, then 2 bytes, then 5 bytes with frames behind
    // them; nothing is judged until all 8 bytes are in.
    proxy.answer("00");
    proxy.settle();
    proxy.answer("5A 1D");
    proxy.settle();
    EXPECT_TRUE(c.client.session.blnSocksGame) << "three bytes of eight are no answer";
    proxy.answer("BA 7F000001 " + kTwoFrames);
    ASSERT_TRUE(waitFor([&] { return c.handlers.calls.size() == 2; }));
    EXPECT_FALSE(c.client.session.blnSocksGame);
    EXPECT_TRUE(c.platform.boxes.empty());

    // From then on arrivals go to the dispatcher.
    proxy.answer("05 00000001 00");
    ASSERT_TRUE(waitFor([&] { return c.handlers.calls.size() == 3; }));
}

// The proxy's answers are scripted in request order. Every refusal must show exactly one error box
// with its text, close the socket and emit connectFailed, without ending the program.
TEST(Socks, RefusalsShowTheirMessageCloseTheConnectionAndGiveTheLoginBack) {
    struct Case {
        const char* proxyType;
        std::vector<std::string> answers;  // one per request, in order
        std::string text;
    } cases[] = {
        {"1", {"00 5B 0000 00000000"}, "SOCKS server refused connection"},
        {"1",
         {"00 5C 0000 00000000"},
         "SOCKS server refused connection because of failed connect to identd \r\non this "
         "machine"},
        {"1",
         {"00 5D 0000 00000000"},
         "SOCKS server refused connection because identd and this library \r\nreported different "
         "user-id"},
        {"1", {"00 5F 0000 00000000"}, "SOCKS server Error"},
        {"1", {"04 5A 0000 00000000"}, "Error attempting to send SOCKS"},
        {"2", {"05 FF"}, "SOCKS server refused authentication methods"},
        {"2", {"05 02", "01 01"}, "SOCKS authentication failed, check username and password"},
        {"2", {"05 00", "05 02 00 01"}, "SOCKS connect failed:Connection denied by rule"},
        {"2", {"05 00", "05 09 00 01"}, "SOCKS connect failed:Unknown error"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ScriptedProxy proxy;
        SocksClient c(proxy.port(), k.proxyType);
        // Proxy type "1" selects SOCKS4; the other type used here selects SOCKS5.
        c.socket.socksConnect(k.proxyType[0] == '1' ? 1 : 2);
        ASSERT_TRUE(waitFor([&] { return !proxy.received.isEmpty(); }));
        for (const std::string& answer : k.answers) {
            // Cleared before each answer, so the tick loop can see whether the client wrote its
            // next request.
            proxy.received.clear();
            proxy.answer(answer);
            proxy.settle();
            // Up to three ticks, the most a step needed in the tests above. The loop stops early
            // at a failure or once a new request appears.
            for (int tick = 0; tick < 3 && c.failed.count() == 0 && proxy.received.isEmpty();
                 ++tick) {
                c.socket.socks5Tick();
                proxy.settle();
            }
        }
        ASSERT_TRUE(waitFor([&] { return c.failed.count() == 1; }));
        ASSERT_EQ(c.platform.boxes.size(), 1u);
        EXPECT_EQ(c.platform.boxes[0].text, k.text);
        EXPECT_EQ(c.platform.boxes[0].title, "Error");
        EXPECT_EQ(c.platform.boxes[0].icon, MsgIcon::Error);
        EXPECT_FALSE(c.client.session.blnSocksGame);
        EXPECT_EQ(c.socket.state(), Transport::State::Closed);
        EXPECT_EQ(c.platform.endCount, 0);
        // The proxy's close that follows is no second error.
        proxy.socket->close();
        // The client side is already closed, so the proxy closing its end must add no second box
        // and no second signal.
        proxy.settle();
        EXPECT_EQ(c.platform.boxes.size(), 1u);
        EXPECT_EQ(c.failed.count(), 1);
    }
}

// A proxy that accepts but never answers fails on exactly the kSocksWaitTicks-th tick. A port with
// nothing listening fails on its own, without any tick.
TEST(Socks, SilentProxyAndMissingProxyEndTheWaitWithoutEndingTheProgram) {
    {
        ScriptedProxy silent;
        SocksClient c(silent.port(), "2");
        c.socket.socksConnect(2);
        ASSERT_TRUE(waitFor([&] { return silent.received.size() == 4; }));
        for (int tick = 1; tick < kSocksWaitTicks; ++tick)
            c.socket.socks5Tick();
        EXPECT_EQ(c.failed.count(), 0);
        c.socket.socks5Tick();
        EXPECT_EQ(c.failed.count(), 1);
        ASSERT_EQ(c.platform.boxes.size(), 1u);
        EXPECT_EQ(c.platform.boxes[0].text, kSocksTimeoutText);
        EXPECT_EQ(c.platform.boxes[0].title, "接続エラー");
        EXPECT_EQ(c.socket.state(), Transport::State::Closed);
    }
    // Listening on port 0 and then closing yields a loopback port that was free a moment ago, so
    // the connect is expected to be refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const uint16_t nothing = probe.serverPort();
    probe.close();
    SocksClient c(nothing, "1");
    c.socket.socksConnect(1);
    ASSERT_TRUE(waitFor([&] { return c.failed.count() == 1; }));
    ASSERT_EQ(c.platform.boxes.size(), 1u);
    EXPECT_EQ(c.platform.boxes[0].text, "Error attempting to connect to SOCKS");
    EXPECT_EQ(c.platform.boxes[0].title, "接続エラー");
    EXPECT_EQ(c.platform.endCount, 0);
    EXPECT_FALSE(c.client.session.blnSocksGame);
}

// The account service is reached through SOCKS4 on port 7611 (1D BB). After the grant, the version
// query goes out as an HTTP POST whose 9-byte body is the 7 version bytes plus CR LF.
TEST(SocksAccount, VersionQueryGoesThroughTheProxyAndItsAnswerIsReadWhole) {
    ScriptedProxy proxy;
    SocksClient c(proxy.port(), "1");
    AccountQuery query(c.client.session, c.dispatcher, c.platform);
    query.sendAccountQuery(0);
    EXPECT_EQ(proxy.take(15), raw("04 01 1DBB 7F000001 6B6F72656E74 00"));
    proxy.answer("00 5A 1DBB 7F000001");
    const QByteArray request =
        "POST /mjservlet/mjsrv /HTTP/1.1\r\nContent-type: text/html\r\n"
        "Content-Length: 9\r\n\r\n0000011\r\n";
    EXPECT_EQ(proxy.take(request.size()), request);
    EXPECT_FALSE(c.client.session.blnStartupDone);

    // Content-Length 12 matches kTwoFrames, which is two 6-byte frames; start-up stays open until
    // those 12 bytes have arrived.
    proxy.answer(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n").toHex().toStdString());
    proxy.settle();
    EXPECT_FALSE(c.client.session.blnStartupDone) << "the body is still to come";
    proxy.answer(kTwoFrames);
    ASSERT_TRUE(waitFor([&] { return c.client.session.blnStartupDone; }));
    EXPECT_EQ(c.handlers.calls, (std::vector<std::string>{"onServerQuit", "onServerQuit"}));
}

// With a 300 ms answer limit, a silent server behind a granted proxy still ends the start-up wait.
// finished is emitted once, no box is shown, and the connection is closed.
TEST(SocksAccount, SilentServerBehindTheGrantEndsTheStartUpWaitAfterItsLimit) {
    ScriptedProxy proxy;  // grants, takes the request and then says nothing, and never closes
    SocksClient c(proxy.port(), "1");
    AccountQuery query(c.client.session, c.dispatcher, c.platform);
    query.setAnswerLimit(std::chrono::milliseconds(300));
    QSignalSpy finished(&query, &AccountQuery::finished);
    query.sendAccountQuery(0);
    proxy.take(15);
    proxy.answer("00 5A 1DBB 7F000001");
    ASSERT_TRUE(waitFor([&] { return proxy.received.contains("0000011"); }));
    // A first piece of the answer starts the wait again; then nothing more comes.
    proxy.send("HTTP/1.1 200 OK\r\n");
    // The 8 s wait leaves room for the limit to start again at the partial answer.
    ASSERT_TRUE(waitFor([&] { return c.client.session.blnStartupDone; }, 8000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(c.handlers.calls.empty());
    EXPECT_TRUE(c.platform.boxes.empty()) << "start-up goes on with the stored server list";
    ASSERT_TRUE(waitFor([&] { return proxy.socket->state() != QAbstractSocket::ConnectedState; }))
        << "the connection is closed";
}

// A SOCKS refusal during the account query shows its box and ends the start-up wait. A proxy that
// cannot be reached ends the wait without a box and clears blnSocksAccount.
TEST(SocksAccount, RefusedOrUnreachableProxyEndsTheStartUpWait) {
    ScriptedProxy proxy;
    SocksClient c(proxy.port(), "1");
    AccountQuery query(c.client.session, c.dispatcher, c.platform);
    query.sendAccountQuery(0);
    proxy.take(15);
    proxy.answer("00 5B 0000 00000000");
    ASSERT_TRUE(waitFor([&] { return c.client.session.blnStartupDone; }));
    ASSERT_EQ(c.platform.boxes.size(), 1u);
    EXPECT_EQ(c.platform.boxes[0].text, "SOCKS server refused connection");

    // A proxy that is not there: no message at start-up, the stored server list is used.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The client is built before the probe closes, so the port is read while it is still held.
    SocksClient d(probe.serverPort(), "2");
    probe.close();
    AccountQuery unreachable(d.client.session, d.dispatcher, d.platform);
    unreachable.sendAccountQuery(0);
    ASSERT_TRUE(waitFor([&] { return d.client.session.blnStartupDone; }));
    EXPECT_TRUE(d.platform.boxes.empty());
    EXPECT_FALSE(d.client.session.blnSocksAccount);
}

}  // namespace
}  // namespace quillor
