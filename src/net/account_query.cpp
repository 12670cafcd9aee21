#include "net/account_query.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <vector>

#include "protocol/build.h"
#include "protocol/transport.h"

namespace quillor {

AccountQuery::AccountQuery(Session& session, Dispatcher& dispatcher, QObject* parent)
    : QObject(parent), session_(session), dispatcher_(dispatcher) {
    connect(&manager_, &QNetworkAccessManager::finished, this, &AccountQuery::onFinished);
}

void AccountQuery::sendAccountQuery(int mode) {
    session_.lastMode = static_cast<int16_t>(mode);
    const ProxySettings& proxy = session_.proxySettings;
    const ConnectionMode connection = connectionMode(proxy);
    if (connection != ConnectionMode::Direct && connection != ConnectionMode::HttpTunnel) {
        // No HTTP query for this proxy kind: nothing will answer, so start-up must not wait.
        session_.blnStartupDone = true;
        return;
    }

    std::vector<uint8_t> body;
    try {
        body = buildMessage(mode, session_, GameRecords{});
    } catch (const std::exception&) {
        session_.blnStartupDone = true;
        return;
    }
    if (connection == ConnectionMode::Direct) {
        manager_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        manager_.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy.pServerName),
                          static_cast<quint16>(std::atoi(proxy.pServerPort.c_str()))));
    }
    QNetworkRequest request(QUrl(QString::fromStdString(session_.accountUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/html");
    manager_.post(request, QByteArray(reinterpret_cast<const char*>(body.data()),
                                      static_cast<qsizetype>(body.size())));
}

void AccountQuery::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        session_.blnStartupDone = true;
    } else {
        // The whole body: an answer is not cut at some fixed size.
        QByteArray answer = reply->readAll();
        dispatcher_.dispatchMessage(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(answer.constData()),
                                     static_cast<std::size_t>(answer.size())));
        // The answer is complete: an unfinished frame in it will never be finished, and the
        // start-up wait must not outlive an answer that held no Welcome.
        dispatcher_.clear();
        session_.blnStartupDone = true;
    }
    emit finished();
}

}  // namespace quillor
