#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>

#include "net/game_socket.h"
#include "protocol/decode.h"
#include "shell/client.h"
#include "support/recording_handlers.h"
#include "support/recording_platform.h"

namespace quillor::testing {

// The one application object of the net tests, made by whichever test needs it first.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "net_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Lets Qt events run until `done` holds or the time is up; answers whether it holds.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets Qt events run for a while: long enough for loopback bytes to arrive.
inline void settle(int milliseconds = 50) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The far side of a connection on loopback (a proxy, as the test scripts it): keeps what the
// client wrote on the latest connection and writes what the test tells it to.
class ScriptedPeer {
  public:
    ScriptedPeer() {
        ensureApplication();
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            socket = server_.nextPendingConnection();
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead,
                             [this] { received += socket->readAll(); });
        });
    }
    uint16_t port() const { return server_.serverPort(); }
    // Waits until the client has written `size` bytes in all; returns them and forgets them.
    QByteArray take(qsizetype size) {
        waitFor([&] { return received.size() >= size; });
        QByteArray taken = received.left(size);
        received.remove(0, size);
        return taken;
    }
    void send(const QByteArray& bytes) {
        socket->write(bytes);
        socket->flush();
    }

    QTcpSocket* socket = nullptr;
    QByteArray received;
    int connections = 0;

  private:
    QTcpServer server_;
};

// The client's records and its game connection, with the settings pointing at a proxy of the
// kind `proxyType` on `proxyPort` (SOCKS5 user "alice", password "secret"). Server 1 is
// 127.0.0.1:7610, the account service through SOCKS 127.0.0.1:7611.
struct ProxiedClient {
    ProxiedClient(uint16_t proxyPort, const char* proxyType) {
        ensureApplication();
        Session& s = client.session;
        s.proxySettings = {"1", proxyType, "127.0.0.1", std::to_string(proxyPort),
                           "1", "alice",   "secret"};
        s.serverList.resize(1);
        s.serverList[1].host = "127.0.0.1";
        s.serverList[1].port = "7610";
        s.currentUser.serverIndex = 1;
        s.accountSocksHost = "127.0.0.1";
        s.accountSocksPort = "7611";
        s.mainVersion = "1";
        s.subVersion = "1";
    }
    Client client;
    RecordingHandlers handlers{&client};
    RecordingPlatform platform;
    MessageDecoder decoder{client, handlers, handlers};
    Dispatcher dispatcher{client.session, decoder};
    GameSocket socket{client.session, dispatcher, platform};
    QSignalSpy ready{&socket, &GameSocket::socksReady};
    QSignalSpy failed{&socket, &GameSocket::connectFailed};
};

}  // namespace quillor::testing
