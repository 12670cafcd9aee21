// Character portraits and the built-in table background.
#include "paint_common.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace quillor::assets {
namespace {

// Everything that varies between portraits: six colours, plus three flags for extra hair shapes
// and glasses. drawPortrait draws everything else the same for every character.
struct Look {
    QColor backdrop, backdropEdge, hair, skin, eyes, clothes;
    bool longHair;
    bool glasses;
    bool ponytail;
};

// Draws in an s by s square from the top-left corner. Shapes are painted back to front: backdrop,
// hair behind the head, shoulders and neck, face, fringe, then eyes, glasses, cheeks and mouth.
// Moving any step changes what covers what. Fills are drawn with the pen off, as prepare leaves
// it; each stroked detail sets a pen and clears it again.
void drawPortrait(QPainter& p, double s, const Look& l) {
    const QPointF c(s / 2, s / 2);
    QRadialGradient back(QPointF(s * 0.5, s * 0.35), s * 0.75);
    back.setColorAt(0, l.backdrop);
    back.setColorAt(1, l.backdropEdge);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.08, s * 0.08);

    // hair behind the head
    p.setBrush(l.hair);
    if (l.longHair)
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.2, s * 0.56, s * 0.62), s * 0.2, s * 0.2);
    // A ponytail is an ellipse standing out to the right of the head, from 66% to 88% of the
    // width.
    if (l.ponytail) p.drawEllipse(QRectF(s * 0.66, s * 0.18, s * 0.22, s * 0.42));

    // shoulders and neck
    p.setBrush(l.clothes);
    p.drawEllipse(QRectF(s * 0.14, s * 0.74, s * 0.72, s * 0.5));
    // The neck is the skin colour darkened slightly, so it stands apart from the face drawn next.
    p.setBrush(l.skin.darker(108));
    p.drawRect(QRectF(s * 0.43, s * 0.6, s * 0.14, s * 0.18));

    // face
    p.setBrush(l.skin);
    p.drawEllipse(QRectF(s * 0.3, s * 0.24, s * 0.4, s * 0.46));

    // fringe
    p.setBrush(l.hair);
    QPainterPath fringe;
    // The fringe starts at the left temple and arcs over the head to the right temple. It then
    // returns in two curves that meet at a peak 44% across and 28% down.
    fringe.moveTo(s * 0.28, s * 0.42);
    fringe.cubicTo(s * 0.26, s * 0.12, s * 0.74, s * 0.12, s * 0.72, s * 0.42);
    fringe.cubicTo(s * 0.64, s * 0.3, s * 0.5, s * 0.34, s * 0.44, s * 0.28);
    fringe.cubicTo(s * 0.4, s * 0.34, s * 0.34, s * 0.34, s * 0.28, s * 0.42);
    p.drawPath(fringe);

    // eyes, brows, mouth, cheeks
    for (double x : {0.42, 0.58}) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * x, s * 0.47), s * 0.04, s * 0.035);
        p.setBrush(l.eyes);
        p.drawEllipse(QPointF(s * x, s * 0.472), s * 0.024, s * 0.03);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * x + s * 0.008, s * 0.462), s * 0.007, s * 0.007);
        p.setPen(QPen(l.hair.darker(130), s * 0.012, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * (x - 0.04), s * 0.415), QPointF(s * (x + 0.04), s * 0.41));
        p.setPen(Qt::NoPen);
    }
    if (l.glasses) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(40, 40, 50), s * 0.012));
        // The lenses, 0.062 s by 0.055 s, are a little larger than the eye whites. A short bridge
        // joins them between 48.2% and 51.8% across.
        p.drawEllipse(QPointF(s * 0.42, s * 0.47), s * 0.062, s * 0.055);
        p.drawEllipse(QPointF(s * 0.58, s * 0.47), s * 0.062, s * 0.055);
        p.drawLine(QPointF(s * 0.482, s * 0.465), QPointF(s * 0.518, s * 0.465));
        p.setPen(Qt::NoPen);
    }
    p.setBrush(QColor(255, 140, 140, 110));
    p.drawEllipse(QPointF(s * 0.37, s * 0.55), s * 0.03, s * 0.018);
    p.drawEllipse(QPointF(s * 0.63, s * 0.55), s * 0.03, s * 0.018);
    p.setPen(QPen(QColor(150, 60, 60), s * 0.014, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 200 degrees and spanning 140 degrees gives the lower part of the ellipse, a smile.
    p.drawArc(QRectF(s * 0.45, s * 0.54, s * 0.1, s * 0.07), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
}

// Uses the same square layout as drawPortrait: a gold backdrop behind a tile with a face.
void drawMascot(QPainter& p, double s) {
    // the start-up picture: a smiling tile on gold
    QRadialGradient back(QPointF(s * 0.5, s * 0.4), s * 0.75);
    back.setColorAt(0, QColor(255, 226, 130));
    back.setColorAt(1, QColor(210, 150, 40));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.08, s * 0.08);
    const QRectF tile(s * 0.28, s * 0.16, s * 0.44, s * 0.66);
    p.setBrush(QColor(31, 118, 96));
    // The darker copy, shifted down 4% of s, is drawn first so that the tile's lower edge shows a
    // thickness.
    p.drawRoundedRect(tile.adjusted(0, s * 0.04, 0, s * 0.04), s * 0.06, s * 0.06);
    p.setBrush(QColor(252, 248, 236));
    p.drawRoundedRect(tile, s * 0.06, s * 0.06);
    p.setBrush(QColor(28, 28, 44));
    p.drawEllipse(QPointF(s * 0.42, s * 0.4), s * 0.03, s * 0.04);
    p.drawEllipse(QPointF(s * 0.58, s * 0.4), s * 0.03, s * 0.04);
    p.setPen(QPen(QColor(192, 30, 36), s * 0.025, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(s * 0.4, s * 0.44, s * 0.2, s * 0.14), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 140, 120));
    p.drawEllipse(QPointF(s * 0.36, s * 0.52), s * 0.035, s * 0.022);
    p.drawEllipse(QPointF(s * 0.64, s * 0.52), s * 0.035, s * 0.022);
}

// The characters beyond the first three: a look of their own from a few palettes, the same for
// the same number on every build.
Look lookOf(int number) {
    static const QColor backdrops[][2] = {
        {{200, 230, 250}, {60, 110, 170}}, {{250, 226, 190}, {190, 110, 50}},
        {{220, 240, 200}, {80, 140, 70}},  {{236, 214, 246}, {120, 70, 160}},
        {{250, 210, 210}, {170, 60, 70}},  {{214, 238, 236}, {40, 120, 120}},
        {{240, 240, 210}, {150, 140, 60}}};
    static const QColor hairs[] = {{30, 30, 36},    {120, 36, 30}, {230, 150, 50}, {90, 60, 40},
                                   {200, 200, 210}, {40, 70, 140}, {150, 40, 90},  {60, 110, 60}};
    static const QColor skins[] = {
        {255, 224, 200}, {240, 206, 170}, {210, 160, 120}, {255, 232, 214}};
    static const QColor eyes[] = {{40, 40, 60}, {90, 50, 30}, {40, 110, 70}, {50, 80, 160}};
    static const QColor clothes[] = {{40, 90, 160},  {70, 70, 80},  {240, 240, 250}, {170, 40, 50},
                                     {230, 180, 40}, {60, 130, 90}, {120, 80, 160}};
    // Each list is indexed by (number times step plus number / n) mod n, where n is its length.
    // For number 3, the hair list (8 entries, step 5) gives 15 mod 8 = 7, its last colour. The
    // number / n term adds one per full cycle, so numbers n apart do not share a colour.
    const auto pick = [number](const auto& list, int step) {
        const int n = static_cast<int>(std::size(list));
        return list[(number * step + number / n) % n];
    };
    const auto& backdrop = pick(backdrops, 3);
    // The flags use other moduli: long hair for multiples of 3, glasses when number mod 5 is 1,
    // and a ponytail when number mod 4 is 2. Number 3 therefore has long hair only.
    return {backdrop[0],      backdrop[1],     pick(hairs, 5),  pick(skins, 3), pick(eyes, 7),
            pick(clothes, 4), number % 3 == 0, number % 5 == 1, number % 4 == 2};
}

}  // namespace

// The argument names a character. "00", "01" and "02" have fixed looks, "0100" is the mascot, and
// other numbers from 3 up take their look from lookOf. The drawing fills a square the size of the
// shorter side at the top left, so on a canvas that is not square the rest stays transparent.
QImage paintCharacter(const Args& args, int width, int height) {
    const QString which = arg(args, 0, "character number");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const double s = std::min(width, height);
    if (which == "00")
        drawPortrait(p, s,
                     {{178, 224, 196},
                      {70, 140, 110},
                      {120, 36, 30},
                      {255, 224, 200},
                      {90, 50, 30},
                      {40, 90, 160},
                      true,
                      false,
                      false});
    else if (which == "01")
        drawPortrait(p, s,
                     {{186, 204, 240},
                      {60, 80, 150},
                      {30, 30, 36},
                      {240, 206, 170},
                      {40, 40, 60},
                      {70, 70, 80},
                      false,
                      true,
                      false});
    else if (which == "02")
        drawPortrait(p, s,
                     {{252, 206, 222},
                      {200, 90, 130},
                      {230, 150, 50},
                      {255, 230, 210},
                      {40, 110, 70},
                      {240, 240, 250},
                      false,
                      false,
                      true});
    else if (which == "0100")
        drawMascot(p, s);
    else if (bool ok = false; which.toInt(&ok) >= 3 && ok)
        drawPortrait(p, s, lookOf(which.toInt()));
    else
        badArgs("no such character: " + which.toStdString());
    return image;
}

namespace {

// The table cloths: the built-in green and the downloadable ones.
struct Cloth {
    const char* name;
    QColor base;  // the colour at full light
    QColor trim;  // the line around the field
};

// Looked up by name in paintFelt; these names are the only arguments it accepts.
const Cloth kCloths[] = {
    {"green", {34, 124, 72}, {214, 186, 100}},    {"blue", {36, 84, 150}, {200, 210, 230}},
    {"crimson", {140, 34, 44}, {230, 196, 120}},  {"violet", {92, 54, 130}, {220, 200, 240}},
    {"wood", {150, 100, 56}, {90, 50, 20}},       {"night", {28, 36, 64}, {240, 220, 150}},
    {"sakura", {214, 130, 150}, {255, 240, 244}},
};

}  // namespace

// felt [cloth]: the playing area's cloth; without a name the built-in green one.
QImage paintFelt(const Args& args, int width, int height) {
    // With no argument, "green" is used. Arguments after the first are not read.
    const std::string name = args.empty() ? "green" : args[0];
    const auto cloth = std::find_if(std::begin(kCloths), std::end(kCloths),
                                    [&](const Cloth& c) { return name == c.name; });
    if (cloth == std::end(kCloths)) badArgs("no such cloth: " + name);
    // Every pixel is written below, so the image needs no fill. Unlike the canvas used by other
    // painters, it comes out fully opaque.
    QImage image(width, height, QImage::Format_ARGB32);
    // a soft light in the middle, fine weave noise from a fixed seed (wood: a grain instead)
    std::uint32_t seed = 0x7ab1e;
    const bool wood = name == "wood";
    const double cx = width / 2.0, cy = height / 2.0, reach = std::hypot(cx, cy);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A linear congruential step, advanced once per pixel in row order. The noise is the
            // same on each run for a given size, but changing the loop order or the width shifts
            // the whole pattern.
            seed = seed * 1664525u + 1013904223u;
            // The light falls linearly from 1.0 at the centre to 0.65 at the corners; reach is the
            // distance from the centre to a corner.
            const double light = 1.0 - 0.35 * std::hypot(x - cx, y - cy) / reach;
            // For cloth, every fourth diagonal gets +0.03, and the top 8 bits of the seed add
            // noise of about -0.03 to +0.03. For wood, a sine of the row with a slowly varying
            // phase draws wavy grain lines of up to ±0.08.
            const double weave =
                wood ? 0.08 * std::sin(y * 0.09 + 6 * std::sin(x * 0.004 + y * 0.01))
                     : ((x + y) % 4 == 0 ? 0.03 : 0.0) + (double(seed >> 24) / 255.0 - 0.5) * 0.06;
            // v may rise to 1.2 near the centre. Each channel is clamped to 255, so a bright base
            // such as sakura's red of 214, times 1.2, gives 256.8 and becomes 255.
            const double v = std::clamp(light + weave, 0.0, 1.2);
            row[x] = qRgb(int(std::clamp(cloth->base.red() * v, 0.0, 255.0)),
                          int(std::clamp(cloth->base.green() * v, 0.0, 255.0)),
                          int(std::clamp(cloth->base.blue() * v, 0.0, 255.0)));
        }
    }
    QPainter p(&image);
    prepare(p);
    // a thin line around the playing field and a faint square in the middle for the wall
    p.setBrush(Qt::NoBrush);
    QColor trim = cloth->trim;
    trim.setAlpha(160);
    // The trim has alpha 160, a pen 0.4% of the width, and is inset 1.5% from each edge.
    p.setPen(QPen(trim, width * 0.004));
    p.drawRoundedRect(QRectF(width * 0.015, height * 0.015, width * 0.97, height * 0.97),
                      width * 0.02, width * 0.02);
    p.setPen(QPen(QColor(255, 255, 255, 40), width * 0.003));
    // The side is 36% of the height on both axes, so the square stays square on a wide cloth.
    const double side = height * 0.36;
    p.drawRoundedRect(QRectF(cx - side / 2, cy - side / 2, side, side), side * 0.06, side * 0.06);
    return image;
}

}  // namespace quillor::assets
