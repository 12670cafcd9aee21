#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "protocol/build.h"

namespace quillor::testing {

Socket::Socket(uint16_t port, const char* source) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (source) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source, &local.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error(std::string("cannot bind to ") + source);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Socket::~Socket() {
    close(fd_);
}

void Socket::write(const std::vector<uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;  // the peer is gone; the test's reads show it
        done += static_cast<std::size_t>(n);
    }
}

void Socket::write(const std::string& text) {
    write(std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> Socket::read(std::chrono::milliseconds timeout) {
    if (closed_) return {};
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return {};
    uint8_t chunk[65536];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        closed_ = true;
        return {};
    }
    return {chunk, chunk + n};
}

std::string Socket::readAll(std::chrono::milliseconds timeout) {
    std::string out;
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!closed_ && std::chrono::steady_clock::now() < end) {
        auto bytes = read(50ms);
        out.append(bytes.begin(), bytes.end());
    }
    return out;
}

bool Socket::waitClosed(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!closed_ && std::chrono::steady_clock::now() < end)
        read(50ms);
    return closed_;
}

std::string httpExchange(uint16_t port, const std::string& request) {
    Socket socket(port);
    socket.write(request);
    return socket.readAll();
}

std::string httpBody(const std::string& answer) {
    auto blank = answer.find("\r\n\r\n");
    return blank == std::string::npos ? std::string() : answer.substr(blank + 4);
}

WelcomeRead readWelcome(const std::string& body) {
    Client client;
    RecordingHandlers handlers(&client);
    MessageDecoder decoder(client, handlers, handlers);
    Dispatcher dispatcher(client.session, decoder);
    dispatcher.dispatchMessage(std::vector<uint8_t>(body.begin(), body.end()));
    return {handlers.calls, handlers.programVersion, handlers.imageVersion, client.session};
}

RawClient::RawClient(uint16_t gamePort, const char* source) : socket_(gamePort, source) {
    // One server entry pointing at the server under test, as a Welcome would leave it.
    ServerEntry entry;
    entry.name = "test";
    entry.host = "127.0.0.1";
    entry.port = std::to_string(gamePort);
    client.session.serverList.resize(1);
    client.session.serverList[1] = entry;
    client.session.serverCount = 1;
    client.session.currentUser.serverIndex = 1;
    client.session.proxySettings.serverType = "0";
}

void RawClient::send(int mode) {
    socket_.write(buildMessage(mode, client.session, client.game));
}

bool RawClient::takeCall(const std::string& call) {
    for (std::size_t i = seen_; i < handlers.calls.size(); ++i) {
        if (handlers.calls[i] == call) {
            seen_ = i + 1;
            return true;
        }
    }
    return false;
}

bool RawClient::waitFor(const std::string& call, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (takeCall(call)) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= end || socket_.closed()) return false;
        auto bytes = socket_.read(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
        if (!bytes.empty()) dispatcher_.dispatchMessage(bytes);
    }
}

bool RawClient::seenWithin(const std::string& call, std::chrono::milliseconds period) {
    auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end && !socket_.closed()) {
        auto bytes = socket_.read(20ms);
        if (!bytes.empty()) dispatcher_.dispatchMessage(bytes);
    }
    return takeCall(call);
}

bool RawClient::login(const std::string& loginId, const std::string& password) {
    session().currentUser.loginId = loginId;
    session().currentUser.password = password;
    session().ownHead = "1";
    send(kLoginRequest);
    if (!waitFor("onLoginReply") || handlers.result != 1) return false;
    return waitFor("onRoomStateReply");
}

}  // namespace quillor::testing
