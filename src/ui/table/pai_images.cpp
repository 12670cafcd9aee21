/*
 * Loads the table's pictures from the program directory into PaiImages. Tile faces come in five
 * views per tile code, and the backs, darkened tiles, action buttons, digits and wind marks go
 * into fixed slots. Every other picture goes through picture(), a cache searched by relative path.
 * loadPaiImages must run first, because it sets programDir, which picture() and loadTableImages
 * read. loadTableImages then fills the cache ahead of time.
 */
#include "ui/table/pai_images.h"

#include <QString>
#include <array>

#include "hand/tiles.h"

namespace quillor {
namespace {

// A missing picture leaves an empty slot rather than stopping the table.
QPixmap load(const std::filesystem::path& dir, const std::string& path) {
    return QPixmap(QString::fromStdString((dir / path).string()));
}

}  // namespace

const QPixmap& PaiImages::picture(const std::string& path) {
    for (const auto& [name, pixmap] : others_)
        if (name == path) return pixmap;
    // A path not yet cached is loaded and stored even when the file cannot be read. The empty
    // pixmap is then returned on later calls without another attempt.
    others_.emplace_back(path, load(programDir, path));
    return others_.back().second;
}

void loadPaiImages(PaiImages& images, const std::filesystem::path& programDir) {
    images.programDir = programDir;
    // Codes 0–45 whose name is empty get no pictures. For code 3 the five views are image/3 plus
    // the stem, followed by s, T, D, L or R and .gif.
    for (int code = 0; code <= 45; ++code) {
        const std::string stem(paiName[code]);
        if (stem.empty()) continue;
        const std::string base = "image/" + std::to_string(code) + stem;
        images.imgStandPais[code] = load(programDir, base + "s.gif");
        images.imgTopPais[code] = load(programDir, base + "T.gif");
        images.imgDownPais[code] = load(programDir, base + "D.gif");
        images.imgLeftPais[code] = load(programDir, base + "L.gif");
        images.imgRightPais[code] = load(programDir, base + "R.gif");
    }
    // imgBack is indexed by this order: 0 backT up to 5 backM.
    const char* const backs[] = {"backT", "backR", "backD", "backL", "backA", "backM"};
    for (int i = 0; i < 6; ++i)
        images.imgBack[i] = load(programDir, std::string("image/") + backs[i] + ".gif");
    images.imgDark[0] = load(programDir, "image/dark0.gif");
    images.imgDark[1] = load(programDir, "image/dark1.gif");
    // imgActions is indexed by the button picture number that actionName uses. Pictures 12 and 13
    // come from the two action5 variants.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 10, 14})
        images.imgActions[k] = load(programDir, "image/action" + std::to_string(k) + ".gif");
    images.imgActions[12] = load(programDir, "image/action5S.gif");
    images.imgActions[13] = load(programDir, "image/action5N.gif");
    for (int d = 0; d <= 9; ++d) {
        images.imgNumber[d] = load(programDir, "image/" + std::to_string(d) + ".gif");
        images.imgENumber[d] = load(programDir, "image/0" + std::to_string(d) + ".gif");
    }
    images.blank = load(programDir, "image/blank.gif");
    images.minus = load(programDir, "image/minus.gif");
}

void loadTableImages(PaiImages& images) {
    const auto& dir = images.programDir;
    // Every other picture the table may show, so that drawing never waits for a file.
    const std::string game = "image/newImg/game/";
    for (int d = 1; d <= 4; ++d) {
        images.picture(game + "e0" + std::to_string(d) + ".gif");
        images.picture(game + "s0" + std::to_string(d) + ".gif");
        images.picture(game + "point_window/" + std::to_string(d) + "_e.gif");
    }
    for (const char* end : {"end_ron", "end_zimo", "end_liu", "end_zha"})
        images.picture(game + end + ".gif");
    // Each name yields four files, with two states times its own pair of suffixes, for example
    // naki_on_ari, naki_on_nashi, naki_off_ari and naki_off_nashi.
    for (const char* name : {"naki", "watch", "bgm", "t", "help"})
        for (const char* state : {"_on_", "_off_"})
            for (const char* suffix : std::string(name) == "naki"    ? std::array{"ari", "nashi"}
                                      : std::string(name) == "watch" ? std::array{"ok", "no"}
                                                                     : std::array{"on", "off"})
                images.picture(game + name + state + suffix + ".gif");
    for (int k = 1; k <= 7; ++k)
        images.picture("image/action" + std::to_string(k) + "S.gif");
    for (const char* path :
         {"image/b_next.gif", "image/b_nextS.gif", "image/newImg/game/b_player.gif",
          "image/extra/cursor.gif", "image/extra/qijia.gif", "image/extra/stick_1000.gif",
          "image/extra/stick_100.gif", "image/extra/reach_h.gif", "image/extra/reach_v.gif",
          "image/extra/tenpai_mark.gif"})
        images.picture(path);

    const char* const winds[] = {"east", "south", "west", "north"};
    const char* const suffixes[] = {"", "_red", "_m", "_m_r"};
    // The wind marks bypass the cache into a 4×4 grid. winds[1][2] is
    // image/newImg/game/south_m.gif.
    for (int w = 0; w < 4; ++w)
        for (int v = 0; v < 4; ++v)
            images.winds[w][v] =
                load(dir, std::string("image/newImg/game/") + winds[w] + suffixes[v] + ".gif");
}

}  // namespace quillor
