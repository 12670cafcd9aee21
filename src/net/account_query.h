#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <vector>

#include "game/records.h"
#include "net/socks.h"
#include "protocol/dispatch.h"
#include "shell/platform.h"
#include "shell/session.h"

class QNetworkReply;

namespace quillor {

// How long a query may go without a byte from the server (or the proxy) before it is given up,
// directly, through an HTTP proxy and through SOCKS once the proxy has granted the connection:
// about as long as a SOCKS negotiation may take, so that a silent peer cannot hold start-up.
inline constexpr std::chrono::milliseconds kAccountAnswerLimit{15000};

// The request the account server gets through a SOCKS proxy, its request line exactly as that
// server expects it: the body and its length (accountBodyLength) as buildMessage made them.
std::vector<uint8_t> socksAccountRequest(std::span<const uint8_t> body, int16_t bodyLength);

// The account server query: posts a request body to the account URL, directly or through the
// configured HTTP proxy (inetHttp), or writes it through a SOCKS proxy on a connection of its own
// (winSocketSocks); hands the whole answer body to the account dispatcher.
class AccountQuery : public QObject {
    Q_OBJECT

  public:
    AccountQuery(Session& session, Dispatcher& dispatcher, Platform& platform,
                 QObject* parent = nullptr);

    // Mode 0 is the VersionQuery.
    void sendAccountQuery(int mode);
    // A tick of the login window's SOCKS5 pacing timer for the account connection (tmrSocks52).
    void socks5Tick();
    // Shortens the silence a query waits through (tests).
    void setAnswerLimit(std::chrono::milliseconds limit) { answerLimit_ = limit; }

  signals:
    // The answer has been handled or the query has failed.
    void finished();

  private:
    void onFinished(QNetworkReply* reply);
    void onSocksConnected();
    void onSocksDataArrival();
    void onSocksError();
    // The answer through SOCKS will not come: the query is given up.
    void dropSocksAnswer();
    void sendThroughSocks();
    void takeSocksAnswer(std::span<const uint8_t> bytes, bool closed);
    void handleAnswer(std::span<const uint8_t> body);
    void giveUp();

    Session& session_;
    Dispatcher& dispatcher_;
    QNetworkAccessManager manager_;
    QTcpSocket winSocketSocks_;
    SocksLink socks_;
    std::chrono::milliseconds answerLimit_ = kAccountAnswerLimit;
    int mode_ = 0;            // of the query under way
    bool answerDue_ = false;  // the request has gone out through the proxy
    std::vector<uint8_t> answer_;
    // Runs while the answer through SOCKS is due; every arrival starts it again.
    QTimer socksSilence_;
};

}  // namespace quillor
