#pragma once

#include <QImage>
#include <QString>

namespace quillor::assets {

// Reduces an image to at most 256 colours: an exact palette when it has that few, otherwise a
// median cut over its colour histogram. Pixels with alpha below one half become the transparent
// index (the last palette entry) because GIF knows only on/off transparency.
QImage toPalette(const QImage& image);

// Writes the image as a GIF89a file. Returns an empty string, or what went wrong.
QString writeGif(const QImage& image, const QString& path);

}  // namespace quillor::assets
