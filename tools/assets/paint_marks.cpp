// Table marks: winds, point windows, lobby table icons, plates, sticks, cursor.
#include "paint_common.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace quillor::assets {

// Arguments are the text to draw and a variant. "plain" is a light disc with dark ink, "red" a red
// disc, "panel" a dark rounded square and "panel_red" a red rounded square. The red and panel
// variants use white ink. Any other variant throws.
QImage paintWind(const Args& args, int width, int height) {
    const QString kanji = arg(args, 0, "wind kanji"), variant = arg(args, 1, "variant");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    const bool red = variant == "red" || variant == "panel_red";
    const bool panel = variant == "panel" || variant == "panel_red";
    if (!red && !panel && variant != "plain")
        badArgs("unknown wind variant: " + variant.toStdString());
    // red is tested before panel, so "panel_red" takes the red fill and edge together with the
    // panel's rounded shape.
    const QColor fill = red     ? QColor(206, 32, 38)
                        : panel ? QColor(28, 44, 72)
                                : QColor(252, 246, 228);
    const QColor ink = red || panel ? QColor(255, 255, 255) : QColor(24, 24, 36);
    const QColor edge = red     ? QColor(110, 10, 10)
                        : panel ? QColor(200, 170, 90)
                                : QColor(90, 80, 60);
    const double pen = width * 0.06;
    p.setBrush(fill);
    p.setPen(QPen(edge, pen));
    // The shape is inset by a full pen width, twice what the centred stroke needs, which leaves a
    // margin of half a pen.
    if (panel)
        p.drawRoundedRect(all.adjusted(pen, pen, -pen, -pen), width * 0.18, width * 0.18);
    else
        p.drawEllipse(all.adjusted(pen, pen, -pen, -pen));
    p.setPen(Qt::NoPen);
    // The text box leaves 24% of the width and 22% of the height on each side, so the kanji sits
    // well inside the shape.
    drawText(p,
             fittedText(kanji, serifFont(),
                        all.adjusted(width * 0.24, height * 0.22, -width * 0.24, -height * 0.22)),
             ink);
    return image;
}

// The argument says which of the four places East takes, 1 to 4, in the order of places below.
// That place's square is tinted red, and a pointer from the centre aims at it.
QImage paintPointWindow(const Args& args, int width, int height) {
    const int east = intArg(args, 0, "where East sits");
    if (east < 1 || east > 4) badArgs("point window must be 1-4");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    const double pen = width * 0.02;
    p.setBrush(QColor(16, 30, 46));
    p.setPen(QPen(QColor(200, 170, 90), pen));
    p.drawRoundedRect(all.adjusted(pen, pen, -pen, -pen), width * 0.12, width * 0.12);
    p.setPen(Qt::NoPen);
    // The four places of the panel wind marks (own seat at the bottom, then right, across, left),
    // as fractions of the picture: 600 x 600 twips with the marks' centres at these points.
    const QPointF places[4] = {{0.5, 0.825}, {0.79, 0.5}, {0.5, 0.175}, {0.19, 0.5}};
    const QPointF centre = all.center();
    // Indexed by east - 1: East 1 is the bottom place, 2 the right, 3 the top and 4 the left.
    const QPointF towards(places[east - 1].x() * width, places[east - 1].y() * height);
    for (int i = 0; i < 4; ++i) {
        const QPointF c(places[i].x() * width, places[i].y() * height);
        p.setBrush(i == east - 1 ? QColor(120, 40, 40) : QColor(44, 66, 92));
        p.setPen(QPen(QColor(200, 170, 90, 160), pen * 0.6));
        // Each square is 30% of the picture on a side and centred on its place. The pen is set for
        // each square and cleared afterwards, so later fills draw no border.
        p.drawRoundedRect(
            QRectF(c.x() - width * 0.15, c.y() - height * 0.15, width * 0.3, height * 0.3),
            width * 0.08, width * 0.08);
        p.setPen(Qt::NoPen);
    }
    // then a pointer from the middle to the East seat, "東" in the middle
    const QPointF along =
        (towards - centre) / std::hypot(towards.x() - centre.x(), towards.y() - centre.y());
    const QPointF across(-along.y(), along.x());
    const double r = width * 0.2;
    // A triangle with its tip 1.05 r towards East and a base 0.7 r wide through the centre. The
    // disc of radius 0.5 r drawn next covers the base, so only a pointer shows.
    QPolygonF pointer{centre + along * r * 1.05, centre + across * r * 0.35,
                      centre - across * r * 0.35};
    p.setBrush(QColor(206, 32, 38));
    p.drawPolygon(pointer);
    p.setBrush(QColor(40, 62, 86));
    p.drawEllipse(centre, r * 0.5, r * 0.5);
    drawText(p,
             fittedText(QStringLiteral("東"), serifFont(),
                        QRectF(centre.x() - r * 0.32, centre.y() - r * 0.32, r * 0.64, r * 0.64)),
             QColor(255, 226, 122));
    return image;
}

// The argument is either "plain", a table with no chairs and no number, or a count 0 to 4 of
// seated players. Anything else fails in intArg or in the range check. With four seated a game is
// on: the taken chairs turn red and three tiles replace the count.
QImage paintTableIcon(const Args& args, int width, int height) {
    const QString state = arg(args, 0, "table state");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    const bool plain = state == "plain";
    int seated = 0;
    if (!plain) {
        // Argument 0 is read again, now as a number, because it was not "plain".
        seated = intArg(args, 0, "table state");
        if (seated < 0 || seated > 4) badArgs("table state must be 0-4 or plain");
    }
    const bool playing = seated == 4;
    // The chair size is 16% of the width. Each chair centre sits 0.75 chair from its edge with a
    // disc radius of 0.62 chair, so the disc stays inside the picture.
    const double chair = width * 0.16;
    // seats: bottom, right, top, left; the first `seated` of them are taken
    const QPointF seats[4] = {{width * 0.5, height - chair * 0.75},
                              {width - chair * 0.75, height * 0.5},
                              {width * 0.5, chair * 0.75},
                              {chair * 0.75, height * 0.5}};
    if (!plain)
        for (int i = 0; i < 4; ++i) {
            // Seats fill in the order bottom, right, top, left: with 2 seated, the bottom and
            // right chairs are taken.
            const bool taken = i < seated;
            p.setBrush(taken ? (playing ? QColor(206, 60, 40) : QColor(240, 150, 40))
                             : QColor(210, 214, 220));
            p.setPen(QPen(taken ? QColor(90, 40, 10) : QColor(140, 146, 156), width * 0.02));
            p.drawEllipse(seats[i], chair * 0.62, chair * 0.62);
            if (taken) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 240, 220));
                p.drawEllipse(seats[i], chair * 0.25, chair * 0.25);
            }
        }
    // The table covers the middle 56% of each side. Its felt is slightly brighter while a game is
    // running.
    const QRectF table = all.adjusted(width * 0.22, height * 0.22, -width * 0.22, -height * 0.22);
    p.setPen(QPen(QColor(110, 70, 30), width * 0.05));
    QRadialGradient felt(table.center(), table.width() * 0.7);
    felt.setColorAt(0, playing ? QColor(60, 160, 90) : QColor(52, 140, 80));
    felt.setColorAt(1, playing ? QColor(24, 96, 50) : QColor(30, 100, 58));
    p.setBrush(felt);
    p.drawRoundedRect(table, width * 0.05, width * 0.05);
    p.setPen(Qt::NoPen);
    if (playing) {
        // tiles on the table tell that a game is running
        p.setBrush(QColor(252, 246, 228));
        const double tw = table.width() * 0.16, th = table.height() * 0.22;
        // Three tiles, each 16% of the table wide, are placed 1.1 tile widths apart starting 1.6
        // widths left of the centre. The last one ends at +1.6 widths, so the row is centred.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(table.center().x() - tw * 1.6 + i * tw * 1.1,
                                     table.center().y() - th / 2, tw, th),
                              2, 2);
    } else if (!plain) {
        // With 0 to 3 seated, the count itself is printed in translucent white in the middle of
        // the table.
        drawText(p,
                 fittedText(QString::number(seated), sansFont(QFont::Black),
                            table.adjusted(table.width() * 0.3, table.height() * 0.25,
                                           -table.width() * 0.3, -table.height() * 0.25)),
                 QColor(255, 255, 255, 200));
    }
    return image;
}

// Takes no arguments. Draws a dark gradient plate with a gold border and a fainter inner line
// three pen widths inside it.
QImage paintPlate(const Args&, int width, int height) {
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    const double pen = height * 0.06;
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, QColor(44, 72, 112));
    g.setColorAt(1, QColor(18, 32, 56));
    p.setBrush(g);
    p.setPen(QPen(QColor(214, 180, 90), pen));
    p.drawRoundedRect(all.adjusted(pen, pen, -pen, -pen), height * 0.25, height * 0.25);
    p.setPen(QPen(QColor(214, 180, 90, 120), pen * 0.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(pen * 3, pen * 3, -pen * 3, -pen * 3), height * 0.18,
                      height * 0.18);
    return image;
}

namespace {

// The rectangle sets the orientation: if it is at least as wide as it is tall the stick lies flat,
// otherwise it stands upright. thin is its shorter side and sizes every part. A value of 1000 for
// points gives one red dot; any other value gives the eight-dot pattern.
void drawStickBody(QPainter& p, const QRectF& r, int points) {
    const bool flat = r.width() >= r.height();
    const double thin = flat ? r.height() : r.width();
    p.setBrush(QColor(250, 250, 246));
    p.setPen(QPen(QColor(120, 120, 120), thin * 0.08));
    p.drawRoundedRect(r.adjusted(thin * 0.06, thin * 0.06, -thin * 0.06, -thin * 0.06), thin * 0.4,
                      thin * 0.4);
    p.setPen(Qt::NoPen);
    const QPointF c = r.center();
    if (points == 1000) {
        p.setBrush(QColor(210, 30, 36));
        p.drawEllipse(c, thin * 0.28, thin * 0.28);
        return;
    }
    // 100 points: two rows of four small dots
    p.setBrush(QColor(30, 30, 30));
    const double long_ = flat ? r.width() : r.height();
    for (int i = 0; i < 4; ++i)
        for (int side : {-1, 1}) {
            // Offsets along the stick are (i - 1.5) times 9% of its length, giving -13.5%, -4.5%,
            // +4.5% and +13.5%. Across the stick, the two rows sit 18% of the thickness either
            // side of the centre line.
            const double along = (i - 1.5) * long_ * 0.09;
            const double across = side * thin * 0.18;
            p.drawEllipse(flat ? QPointF(c.x() + along, c.y() + across)
                               : QPointF(c.x() + across, c.y() + along),
                          thin * 0.1, thin * 0.1);
        }
}

}  // namespace

QImage paintStick(const Args& args, int width, int height) {
    const int points = intArg(args, 0, "stick points");
    // Only 100 and 1000 are accepted, matching the two patterns drawStickBody can draw.
    if (points != 1000 && points != 100) badArgs("stick must be 1000 or 100");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    drawStickBody(p, QRectF(0, 0, width, height), points);
    return image;
}

QImage paintReachMark(const Args& args, int width, int height) {
    const QString way = arg(args, 0, "direction");
    if (way != "h" && way != "v") badArgs("riichi mark must be h or v");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    // The mark is drawn as a 1000-point stick, lying flat or upright according to the picture's
    // own width and height.
    drawStickBody(p, QRectF(0, 0, width, height), 1000);
    return image;
}

QImage paintCursor(const Args&, int width, int height) {
    // an arrow pointing up at the tile above it
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const double w = width, h = height;
    // Seven points: the tip at the top centre, the outer corners of the head at 55% of the height,
    // and a shaft 32% of the width wide reaching down to 94%.
    QPolygonF arrow{{w * 0.5, h * 0.06},  {w * 0.92, h * 0.55}, {w * 0.66, h * 0.55},
                    {w * 0.66, h * 0.94}, {w * 0.34, h * 0.94}, {w * 0.34, h * 0.55},
                    {w * 0.08, h * 0.55}};
    p.setBrush(QColor(255, 214, 40));
    // Round joins soften the arrow's corners; the brown outline is 6% of the width.
    p.setPen(QPen(QColor(110, 60, 0), w * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(arrow);
    return image;
}

QImage paintTenpaiMark(const Args&, int width, int height) {
    // a small bright triangle pointing down at the tile below it
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const double w = width, h = height;
    // The triangle's top edge spans 76% of the width, 12% down from the top, and its tip reaches
    // 90% of the height.
    QPolygonF mark{{w * 0.12, h * 0.12}, {w * 0.88, h * 0.12}, {w * 0.5, h * 0.9}};
    p.setBrush(QColor(120, 230, 90));
    p.setPen(QPen(QColor(20, 70, 10), w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(mark);
    return image;
}

}  // namespace quillor::assets
