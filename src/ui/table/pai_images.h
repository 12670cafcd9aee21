#pragma once

#include <QPixmap>
#include <array>
#include <filesystem>
#include <vector>

namespace quillor {

// Every picture the table draws from, read once when the table window loads; drawing never
// reads a file. Tile arrays are indexed by tile code.
struct PaiImages {
    std::array<QPixmap, 50> imgStandPais;
    std::array<QPixmap, 50> imgTopPais;
    std::array<QPixmap, 50> imgDownPais;
    std::array<QPixmap, 50> imgLeftPais;
    std::array<QPixmap, 50> imgRightPais;
    std::array<QPixmap, 6> imgBack;  // T, R, D, L, A, M
    std::array<QPixmap, 2> imgDark;  // upright, sideways
    std::array<QPixmap, 15> imgActions;
    std::array<QPixmap, 10> imgNumber;
    std::array<QPixmap, 10> imgENumber;
    // [wind 0 East .. 3 North][0 plain, 1 red, 2 panel, 3 panel red]
    std::array<std::array<QPixmap, 4>, 4> winds;
    QPixmap blank;
    QPixmap minus;

    // Any other picture of the table, by its path below the program directory, read on first use
    // and kept.
    const QPixmap& picture(const std::string& path);

    std::filesystem::path programDir;

  private:
    std::vector<std::pair<std::string, QPixmap>> others_;
};

// Fills the tile, back, shading, action and digit caches.
void loadPaiImages(PaiImages& images, const std::filesystem::path& programDir);
// The wind marks and every other picture the table shows.
void loadTableImages(PaiImages& images);

}  // namespace quillor
