#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/decode.h"
#include "protocol/dispatch.h"
#include "shell/client.h"
#include "support/recording_handlers.h"

namespace quillor::testing {

using namespace std::chrono_literals;

// Blocking loopback TCP connection with a read timeout.
class Socket {
  public:
    // Connects to 127.0.0.1:port, from `source` (another loopback address) when given.
    explicit Socket(uint16_t port, const char* source = nullptr);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void write(const std::vector<uint8_t>& bytes);
    void write(const std::string& text);
    // Whatever arrives within the timeout; empty on timeout. `closed` tells whether the peer
    // has closed its side.
    std::vector<uint8_t> read(std::chrono::milliseconds timeout);
    // Everything until the peer closes (or the timeout).
    std::string readAll(std::chrono::milliseconds timeout = 5s);
    bool closed() const { return closed_; }
    // True when the peer closes the connection within the timeout.
    bool waitClosed(std::chrono::milliseconds timeout = 5s);

  private:
    int fd_ = -1;
    bool closed_ = false;
};

// One HTTP exchange on a fresh connection: the raw request bytes out, the raw answer back.
std::string httpExchange(uint16_t port, const std::string& request);
// The body after the first blank line; empty when there is none.
std::string httpBody(const std::string& answer);

// The body of a version query's answer as the client's own dispatcher and decoder read it: the
// handler calls made, the versions, and the records it leaves (the server list).
struct WelcomeRead {
    std::vector<std::string> calls;
    int programVersion = -1;
    int imageVersion = -1;
    Session session;
};
WelcomeRead readWelcome(const std::string& body);

// A protocol client made of the client's own records, builders and decoders, driven by the test:
// it sets the records, sends a mode through buildMessage and reads replies through the
// dispatcher, so every byte it exchanges has the client's layout.
class RawClient {
  public:
    // Connects from `source` (another loopback address) when given.
    explicit RawClient(uint16_t gamePort, const char* source = nullptr);

    Client client;
    Session& session() { return client.session; }
    RecordingHandlers handlers{&client};

    void send(int mode);
    void sendBytes(const std::vector<uint8_t>& bytes) { socket_.write(bytes); }
    // Reads until the handler `call` has run (after the calls already waited for).
    bool waitFor(const std::string& call, std::chrono::milliseconds timeout = 5s);
    // Reads for the whole period; true when `call` ran in it.
    bool seenWithin(const std::string& call, std::chrono::milliseconds period);
    bool waitClosed(std::chrono::milliseconds timeout = 5s) { return socket_.waitClosed(timeout); }

    // Logs in as loginId/password; true on a LoginReply with result 1 and the first room state.
    bool login(const std::string& loginId, const std::string& password);

  private:
    // Whether `call` ran after the calls already taken; if so, it is taken too.
    bool takeCall(const std::string& call);

    Socket socket_;
    MessageDecoder decoder_{client, handlers, handlers};
    Dispatcher dispatcher_{client.session, decoder_};
    std::size_t seen_ = 0;
};

}  // namespace quillor::testing
