#pragma once

#include <QPixmap>
#include <QString>

namespace quillor {

// The picture files are drawn at three times their on-screen size, so they stay sharp on scaled
// displays; the pixmap carries that ratio so that it fills its place at 100 %.
constexpr double kPictureScale = 3.0;

inline QPixmap loadPicture(const QString& file) {
    QPixmap pixmap(file);
    pixmap.setDevicePixelRatio(kPictureScale);
    return pixmap;
}

}  // namespace quillor
