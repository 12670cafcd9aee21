#pragma once

#include <QObject>
#include <QTcpSocket>

#include "protocol/dispatch.h"
#include "protocol/transport.h"
#include "shell/platform.h"
#include "shell/session.h"

namespace quillor {

// The game connection (winSocket): opens the connection to the session's remoteHost:remotePort,
// hands every arrival to the dispatcher and reacts to a refused or lost connection.
class GameSocket : public QObject, public Transport {
    Q_OBJECT

  public:
    GameSocket(Session& session, Dispatcher& dispatcher, Platform& platform,
               QObject* parent = nullptr);

    State state() const override;
    void open(const std::string& host, uint16_t port) override;
    void close() override;
    void write(std::span<const uint8_t> bytes) override;
    bool sendPending() const override;
    void connectServer() override;  // frmConnectServer

    bool blnConnected() const { return blnConnected_; }

    // The event handlers of the socket; public so that they can be driven directly.
    void onConnected();
    void onDataArrival();
    void onError();

  signals:
    // A connect failed and the user has been told; the login may be tried again.
    void connectFailed();
    // A connect has completed.
    void connectionUp();

  private:
    Session& session_;
    Dispatcher& dispatcher_;
    Platform& platform_;
    QTcpSocket socket_;
    bool blnConnected_ = false;
};

}  // namespace quillor
