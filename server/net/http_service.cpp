#include "server/net/http_service.h"

#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "server/net/peer.h"

namespace quillor::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kBodyLimit = 16 * 1024;
constexpr auto kRequestLimit = std::chrono::seconds(15);
// Making the answer may wait for a busy database or a throttled password check.
constexpr auto kAnswerLimit = std::chrono::seconds(90);

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    HttpConnection(asio::ip::tcp::socket socket, HttpService& service)
        : socket_(std::move(socket)), service_(service), deadline_(socket_.get_executor()) {}

    void start() {
        armDeadline(kRequestLimit);
        asio::async_read_until(socket_, asio::dynamic_buffer(head_, kHeaderLimit), "\r\n\r\n",
                               [self = shared_from_this()](boost::system::error_code ec,
                                                           std::size_t) { self->onHead(ec); });
    }

    void shutdown() {
        boost::system::error_code ignored;
        deadline_.cancel();
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        service_.forget(shared_from_this());
    }

  private:
    void armDeadline(std::chrono::seconds limit) {
        deadline_.expires_after(limit);
        deadline_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) self->shutdown();
        });
    }

    void onHead(boost::system::error_code ec) {
        if (ec) {
            if (ec == asio::error::not_found)
                return answer({431, "text/plain", "header too large\n"});
            return shutdown();
        }
        mendRequestLine(head_);
        // Everything read so far (the head and possibly the start of the body) is handed to
        // the parser through its buffer.
        auto room = buffer_.prepare(head_.size());
        asio::buffer_copy(room, asio::buffer(head_));
        buffer_.commit(head_.size());
        head_.clear();
        parser_.header_limit(kHeaderLimit);
        parser_.body_limit(kBodyLimit);
        http::async_read(socket_, buffer_, parser_,
                         [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                             self->onRequest(ec);
                         });
    }

    void onRequest(boost::system::error_code ec) {
        if (ec) {
            if (ec == http::error::body_limit) return answer({413, "text/plain", "too large\n"});
            if (ec == asio::error::eof || ec == asio::error::operation_aborted) return shutdown();
            service_.log().debug("account service: bad request: ", ec.message());
            return answer({400, "text/plain", "bad request\n"});
        }
        const auto& request = parser_.get();
        HttpQuery query;
        query.method = std::string(request.method_string());
        query.target = std::string(request.target());
        query.body = request.body();
        boost::system::error_code local;
        auto address = socket_.local_endpoint(local).address();
        query.selfHost =
            address.is_v4() ? address.to_string()
            : address.is_v6() && address.to_v6().is_v4_mapped()
                ? asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string()
                : "127.0.0.1";
        query.asker.source = socket_.remote_endpoint(local).address().to_string();
        // Work for a client that has gone while its answer was being made can be dropped.
        query.asker.stillWaiting = [weak = weak_from_this()] {
            auto self = weak.lock();
            return self && !peerGone(self->socket_);
        };
        armDeadline(kAnswerLimit);
        service_.site().handle(query, [self = shared_from_this()](HttpAnswer result) {
            self->answer(std::move(result));
        });
    }

    void answer(HttpAnswer result) {
        if (!socket_.is_open()) return;
        response_.result(result.status);
        response_.version(11);
        response_.set(http::field::server, "quillor-server");
        response_.set(http::field::content_type, result.contentType);
        response_.set(http::field::cache_control, "no-store");
        response_.set("X-Content-Type-Options", "nosniff");
        if (result.contentType.starts_with("text/html"))
            response_.set("Content-Security-Policy",
                          "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
        response_.keep_alive(false);
        response_.body() = std::move(result.body);
        response_.prepare_payload();
        http::async_write(socket_, response_,
                          [self = shared_from_this()](boost::system::error_code, std::size_t) {
                              self->shutdown();
                          });
    }

    asio::ip::tcp::socket socket_;
    HttpService& service_;
    asio::steady_timer deadline_;
    std::string head_;
    beast::flat_buffer buffer_;
    http::request_parser<http::string_body> parser_;
    http::response<http::string_body> response_;
};

}  // namespace

void mendRequestLine(std::string& head) {
    static const std::string kSocksLine = "POST /mjservlet/mjsrv /HTTP/1.1\r\n";
    if (head.rfind(kSocksLine, 0) == 0)
        head.replace(0, kSocksLine.size(), "POST /mjservlet/mjsrv HTTP/1.1\r\n");
}

HttpService::HttpService(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint,
                         AccountSite& site, Logger& log)
    : acceptor_(io), retry_(io), site_(site), log_(log) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
}

void HttpService::start() {
    accept();
}

void HttpService::accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
        if (stopped_) return;
        if (!ec) {
            auto connection = std::make_shared<HttpConnection>(std::move(socket), *this);
            connections_.insert(connection);
            connection->start();
        } else {
            // Out of descriptors or similar: pause instead of spinning on the same error.
            log_.warn("account service listener: ", ec.message());
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([this](boost::system::error_code wait) {
                if (!wait && !stopped_) accept();
            });
            return;
        }
        accept();
    });
}

void HttpService::stop() {
    stopped_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
    auto open = connections_;
    for (const auto& c : open)
        std::static_pointer_cast<HttpConnection>(c)->shutdown();
}

}  // namespace quillor::server
