#pragma once

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <cerrno>

namespace quillor::server {

// Whether the peer of an open socket has gone: it closed its side and everything it sent before
// has been read, or the connection was reset. Looks without reading, so it sees a close the event
// loop has not got to yet.
inline bool peerGone(boost::asio::ip::tcp::socket& socket) {
    if (!socket.is_open()) return true;
    char byte;
    ssize_t n = ::recv(socket.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

}  // namespace quillor::server
