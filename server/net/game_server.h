#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <map>
#include <memory>
#include <set>

#include "server/accounts/login.h"
#include "server/base/log.h"
#include "server/lobby/lobby.h"
#include "server/net/game_connection.h"

namespace quillor::server {

constexpr auto kTunnelIdleLimit = std::chrono::minutes(10);

// The game listener: binary frames on a TCP connection, or (when a connection starts with
// "POST ") one tunnelled frame per HTTP request.
class GameServer : public ConnectionHost {
  public:
    GameServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
               Lobby& lobby, LoginService& login, Logger& log);
    ~GameServer();

    uint16_t port() const { return port_; }
    void start();
    void stop();
    // Once a second: logs out tunnel sessions that stopped polling.
    void tick(Clock::time_point now);

    // Used by the connections.
    Lobby& lobby() override { return lobby_; }
    LoginService& loginService() override { return login_; }
    Logger& log() override { return log_; }
    void forget(const std::shared_ptr<GameConnection>& connection) override;
    std::shared_ptr<TunnelSession> tunnel(int32_t userId) override;
    void addTunnel(int32_t userId, std::shared_ptr<TunnelSession> session) override;
    std::size_t connectionCount() const { return connections_.size(); }

  private:
    void accept();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    uint16_t port_ = 0;
    Lobby& lobby_;
    LoginService& login_;
    Logger& log_;
    std::set<std::shared_ptr<GameConnection>> connections_;
    std::map<int32_t, std::shared_ptr<TunnelSession>> tunnels_;
    bool stopped_ = false;
};

}  // namespace quillor::server
