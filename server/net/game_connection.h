#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts/password.h"
#include "server/lobby/lobby.h"
#include "server/net/flood_gate.h"

namespace quillor::server {

class GameConnection;
class LoginService;
class Logger;
class TunnelSession;

constexpr std::size_t kMaxFramePayload = 64 * 1024;

// What a connection needs of the listener that accepted it.
class ConnectionHost {
  public:
    virtual Lobby& lobby() = 0;
    virtual LoginService& loginService() = 0;
    virtual Logger& log() = 0;
    virtual void forget(const std::shared_ptr<GameConnection>& connection) = 0;
    virtual std::shared_ptr<TunnelSession> tunnel(int32_t userId) = 0;
    virtual void addTunnel(int32_t userId, std::shared_ptr<TunnelSession> session) = 0;

  protected:
    ~ConnectionHost() = default;
};

class GameConnection : public ClientLink, public std::enable_shared_from_this<GameConnection> {
  public:
    GameConnection(boost::asio::ip::tcp::socket socket, ConnectionHost& server);

    void start();
    void send(const Frame& frame) override;
    void close() override;
    bool isOpen() const override { return open_; }
    // Drops the connection at once, without writing what is queued.
    void abort();

  private:
    void armLoginDeadline();
    void armHttpDeadline();
    // This connection as the asker of a password job.
    HashAsker asker();
    void read();
    void onData(std::size_t bytes);
    void processFrames();
    void processFrame(uint8_t type, std::vector<uint8_t> payload);
    void processHttp();
    void answerTunnel(const boost::beast::http::request<boost::beast::http::string_body>& request);
    void answerTunnelFrame(uint8_t type, std::vector<uint8_t> payload);
    void writeHttp(int status, const std::string& body);
    void flush();
    void finish();

    enum class Mode { unknown, frames, http };

    boost::asio::ip::tcp::socket socket_;
    std::string source_;  // the peer's address
    ConnectionHost& server_;
    boost::asio::steady_timer deadline_;
    std::array<uint8_t, 16384> chunk_{};
    std::vector<uint8_t> input_;
    std::string outgoing_;
    std::string writing_;
    bool writeBusy_ = false;
    bool reading_ = false;
    bool flushPosted_ = false;
    bool finished_ = false;
    bool open_ = true;
    bool closing_ = false;
    bool loginPending_ = false;
    int32_t userId_ = 0;
    Mode mode_ = Mode::unknown;
    FloodGate gate_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> http_;
};

}  // namespace quillor::server
