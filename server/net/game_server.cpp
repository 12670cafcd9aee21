#include "server/net/game_server.h"

#include "server/net/tunnel_session.h"

namespace quillor::server {

namespace asio = boost::asio;

GameServer::GameServer(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, Lobby& lobby,
                       LoginService& login, Logger& log)
    : io_(io), acceptor_(io), retry_(io), lobby_(lobby), login_(login), log_(log) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
}

GameServer::~GameServer() = default;

void GameServer::start() {
    accept();
}

void GameServer::accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
        if (stopped_) return;
        if (!ec) {
            auto connection = std::make_shared<GameConnection>(std::move(socket), *this);
            connections_.insert(connection);
            connection->start();
        } else {
            // Out of descriptors or similar: pause instead of spinning on the same error.
            log_.warn("game listener: ", ec.message());
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([this](boost::system::error_code wait) {
                if (!wait && !stopped_) accept();
            });
            return;
        }
        accept();
    });
}

void GameServer::stop() {
    stopped_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
    auto open = connections_;
    for (const auto& connection : open)
        connection->abort();
    for (auto& [id, session] : tunnels_)
        session->close();
}

void GameServer::forget(const std::shared_ptr<GameConnection>& connection) {
    connections_.erase(connection);
}

std::shared_ptr<TunnelSession> GameServer::tunnel(int32_t userId) {
    auto it = tunnels_.find(userId);
    return it == tunnels_.end() ? nullptr : it->second;
}

void GameServer::addTunnel(int32_t userId, std::shared_ptr<TunnelSession> session) {
    tunnels_[userId] = std::move(session);
}

void GameServer::tick(Clock::time_point now) {
    for (auto it = tunnels_.begin(); it != tunnels_.end();) {
        auto& session = it->second;
        bool idle = now - session->lastRequest() >= kTunnelIdleLimit;
        if (idle || !session->isOpen()) {
            if (idle) log_.info("tunnel session of user ", it->first, " idle; logged out");
            lobby_.disconnected(it->first, session.get());
            session->close();
            it = tunnels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace quillor::server
