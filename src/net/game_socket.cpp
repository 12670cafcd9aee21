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
    : QObject(parent), session_(session), dispatcher_(dispatcher), platform_(platform) {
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

void GameSocket::open(const std::string& host, uint16_t port) {
    socket_.abort();
    socket_.connectToHost(QString::fromStdString(host), port);
}

void GameSocket::close() {
    socket_.abort();
}

void GameSocket::write(std::span<const uint8_t> bytes) {
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

bool GameSocket::sendPending() const {
    return socket_.bytesToWrite() > 0;
}

void GameSocket::connectServer() {
    blnConnected_ = false;
    if (state() != State::Closed) return;
    open(session_.remoteHost, static_cast<uint16_t>(session_.remotePort));
}

void GameSocket::onConnected() {
    blnConnected_ = true;
    if (connectionMode(session_.proxySettings) == ConnectionMode::HttpTunnel) {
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
    emit connectionUp();
}

void GameSocket::onDataArrival() {
    QByteArray chunk = socket_.readAll();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(chunk.constData()),
                                   static_cast<std::size_t>(chunk.size()));
    if (connectionMode(session_.proxySettings) == ConnectionMode::HttpTunnel) {
        std::vector<uint8_t> body = cutHttpAnswer(bytes);
        if (body.size() >= 5) dispatcher_.dispatchMessage(body);
        socket_.abort();  // one request per connection
    } else {
        dispatcher_.dispatchMessage(bytes);
    }
    session_.blnReplyDone = true;
}

void GameSocket::onError() {
    if (session_.lastMode == kLogoutRequest || session_.lastMode == kLeaveGameRequest) {
        platform_.endProgram();
        return;
    }
    if (blnConnected_) {
        platform_.messageBox(MsgIcon::Error, kConnectionTitle,
                             "タイムアウトによりサーバとの接続が切断されました。", MsgButtons::Ok);
        platform_.endProgram();
        return;
    }
    platform_.messageBox(MsgIcon::Error, kConnectionTitle,
                         "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。",
                         MsgButtons::Ok);
    if (state() != State::Closed) socket_.abort();
    emit connectFailed();
}

}  // namespace quillor
