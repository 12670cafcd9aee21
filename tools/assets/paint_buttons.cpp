// Buttons, tabs, switches, text pictures and digits.
#include "paint_common.h"

#include <QLinearGradient>

#include <map>

namespace quillor::assets {
namespace {

// The five colours of one button look: gradient top and bottom, border pen, label fill and label
// outline. Entries that leave textOutline as {} hold an invalid QColor, which paintButton takes to
// mean no outline.
struct Scheme {
    QColor top, bottom, border, text, textOutline;
};

// style/state -> colours. "up" and "on" are the inviting states, "off" is greyed, "pressed" sunk.
Scheme scheme(const QString& style, const QString& state) {
    // Keyed by "style/state" and built once, on the first call. Only "tab" and "switch" change the
    // shape logic in paintButton; every other style gets a plain rounded rectangle.
    static const std::map<QString, Scheme> schemes{
        {"action/up",
         {{255, 244, 206}, {226, 178, 66}, {120, 78, 18}, {72, 40, 8}, {255, 250, 230}}},
        {"action/pressed", {{176, 128, 44}, {132, 88, 22}, {80, 50, 10}, {255, 236, 190}, {}}},
        {"action/off", {{226, 226, 222}, {168, 168, 162}, {110, 110, 104}, {120, 120, 114}, {}}},
        {"action/lit",
         {{255, 150, 80}, {212, 56, 20}, {120, 24, 8}, {255, 255, 255}, {120, 24, 8}}},
        {"next/up", {{214, 246, 214}, {66, 160, 86}, {20, 80, 36}, {12, 52, 20}, {236, 255, 236}}},
        {"next/pressed", {{60, 128, 72}, {34, 92, 46}, {16, 56, 26}, {220, 255, 220}, {}}},
        {"tab/on", {{255, 255, 255}, {178, 214, 255}, {40, 80, 150}, {20, 44, 110}, {}}},
        {"tab/off", {{150, 164, 186}, {104, 118, 142}, {60, 70, 92}, {226, 232, 242}, {}}},
        {"lobby/on", {{96, 160, 236}, {30, 82, 176}, {16, 40, 96}, {255, 255, 255}, {16, 40, 96}}},
        {"lobby/off", {{200, 204, 210}, {160, 164, 172}, {120, 124, 132}, {236, 238, 242}, {}}},
        {"seat/on", {{255, 214, 150}, {232, 132, 40}, {120, 60, 10}, {60, 26, 0}, {255, 240, 214}}},
        {"seat/off", {{196, 196, 196}, {150, 150, 150}, {110, 110, 110}, {236, 236, 236}, {}}},
        {"switch/on", {{250, 255, 200}, {176, 214, 52}, {70, 96, 10}, {32, 48, 0}, {}}},
        {"switch/off", {{92, 98, 110}, {58, 62, 72}, {30, 32, 38}, {170, 176, 188}, {}}},
    };
    // The key joins both arguments with a slash, so style "seat" and state "on" give "seat/on". A
    // pair that is not listed, such as "tab/pressed", throws std::invalid_argument through
    // badArgs.
    const auto found = schemes.find(style + "/" + state);
    if (found == schemes.end())
        badArgs("unknown button style/state: " + (style + "/" + state).toStdString());
    return found->second;
}

}  // namespace

// Arguments are style, state and label, in that order, and all three must be present. The body is
// filled with a vertical gradient and stroked. Then an optional highlight, switch lamp and label
// are painted over it, each later step covering the earlier ones.
QImage paintButton(const Args& args, int width, int height) {
    const QString style = arg(args, 0, "style"), state = arg(args, 1, "state"),
                  label = arg(args, 2, "label");
    const Scheme c = scheme(style, state);
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    // Only the state "pressed" sinks the button. It flips the gradient, drops the highlight and
    // moves the label down.
    const bool sunk = state == "pressed";
    // The border pen is 5% of the height, but at least 2 px: a button 40 px tall gets 2, one 100
    // px tall gets 5.
    const double border = std::max(2.0, height * 0.05);
    // Insetting by half the pen keeps the stroke, which is centred on the outline, inside the
    // canvas.
    QRectF body(border / 2, border / 2, width - border, height - border);
    const double radius = style == "tab" ? height * 0.3 : height * 0.22;

    QPainterPath shape;
    if (style == "tab") {
        // rounded only at the top, like a folder tab
        shape.moveTo(body.bottomLeft());
        shape.lineTo(body.left(), body.top() + radius);
        // Each top corner is a quadratic curve whose control point is the square corner itself, so
        // the curve meets both straight edges at one radius from that corner.
        shape.quadTo(body.topLeft(), QPointF(body.left() + radius, body.top()));
        shape.lineTo(body.right() - radius, body.top());
        shape.quadTo(body.topRight(), QPointF(body.right(), body.top() + radius));
        shape.lineTo(body.bottomRight());
        shape.closeSubpath();
    } else {
        shape.addRoundedRect(body, radius, radius);
    }
    // The gradient runs from the top of the body to its bottom. When the button is sunk, the two
    // end colours swap places.
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, sunk ? c.bottom : c.top);
    g.setColorAt(1, sunk ? c.top : c.bottom);
    p.setBrush(g);
    p.setPen(QPen(c.border, border));
    p.drawPath(shape);
    // The pen is cleared so that the highlight, lamp and label fills get no border from the
    // outline pen.
    p.setPen(Qt::NoPen);
    if (!sunk) {
        // a soft highlight across the upper half
        p.setBrush(QColor(255, 255, 255, 60));
        // The rectangle is inset by the border on three sides and loses half the body height at
        // the bottom. Its corners use 60% of the button radius.
        p.drawRoundedRect(body.adjusted(border, border, -border, -body.height() * 0.5),
                          radius * 0.6, radius * 0.6);
    }
    // An "on" switch gets a round lamp centred 0.45 body heights from the left edge, with a radius
    // of 0.14 heights. The lamp therefore ends at 0.59 heights, and the label box below starts at
    // 0.75 heights, clear of it.
    if (style == "switch" && state == "on") {
        p.setBrush(QColor(255, 80, 40));
        p.drawEllipse(QPointF(body.left() + body.height() * 0.45, body.center().y()),
                      body.height() * 0.14, body.height() * 0.14);
    }
    if (!label.isEmpty()) {
        // The label area leaves 12% of the body width at each side and 20% of its height at top
        // and bottom. fittedText then scales the label to the largest size that fits this area.
        QRectF box = body.adjusted(body.width() * 0.12, body.height() * 0.2, -body.width() * 0.12,
                                   -body.height() * 0.2);
        if (style == "switch") box.setLeft(body.left() + body.height() * 0.75);
        // A pressed label moves down by 4% of the height, following the sunk body.
        if (sunk) box.translate(0, height * 0.04);
        // Only the first character decides the weight: a code below 128 gets the Black weight,
        // anything else gets Bold.
        const QFont font =
            label.front().unicode() < 128 ? sansFont(QFont::Black) : sansFont(QFont::Bold);
        const QPainterPath text = fittedText(label, font, box);
        // An outline 8% of the height wide is drawn only when the scheme gives a valid outline
        // colour. Otherwise the width 0 makes drawText fill only.
        drawText(p, text, c.text, c.textOutline, c.textOutline.isValid() ? height * 0.08 : 0);
    }
    return image;
}

// The first argument picks the style and the second is the text. Styles starting with "end_" must
// be one of the four listed colour pairs, while "room", "round" and "qijia" each draw their own
// background. Any other style throws. Each branch returns its own image, so only one style is ever
// drawn.
QImage paintLabel(const Args& args, int width, int height) {
    const QString style = arg(args, 0, "style"), text = arg(args, 1, "text");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    if (style.startsWith("end_")) {
        // the big announcement of how the hand ended: lettering with a light and a dark outline,
        // which reads on the cloth and on tiles alike
        static const std::map<QString, std::pair<QColor, QColor>> colours{
            {"end_ron", {{226, 30, 40}, {255, 230, 120}}},
            {"end_zimo", {{28, 92, 210}, {200, 236, 255}}},
            {"end_liu", {{40, 110, 70}, {220, 245, 220}}},
            {"end_zha", {{120, 30, 150}, {250, 220, 255}}},
        };
        const auto found = colours.find(style);
        if (found == colours.end()) badArgs("unknown end style: " + style.toStdString());
        // ink fills the lettering; glow is both its inner outline and the fill of the wider layer
        // beneath.
        const auto [ink, glow] = found->second;
        const QPainterPath path =
            fittedText(text, serifFont(),
                       all.adjusted(width * 0.08, height * 0.14, -width * 0.08, -height * 0.14));
        // Two passes build three bands. First the text is stroked 13% of the height wide in
        // near-black and filled with glow. Then it is stroked 7% wide in glow and filled with ink.
        // Since half of each stroke lies outside the letters, this leaves ink, then a glow rim out
        // to 3.5% of the height, then a dark rim out to 6.5%.
        drawText(p, path, glow, QColor(20, 20, 20), height * 0.13);
        drawText(p, path, ink, glow, height * 0.07);
        return image;
    }
    if (style == "room") {
        // A diagonal gradient from the top-left corner to the bottom-right, behind a gold border
        // 5% of the height wide. The shape is inset by 4%, more than the pen's half-width, so the
        // stroke stays inside the canvas.
        QLinearGradient g(all.topLeft(), all.bottomRight());
        g.setColorAt(0, QColor(38, 70, 120));
        g.setColorAt(1, QColor(16, 30, 60));
        p.setBrush(g);
        p.setPen(QPen(QColor(214, 180, 90), height * 0.05));
        p.drawRoundedRect(
            all.adjusted(height * 0.04, height * 0.04, -height * 0.04, -height * 0.04),
            height * 0.15, height * 0.15);
        p.setPen(Qt::NoPen);
        drawText(p,
                 fittedText(text, serifFont(),
                            all.adjusted(width * 0.1, height * 0.22, -width * 0.1, -height * 0.22)),
                 QColor(255, 232, 160), QColor(10, 16, 30), height * 0.04);
        return image;
    }
    if (style == "round") {
        // A nearly opaque fill (alpha 235 of 255) with corners 30% of the height, so the shape is
        // close to a pill.
        p.setBrush(QColor(24, 36, 52, 235));
        p.setPen(QPen(QColor(214, 180, 90), height * 0.06));
        p.drawRoundedRect(
            all.adjusted(height * 0.05, height * 0.05, -height * 0.05, -height * 0.05),
            height * 0.3, height * 0.3);
        p.setPen(Qt::NoPen);
        drawText(p,
                 fittedText(text, serifFont(),
                            all.adjusted(width * 0.1, height * 0.2, -width * 0.1, -height * 0.2)),
                 QColor(255, 226, 130));
        return image;
    }
    if (style == "qijia") {
        // a round seal
        const double r = std::min(width, height) * 0.46;
        p.setBrush(QColor(255, 246, 236));
        p.setPen(QPen(QColor(200, 30, 30), r * 0.12));
        p.drawEllipse(all.center(), r, r);
        p.setPen(Qt::NoPen);
        // The text box is 1.24 r wide and r tall, centred on the seal. Its corners lie about 0.8 r
        // from the centre, so the text stays inside the ring.
        drawText(p,
                 fittedText(
                     text, serifFont(),
                     QRectF(all.center().x() - r * 0.62, all.center().y() - r * 0.5, r * 1.24, r)),
                 QColor(200, 30, 30));
        return image;
    }
    badArgs("unknown label style: " + style.toStdString());
}

// Style "timer" draws any text as an outlined numeral. Style "score" draws one slot of a score
// strip: "blank", "minus" or a single digit 0 to 9. Any other style, or any other score value,
// throws.
QImage paintDigit(const Args& args, int width, int height) {
    const QString style = arg(args, 0, "style"), what = arg(args, 1, "digit");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    if (style == "timer") {
        // the remaining seconds: a large bright numeral that reads over any part of the table
        const QPainterPath path =
            fittedText(what, sansFont(QFont::Black),
                       all.adjusted(width * 0.12, height * 0.1, -width * 0.12, -height * 0.1));
        // The outline width follows the picture width (12% of it), so a wider slot gets a heavier
        // rim.
        drawText(p, path, QColor(255, 214, 64), QColor(120, 20, 0), width * 0.12);
        return image;
    }
    if (style != "score") badArgs("unknown digit style: " + style.toStdString());
    // score digits sit side by side on one dark strip, so the slot background is opaque
    p.fillRect(all, QColor(16, 30, 46));
    // A lighter band across the top 8% of the slot, over the dark fill.
    p.fillRect(QRectF(0, 0, width, height * 0.08), QColor(40, 62, 86));
    const QRectF box = all.adjusted(width * 0.16, height * 0.18, -width * 0.16, -height * 0.18);
    // This check comes before toInt because neither "blank" nor "minus" parses as a number. A
    // blank slot is only the background.
    if (what == "blank") return image;
    if (what == "minus") {
        p.setBrush(QColor(255, 226, 122));
        // The minus bar spans the full box width, is 10% of the slot height tall and is centred on
        // the box.
        p.drawRoundedRect(
            QRectF(box.left(), box.center().y() - height * 0.05, box.width(), height * 0.1), 2, 2);
        return image;
    }
    bool ok = false;
    const int digit = what.toInt(&ok);
    // toInt sets ok to false for text that is not an integer, so only an integer from 0 to 9 gets
    // past this check.
    if (!ok || digit < 0 || digit > 9) badArgs("score digit must be 0-9, blank or minus");
    // Keep every digit the same height: fit "0" and reuse its scale for narrow digits like "1".
    QPainterPath path;
    path.addText(0, 0, sansFont(QFont::Bold), what);
    QPainterPath zero;
    zero.addText(0, 0, sansFont(QFont::Bold), QStringLiteral("0"));
    // For example, if "0" outlines at 60 x 72 and the box is 40 x 64, the scale is min(0.667,
    // 0.889) = 0.667. A "1" gets the same 0.667, not the larger scale its narrow bounds would
    // allow.
    const double scale = std::min(box.width() / zero.boundingRect().width(),
                                  box.height() / zero.boundingRect().height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    // Horizontally the digit is centred on its own bounds, but vertically on those of "0", so
    // every digit shares the vertical placement of "0".
    t.translate(-path.boundingRect().center().x(), -zero.boundingRect().center().y());
    drawText(p, t.map(path), QColor(255, 226, 122));
    return image;
}

}  // namespace quillor::assets
