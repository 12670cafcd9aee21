#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include "game/records.h"
#include "protocol/dispatch.h"
#include "shell/session.h"

class QNetworkReply;

namespace quillor {

// The account server query (inetHttp): posts a request body to the account URL, directly or
// through the configured HTTP proxy, and hands the whole answer body to the account dispatcher.
class AccountQuery : public QObject {
    Q_OBJECT

  public:
    AccountQuery(Session& session, Dispatcher& dispatcher, QObject* parent = nullptr);

    // Mode 0 is the VersionQuery. The SOCKS path belongs to the SOCKS negotiation and sends
    // nothing here.
    void sendAccountQuery(int mode);

  signals:
    // The answer has been handled or the query has failed.
    void finished();

  private:
    void onFinished(QNetworkReply* reply);

    Session& session_;
    Dispatcher& dispatcher_;
    QNetworkAccessManager manager_;
};

}  // namespace quillor
