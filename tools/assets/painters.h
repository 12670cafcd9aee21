#pragma once

#include "manifest.h"

#include <QImage>

namespace quillor::assets {

// Draws the picture of one manifest entry at its pixel size (three times the place on screen).
// Throws std::invalid_argument when the painter or its arguments are unknown.
QImage paintPicture(const ManifestEntry& entry);

}  // namespace quillor::assets
