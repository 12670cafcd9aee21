#pragma once

#include <QNetworkAccessManager>
#include <QTextBrowser>
#include <string>

#include "shell/platform.h"

namespace quillor {

// The banner strip: a read-only HTML view whose picture is fetched over HTTP and whose link
// opens in the system browser.
class BannerView : public QTextBrowser {
    Q_OBJECT
  public:
    BannerView(Platform& platform, QWidget* parent = nullptr);

    // `target` is the link, `image` the picture's address; `leading` is the text between
    // "scroll='no'" and "leftmargin" (the two windows differ there).
    void showBanner(const std::string& target, const std::string& image,
                    const std::string& leading);

  private:
    Platform& platform_;
    QNetworkAccessManager manager_;
};

}  // namespace quillor
