#include "e2e/screen_reader.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "ui/table/table_item.h"

namespace quillor::testing {
namespace {

constexpr double kTwipsPerPixel = 15.0;

QRect pixelsOf(const QRectF& scene) {
    const int left = static_cast<int>(std::floor(scene.left() / kTwipsPerPixel));
    const int top = static_cast<int>(std::floor(scene.top() / kTwipsPerPixel));
    const int right = static_cast<int>(std::ceil(scene.right() / kTwipsPerPixel));
    const int bottom = static_cast<int>(std::ceil(scene.bottom() / kTwipsPerPixel));
    return {left, top, right - left, bottom - top};
}

}  // namespace

QImage grabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

double meanDiff(const QImage& image, QPoint at, const QImage& patch, int inset) {
    long sum = 0;
    long count = 0;
    for (int y = inset; y < patch.height() - inset; ++y) {
        const int iy = at.y() + y;
        if (iy < 0 || iy >= image.height()) return 255;
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(iy));
        const auto* b = reinterpret_cast<const QRgb*>(patch.constScanLine(y));
        for (int x = inset; x < patch.width() - inset; ++x) {
            const int ix = at.x() + x;
            if (ix < 0 || ix >= image.width()) return 255;
            sum += std::abs(qRed(a[ix]) - qRed(b[x])) + std::abs(qGreen(a[ix]) - qGreen(b[x])) +
                   std::abs(qBlue(a[ix]) - qBlue(b[x]));
            count += 3;
        }
    }
    return count == 0 ? 255 : static_cast<double>(sum) / static_cast<double>(count);
}

InkMask inkOf(const QImage& image, QPoint at, QSize size, const QColor& ink) {
    const auto redness = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)); };
    const int threshold = redness(ink.rgb()) * 2 / 3;
    InkMask mask;
    mask.reserve(static_cast<std::size_t>(size.width() * size.height()));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            mask.push_back(image.rect().contains(p) && redness(image.pixel(p)) > threshold);
        }
    }
    return mask;
}

double inkMismatch(const InkMask& a, const InkMask& b, const InkMask& where) {
    long either = 0;
    long onlyOne = 0;
    for (std::size_t i = 0; i < where.size() && i < a.size() && i < b.size(); ++i) {
        if (!where[i]) continue;
        either += a[i] || b[i];
        onlyOne += a[i] != b[i];
    }
    return either == 0 ? 1.0 : static_cast<double>(onlyOne) / static_cast<double>(either);
}

std::optional<QPoint> findImage(const QImage& screen, const QImage& needle, const QRect& where,
                                double maxDiff) {
    const QImage n = needle.convertToFormat(QImage::Format_RGB32);
    const long limit = static_cast<long>(maxDiff * 3 * n.width() * n.height());
    const QRect area = where.intersected(screen.rect());
    for (int y = area.top(); y + n.height() <= area.bottom() + 1; ++y) {
        for (int x = area.left(); x + n.width() <= area.right() + 1; ++x) {
            // Most places fail within a few rows, so give up as soon as the sum is over.
            long sum = 0;
            for (int row = 0; row < n.height() && sum <= limit; ++row) {
                const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y + row)) + x;
                const auto* b = reinterpret_cast<const QRgb*>(n.constScanLine(row));
                for (int col = 0; col < n.width(); ++col)
                    sum += std::abs(qRed(a[col]) - qRed(b[col])) +
                           std::abs(qGreen(a[col]) - qGreen(b[col])) +
                           std::abs(qBlue(a[col]) - qBlue(b[col]));
            }
            if (sum <= limit) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

QRect PlayingArea::toScreen(const QRectF& sceneRect) const {
    return pixelsOf(sceneRect).translated(origin_);
}

QPoint PlayingArea::toScreen(QPointF scenePoint) const {
    return origin_ + QPoint(static_cast<int>(std::lround(scenePoint.x() / kTwipsPerPixel)),
                            static_cast<int>(std::lround(scenePoint.y() / kTwipsPerPixel)));
}

QImage renderScene(QGraphicsScene& scene, const QRect& pixels) {
    QImage out(pixels.size(), QImage::Format_RGB32);
    out.fill(QColor(20, 60, 35));
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, pixels.width(), pixels.height()),
                 QRectF(pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel,
                        pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel),
                 Qt::IgnoreAspectRatio);
    return out;
}

QImage renderPicture(const QPixmap& picture, int x, int y) {
    QGraphicsScene scene;
    auto* item = new TableItem;
    item->setPicture(picture);
    item->setPos(x, y);
    scene.addItem(item);
    return renderScene(scene, pixelsOf(item->sceneBoundingRect()));
}

TileReading TileReader::read(const QImage& screen, const PlayingArea& area,
                             const std::array<QPixmap, 50>& set, int x, int y) {
    TileReading best;
    const QPoint corner = area.toScreen(QRectF(x, y, 1, 1)).topLeft();
    for (int code = 1; code < 50; ++code) {
        if (set[code].isNull()) continue;
        const auto key = std::make_tuple(set[code].cacheKey(), x % 15, y % 15);
        auto found = drawn_.find(key);
        if (found == drawn_.end())
            found = drawn_.emplace(key, renderPicture(set[code], x, y)).first;
        double diff = 1e9;
        for (int raise = 0; raise <= 5; ++raise)
            diff = std::min(diff, meanDiff(screen, corner - QPoint(0, raise), found->second, 2));
        if (diff < best.diff) {
            best.next = best.diff;
            best.diff = diff;
            best.tile = code;
        } else if (diff < best.next) {
            best.next = diff;
        }
    }
    return best;
}

}  // namespace quillor::testing
