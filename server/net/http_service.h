#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <set>
#include <string>

#include "server/accounts/account_site.h"
#include "server/base/log.h"

namespace quillor::server {

// If `head` starts with the request line the client writes on its SOCKS path
// ("POST /mjservlet/mjsrv /HTTP/1.1", not valid HTTP), the line is mended in place.
void mendRequestLine(std::string& head);

// The HTTP listener of the account service; one request per connection.
class HttpService {
  public:
    HttpService(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                AccountSite& site, Logger& log);

    uint16_t port() const { return port_; }
    void start();
    void stop();

    AccountSite& site() { return site_; }
    Logger& log() { return log_; }
    void forget(const std::shared_ptr<void>& connection) { connections_.erase(connection); }

  private:
    void accept();

    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    uint16_t port_ = 0;
    AccountSite& site_;
    Logger& log_;
    std::set<std::shared_ptr<void>> connections_;
    bool stopped_ = false;
};

}  // namespace quillor::server
