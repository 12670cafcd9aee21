/*
 * Sends one account-server query and hands its answer to the dispatcher. Direct and HTTP-proxy
 * queries go through the QNetworkAccessManager; SOCKS queries open a new socket to the proxy, let
 * SocksLink negotiate, then write a raw HTTP request and collect the answer by hand. Along the
 * SOCKS path, onSocksConnected, then onSocksDataArrival until Granted, then sendThroughSocks, and
 * takeSocksAnswer for every later chunk. The silence timer is restarted on each chunk. The success
 * and failure paths end in handleAnswer or giveUp, which set blnStartupDone and emit finished.
 */
#include "net/account_query.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <string>

#include "net/http_answer.h"
#include "protocol/build.h"
#include "protocol/transport.h"
#include "shell/codepage.h"

namespace quillor {

// The length counts the CRLF appended after the body and is taken from bodyLength, not
// body.size(): bodyLength 30 gives "Content-Length: 32".
std::vector<uint8_t> socksAccountRequest(std::span<const uint8_t> body, int16_t bodyLength) {
    const std::string head = toCodePage(
        "POST /mjservlet/mjsrv /HTTP/1.1\r\n"
        "Content-type: text/html\r\n"
        "Content-Length: " +
        std::to_string(bodyLength + 2) + "\r\n\r\n");
    std::vector<uint8_t> request(head.begin(), head.end());
    request.insert(request.end(), body.begin(), body.end());
    request.push_back('\r');
    request.push_back('\n');
    return request;
}

AccountQuery::AccountQuery(Session& session, Dispatcher& dispatcher, Platform& platform,
                           QObject* parent)
    : QObject(parent),
      session_(session),
      dispatcher_(dispatcher),
      socks_(winSocketSocks_, session, platform, kAccountSocksModes, session.blnSocksAccount,
             session.socksStepAccount) {
    connect(&manager_, &QNetworkAccessManager::finished, this, &AccountQuery::onFinished);
    connect(&winSocketSocks_, &QTcpSocket::connected, this, &AccountQuery::onSocksConnected);
    connect(&winSocketSocks_, &QTcpSocket::readyRead, this, &AccountQuery::onSocksDataArrival);
    connect(&winSocketSocks_, &QTcpSocket::errorOccurred, this, &AccountQuery::onSocksError);
    socksSilence_.setSingleShot(true);
    // The timer outlives a finished query, so a timeout only drops the answer if one is still
    // awaited.
    connect(&socksSilence_, &QTimer::timeout, this, [this] {
        if (answerDue_) dropSocksAnswer();
    });
}

// mode_ is kept because over SOCKS the body is built only later, once the proxy grants the
// connection.
void AccountQuery::sendAccountQuery(int mode) {
    session_.lastMode = static_cast<int16_t>(mode);
    mode_ = mode;
    const ProxySettings& proxy = session_.proxySettings;
    const ConnectionMode connection = connectionMode(proxy);
    if (connection == ConnectionMode::Socks4 || connection == ConnectionMode::Socks5) {
        // frmConnectServerSocks: a fresh connection to the proxy for every query.
        winSocketSocks_.abort();
        socksSilence_.stop();
        answerDue_ = false;
        answer_.clear();
        // SocksLink kind 1 is SOCKS4 and kind 2 is SOCKS5, matching the connection mode.
        socks_.begin(connection == ConnectionMode::Socks4 ? 1 : 2);
        winSocketSocks_.connectToHost(QString::fromStdString(proxy.pServerName),
                                      portNumber(proxy.pServerPort));
        return;
    }
    if (connection != ConnectionMode::Direct && connection != ConnectionMode::HttpTunnel) {
        // No query for this proxy kind: nothing will answer, so start-up must not wait.
        session_.blnStartupDone = true;
        return;
    }

    std::vector<uint8_t> body;
    try {
        // A body that cannot be built only sets the start-up flag here, so no request goes out.
        body = buildMessage(mode, session_, GameRecords{});
    } catch (const std::exception&) {
        session_.blnStartupDone = true;
        return;
    }
    if (connection == ConnectionMode::Direct) {
        manager_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        manager_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy,
                                        QString::fromStdString(proxy.pServerName),
                                        portNumber(proxy.pServerPort)));
    }
    QNetworkRequest request(QUrl(QString::fromStdString(session_.accountUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/html");
    // The same silence limit as the SOCKS timer, so a silent server cannot hold start-up on any
    // path.
    request.setTransferTimeout(static_cast<int>(answerLimit_.count()));
    manager_.post(request, QByteArray(reinterpret_cast<const char*>(body.data()),
                                      static_cast<qsizetype>(body.size())));
}

void AccountQuery::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        giveUp();
        return;
    }
    // The whole body: an answer is not cut at some fixed size.
    QByteArray answer = reply->readAll();
    handleAnswer(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(answer.constData()),
                                          static_cast<std::size_t>(answer.size())));
}

void AccountQuery::handleAnswer(std::span<const uint8_t> body) {
    dispatcher_.dispatchMessage(body);
    // The answer is complete: an unfinished frame in it will never be finished, and the start-up
    // wait must not outlive an answer that held no Welcome.
    dispatcher_.clear();
    session_.blnStartupDone = true;
    emit finished();
}

void AccountQuery::giveUp() {
    session_.blnStartupDone = true;
    emit finished();
}

// A timeout goes through onSocksError, which shows its message while negotiation runs. A failure
// gives up without one.
void AccountQuery::socks5Tick() {
    switch (socks_.tick()) {
        case SocksLink::Outcome::TimedOut:
            onSocksError();
            break;
        case SocksLink::Outcome::Failed:
            giveUp();
            break;
        default:
            break;
    }
}

void AccountQuery::onSocksConnected() {
    if (socks_.connected() == SocksLink::Outcome::Failed) giveUp();
}

void AccountQuery::onSocksDataArrival() {
    // Data arriving after the socket has been aborted is ignored.
    if (winSocketSocks_.state() != QAbstractSocket::ConnectedState) return;
    QByteArray chunk = winSocketSocks_.readAll();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(chunk.constData()),
                                   static_cast<std::size_t>(chunk.size()));
    // Once negotiation is over, every byte belongs to the HTTP answer.
    if (!socks_.running()) {
        takeSocksAnswer(bytes, false);
        return;
    }
    std::vector<uint8_t> after;
    switch (socks_.arrival(bytes, after)) {
        case SocksLink::Outcome::Granted:
            sendThroughSocks();
            // Bytes that shared the arrival with the grant are the start of the answer.
            takeSocksAnswer(after, false);
            break;
        case SocksLink::Outcome::Failed:
            giveUp();
            break;
        default:
            break;
    }
}

void AccountQuery::sendThroughSocks() {
    std::vector<uint8_t> body;
    try {
        body = buildMessage(mode_, session_, GameRecords{});
    } catch (const std::exception&) {
        winSocketSocks_.abort();
        giveUp();
        return;
    }
    const std::vector<uint8_t> request = socksAccountRequest(body, session_.accountBodyLength);
    winSocketSocks_.write(reinterpret_cast<const char*>(request.data()),
                          static_cast<qint64>(request.size()));
    answerDue_ = true;
    socksSilence_.start(answerLimit_);
}

// closed is true only when the proxy has closed the connection, which ends an answer that has no
// length.
void AccountQuery::takeSocksAnswer(std::span<const uint8_t> bytes, bool closed) {
    if (!answerDue_) return;
    // Each non-empty chunk restarts the silence limit, so a slow answer that keeps coming is not
    // dropped.
    if (!bytes.empty()) socksSilence_.start(answerLimit_);
    answer_.insert(answer_.end(), bytes.begin(), bytes.end());
    std::optional<std::size_t> size = httpAnswerSize(answer_);
    if (!size && closed) size = answer_.size();  // an answer without a length ends with the close
    if (!size) return;
    // Bytes past the announced size are cut off before the body is extracted.
    answer_.resize(*size);
    const std::vector<uint8_t> body = cutHttpAnswer(answer_);
    answer_.clear();
    answerDue_ = false;
    socksSilence_.stop();
    // Each SOCKS connection carries exactly one request, so it is closed once the answer is
    // complete.
    winSocketSocks_.abort();  // nothing else goes over it
    // A body shorter than five bytes is not dispatched, and the query is given up.
    if (body.size() >= 5)
        handleAnswer(body);
    else
        giveUp();
}

void AccountQuery::onSocksError() {
    // Errors during negotiation are reported by SocksLink. For the version query the text is
    // empty, so start-up is not interrupted by a proxy that cannot be reached.
    if (socks_.running()) {
        // At start-up a proxy that cannot be reached is no news: the login window works with the
        // stored server list.
        const bool quiet = mode_ == kVersionQuery;
        socks_.fail("接続エラー",
                    quiet ? "" : "タイムアウトによりサーバとの接続が切断されました。");
        giveUp();
        return;
    }
    if (!answerDue_) return;
    // A close after some bytes completes the answer with what has arrived.
    if (winSocketSocks_.error() == QAbstractSocket::RemoteHostClosedError && !answer_.empty()) {
        takeSocksAnswer({}, true);
        return;
    }
    dropSocksAnswer();
}

// Clears the buffer and flag and stops the timer, so later arrivals and timeouts are ignored.
void AccountQuery::dropSocksAnswer() {
    answerDue_ = false;
    answer_.clear();
    socksSilence_.stop();
    winSocketSocks_.abort();
    giveUp();
}

}  // namespace quillor
