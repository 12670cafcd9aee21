#pragma once

#include <charconv>
#include <cstdint>
#include <span>
#include <string>

#include "shell/session.h"

namespace quillor {

// How the game server is reached. An empty serverType counts as direct.
enum class ConnectionMode { Direct, HttpTunnel, Socks4, Socks5, OtherProxy };

inline ConnectionMode connectionMode(const ProxySettings& proxy) {
    if (proxy.serverType.empty() || proxy.serverType == "0") return ConnectionMode::Direct;
    if (proxy.proxyType == "0") return ConnectionMode::HttpTunnel;
    if (proxy.proxyType == "1") return ConnectionMode::Socks4;
    if (proxy.proxyType == "2") return ConnectionMode::Socks5;
    // Sends like a SOCKS mode, but the login opens no connection for it.
    return ConnectionMode::OtherProxy;
}

// A TCP port given as text (settings, server list): 1-65535, or 0 when the text is no such port.
inline uint16_t portNumber(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    const char* last = text.data() + text.find_last_not_of(' ') + 1;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + first, last, value);
    if (ec != std::errc() || end != last || value > 0xFFFF) return 0;
    return static_cast<uint16_t>(value);
}

// The game connection as the protocol code sees it. The real one sits on a TCP socket (src/net);
// tests use a recording fake.
class Transport {
  public:
    // The numbers are the socket states the connection logic compares against.
    enum class State { Closed = 0, Connecting = 6, Connected = 7 };

    virtual ~Transport() = default;

    virtual State state() const = 0;
    // Starts a connect; the outcome is reported later by the connection's own events.
    virtual void open(const std::string& host, uint16_t port) = 0;
    virtual void close() = 0;
    // One send of the whole message.
    virtual void write(std::span<const uint8_t> bytes) = 0;
    // True while bytes given to write() have not all left this machine (through the HTTP tunnel:
    // until the server's answer to them has been read). The program waits on it before it ends.
    virtual bool sendPending() const = 0;
    // Opens a connection to the session's remoteHost:remotePort unless one is open or being made
    // (frmConnectServer). The tunnel relies on it to carry queued messages.
    virtual void connectServer() = 0;
};

}  // namespace quillor
