/*
 * Shows a clickable banner picture in a frameless, scroll-free text browser. showBanner builds a
 * one-link HTML page and registers a blank placeholder under the picture's names. For an address
 * whose scheme starts with "http", it then fetches the picture with the view's own network manager
 * and sets the page again once the picture arrives. The browser does not follow links itself; each
 * click is handed to Platform::openPage.
 */
#include "ui/banner_view.h"

#include <QImage>
#include <QNetworkReply>
#include <QScrollBar>

namespace quillor {

BannerView::BannerView(Platform& platform, QWidget* parent)
    : QTextBrowser(parent), platform_(platform) {
    setObjectName("WBrowser");
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { platform_.openPage(url.toString().toStdString()); });
}

void BannerView::showBanner(const std::string& target, const std::string& image,
                            const std::string& leading) {
    // `leading` is pasted into the body tag as is, so it supplies whatever spacing stands between
    // scroll='no' and leftmargin.
    const std::string html = "<html><body scroll='no'" + leading +
                             "leftmargin='0' topmargin='0'><a href='" + target + "'" +
                             "target='blank'><img src='" + image + " '" +
                             "border=0 HSpace=0 VSpace=0></img></a></body></html>";
    // Until the picture has arrived (or when it cannot be had) its place stays blank.
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // A transparent 1×1 picture is registered under both spellings before setHtml, so the page
    // lays out with it while the download runs or when the download fails.
    for (const std::string& name : {image + " ", image})
        document()->addResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(name)),
                                blank);
    setHtml(QString::fromStdString(html));
    const QUrl url(QString::fromStdString(image));
    // Only addresses whose scheme starts with "http" are fetched. A local path, an empty address
    // or an invalid one keeps the blank picture.
    if (!url.isValid() || url.scheme().isEmpty() || !url.scheme().startsWith("http")) return;
    QNetworkReply* reply = manager_.get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, image, html] {
        // deleteLater frees the reply after this handler returns, on both the error path and the
        // success path.
        reply->deleteLater();
        QImage picture;
        if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll()))
            return;
        // The page names the picture with a trailing space; register both spellings.
        for (const std::string& name : {image + " ", image})
            document()->addResource(QTextDocument::ImageResource,
                                    QUrl(QString::fromStdString(name)), picture);
        // The page is set again so the document lays out with the newly registered picture.
        setHtml(QString::fromStdString(html));
    });
}

}  // namespace quillor
