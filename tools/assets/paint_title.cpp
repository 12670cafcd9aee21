// The login window's title picture.
#include "paint_common.h"

#include <QLinearGradient>

namespace quillor::assets {

// The title is the first argument and the subtitle the second. Onto a green gradient panel with a
// gold border inset by 3% of the height, three tiles from paintTile are placed at the left, with
// gold title text and a pale subtitle beside them.
QImage paintTitle(const Args& args, int width, int height) {
    const QString name = arg(args, 0, "title"), subtitle = arg(args, 1, "subtitle");
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    const QRectF all(0, 0, width, height);
    QLinearGradient back(all.topLeft(), all.bottomLeft());
    back.setColorAt(0, QColor(30, 110, 80));
    back.setColorAt(1, QColor(14, 60, 44));
    p.setBrush(back);
    p.setPen(QPen(QColor(214, 186, 100), height * 0.03));
    p.drawRoundedRect(all.adjusted(height * 0.03, height * 0.03, -height * 0.03, -height * 0.03),
                      height * 0.12, height * 0.12);
    p.setPen(Qt::NoPen);

    // three tiles at the left: East, Green, Red
    const int tileH = int(height * 0.62), tileW = tileH * 315 / 405;
    int x = int(height * 0.14);
    for (const char* code : {"31", "43", "45"}) {
        const QImage tile = paintTile({code, "T"}, tileW, tileH);
        p.drawImage(QPointF(x, (height - tileH) / 2.0), tile);
        x += int(tileW * 1.08);
    }
    // The text column starts 0.12 height past the last tile step and ends 0.18 height from the
    // right edge. The title fills 0.12 to 0.64 of the height and the subtitle 0.68 to 0.86.
    const QRectF text(x + height * 0.12, height * 0.12, width - x - height * 0.3, height * 0.52);
    QLinearGradient gold(text.topLeft(), text.bottomLeft());
    gold.setColorAt(0, QColor(255, 240, 170));
    gold.setColorAt(1, QColor(214, 160, 50));
    const QPainterPath title = fittedText(name, serifFont(), text);
    // drawText paints the title path first, and the same path is then filled again with the gold
    // gradient on top of it.
    drawText(p, title, Qt::black, QColor(10, 30, 20), height * 0.04);
    p.setBrush(gold);
    p.drawPath(title);
    drawText(p,
             fittedText(subtitle, sansFont(QFont::Bold),
                        QRectF(text.left(), height * 0.68, text.width(), height * 0.18)),
             QColor(236, 246, 238));
    return image;
}

}  // namespace quillor::assets
