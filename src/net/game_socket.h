#pragma once

#include <QObject>
#include <QTcpSocket>

#include "net/socks.h"
#include "protocol/dispatch.h"
#include "protocol/transport.h"
#include "shell/platform.h"
#include "shell/session.h"

namespace quillor {

// How long a tunnel request may wait for its answer (the connect to the proxy included) before
// the connection counts as lost.
inline constexpr double kTunnelAnswerSeconds = 30;

// The game connection (winSocket): opens the connection to the session's remoteHost:remotePort,
// negotiates with a SOCKS proxy, carries the HTTP tunnel's requests, hands every arrival to the
// dispatcher and reacts to a refused or lost connection.
class GameSocket : public QObject, public Transport {
    Q_OBJECT

  public:
    GameSocket(Session& session, Dispatcher& dispatcher, Platform& platform,
               QObject* parent = nullptr);

    State state() const override;
    void open(const std::string& host, uint16_t port) override;
    void close() override;
    void write(std::span<const uint8_t> bytes) override;
    // Through the tunnel: until the answer to the last queued message has been read.
    bool sendPending() const override;
    void connectServer() override;  // frmConnectServer

    bool blnConnected() const { return blnConnected_; }

    // The login through a SOCKS proxy (kind 1 SOCKS4, 2 SOCKS5): connects to the proxy of the
    // settings and negotiates the way to the chosen server; socksReady() tells when the login
    // may go.
    void socksConnect(int kind);
    // A tick of the login window's SOCKS5 pacing timer (tmrSocks5).
    void socks5Tick();
    // Part of each tick of the tunnel timer: a tunnel request left unanswered too long counts as
    // a lost connection.
    void tunnelWatch();

    // The event handlers of the socket; public so that they can be driven directly.
    void onConnected();
    void onDataArrival();
    void onError();

  signals:
    // A connect or a SOCKS negotiation failed and the user has been told; the login may be tried
    // again.
    void connectFailed();
    // Through SOCKS the login may go: with SOCKS4 right behind the request, with SOCKS5 once the
    // proxy has granted the connection.
    void socksReady();

  private:
    bool tunnelled() const;
    void finishTunnelAnswer(std::size_t size);
    void connectionLost();

    Session& session_;
    Dispatcher& dispatcher_;
    Platform& platform_;
    QTcpSocket socket_;
    SocksLink socks_;
    bool blnConnected_ = false;
    // The tunnel: a connection is being made or waits for its answer, since tunnelSince_.
    bool tunnelBusy_ = false;
    // The tunnel connection of the request under way has reached the proxy.
    bool tunnelUp_ = false;
    // The busy-server box is on screen: the poll goes on behind it, without a second box.
    bool busyBoxShown_ = false;
    double tunnelSince_ = 0;
    std::vector<uint8_t> tunnelAnswer_;
};

}  // namespace quillor
