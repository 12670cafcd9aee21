/*
 * Tests for AccountQuery, which sends the start-up account request over HTTP, either directly or
 * through an HTTP proxy, and passes the answer's body to the dispatcher. FixedHttpServer returns a
 * fixed reply. welcomeFrame builds a Welcome message. QueryRun connects a client, decoder,
 * dispatcher and platform, sends the query, and runs the Qt event loop until one of three things
 * happens: start-up is marked done, a handler is called, or 10 s pass. The cases cover a long
 * answer, failed or cut answers, silent peers, and a proxy kind that sends nothing.
 */
#include "net/account_query.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

#include "net/net_fixture.h"
#include "protocol/codec.h"
#include "protocol/decode.h"
#include "shell/client.h"
#include "support/recording_handlers.h"
#include "support/recording_platform.h"

namespace quillor {
namespace {

using testing::ensureApplication;

// Answers every connection with the same bytes once the request has arrived, then closes.
class FixedHttpServer {
  public:
    // Listening on port 0 lets the system pick a free port, and url() reads back whichever port it
    // picked.
    explicit FixedHttpServer(QByteArray answer) : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                request += socket->readAll();
                // The server waits for the blank line that ends the headers. `request` keeps
                // collecting bytes across readyRead calls, so tests can inspect everything that
                // was sent.
                if (!request.contains("\r\n\r\n")) return;
                socket->write(answer_);
                socket->disconnectFromHost();
            });
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/mjservlet/mjsrv";
    }
    QByteArray request;

  private:
    QByteArray answer_;
    QTcpServer server_;
};

// Appends the bytes unchanged, so encoded integers and fixed-width text fields keep their exact
// layout.
void put(QByteArray& out, std::span<const uint8_t> bytes) {
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A Welcome frame naming `servers` servers of four levels each.
QByteArray welcomeFrame(int servers) {
    // For each server the payload holds an address, a 16-bit port (7000 + s), a 16-byte name and a
    // level count of 4. Each level is a 16-byte name plus three 16-bit values. For example, l = 3
    // gives 0, 31 and 40.
    QByteArray payload;
    payload.append(char(1)).append(char(1)).append(char(servers));
    for (int s = 1; s <= servers; ++s) {
        put(payload, int32ToBytes(0x7F000001));
        put(payload, int16ToBytes(7000 + s));
        put(payload, textToField("server " + std::to_string(s), 16));
        payload.append(char(4));
        for (int l = 0; l < 4; ++l) {
            put(payload, textToField("level", 16));
            for (int v : {0, l * 10 + 1, l * 10 + 10})
                put(payload, int16ToBytes(v));
        }
    }
    // The frame is a type byte 0, then the payload length as 32 bits, then the payload.
    QByteArray frame;
    frame.append(char(0));
    put(frame, int32ToBytes(static_cast<int32_t>(payload.size())));
    return frame + payload;
}

// Members are built in the order they are declared. The decoder needs the client and handlers, the
// dispatcher needs the decoder, and the query needs all of them, so this order must stay.
struct QueryRun {
    Client client;
    testing::RecordingHandlers handlers;
    MessageDecoder decoder{client, handlers, handlers};
    Dispatcher dispatcher{client.session, decoder};
    testing::RecordingPlatform platform;
    AccountQuery query{client.session, dispatcher, platform};

    // Through the HTTP proxy on `proxyPort` when one is given.
    explicit QueryRun(const std::string& url, uint16_t proxyPort = 0,
                      std::chrono::milliseconds limit = kAccountAnswerLimit) {
        client.session.accountUrl = url;
        client.session.mainVersion = "1";
        client.session.subVersion = "1";
        client.session.proxySettings.serverType = "0";
        // A port of 0 means a direct request. Any other port selects an HTTP proxy on localhost at
        // that port.
        if (proxyPort != 0)
            client.session.proxySettings = {"1", "0", "127.0.0.1", std::to_string(proxyPort),
                                            "0", "",  ""};
        query.setAnswerLimit(limit);
        query.sendAccountQuery(0);
        QElapsedTimer timer;
        timer.start();
        // Each pass runs the Qt events for up to 20 ms. The 10 s cap only stops a stuck test.
        while (!client.session.blnStartupDone && handlers.calls.empty() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST(AccountQuery, LongAnswerIsReadWhole) {
    ensureApplication();
    // With 24 servers the answer is over 1024 bytes, so it cannot be read in one small chunk.
    QByteArray frame = welcomeFrame(24);
    ASSERT_GT(frame.size(), 1024);
    FixedHttpServer server("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                           QByteArray::number(frame.size()) + "\r\nConnection: close\r\n\r\n" +
                           frame);
    QueryRun run(server.url());
    ASSERT_EQ(run.handlers.calls, std::vector<std::string>{"onWelcome"});
    ASSERT_EQ(run.client.session.serverList.size(), 24u);
    // Server names are padded to 16 bytes: "server 24" has 9 characters, so 7 spaces follow.
    // Levels are numbered from 1, so levels[4] is l = 3 with end 40.
    EXPECT_EQ(run.client.session.serverList[24].name, "server 24" + std::string(7, ' '));
    EXPECT_EQ(run.client.session.serverList[24].levels[4].end, 40);
    EXPECT_TRUE(server.request.startsWith("POST /mjservlet/mjsrv "));
    EXPECT_TRUE(server.request.endsWith("0000011"));
}

TEST(AccountQuery, ErrorTruncatedOrMissingAnswerEndsTheStartUpWait) {
    ensureApplication();
    FixedHttpServer failing(
        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: "
        "close\r\n\r\nerror");
    QueryRun refused(failing.url());
    EXPECT_TRUE(refused.client.session.blnStartupDone);
    EXPECT_TRUE(refused.handlers.calls.empty());

    // A success whose body breaks off inside its frame.
    QByteArray cut = welcomeFrame(2).left(20);
    // Content-Length matches the 20 bytes that are sent, so the HTTP reply is complete but the
    // frame inside it is not. The dispatcher must keep none of it.
    FixedHttpServer truncated("HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n" +
                              cut);
    QueryRun partial(truncated.url());
    EXPECT_TRUE(partial.client.session.blnStartupDone);
    EXPECT_TRUE(partial.handlers.calls.empty());
    EXPECT_EQ(partial.dispatcher.buffered(), 0u);

    // Binding a port and then closing it gives a local port where connections are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    std::string url = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/";
    probe.close();
    QueryRun unreachable(url);
    EXPECT_TRUE(unreachable.client.session.blnStartupDone);
    EXPECT_TRUE(unreachable.handlers.calls.empty());
}

TEST(AccountQuery, SilentServerOrHttpProxyEndsTheStartUpWaitAfterItsLimit) {
    for (const bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "through an HTTP proxy" : "direct");
        testing::ScriptedPeer silent;  // takes the request and never answers
        const std::string direct =
            "http://127.0.0.1:" + std::to_string(silent.port()) + "/mjservlet/mjsrv";
        QElapsedTimer timer;
        timer.start();
        // Through the proxy, the silent peer acts as the proxy, so the request for port 1 never
        // goes further. The 300 ms limit must end the wait well before the 9 s check.
        QueryRun run(throughProxy ? "http://127.0.0.1:1/mjservlet/mjsrv" : direct,
                     throughProxy ? silent.port() : 0, std::chrono::milliseconds(300));
        EXPECT_TRUE(run.client.session.blnStartupDone);
        EXPECT_LT(timer.elapsed(), 9000) << "given up at its limit, not at the test's";
        EXPECT_TRUE(silent.received.contains("mjservlet/mjsrv")) << "the request reached it";
        EXPECT_TRUE(run.handlers.calls.empty());
    }
}

TEST(AccountQuery, ProxyKindWithoutHttpQuerySendsNothingAndDoesNotWait) {
    ensureApplication();
    FixedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    Client client;
    testing::RecordingHandlers handlers;
    MessageDecoder decoder{client, handlers, handlers};
    Dispatcher dispatcher{client.session, decoder};
    testing::RecordingPlatform platform;
    AccountQuery query{client.session, dispatcher, platform};
    client.session.accountUrl = server.url();
    client.session.proxySettings.serverType = "1";
    client.session.proxySettings.proxyType = "7";
    // Server type "1" with proxy type "7" marks start-up done straight away, before any events
    // run. The 100 ms of events that follow would show any request that was sent anyway.
    query.sendAccountQuery(0);
    EXPECT_TRUE(client.session.blnStartupDone);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(server.request.isEmpty());
}

}  // namespace
}  // namespace quillor
