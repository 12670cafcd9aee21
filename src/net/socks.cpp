/*
 * Runs one SOCKS4 or SOCKS5 negotiation for the owner of a socket connected to a proxy. begin
 * resets the state, connected sends the first request, arrival collects the proxy's bytes and
 * judges them by kind, and tick paces the later SOCKS5 requests and counts toward the time limit.
 * Requests are laid out by buildMessage from the modes given to the constructor, so the game and
 * account connections share this code. The running and step flags are references into the session
 * records, so every change is seen there at once. Refusals and failed writes all end in fail,
 * which closes the socket before showing a box.
 */
#include "net/socks.h"

#include "game/records.h"
#include "protocol/build.h"
#include "protocol/codec.h"

namespace quillor {
namespace {

constexpr const char* kReplyTitle = "Error";
constexpr const char* kConnectionTitle = "接続エラー";
constexpr uint8_t kUserPasswordMethod = 2;
constexpr uint8_t kNoAcceptableMethod = 0xFF;

// Any code other than 91–93 gives the general text. The granted code 90 never reaches here,
// because judgeSocks4 checks it first.
std::string socks4Refusal(uint8_t code) {
    switch (code) {
        case 91:
            return "SOCKS server refused connection";
        case 92:
            return "SOCKS server refused connection because of failed connect to identd \r\n"
                   "on this machine";
        case 93:
            return "SOCKS server refused connection because identd and this library \r\n"
                   "reported different user-id";
        default:
            return "SOCKS server Error";
    }
}

std::string socks5ConnectFailure(uint8_t code) {
    static const char* const kReasons[] = {
        "General SOCKS server failure", "Connection denied by rule",
        "Network unreachable",          "Host unreachable",
        "Connection refused",           "TTL Expired",
        "Command not supported",        "Address type not supported"};
    // Codes 1 to 8 index the table from 0. For example, code 5 gives "SOCKS connect
    // failed:Connection refused".
    const char* reason = code >= 1 && code <= 8 ? kReasons[code - 1] : "Unknown error";
    return std::string("SOCKS connect failed:") + reason;
}

// The size of a SOCKS5 connect answer, from its address type; 0 while too few bytes are there
// to tell.
std::size_t socks5ConnectAnswerSize(std::span<const uint8_t> bytes) {
    // Byte 3 of the answer is the address type. The size is the four header bytes, then the
    // address, then two port bytes.
    if (bytes.size() < 4) return 0;
    switch (bytes[3]) {
        case 3:  // a name, led by its length
            // Example: a name of 11 bytes gives 4 + 1 + 11 + 2 = 18.
            return bytes.size() < 5 ? 0 : 4 + 1 + bytes[4] + 2;
        case 4:
            return 4 + 16 + 2;
        default:
            // Type 1 (IPv4) and every type not named above are sized as four address bytes, giving
            // 10.
            return 4 + 4 + 2;
    }
}

}  // namespace

SocksLink::SocksLink(QTcpSocket& socket, Session& session, Platform& platform, SocksModes modes,
                     bool& running, int16_t& step)
    : socket_(socket),
      session_(session),
      platform_(platform),
      modes_(modes),
      running_(running),
      step_(step) {}

// running_ is set before the owner connects, so the first events and ticks are taken. Clearing
// every flag lets one SocksLink serve repeated logins.
void SocksLink::begin(int kind) {
    kind_ = kind;
    running_ = true;
    step_ = 0;
    received_.clear();
    answerDue_ = false;
    method_ = 0;
    armed_ = false;
    authDone_ = false;
    connectSent_ = false;
    ticks_ = 0;
    waitTicks_ = 0;
}

SocksLink::Outcome SocksLink::connected() {
    if (!running_) return Outcome::Failed;
    // Step 1 marks the answer to the greeting as the method choice that judgeSocks5 reads.
    if (kind_ == 2) step_ = 1;
    return write(kind_ == 1 ? modes_.socks4Connect : modes_.socks5Greeting) ? Outcome::Negotiating
                                                                            : Outcome::Failed;
}

bool SocksLink::write(int mode) {
    // A socket that has not reached the proxy, or has lost it, ends the negotiation with the
    // timeout text.
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        fail(kConnectionTitle, kSocksTimeoutText);
        return false;
    }
    std::vector<uint8_t> request;
    try {
        // SOCKS requests read only the session, so empty game records suffice.
        request = buildMessage(mode, session_, GameRecords{});
    } catch (const EncodeFault&) {
        // The server's address is no dotted IPv4 address, or a field does not fit.
        fail(kReplyTitle, "Error attempting to send SOCKS");
        return false;
    }
    socket_.write(reinterpret_cast<const char*>(request.data()),
                  static_cast<qint64>(request.size()));
    // The judge functions look at received bytes only while an answer is due.
    answerDue_ = true;
    return true;
}

void SocksLink::fail(const std::string& title, const std::string& text) {
    // The state changes before the box: its event loop may deliver more of this socket's events.
    running_ = false;
    answerDue_ = false;
    received_.clear();
    // abort drops the connection at once, together with any unwritten bytes.
    socket_.abort();
    if (!text.empty()) platform_.messageBox(MsgIcon::Error, title, text, MsgButtons::Ok);
}

SocksLink::Outcome SocksLink::refuse(const std::string& text) {
    fail(kReplyTitle, text);
    return Outcome::Failed;
}

SocksLink::Outcome SocksLink::grant(std::size_t answerSize, std::vector<uint8_t>& after) {
    // Example: 10 bytes received with an 8-byte SOCKS4 answer leave 2 bytes in after. With
    // running_ now false, further arrivals return Failed, so the owner must stop passing events
    // here.
    after.assign(received_.begin() + static_cast<std::ptrdiff_t>(answerSize), received_.end());
    received_.clear();
    answerDue_ = false;
    running_ = false;
    return Outcome::Granted;
}

SocksLink::Outcome SocksLink::arrival(std::span<const uint8_t> bytes, std::vector<uint8_t>& after) {
    if (!running_) return Outcome::Failed;
    received_.insert(received_.end(), bytes.begin(), bytes.end());
    return kind_ == 1 ? judgeSocks4(after) : judgeSocks5(after);
}

SocksLink::Outcome SocksLink::judgeSocks4(std::vector<uint8_t>& after) {
    constexpr std::size_t kAnswerSize = 8;
    // A SOCKS4 answer is 8 bytes; a shorter arrival waits for the rest.
    if (!answerDue_ || received_.size() < kAnswerSize) return Outcome::Negotiating;
    // The answer's first byte must be 0 and its second 90, or the request is refused.
    if (received_[0] != 0) return refuse("Error attempting to send SOCKS");
    if (received_[1] != 90) return refuse(socks4Refusal(received_[1]));
    return grant(kAnswerSize, after);
}

SocksLink::Outcome SocksLink::judgeSocks5(std::vector<uint8_t>& after) {
    // The version bytes of the answers are not checked.
    if (!answerDue_ || received_.size() < 2) return Outcome::Negotiating;
    // The second byte is the method, the authentication status or the connect reply, depending on
    // the step the last request set.
    const uint8_t code = received_[1];
    switch (step_) {
        case 1:
            if (code == kNoAcceptableMethod)
                return refuse("SOCKS server refused authentication methods");
            // armed_ lets tick() act; method_ decides whether it sends the authentication first.
            method_ = code;
            armed_ = true;
            // A proxy that asks for no authentication lets the CONNECT go out.
            authDone_ = true;
            break;
        case 2:
            if (code != 0)
                return refuse("SOCKS authentication failed, check username and password");
            authDone_ = true;
            break;
        default: {
            if (code != 0) return refuse(socks5ConnectFailure(code));
            const std::size_t size = socks5ConnectAnswerSize(received_);
            // A connect answer naming a domain is sized only once its length byte is in. Until
            // then size is 0, and the next arrival is awaited.
            if (size == 0 || received_.size() < size) return Outcome::Negotiating;
            return grant(size, after);
        }
    }
    // The two bytes of a method or authentication answer are dropped so the next answer starts at
    // index 0.
    received_.erase(received_.begin(), received_.begin() + 2);
    answerDue_ = false;
    return Outcome::Negotiating;
}

SocksLink::Outcome SocksLink::tick() {
    // A negotiation that has ended ignores ticks.
    if (!running_) return Outcome::Negotiating;
    // waitTicks_ counts every tick since begin(), the connect to the proxy included, so the 15th
    // tick returns TimedOut before any request goes out on it.
    if (++waitTicks_ >= kSocksWaitTicks) return Outcome::TimedOut;
    if (kind_ != 2 || !armed_) return Outcome::Negotiating;
    // The steps after the method answer wait for the ticks: the authentication on the second, the
    // CONNECT (once) on the third.
    if (ticks_ == 1 && method_ == kUserPasswordMethod) {
        step_ = 2;
        authDone_ = false;
        if (!write(modes_.socks5Auth)) return Outcome::Failed;
    } else if (ticks_ > 1 && authDone_ && !connectSent_) {
        step_ = 3;
        connectSent_ = true;
        if (!write(modes_.socks5Connect)) return Outcome::Failed;
    }
    ++ticks_;
    return Outcome::Negotiating;
}

}  // namespace quillor
