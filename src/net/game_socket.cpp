#include "net/game_socket.h"

#include <vector>

#include "net/http_answer.h"
#include "protocol/build.h"

namespace quillor {

namespace {
constexpr const char* kConnectionTitle = "接続エラー";
}

GameSocket::GameSocket(Session& session, Dispatcher& dispatcher, Platform& platform,
                       QObject* parent)
    : QObject(parent),
      session_(session),
      dispatcher_(dispatcher),
      platform_(platform),
      socks_(socket_, session, platform, kGameSocksModes, session.blnSocksGame, session.socksStep) {
    connect(&socket_, &QTcpSocket::connected, this, &GameSocket::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &GameSocket::onDataArrival);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &GameSocket::onError);
}

Transport::State GameSocket::state() const {
    switch (socket_.state()) {
        case QAbstractSocket::ConnectedState:
            return State::Connected;
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            return State::Connecting;
        default:
            return State::Closed;
    }
}

bool GameSocket::tunnelled() const {
    return connectionMode(session_.proxySettings) == ConnectionMode::HttpTunnel;
}

void GameSocket::open(const std::string& host, uint16_t port) {
    socket_.abort();
    tunnelAnswer_.clear();
    tunnelBusy_ = tunnelled();
    tunnelUp_ = false;
    tunnelSince_ = platform_.monotonicSeconds();
    socket_.connectToHost(QString::fromStdString(host), port);
}

void GameSocket::close() {
    socket_.abort();
    tunnelBusy_ = false;
}

void GameSocket::write(std::span<const uint8_t> bytes) {
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

bool GameSocket::sendPending() const {
    if (tunnelled()) return tunnelBusy_ || !session_.tunnelQueue.empty();
    return socket_.bytesToWrite() > 0;
}

void GameSocket::connectServer() {
    blnConnected_ = false;
    if (state() != State::Closed) return;
    open(session_.remoteHost, session_.remotePort);
}

void GameSocket::socksConnect(int kind) {
    socks_.begin(kind);
    session_.remoteHost = session_.proxySettings.pServerName;
    session_.remotePort = portNumber(session_.proxySettings.pServerPort);
    socket_.abort();
    connectServer();
}

void GameSocket::socks5Tick() {
    switch (socks_.tick()) {
        case SocksLink::Outcome::TimedOut:
            socks_.fail(kConnectionTitle, kSocksTimeoutText);
            emit connectFailed();
            break;
        case SocksLink::Outcome::Failed:
            emit connectFailed();
            break;
        default:
            break;
    }
}

void GameSocket::onConnected() {
    blnConnected_ = true;
    if (socks_.running()) {
        if (socks_.connected() == SocksLink::Outcome::Failed) {
            emit connectFailed();
            return;
        }
        // SOCKS4 lets the login follow its request on the same connection at once.
        if (socks_.kind() == 1) emit socksReady();
        return;
    }
    if (tunnelled()) {
        tunnelUp_ = true;
        std::vector<uint8_t> message;
        if (!session_.tunnelQueue.empty()) {
            message = std::move(session_.tunnelQueue.front());
            session_.tunnelQueue.pop_front();
        } else {
            try {
                message = buildMessage(kRoomStateRequest, session_, GameRecords{});
            } catch (const std::exception&) {
                message.clear();
            }
        }
        write(message);
        session_.blnReplyDone = false;
    }
}

void GameSocket::onDataArrival() {
    QByteArray chunk = socket_.readAll();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(chunk.constData()),
                                   static_cast<std::size_t>(chunk.size()));
    if (socks_.running()) {
        std::vector<uint8_t> after;
        switch (socks_.arrival(bytes, after)) {
            case SocksLink::Outcome::Granted:
                if (socks_.kind() == 2) emit socksReady();
                // The server's first frames may share the arrival with the grant.
                if (!after.empty()) dispatcher_.dispatchMessage(after);
                session_.blnReplyDone = true;
                break;
            case SocksLink::Outcome::Failed:
                emit connectFailed();
                break;
            default:
                break;
        }
        return;
    }
    if (tunnelled()) {
        // An answer may come in several arrivals: it is complete at its Content-Length, or when
        // the proxy closes the connection.
        tunnelAnswer_.insert(tunnelAnswer_.end(), bytes.begin(), bytes.end());
        if (const auto size = httpAnswerSize(tunnelAnswer_)) finishTunnelAnswer(*size);
        return;
    }
    dispatcher_.dispatchMessage(bytes);
    session_.blnReplyDone = true;
}

void GameSocket::finishTunnelAnswer(std::size_t size) {
    tunnelAnswer_.resize(size);
    const bool accepted = httpAnswerAccepted(tunnelAnswer_);
    const std::vector<uint8_t> body = cutHttpAnswer(tunnelAnswer_);
    tunnelAnswer_.clear();
    if (!accepted && !session_.blnTunnelPoll) {
        // The proxy's own refusal of the login (it could not reach the game server): no answer
        // will come, so the login is over and Start is given back.
        connectionLost();
        return;
    }
    // One request per connection. Closed before the handlers run, so that what they send goes out
    // on a connection of its own.
    socket_.abort();
    tunnelBusy_ = false;
    // Each answer holds whole frames: nothing of an earlier one may be glued to it.
    dispatcher_.clear();
    if (body.size() >= 5) dispatcher_.dispatchMessage(body);
    session_.blnReplyDone = true;
}

void GameSocket::onError() {
    if (socks_.running()) {
        socks_.fail(kConnectionTitle, "Error attempting to connect to SOCKS");
        emit connectFailed();
        return;
    }
    if (tunnelled() && socket_.error() == QAbstractSocket::RemoteHostClosedError &&
        !tunnelAnswer_.empty()) {
        finishTunnelAnswer(tunnelAnswer_.size());
        return;
    }
    connectionLost();
}

void GameSocket::tunnelWatch() {
    if (!tunnelBusy_ || !tunnelled()) return;
    if (platform_.monotonicSeconds() - tunnelSince_ < kTunnelAnswerSeconds) return;
    connectionLost();
}

void GameSocket::connectionLost() {
    tunnelBusy_ = false;
    tunnelAnswer_.clear();
    if (session_.lastMode == kLogoutRequest || session_.lastMode == kLeaveGameRequest) {
        platform_.endProgram();
        return;
    }
    // Through the tunnel every message has a connection of its own: the session is up once the
    // login has succeeded, and it is lost only when a connection that reached the proxy breaks.
    // A connect to the proxy that fails is a busy server, as before the login: the queued
    // message stays for the next poll.
    const bool established = tunnelled() ? session_.blnTunnelPoll && tunnelUp_ : blnConnected_;
    socket_.abort();
    if (established) {
        platform_.messageBox(MsgIcon::Error, kConnectionTitle,
                             "タイムアウトによりサーバとの接続が切断されました。", MsgButtons::Ok);
        platform_.endProgram();
        return;
    }
    if (busyBoxShown_) return;
    busyBoxShown_ = true;
    platform_.messageBox(MsgIcon::Error, kConnectionTitle,
                         "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。",
                         MsgButtons::Ok);
    busyBoxShown_ = false;
    // After the login there is no Start to give back.
    if (!(tunnelled() && session_.blnTunnelPoll)) emit connectFailed();
}

}  // namespace quillor
