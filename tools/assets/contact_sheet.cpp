/*
 * Lays every item out on a fixed-width sheet before painting, so the canvas height is known when
 * the image is created. Items are walked in order. Each change of folder from the previous item
 * starts a heading and a new row, and a cell that would cross the right margin wraps to the next
 * row. Large pictures are shrunk, and each cell is as wide as the larger of its picture and its
 * file-name label.
 */
#include "contact_sheet.h"

#include "paint_common.h"

#include <QFileInfo>
#include <QFontMetrics>

namespace quillor::assets {
namespace {

constexpr int kSheetWidth = 2400;
constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kLabel = 16;
constexpr int kHeading = 34;
constexpr int kMaxSide = 520;  // big pictures are shown smaller so the sheet stays readable

// Small images keep their own size; larger ones are fitted into a kMaxSide square keeping their
// aspect, e.g. 1040×260 becomes 520×130.
QSize shownSize(const QImage& image) {
    const QSize size = image.size();
    if (size.width() <= kMaxSide && size.height() <= kMaxSide) return size;
    return size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio);
}

struct Placed {
    int index;
    QRect rect;
};

}  // namespace

QImage makeContactSheet(const std::vector<SheetItem>& items) {
    QFont labelFont = sansFont(QFont::Normal);
    labelFont.setPixelSize(11);
    QFont headingFont = sansFont(QFont::Bold);
    headingFont.setPixelSize(20);
    const QFontMetrics metrics(labelFont);

    // lay out first, then paint on a canvas of the right height
    std::vector<Placed> placed;
    std::vector<std::pair<QString, int>> headings;
    int x = kMargin, y = kMargin, rowHeight = 0;
    QString folder;
    for (int i = 0; i < int(items.size()); ++i) {
        const QString dir = QFileInfo(items[std::size_t(i)].path).path();
        const QSize size = shownSize(items[std::size_t(i)].image);
        const int cellWidth =
            std::max(size.width(),
                     metrics.horizontalAdvance(QFileInfo(items[std::size_t(i)].path).fileName()));
        if (dir != folder) {
            folder = dir;
            // The previous row's height is added before the heading; the extra double gap
            // separates folder groups and is skipped above the first heading.
            y += rowHeight + (placed.empty() ? 0 : kGap * 2);
            headings.push_back({dir + "/", y});
            y += kHeading;
            x = kMargin;
            rowHeight = 0;
        } else if (x + cellWidth > kSheetWidth - kMargin) {
            y += rowHeight + kGap;
            x = kMargin;
            rowHeight = 0;
        }
        placed.push_back({i, QRect(QPoint(x, y), size)});
        x += cellWidth + kGap;
        // A row is as tall as its tallest picture plus the kLabel strip where the file name is
        // drawn.
        rowHeight = std::max(rowHeight, size.height() + kLabel);
    }
    // With no items this is just the two margins, a plain strip 32 pixels high.
    const int height = y + rowHeight + kMargin;

    QImage sheet(kSheetWidth, height, QImage::Format_RGB32);
    sheet.fill(QColor(118, 132, 124));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255));
    p.setFont(headingFont);
    for (const auto& [text, top] : headings)
        p.drawText(QPoint(kMargin, top + 24), text);
    p.setFont(labelFont);
    for (const auto& item : placed) {
        const auto& source = items[std::size_t(item.index)];
        p.drawImage(item.rect, source.image);
        p.setPen(QColor(20, 24, 22));
        // The label baseline sits 13 pixels below the picture's last row, inside the kLabel strip
        // the layout reserved.
        p.drawText(QPoint(item.rect.left(), item.rect.bottom() + 13),
                   QFileInfo(source.path).fileName());
    }
    return sheet;
}

}  // namespace quillor::assets
