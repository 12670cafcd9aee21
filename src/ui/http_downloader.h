#pragma once

#include <QNetworkAccessManager>
#include <chrono>

#include "update/downloader.h"

namespace quillor {

class Platform;

// Fetches the image data over HTTP. Each fetch is one asynchronous request; while it runs the
// platform's event pump keeps the windows alive. A fetch fails on a network error, an answer
// outside 2xx, after `timeLimit`, or as soon as the body grows beyond `sizeLimit` bytes.
class HttpDownloader : public Downloader {
  public:
    static constexpr std::chrono::milliseconds kTimeLimit{10000};
    static constexpr qint64 kSizeLimit = 4 * 1024 * 1024;

    explicit HttpDownloader(Platform& platform, std::chrono::milliseconds timeLimit = kTimeLimit,
                            qint64 sizeLimit = kSizeLimit);

    std::optional<std::string> fetch(const std::string& url) override;
    bool isPicture(const std::string& bytes) override;

  private:
    Platform& platform_;
    std::chrono::milliseconds timeLimit_;
    qint64 sizeLimit_;
    QNetworkAccessManager manager_;
};

}  // namespace quillor
