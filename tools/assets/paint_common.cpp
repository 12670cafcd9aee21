/*
 * Shared helpers for the picture painters, and the dispatcher that runs them. Each painter follows
 * the same order: canvas makes a transparent image, prepare sets up a QPainter on it, fittedText
 * turns a string into an outline scaled into a box, and drawText paints that outline. paintPicture
 * looks up an entry's painter by name, calls it with the entry's arguments and pixel size, and
 * checks the size of the image it gets back. Bad arguments surface as std::invalid_argument from
 * badArgs, and a missing font as std::runtime_error.
 */
#include "paint_common.h"

#include "painters.h"

#include <QFontDatabase>

#include <functional>
#include <map>

namespace quillor::assets {
namespace {

QString family(const QString& wanted, const char* file) {
    // A family the font database already lists is used as it is. Only otherwise is the file
    // registered, and the family must be listed after that or the lookup throws.
    if (QFontDatabase::families().contains(wanted)) return wanted;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    if (id < 0 || !QFontDatabase::families().contains(wanted))
        throw std::runtime_error("font not found: " + wanted.toStdString() +
                                 " (install fonts-noto-cjk)");
    return wanted;
}

}  // namespace

QFont sansFont(int weight) {
    // Static, so the family is resolved once per process on the first call, and a failure throws
    // from that first call.
    static const QString name = family(QStringLiteral("Noto Sans CJK JP"),
                                       "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
    QFont font(name);
    font.setWeight(QFont::Weight(weight));
    // The 100 px size is only a working scale: the painters here turn the text into a path and
    // rescale it to their box.
    font.setPixelSize(100);
    return font;
}

QFont serifFont(int weight) {
    static const QString name = family(QStringLiteral("Noto Serif CJK JP"),
                                       "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc");
    QFont font(name);
    font.setWeight(QFont::Weight(weight));
    font.setPixelSize(100);
    return font;
}

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
}

QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Empty or blank text has empty bounds. Returning an empty path here avoids dividing by a zero
    // width or height below.
    if (bounds.isEmpty()) return {};
    // One scale for both axes keeps the proportions. For example, bounds of 200 x 100 fitted into
    // a 100 x 100 box give min(0.5, 1.0) = 0.5, so the result is 100 x 50, centred in the box.
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    // QTransform applies these steps in reverse order: the text's centre is first moved to the
    // origin, then scaled, then moved to the box centre.
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t.map(path);
}

void drawText(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline,
              double outlineWidth) {
    p.save();
    // The stroke is drawn first and the fill over it, so only the outer half of the outline shows
    // around the letters. save and restore leave the caller's pen and brush unchanged.
    if (outline.isValid() && outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QString arg(const Args& args, std::size_t i, const char* what) {
    if (i >= args.size()) badArgs(std::string("missing argument: ") + what);
    return QString::fromStdString(args[i]);
}

int intArg(const Args& args, std::size_t i, const char* what) {
    bool ok = false;
    const int value = arg(args, i, what).toInt(&ok);
    if (!ok) badArgs(std::string("not a number: ") + what);
    return value;
}

QImage paintPicture(const ManifestEntry& entry) {
    using Painter = std::function<QImage(const Args&, int, int)>;
    static const std::map<std::string, Painter> painters{
        {"tile", paintTile},
        {"back", paintBack},
        {"dark", paintDark},
        {"button", paintButton},
        {"label", paintLabel},
        {"digit", paintDigit},
        {"wind", paintWind},
        {"pointwindow", paintPointWindow},
        {"tableicon", paintTableIcon},
        {"plate", paintPlate},
        {"stick", paintStick},
        {"cursor", paintCursor},
        {"tenpaimark", paintTenpaiMark},
        {"reachmark", paintReachMark},
        {"character", paintCharacter},
        {"felt", paintFelt},
        {"title", paintTitle},
    };
    const auto found = painters.find(entry.painter);
    if (found == painters.end()) badArgs("unknown painter: " + entry.painter);
    // The size is computed from the entry and passed in. A painter that returns any other size is
    // reported as a logic_error naming the painter and the entry's path.
    QImage image = found->second(entry.args, entry.widthPixels(), entry.heightPixels());
    if (image.size() != QSize(entry.widthPixels(), entry.heightPixels()))
        throw std::logic_error("painter " + entry.painter + " drew the wrong size for " +
                               entry.path);
    return image;
}

}  // namespace quillor::assets
