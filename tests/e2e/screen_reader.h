#pragma once
// Reads a window back from the screen. Tiles and buttons are recognised by comparing the pixels
// with the client's own pictures drawn the way its playing area draws them (15 twips a pixel),
// so the reading does not depend on anything the client says about itself.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

class QGraphicsScene;

namespace quillor::testing {

// The whole screen as it is now.
QImage grabScreen();

// Mean absolute difference per colour channel (0..255) between `image` at `at` and `patch`,
// leaving out `inset` pixels at the patch's edges, where a picture blends with what lies under it.
double meanDiff(const QImage& image, QPoint at, const QImage& patch, int inset = 0);

// Red texts are read by their redness alone (how far red stands above green and blue), since the
// window under a text may be translucent: whatever shows through is close to grey there, and an
// edge pixel of a letter keeps its share of the letter's redness over any such background. The
// mask marks the pixels of a `size` rectangle of `image` at `at` that are at least two thirds as
// red as `ink`.
using InkMask = std::vector<bool>;
InkMask inkOf(const QImage& image, QPoint at, QSize size, const QColor& ink);
// The share of the pixels that `where` marks which are ink in one mask but not in the other
// (0 = the same text).
double inkMismatch(const InkMask& a, const InkMask& b, const InkMask& where);

// The top-left-most place inside `where` at which `needle` appears with a mean difference of at
// most `maxDiff`.
std::optional<QPoint> findImage(const QImage& screen, const QImage& needle, const QRect& where,
                                double maxDiff);

// Scene rectangles (twips) of a playing area whose top-left pixel is at `origin` on the screen.
class PlayingArea {
  public:
    explicit PlayingArea(QPoint origin = {}) : origin_(origin) {}
    // The pixels a scene rectangle covers, in screen coordinates.
    QRect toScreen(const QRectF& sceneRect) const;
    QPoint toScreen(QPointF scenePoint) const;
    QPoint origin() const { return origin_; }

  private:
    QPoint origin_;
};

// A picture placed at (x, y) twips as the table draws it, cut to the pixels it covers.
QImage renderPicture(const QPixmap& picture, int x, int y);
// A part of a scene, drawn as the playing area draws it at the normal size.
QImage renderScene(QGraphicsScene& scene, const QRect& pixels);

struct TileReading {
    int tile = 0;       // the best matching tile code, 0 when the set has none
    double diff = 1e9;  // its mean difference
    double next = 1e9;  // the runner-up's, for how sure the reading is
};

// Reads tiles off the screen by comparing them with every picture of a set; the pictures drawn
// at each sub-pixel offset are kept, since a hand or river repeats a handful of offsets.
class TileReader {
  public:
    // The tile shown at (x, y) twips; a tile raised under the mouse pointer (a few pixels up) is
    // read as well.
    TileReading read(const QImage& screen, const PlayingArea& area,
                     const std::array<QPixmap, 50>& set, int x, int y);

  private:
    std::map<std::tuple<qint64, int, int>, QImage> drawn_;
};

}  // namespace quillor::testing
