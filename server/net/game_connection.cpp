#include "server/net/game_connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>
#include <cstring>

#include "protocol/dispatch.h"
#include "server/accounts/login.h"
#include "server/net/peer.h"
#include "server/net/tunnel_session.h"

namespace quillor::server {

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace {

constexpr std::size_t kMaxOutgoing = 8 * 1024 * 1024;  // a client this far behind is dropped
constexpr auto kLoginLimit = std::chrono::seconds(30);
constexpr auto kHttpLimit = std::chrono::seconds(15);
constexpr std::string_view kPost = "POST ";

}  // namespace

GameConnection::GameConnection(asio::ip::tcp::socket socket, ConnectionHost& server)
    : socket_(std::move(socket)), server_(server), deadline_(socket_.get_executor()) {}

void GameConnection::start() {
    boost::system::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    source_ = socket_.remote_endpoint(ignored).address().to_string();
    armLoginDeadline();
    read();
}

void GameConnection::armLoginDeadline() {
    deadline_.expires_after(kLoginLimit);
    deadline_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || self->userId_ != 0 || !self->open_) return;
        // The answer may be held back on purpose: a throttled guess, a busy database.
        if (self->loginPending_) return self->armLoginDeadline();
        self->server_.log().debug("connection closed: no login in time");
        self->abort();
    });
}

void GameConnection::armHttpDeadline() {
    deadline_.expires_after(kHttpLimit);
    deadline_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || !self->open_ || self->closing_) return;
        if (self->loginPending_) return self->armHttpDeadline();
        self->abort();
    });
}

HashAsker GameConnection::asker() {
    return {source_, [weak = weak_from_this()] {
                auto self = weak.lock();
                return self && self->open_ && !self->closing_ && !peerGone(self->socket_);
            }};
}

void GameConnection::read() {
    if (reading_ || !open_) return;
    reading_ = true;
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](
                                                      boost::system::error_code ec, std::size_t n) {
        self->reading_ = false;
        if (ec) {
            self->finish();
            return;
        }
        self->onData(n);
    });
}

void GameConnection::onData(std::size_t bytes) {
    if (!open_) return;
    if (closing_) {
        // Draining until the peer closes its side.
        read();
        return;
    }
    input_.insert(input_.end(), chunk_.begin(), chunk_.begin() + static_cast<long>(bytes));
    if (mode_ == Mode::unknown) {
        std::size_t n = std::min(input_.size(), kPost.size());
        bool post = std::memcmp(input_.data(), kPost.data(), n) == 0;
        if (post && input_.size() < kPost.size()) {
            read();
            return;
        }
        mode_ = post ? Mode::http : Mode::frames;
        if (post) {
            http_.emplace();
            http_->header_limit(8 * 1024);
            http_->body_limit(kMaxFramePayload + kFrameHeaderSize);
            http_->eager(true);
            armHttpDeadline();
        }
    }
    if (mode_ == Mode::frames)
        processFrames();
    else
        processHttp();
    read();
}

void GameConnection::processFrames() {
    std::size_t head = 0;
    while (open_ && !closing_) {
        std::span<const uint8_t> rest(input_.data() + head, input_.size() - head);
        FrameParse parse = parseFrame(rest);
        if (parse.status == FrameParse::Status::BadLength ||
            (rest.size() >= kFrameHeaderSize && parse.payloadSize > kMaxFramePayload)) {
            server_.log().info("connection closed: bad frame length");
            abort();
            return;
        }
        if (parse.status == FrameParse::Status::Incomplete) break;
        std::vector<uint8_t> payload(rest.begin() + kFrameHeaderSize,
                                     rest.begin() + static_cast<long>(parse.frameSize()));
        head += parse.frameSize();
        switch (gate_.admit(Clock::now())) {
            case FloodGate::Verdict::pass:
                processFrame(parse.type, std::move(payload));
                break;
            case FloodGate::Verdict::drop:
                break;
            case FloodGate::Verdict::disconnect:
                server_.log().warn("connection of user ", userId_, " closed for flooding");
                abort();
                return;
        }
    }
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(std::min(head, input_.size())));
}

void GameConnection::processFrame(uint8_t type, std::vector<uint8_t> payload) {
    quillor::MessageReader reader(std::move(payload));
    try {
        if (userId_ == 0) {
            if (type != kLoginRequest || loginPending_) return;
            loginPending_ = true;
            server_.loginService().login(shared_from_this(), asker(), reader,
                                         [self = shared_from_this()](int32_t userId) {
                                             self->loginPending_ = false;
                                             self->userId_ = userId;
                                         });
            return;
        }
        if (type == kLoginRequest) return;
        server_.lobby().handle(userId_, type, reader, Clock::now());
    } catch (const quillor::DecodeFault&) {
        loginPending_ = false;
        server_.log().debug("frame of type ", int{type}, " too short; ignored");
    } catch (const std::exception& e) {
        server_.log().error("frame of type ", int{type}, " failed: ", e.what());
    }
}

void GameConnection::processHttp() {
    if (http_->is_done()) {
        input_.clear();  // one request per connection
        return;
    }
    boost::system::error_code ec;
    std::size_t used = http_->put(asio::buffer(input_), ec);
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(used));
    if (ec == http::error::need_more) {
        if (input_.size() > 16 * 1024 + kMaxFramePayload) writeHttp(400, {});
        return;
    }
    if (ec) {
        server_.log().debug("tunnel request refused: ", ec.message());
        writeHttp(400, {});
        return;
    }
    if (!http_->is_done()) return;
    answerTunnel(http_->get());
}

void GameConnection::answerTunnel(const http::request<http::string_body>& request) {
    if (request.method() != http::verb::post) {
        writeHttp(405, {});
        return;
    }
    const std::string& body = request.body();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    FrameParse parse = parseFrame(bytes);
    if (parse.status != FrameParse::Status::Frame || parse.frameSize() != bytes.size()) {
        writeHttp(400, {});
        return;
    }
    answerTunnelFrame(parse.type,
                      std::vector<uint8_t>(bytes.begin() + kFrameHeaderSize, bytes.end()));
}

void GameConnection::answerTunnelFrame(uint8_t type, std::vector<uint8_t> payload) {
    boost::system::error_code ec;
    auto peer = socket_.remote_endpoint(ec).address();
    auto now = Clock::now();
    quillor::MessageReader reader(std::move(payload));
    try {
        if (type == kLoginRequest) {
            auto session = std::make_shared<TunnelSession>(peer, now);
            loginPending_ = true;
            server_.loginService().login(session, asker(), reader,
                                         [self = shared_from_this(), session](int32_t userId) {
                                             self->loginPending_ = false;
                                             if (userId != 0) {
                                                 session->userId = userId;
                                                 self->server_.addTunnel(userId, session);
                                             }
                                             self->writeHttp(200, session->takeWaiting());
                                         });
            return;
        }
        if (reader.size() < 4) {
            writeHttp(400, {});
            return;
        }
        int32_t userId = bytesToInt32(std::span(reader.payload()).first(4));
        auto session = server_.tunnel(userId);
        if (!session || !session->isOpen()) {
            // The session has expired or was replaced; tell the client it is over.
            Frame quit = serverQuitFrame();
            writeHttp(200, std::string(quit.begin(), quit.end()));
            return;
        }
        if (session->peer() != peer) {
            server_.log().warn("tunnel request for user ", userId, " from another address refused");
            writeHttp(403, {});
            return;
        }
        session->touch(now);
        switch (session->gate().admit(now)) {
            case FloodGate::Verdict::pass:
                server_.lobby().handle(userId, type, reader, now);
                break;
            case FloodGate::Verdict::drop:
                break;
            case FloodGate::Verdict::disconnect:
                server_.log().warn("tunnel session of user ", userId, " ended for flooding");
                server_.lobby().disconnected(userId, session.get());
                session->close();
                break;
        }
        writeHttp(200, session->takeWaiting());
    } catch (const quillor::DecodeFault&) {
        loginPending_ = false;
        server_.log().debug("tunnelled frame of type ", int{type}, " too short; ignored");
        writeHttp(200, {});
    } catch (const std::exception& e) {
        server_.log().error("tunnelled frame of type ", int{type}, " failed: ", e.what());
        writeHttp(500, {});
    }
}

void GameConnection::writeHttp(int status, const std::string& body) {
    if (!open_ || closing_) return;
    const char* reason = status == 200   ? "OK"
                         : status == 400 ? "Bad Request"
                         : status == 403 ? "Forbidden"
                         : status == 405 ? "Method Not Allowed"
                                         : "Internal Server Error";
    // The client reads the answer from the first arrival, so it goes out in one write.
    outgoing_ += "HTTP/1.0 " + std::to_string(status) + " " + reason +
                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    close();
}

void GameConnection::send(const Frame& frame) {
    if (!open_ || closing_) return;
    if (outgoing_.size() + frame.size() > kMaxOutgoing) {
        server_.log().warn("user ", userId_, " does not read; connection dropped");
        abort();
        return;
    }
    outgoing_.append(frame.begin(), frame.end());
    // Everything sent while the current handlers run goes out in one write.
    if (flushPosted_ || writeBusy_) return;
    flushPosted_ = true;
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
        self->flushPosted_ = false;
        self->flush();
    });
}

void GameConnection::flush() {
    if (writeBusy_ || !open_) return;
    if (outgoing_.empty()) {
        if (closing_) {
            boost::system::error_code ignored;
            socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            // Whatever the peer still sends is read and dropped until it closes its side (closing
            // with unread data would reset the connection and could lose our last frames); the
            // deadline makes sure that does not take forever.
            deadline_.expires_after(std::chrono::seconds(5));
            deadline_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
                if (!ec) self->abort();
            });
            read();
        }
        return;
    }
    writeBusy_ = true;
    writing_.swap(outgoing_);
    outgoing_.clear();
    asio::async_write(socket_, asio::buffer(writing_),
                      [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                          self->writeBusy_ = false;
                          self->writing_.clear();
                          if (ec) {
                              self->abort();
                              return;
                          }
                          self->flush();
                      });
}

void GameConnection::close() {
    if (!open_ || closing_) return;
    closing_ = true;
    flush();
}

void GameConnection::abort() {
    if (!open_) return;
    open_ = false;
    boost::system::error_code ignored;
    deadline_.cancel();
    socket_.close(ignored);
    // Not at once: abort() may run while the lobby walks its user list.
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->finish(); });
}

void GameConnection::finish() {
    if (finished_) return;
    finished_ = true;
    auto self = shared_from_this();
    open_ = false;
    boost::system::error_code ignored;
    deadline_.cancel();
    socket_.close(ignored);
    if (userId_ != 0) {
        server_.lobby().disconnected(userId_, this);
        userId_ = 0;
    }
    server_.forget(self);
}

}  // namespace quillor::server
