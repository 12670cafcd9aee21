#include "ui/http_downloader.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "shell/platform.h"

namespace quillor {

HttpDownloader::HttpDownloader(Platform& platform, std::chrono::milliseconds timeLimit,
                               qint64 sizeLimit)
    : platform_(platform), timeLimit_(timeLimit), sizeLimit_(sizeLimit) {}

std::optional<std::string> HttpDownloader::fetch(const std::string& url) {
    const QUrl address(QString::fromStdString(url));
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https"))
        return std::nullopt;
    QNetworkRequest request(address);
    request.setMaximumRedirectsAllowed(5);
    QPointer<QNetworkReply> reply = manager_.get(request);
    QByteArray body;
    bool failed = false;
    auto fail = [&] {
        failed = true;
        if (reply) reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > sizeLimit_) fail();
    });
    // A declared length above the limit needs no waiting for the body.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > sizeLimit_) fail();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, fail);
    limit.start(timeLimit_);
    while (reply && !reply->isFinished())
        platform_.letEventsRun();
    if (!reply) return std::nullopt;
    // The handlers above refer to this frame's variables.
    reply->disconnect();
    reply->deleteLater();
    if (failed || reply->error() != QNetworkReply::NoError) return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) return std::nullopt;
    body += reply->readAll();
    if (body.size() > sizeLimit_) return std::nullopt;
    return body.toStdString();
}

bool HttpDownloader::isPicture(const std::string& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}

}  // namespace quillor
