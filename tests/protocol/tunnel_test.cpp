/*
 * Tests wrapForTunnel. It puts an HTTP/1.0 POST head, addressed to the server's host and port, in
 * front of a framed message and appends the message unchanged as the body. It refuses host or port
 * text containing line breaks.
 */
#include "protocol/tunnel.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/codec.h"

namespace quillor {
namespace {

TEST(Tunnel, WrapsTheMessageAsThePostBody) {
    ServerEntry server;
    server.host = "192.168.0.1";
    server.port = "7610";
    const std::vector<uint8_t> message = {0x0D, 0, 0, 0, 4, 0, 0, 0x04, 0xD2, 0x00};
    const std::vector<uint8_t> wrapped = wrapForTunnel(message, server);
    const std::string expectedHead =
        "POST http://192.168.0.1:7610/ HTTP/1.0\r\n"
        "Host: 192.168.0.1\r\n"
        "Connection: close\r\n"
        "Accept: */*\r\n"
        "Content-Length: 10\r\n"
        "\r\n";
    // Content-Length 10 matches the 10-byte message, and the body follows the blank line directly.
    ASSERT_EQ(wrapped.size(), expectedHead.size() + message.size());
    EXPECT_EQ(std::string(wrapped.begin(), wrapped.begin() + expectedHead.size()), expectedHead);
    EXPECT_TRUE(std::equal(message.begin(), message.end(), wrapped.begin() + expectedHead.size()));
}

TEST(Tunnel, RefusesAddressesThatWouldBreakTheHeader) {
    ServerEntry server;
    server.host = "example.org";
    // A CR LF in the port, or a bare LF in the host, throws EncodeFault even for an empty message.
    server.port = "80\r\nHost: other";
    EXPECT_THROW(wrapForTunnel({}, server), EncodeFault);
    server.port = "80";
    server.host = "a\nb";
    EXPECT_THROW(wrapForTunnel({}, server), EncodeFault);
}

}  // namespace
}  // namespace quillor
