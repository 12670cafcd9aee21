#pragma once

#include <QTcpSocket>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/message_types.h"
#include "shell/platform.h"
#include "shell/session.h"

namespace quillor {

// The request modes one connection uses: the game connection's or the account connection's.
struct SocksModes {
    int socks4Connect;
    int socks5Greeting;
    int socks5Auth;
    int socks5Connect;
};
inline constexpr SocksModes kGameSocksModes{kSocks4Connect, kSocks5Greeting, kSocks5Auth,
                                            kSocks5Connect};
inline constexpr SocksModes kAccountSocksModes{kSocks4ConnectAccount, kSocks5GreetingAccount,
                                               kSocks5AuthAccount, kSocks5ConnectAccount};

// How long (in ticks of the one-second pacing timer) a negotiation may wait for the proxy, the
// connect to it included, before it is given up.
inline constexpr int kSocksWaitTicks = 15;

inline constexpr const char* kSocksTimeoutText =
    "Socks サーバーに接続してタイムアウトになって切断されました。";

// One SOCKS4 or SOCKS5 negotiation with the proxy, on a socket its owner connects to the proxy.
// While running() holds, the owner hands it the socket's events and the pacing timer's ticks; it
// writes the requests, judges the proxy's answers (an answer split over arrivals is read whole)
// and, on a refusal, closes the socket and tells the user.
class SocksLink {
  public:
    enum class Outcome { Negotiating, Granted, Failed, TimedOut };

    // `running` and `step` are the connection's flags in the session records.
    SocksLink(QTcpSocket& socket, Session& session, Platform& platform, SocksModes modes,
              bool& running, int16_t& step);

    // Starts afresh, before the owner connects the socket: kind 1 SOCKS4, 2 SOCKS5.
    void begin(int kind);
    bool running() const { return running_; }
    int kind() const { return kind_; }

    // The socket has reached the proxy: the first request goes out.
    Outcome connected();
    // Bytes from the proxy. When they complete the grant, `after` receives the bytes that came
    // behind the proxy's answer: the first bytes of the far end.
    Outcome arrival(std::span<const uint8_t> bytes, std::vector<uint8_t>& after);
    // One tick of the pacing timer: the SOCKS5 steps after the method answer, and the time limit.
    // On TimedOut the negotiation still runs; the owner ends it with fail().
    Outcome tick();
    // Ends the negotiation and closes the socket; shows `text` unless it is empty.
    void fail(const std::string& title, const std::string& text);

  private:
    bool write(int mode);
    Outcome refuse(const std::string& text);
    Outcome grant(std::size_t answerSize, std::vector<uint8_t>& after);
    Outcome judgeSocks4(std::vector<uint8_t>& after);
    Outcome judgeSocks5(std::vector<uint8_t>& after);

    QTcpSocket& socket_;
    Session& session_;
    Platform& platform_;
    SocksModes modes_;
    bool& running_;
    int16_t& step_;

    int kind_ = 0;
    std::vector<uint8_t> received_;
    bool answerDue_ = false;  // a request has gone out and its answer is not judged yet
    uint8_t method_ = 0;
    bool armed_ = false;
    bool authDone_ = false;
    bool connectSent_ = false;
    int ticks_ = 0;      // acting ticks since the method answer
    int waitTicks_ = 0;  // all ticks since begin()
};

}  // namespace quillor
