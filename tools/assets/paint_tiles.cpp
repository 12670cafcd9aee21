// Tile faces, backs and the shading over claimed tiles.
#include "paint_common.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace quillor::assets {
namespace {

// The ivory colours run from the top to the bottom of the face gradient; kIvoryEdge also fills the
// edge layer under an upright face and the base of every back.
const QColor kIvoryTop(255, 251, 240), kIvoryBottom(238, 229, 205), kIvoryEdge(214, 203, 176);
// kBack fills the whole body of a tile before the face covers it, and kBackLight and kBackDark are
// the two ends of the diagonal gradient on a back.
const QColor kBack(31, 118, 96), kBackDark(20, 84, 68), kBackLight(64, 158, 128);
const QColor kOutline(120, 108, 86);
const QColor kInk(28, 28, 44), kRed(192, 30, 36), kGreen(24, 122, 62), kBlue(30, 76, 156);

// paintFace indexes this with number - 1, so numbers 1 to 9 map to entries 0 to 8.
const std::array<const char*, 9> kNumerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};

// x and y are fractions of the content rectangle's width and height, from 0 to 1, so one layout
// fits any tile size.
struct Spot {
    double x, y;
    QColor colour;
};

// Four discs are painted from largest to smallest, each covering the middle of the one before, at
// 100%, 66%, 42% and 13% of r: a coloured ring, an ivory ring, a coloured ring and an ivory dot.
// The painter is left with no pen, and drawCircles relies on that for the dots it adds around the
// single circle.
void drawCircleMark(QPainter& p, QPointF c, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
    p.setBrush(kIvoryTop);
    p.drawEllipse(c, r * 0.66, r * 0.66);
    p.setBrush(colour);
    p.drawEllipse(c, r * 0.42, r * 0.42);
    p.setBrush(kIvoryTop);
    p.drawEllipse(c, r * 0.13, r * 0.13);
}

// The body is centred on c and shaded across its width, dark at both sides and light just left of
// the middle. Three darker bands follow, each 7% of h tall.
void drawStick(QPainter& p, QPointF c, double w, double h, const QColor& colour) {
    const QRectF body(c.x() - w / 2, c.y() - h / 2, w, h);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, colour.darker(130));
    g.setColorAt(0.45, colour.lighter(125));
    g.setColorAt(1, colour.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(body, w * 0.45, w * 0.45);
    // joints at the ends and in the middle
    p.setBrush(colour.darker(170));
    // Each band is centred on f of the height by starting half a band (0.035 h) above it; with h =
    // 100 the middle band covers 46.5 to 53.5.
    for (double f : {0.16, 0.5, 0.84})
        p.drawRect(QRectF(body.left(), body.top() + h * f - h * 0.035, w, h * 0.07));
}

// Each n gets its own layout of spots and a radius given as a fraction of unit. The default case
// draws the 3x3 layout for 9, and also for any other n outside 1 to 8.
void drawCircles(QPainter& p, const QRectF& r, int n) {
    std::vector<Spot> spots;
    double radius = 0.16;
    switch (n) {
        case 1:
            radius = 0.40;
            spots = {{0.5, 0.5, kRed}};
            break;
        case 2:
            radius = 0.22;
            spots = {{0.5, 0.25, kGreen}, {0.5, 0.75, kBlue}};
            break;
        case 3:
            radius = 0.17;
            spots = {{0.24, 0.18, kBlue}, {0.5, 0.5, kRed}, {0.76, 0.82, kGreen}};
            break;
        case 4:
            radius = 0.19;
            spots = {{0.28, 0.24, kBlue},
                     {0.72, 0.24, kGreen},
                     {0.28, 0.76, kGreen},
                     {0.72, 0.76, kBlue}};
            break;
        case 5:
            radius = 0.16;
            spots = {{0.25, 0.2, kBlue},
                     {0.75, 0.2, kGreen},
                     {0.5, 0.5, kRed},
                     {0.25, 0.8, kGreen},
                     {0.75, 0.8, kBlue}};
            break;
        case 6:
            radius = 0.15;
            spots = {{0.28, 0.15, kGreen}, {0.72, 0.15, kGreen}, {0.28, 0.52, kRed},
                     {0.72, 0.52, kRed},   {0.28, 0.84, kRed},   {0.72, 0.84, kRed}};
            break;
        case 7:
            radius = 0.13;
            spots = {{0.2, 0.11, kGreen}, {0.5, 0.2, kGreen}, {0.8, 0.29, kGreen},
                     {0.28, 0.6, kRed},   {0.72, 0.6, kRed},  {0.28, 0.87, kRed},
                     {0.72, 0.87, kRed}};
            break;
        case 8:
            radius = 0.12;
            // Eight marks stand in two columns of four, with rows at 0.13, 0.38, 0.63 and 0.88 of
            // the height.
            for (int i = 0; i < 4; ++i) {
                spots.push_back({0.28, 0.13 + i * 0.25, kBlue});
                spots.push_back({0.72, 0.13 + i * 0.25, kBlue});
            }
            break;
        default:
            radius = 0.13;
            // The 3x3 grid has columns at 0.2, 0.5 and 0.8 and rows at 0.17, 0.5 and 0.83, with
            // one colour per row: blue, red, green from the top.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    spots.push_back({0.2 + col * 0.3, 0.17 + row * 0.33,
                                     std::array{kBlue, kRed, kGreen}[std::size_t(row)]});
    }
    // The mark size follows the width unless the area is less than 1.2 times as tall as it is
    // wide. A 60x90 area gives unit 60, and a 60x60 area gives 50. Positions still use the
    // rectangle's own width and height.
    const double unit = std::min(r.width(), r.height() / 1.2);
    for (const auto& s : spots) {
        const QPointF c(r.left() + s.x * r.width(), r.top() + s.y * r.height());
        // Every mark except the single one is enlarged by 15%. For n = 5 and unit 60 the radius is
        // 0.16 * 60 * 1.15 = 11.04.
        drawCircleMark(p, c, radius * unit * (n == 1 ? 1.0 : 1.15), s.colour);
    }
    if (n == 1) {
        // the single circle gets a ring of small dots
        p.setBrush(kGreen);
        const QPointF c = r.center();
        // Twelve dots sit 30 degrees apart at 0.3 unit from the centre. The big mark's outer
        // coloured ring spans 0.264 to 0.4 unit, so the dots, which reach from 0.265 to 0.335, sit
        // on that ring. They are drawn after the mark so that they stay visible.
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            p.drawEllipse(
                QPointF(c.x() + std::cos(a) * unit * 0.3, c.y() + std::sin(a) * unit * 0.3),
                unit * 0.035, unit * 0.035);
        }
    }
}

void drawBamboos(QPainter& p, const QRectF& r, int n) {
    if (n == 1) {
        // one tall stalk with two leaves
        const QPointF c = r.center();
        // The leaves are drawn in a frame moved slightly above the centre and are drawn before the
        // stalk, so the stalk hides where they join. save and restore keep the rotation out of the
        // rest of the drawing.
        p.save();
        p.setBrush(kGreen.lighter(115));
        p.translate(c.x(), c.y() - r.height() * 0.05);
        for (int side : {-1, 1}) {
            p.save();
            // Positive Qt angles turn clockwise on screen. The left leaf (side -1) turns +40 and
            // the right leaf turns -40, which lifts both outer ends.
            p.rotate(-side * 40);  // leaves reach upwards
            // The right leaf starts at the origin and reaches right; the left leaf ends at the
            // origin and reaches left, so both grow out of one point.
            p.drawEllipse(QRectF(side > 0 ? 0 : -r.width() * 0.42, -r.height() * 0.07,
                                 r.width() * 0.42, r.height() * 0.14));
            p.restore();
        }
        p.restore();
        drawStick(p, c, r.width() * 0.2, r.height() * 0.9, kGreen);
        // The red knob is centred at 10% of the height, just below the stalk's top end at 5%.
        p.setBrush(kRed);
        p.drawEllipse(QPointF(c.x(), r.top() + r.height() * 0.1), r.width() * 0.09,
                      r.width() * 0.09);
        return;
    }
    std::vector<Spot> spots;
    // Sticks are 42% of the height when they stand in two rows. The three-row layouts, 7 and 9,
    // switch to 0.28.
    double h = 0.42;
    switch (n) {
        case 2:
            spots = {{0.5, 0.26, kGreen}, {0.5, 0.74, kBlue}};
            break;
        case 3:
            spots = {{0.5, 0.26, kBlue}, {0.3, 0.74, kGreen}, {0.7, 0.74, kGreen}};
            break;
        case 4:
            spots = {
                {0.3, 0.26, kBlue}, {0.7, 0.26, kGreen}, {0.3, 0.74, kGreen}, {0.7, 0.74, kBlue}};
            break;
        case 5:
            spots = {{0.22, 0.26, kGreen},
                     {0.78, 0.26, kBlue},
                     {0.5, 0.5, kRed},
                     {0.22, 0.74, kBlue},
                     {0.78, 0.74, kGreen}};
            break;
        case 6:
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    spots.push_back({0.2 + col * 0.3, 0.26 + row * 0.48, kGreen});
            break;
        case 7:
            h = 0.28;
            // The 7 layout has one red stick on top at 0.16, with two rows of three below it at
            // 0.5 and 0.84.
            spots.push_back({0.5, 0.16, kRed});
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    spots.push_back({0.2 + col * 0.3, 0.5 + row * 0.34, kGreen});
            break;
        case 8:
            // Four sticks fit in a row at 0.14, 0.38, 0.62 and 0.86, which is why 8 uses the
            // narrower 0.15 width below. That leaves a 0.09 gap between sticks.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 4; ++col)
                    spots.push_back({0.14 + col * 0.24, 0.26 + row * 0.48, kGreen});
            break;
        // The 3x3 layout of 9, also used for any other n, makes the middle column red.
        default:
            h = 0.28;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    spots.push_back({0.2 + col * 0.3, 0.17 + row * 0.33, col == 1 ? kRed : kGreen});
    }
    // Widths are 0.15 for 8, 0.2 for up to 6, and 0.17 for 7 and for the default case.
    const double w = n == 8 ? 0.15 : n <= 6 ? 0.2 : 0.17;
    for (const auto& s : spots)
        drawStick(p, QPointF(r.left() + s.x * r.width(), r.top() + s.y * r.height()), w * r.width(),
                  h * r.height(), s.colour);
}

void drawKanji(QPainter& p, const QRectF& r, const QString& text, const QColor& colour,
               double scale = 0.86) {
    // The text box is the rectangle shrunk about its centre by scale: a 60x80 area with 0.86 gives
    // a 51.6x68.8 box.
    const QRectF box(r.center().x() - r.width() * scale / 2,
                     r.center().y() - r.height() * scale / 2, r.width() * scale,
                     r.height() * scale);
    drawText(p, fittedText(text, serifFont(), box), colour);
}

// The face drawn upright inside r.
void paintFace(QPainter& p, const QRectF& r, int code) {
    // The tens digit picks the suit and the units digit the number: 27 draws seven bamboos, while
    // 31 has suit 3, skips the three suit branches and reaches the switch below. Codes with number
    // 0, such as 10, also skip those branches and end in the default case.
    const int suit = code / 10, number = code % 10;
    if (suit == 0 && number >= 1) {
        // Character tiles split the area into a numeral in ink over the top 45% and a red suit
        // character over the bottom 55%. Each part is slightly inset so the glyphs do not touch
        // the sides.
        const QRectF top(r.left(), r.top(), r.width(), r.height() * 0.45);
        const QRectF bottom(r.left(), r.top() + r.height() * 0.45, r.width(), r.height() * 0.55);
        drawText(
            p,
            fittedText(QString::fromUtf8(kNumerals[std::size_t(number - 1)]), serifFont(),
                       top.adjusted(r.width() * 0.05, 0, -r.width() * 0.05, -r.height() * 0.02)),
            kInk);
        drawText(p,
                 fittedText(QStringLiteral("萬"), serifFont(),
                            bottom.adjusted(r.width() * 0.04, 0, -r.width() * 0.04, 0)),
                 kRed);
        return;
    }
    if (suit == 1 && number >= 1) return drawCircles(p, r, number);
    if (suit == 2 && number >= 1) return drawBamboos(p, r, number);
    switch (code) {
        case 31:
            return drawKanji(p, r, QStringLiteral("東"), kInk);
        case 33:
            return drawKanji(p, r, QStringLiteral("南"), kInk);
        case 35:
            return drawKanji(p, r, QStringLiteral("西"), kInk);
        case 37:
            return drawKanji(p, r, QStringLiteral("北"), kInk);
        case 41: {
            // the white dragon: an empty frame
            const QRectF frame = r.adjusted(r.width() * 0.12, r.height() * 0.1, -r.width() * 0.12,
                                            -r.height() * 0.1);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kBlue, r.width() * 0.09, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(frame);
            p.setPen(QPen(kBlue, r.width() * 0.03));
            p.drawRect(frame.adjusted(r.width() * 0.12, r.width() * 0.12, -r.width() * 0.12,
                                      -r.width() * 0.12));
            p.setPen(Qt::NoPen);
            return;
        }
        case 43:
            return drawKanji(p, r, QStringLiteral("發"), kGreen);
        case 45:
            return drawKanji(p, r, QStringLiteral("中"), kRed);
        default:
            badArgs("not a tile code: " + std::to_string(code));
    }
}

// The face is filled top to bottom from kIvoryTop to kIvoryBottom, with the same corner radius as
// the body. The pen is left unchanged.
void faceGradient(QPainter& p, const QRectF& face, double radius) {
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, kIvoryTop);
    g.setColorAt(1, kIvoryBottom);
    p.setBrush(g);
    p.drawRoundedRect(face, radius, radius);
}

// A 1.4 pen centred on a body inset by 0.7 reaches exactly to the image border. The pen is cleared
// afterwards.
void outline(QPainter& p, const QRectF& body, double radius) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.4));
    p.drawRoundedRect(body, radius, radius);
    p.setPen(Qt::NoPen);
}

}  // namespace

// The first argument is the tile code and the second is the view. Both are checked before anything
// is drawn.
QImage paintTile(const Args& args, int width, int height) {
    const int code = intArg(args, 0, "tile code");
    const QString view = arg(args, 1, "view");
    // The known codes are 1–9, 11–19 and 21–29, plus the seven honour codes. The % 10 test rejects
    // 10 and 20.
    const bool known = (code >= 1 && code <= 29 && code % 10 != 0) || code == 31 || code == 33 ||
                       code == 35 || code == 37 || code == 41 || code == 43 || code == 45;
    if (!known) badArgs("not a tile code: " + std::to_string(code));
    if (view != "s" && view != "T" && view != "D" && view != "L" && view != "R")
        badArgs("unknown tile view: " + view.toStdString());
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF body(0.7, 0.7, width - 1.4, height - 1.4);
    // Corner radius and edge thickness scale with the shorter side: a 60x80 tile gets radius 6.6
    // and thickness 9.
    const double radius = std::min(width, height) * 0.11;
    const double thick = std::min(width, height) * 0.15;

    // the back layer shows along one edge, the face layer covers the rest
    p.setBrush(kBack);
    // The body is first filled with the back colour, and the layers drawn over it leave only a
    // strip of green showing.
    p.drawRoundedRect(body, radius, radius);
    QRectF face;
    if (view == "s") {
        // Seen from above, the face starts thick below the top, leaving a green strip along the
        // top edge.
        face = body.adjusted(0, thick, 0, 0);
    } else if (view == "T" || view == "D" || view == "L" || view == "R") {
        p.setBrush(kIvoryEdge);
        // For a standing tile, from the bottom up come a green strip 0.55 thick tall, an ivory
        // edge band of 0.45 thick, then the face. With thickness 9 these are 4.95 and 4.05 pixels.
        p.drawRoundedRect(body.adjusted(0, 0, 0, -thick * 0.55), radius, radius);
        face = body.adjusted(0, 0, 0, -thick);
    } else {
        badArgs("unknown tile view: " + view.toStdString());
    }
    faceGradient(p, face, radius);

    // content: upright for s and T, upside down for D, turned a quarter for L (left) and R (right)
    const double inset = std::min(face.width(), face.height()) * 0.1;
    const QRectF area = face.adjusted(inset, inset, -inset, -inset);
    p.save();
    p.translate(area.center());
    double turn = 0;
    if (view == "D") turn = 180;
    if (view == "L") turn = -90;
    if (view == "R") turn = 90;
    p.rotate(turn);
    const bool sideways = view == "L" || view == "R";
    // After a quarter turn the rotated frame's axes are swapped. An area 50 wide and 40 tall
    // becomes a 40x50 rectangle in that frame, which lands back on the 50x40 area after rotating.
    const double w = sideways ? area.height() : area.width(),
                 h = sideways ? area.width() : area.height();
    paintFace(p, QRectF(-w / 2, -h / 2, w, h), code);
    p.restore();
    outline(p, body, radius);
    return image;
}

// The whole body is filled with the ivory edge colour, and a green back is drawn over all of it
// except a strip one thickness wide. That strip is at the bottom for A, D and M, at the top for T,
// on the left for R and on the right for L.
QImage paintBack(const Args& args, int width, int height) {
    const QString kind = arg(args, 0, "back kind");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF body(0.7, 0.7, width - 1.4, height - 1.4);
    const double radius = std::min(width, height) * 0.11;
    const double thick = std::min(width, height) * 0.15;
    p.setBrush(kIvoryEdge);
    p.drawRoundedRect(body, radius, radius);
    QRectF back;
    if (kind == "A" || kind == "D" || kind == "M")
        back = body.adjusted(0, 0, 0, -thick);  // lying face down: the face layer peeks out below
    else if (kind == "T")
        back = body.adjusted(0, thick, 0, 0);  // standing with its back to us: the top edge shows
    else if (kind == "R")
        back = body.adjusted(thick, 0, 0, 0);  // standing edge-on at the right-hand seat
    else if (kind == "L")
        back = body.adjusted(0, 0, -thick, 0);
    else
        badArgs("unknown back kind: " + kind.toStdString());
    // The back's gradient runs diagonally, light at the top left and dark at the bottom right.
    QLinearGradient g(back.topLeft(), back.bottomRight());
    g.setColorAt(0, kBackLight);
    g.setColorAt(1, kBackDark);
    p.setBrush(g);
    p.drawRoundedRect(back, radius, radius);
    // a small diamond emblem keeps backs recognisable at any size
    const QPointF c = back.center();
    // The diamond's half-height is 20% of the back's shorter side, and its half-width is three
    // quarters of that.
    const double s = std::min(back.width(), back.height()) * 0.2;
    QPolygonF diamond{{c.x(), c.y() - s},
                      {c.x() + s * 0.75, c.y()},
                      {c.x(), c.y() + s},
                      {c.x() - s * 0.75, c.y()}};
    p.setBrush(kBackLight.lighter(130));
    p.drawPolygon(diamond);
    // Kind D differs from A and M only by this dark dot in the diamond, 0.3 s in radius.
    if (kind == "D") {
        p.setBrush(kBackDark);
        p.drawEllipse(c, s * 0.3, s * 0.3);
    }
    outline(p, body, radius);
    return image;
}

QImage paintDark(const Args& args, int width, int height) {
    const QString kind = arg(args, 0, "shading kind");
    if (kind != "upright" && kind != "sideways") badArgs("unknown shading: " + kind.toStdString());
    // GIF has no partial transparency: every other pixel darkens, which reads as a grey veil
    // once the table scales the picture down.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 2 == 0) image.setPixel(x, y, qRgb(16, 20, 32));
    return image;
}

}  // namespace quillor::assets
