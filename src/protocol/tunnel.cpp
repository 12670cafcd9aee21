/*
 * Wraps one framed message as the body of an HTTP/1.0 POST that names the game server by absolute
 * URI, so the proxy forwards it. The server's host and port are checked first, because they are
 * pasted into the request's header lines.
 */
#include "protocol/tunnel.h"

#include <algorithm>
#include <string>

#include "protocol/codec.h"
#include "shell/codepage.h"

namespace quillor {
namespace {

// A line break inside a header value would let the settings inject header lines.
bool fitsHeaderLine(const std::string& value) {
    // Any byte below 0x20 fails, tab included. Bytes of 0x80 and up are read as unsigned and pass.
    return std::none_of(value.begin(), value.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

std::vector<uint8_t> wrapForTunnel(std::span<const uint8_t> message, const ServerEntry& server) {
    if (!fitsHeaderLine(server.host) || !fitsHeaderLine(server.port)) {
        throw EncodeFault("server address holds control characters");
    }
    // Content-Length is the message's byte count, so a 12-byte frame gives "Content-Length: 12".
    // Connection: close limits each exchange to this one message.
    const std::string header = "POST http://" + server.host + ":" + server.port +
                               "/ HTTP/1.0\r\n"
                               "Host: " +
                               server.host +
                               "\r\n"
                               "Connection: close\r\n"
                               "Accept: */*\r\n"
                               "Content-Length: " +
                               std::to_string(message.size()) + "\r\n\r\n";
    // Only the header goes through toCodePage. The message bytes follow the blank line unchanged.
    const std::string headerBytes = toCodePage(header);
    std::vector<uint8_t> out(headerBytes.begin(), headerBytes.end());
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

}  // namespace quillor
