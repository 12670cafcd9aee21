#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillor::assets {

// One line of the asset manifest: a file of the program directory and how to make it.
struct ManifestEntry {
    std::string path;               // relative to the program directory, '/' separated
    std::optional<int> widthTwips;  // the place a picture fills; empty for sounds
    std::optional<int> heightTwips;
    std::string painter;
    std::vector<std::string> args;
    int line = 0;

    bool isPicture() const { return widthTwips.has_value(); }
    // Pictures are drawn at three times their pixel size at 100 % (15 twips = 1 pixel).
    int widthPixels() const { return widthTwips.value_or(0) * 3 / 15; }
    int heightPixels() const { return heightTwips.value_or(0) * 3 / 15; }
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    std::vector<std::string> errors;  // "line N: why"; a manifest with errors is not used
};

Manifest parseManifest(const std::string& text);
Manifest readManifest(const std::string& filePath);

}  // namespace quillor::assets
